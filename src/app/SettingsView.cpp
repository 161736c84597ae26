/*
 * Builds the settings sheet as one scrolling column of sections, each made by its own build method
 * in the order the constructor lists them. Edits go straight into the shared connection state, the
 * interface settings or the authentication coordinator. Observers registered on those stores write
 * stored values back into the widgets, so the view keeps no values of its own. After construction,
 * only the developer section changes: rebuildZoneRows deletes and recreates its zone rows whenever
 * the zone map or the show-zone-data switch is stored. The sandbox button presents a sheet on the
 * nearest sheet host up the parent chain.
 */
#include "app/SettingsView.h"

#include "app/SettingsBlocks.h"
#include "app/SettingsRules.h"
#include "connection/ConnectionState.h"
#include "ui/kit/InterfaceSettings.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "ui/maps/TilemapView.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/WorldState.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// WindowText colours labels and Text colours line edits, so one helper serves both kinds; the
// selection highlight is always gold at 40% opacity, whatever text colour is given.
void tint(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::Highlight, Theme::withOpacity(Theme::gold(), 0.4));
    widget->setPalette(palette);
}

// Plain text format means a zone title, username or error message containing markup is shown
// literally instead of being read as rich text.
QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* shown = new QLabel(text, parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setFont(font);
    tint(shown, colour);
    return shown;
}

// A trailing-aligned field in the monospaced value style.
QLineEdit* valueField(const QString& identifier, const QString& name, QWidget* parent)
{
    // The same name serves as accessible name and placeholder, so an empty field still says what
    // it holds.
    auto* field = new QLineEdit(parent);
    field->setObjectName(identifier);
    field->setAccessibleName(name);
    field->setPlaceholderText(name);
    field->setFont(Theme::monoFont());
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFrame(false);
    // No auto-uppercase and no prediction keep host names and numbers exactly as typed.
    field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    tint(field, Theme::textSecondary());
    // This second palette edit builds on the one tint just set; the transparent base lets the
    // row's background show through the frameless field.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, Theme::textTertiary());
    field->setPalette(palette);
    return field;
}

// A row with a switch whose whole area turns it.
class ToggleRow final : public QWidget {
public:
    // The switch is not parented here; toggleRow reparents it to the row once the layout is built,
    // and from then on the row owns it.
    ToggleRow(SettingsSwitch* toggle, QWidget* parent)
        : QWidget(parent)
        , m_switch(toggle)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acting on release, and only while the pointer is still inside the row, lets a press that is
    // dragged out cancel as it would on a button. click() emits clicked, which toggleRow connects
    // to the setter, so tapping the row takes the same path as tapping the switch.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_switch->click();
    }

private:
    SettingsSwitch* m_switch;
};

// A row of texts one under another, padded as every row.
QVBoxLayout* textColumn(QWidget* row)
{
    // Passing the row makes this the row's own layout; the SettingsRow paddings line plain text
    // rows up with the other rows in a section.
    auto* texts = new QVBoxLayout(row);
    texts->setContentsMargins(SettingsRow::kSidePaddingPx, SettingsRow::kVerticalPaddingPx,
                              SettingsRow::kSidePaddingPx, SettingsRow::kVerticalPaddingPx);
    texts->setSpacing(SettingsView::kSubtitleGapPx);
    return texts;
}

} // namespace

// Only references are stored. Every section is built here once, and each observer is registered
// with this view as its owner.
SettingsView::SettingsView(WorldState& world, ConnectionState& connectionState,
                           AuthenticationCoordinator& coordinator, InterfaceSettings& settings,
                           Scheduler& scheduler, QWidget* parent)
    : QScrollArea(parent)
    , m_world(world)
    , m_connectionState(connectionState)
    , m_coordinator(coordinator)
    , m_settings(settings)
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("settings_view"));
    setAccessibleName(tr("Settings"));
    verticalScrollBar()->setObjectName(QStringLiteral("settings_scroll"));
    verticalScrollBar()->setAccessibleName(tr("Scroll settings"));
    // The slim scroll handle is drawn in the primary text colour at kScrollHandleOpacity (0.25).
    verticalScrollBar()->setStyleSheet(
        ThemePalette::slimScrollBarStyleSheet(Theme::withOpacity(Theme::textPrimary(), kScrollHandleOpacity)));
    setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the body follow the viewport's width; with the horizontal bar off,
    // the word-wrapped labels wrap instead of scrolling sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::background());
    setPalette(palette);
    // The viewport paints the background because the body has autoFillBackground off and shows
    // through.
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(palette);

    // The body has no parent until setWidget takes it at the end of the constructor.
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kSideMarginPx, kTopMarginPx, kSideMarginPx, kBottomMarginPx);
    column->setSpacing(kBlockSpacingPx);
    column->addWidget(label(tr("Settings"), Theme::titleFont(), Theme::textPrimary(), body));
    // The on-screen order of the sections is the order of this list.
    for (QWidget* section : {buildServerSection(), buildAccountSection(), buildAccessibilitySection(),
                             buildWorldSection(), buildDeveloperSection(), buildExperimentalSection(),
                             buildAboutSection()})
        column->addWidget(section);
    // The stretch keeps the sections packed at the top when the content is shorter than the
    // viewport.
    column->addStretch(1);
    setWidget(body);
}

QWidget* SettingsView::buildServerSection()
{
    auto* section = new SettingsSection(tr("Server Connection"));
    auto* hostRow = new SettingsRow;
    hostRow->addLabel(tr("Host"));
    m_host = valueField(QStringLiteral("settings_host"), tr("Host"), hostRow);
    hostRow->content()->addWidget(m_host, 1);
    // textEdited fires only for user edits and not for setText, so the observer below writing the
    // field never loops back into setHost; the host is stored on every keystroke.
    connect(m_host, &QLineEdit::textEdited, this, [this](const QString& text) { m_connectionState.setHost(text); });
    m_connectionState.observeHostStored(this, [this](const QString& host) {
        // Comparing first avoids resetting the text and the cursor when the store echoes back the
        // host just typed.
        if (m_host->text() != host)
            m_host->setText(host);
    });
    // The field is filled from the current value as well as from later stores.
    m_host->setText(m_connectionState.host());

    auto* portRow = new SettingsRow;
    portRow->addLabel(tr("Port"));
    m_port = valueField(QStringLiteral("settings_port"), tr("Port"), portRow);
    portRow->content()->addWidget(m_port, 1);
    // editingFinished fires on Enter or when focus leaves, so a half-typed port is never stored.
    connect(m_port, &QLineEdit::editingFinished, this, &SettingsView::commitPort);
    // Unlike the host field, this one is overwritten without comparing, because it only changes on
    // a commit.
    m_connectionState.observePortStored(this, [this](const int& port) { m_port->setText(settingsrules::portText(port)); });
    m_port->setText(settingsrules::portText(m_connectionState.port()));

    auto* errorDivider = new SettingsDivider;
    auto* errorRow = new SettingsRow;
    errorRow->setObjectName(QStringLiteral("settings_error_row"));
    // The error label starts empty; it and its divider stay hidden until lastError holds a
    // message.
    QLabel* error = label(QString(), Theme::captionFont(), Theme::danger(), errorRow);
    error->setObjectName(QStringLiteral("settings_error"));
    error->setWordWrap(true);
    errorRow->content()->addWidget(error, 1);
    // std::nullopt hides both the error row and the divider above it. Any message, even an empty
    // string, shows them.
    const auto showError = [errorDivider, errorRow, error](const std::optional<QString>& message) {
        error->setText(message.value_or(QString()));
        errorDivider->setVisible(message.has_value());
        errorRow->setVisible(message.has_value());
    };
    m_connectionState.observeLastErrorStored(this, showError);
    showError(m_connectionState.lastError());

    // The second divider belongs to the error row, so it hides and shows with that row rather than
    // separating host from port.
    for (QWidget* row : {static_cast<QWidget*>(hostRow), static_cast<QWidget*>(new SettingsDivider),
                         static_cast<QWidget*>(portRow), static_cast<QWidget*>(errorDivider),
                         static_cast<QWidget*>(errorRow)})
        section->add(row);
    return section;
}

// Whatever is typed, the field ends showing the stored port. Example: with 4000 stored, "4001"
// stores 4001 and shows "4001"; "+4001" stores 4001 and shows "4001" without the sign; "40x1"
// parses to nothing, so nothing is stored and the field goes back to "4000".
void SettingsView::commitPort()
{
    if (const std::optional<int> port = settingsrules::parsePort(m_port->text())) {
        // An equal port is not stored again.
        if (*port != m_connectionState.port())
            m_connectionState.setPort(*port);
    }
    // Letters leave the port as it was; the field shows it again.
    m_port->setText(settingsrules::portText(m_connectionState.port()));
}

// The username row and its divider are hidden while the username is empty, which leaves only Sign
// Out in the section.
QWidget* SettingsView::buildAccountSection()
{
    auto* section = new SettingsSection(tr("Account"));
    auto* accountRow = new SettingsRow;
    accountRow->setObjectName(QStringLiteral("settings_account_row"));
    QLabel* caption = accountRow->addLabel(tr("Logged in as"));
    accountRow->content()->addStretch(1);
    QLabel* name = label(QString(), Theme::monoFont(), Theme::textSecondary(), accountRow);
    name->setObjectName(QStringLiteral("settings_username"));
    accountRow->content()->addWidget(name);
    auto* accountDivider = new SettingsDivider;
    const auto showAccount = [accountRow, accountDivider, caption, name](const QString& user) {
        name->setText(user);
        // Read alone, the caption would leave out whom it is about.
        caption->setAccessibleName(tr("Logged in as %1").arg(user));
        // An empty username means nobody is signed in, so both the row and its divider go.
        accountRow->setVisible(!user.isEmpty());
        accountDivider->setVisible(!user.isEmpty());
    };
    m_coordinator.observeCurrentUsernameStored(this, showAccount);
    showAccount(m_coordinator.currentUsername());

    auto* signOut = new SettingsRowButton(tr("Sign Out"), Theme::danger());
    signOut->setObjectName(QStringLiteral("settings_signout"));
    signOut->setAccessibleName(tr("Sign Out"));
    // The connection has this view as its context, so it ends with the view.
    connect(signOut, &QAbstractButton::clicked, this, [this] { settingsrules::signOut(m_world, m_coordinator); });
    section->add(accountRow);
    section->add(accountDivider);
    section->add(signOut);
    return section;
}

// The switch shows the published value through bind, and a click calls the given setter on the
// interface settings. The switch's state is therefore driven by the store rather than kept on its
// own. Example: numericHp paired with &InterfaceSettings::setNumericHp.
QWidget* SettingsView::toggleRow(const QString& identifier, const QString& title, const QString& subtitle,
                                 Published<bool>& value, void (InterfaceSettings::*set)(bool))
{
    auto* toggle = new SettingsSwitch;
    toggle->setObjectName(identifier);
    toggle->setAccessibleName(title);
    // The accessible description is set only when there is a subtitle, so a screen reader reads no
    // empty description.
    if (!subtitle.isEmpty())
        toggle->setAccessibleDescription(subtitle);
    // The row starts without a parent; the section adopts it when it is added.
    auto* row = new ToggleRow(toggle, nullptr);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(SettingsRow::kSidePaddingPx, SettingsRow::kVerticalPaddingPx, SettingsRow::kSidePaddingPx,
                             SettingsRow::kVerticalPaddingPx);
    line->setSpacing(SettingsRow::kSpacingPx);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(kSubtitleGapPx);
    texts->addWidget(label(title, Theme::bodyFont(), Theme::textPrimary(), row));
    if (!subtitle.isEmpty()) {
        QLabel* detail = label(subtitle, Theme::labelFont(), Theme::textTertiary(), row);
        detail->setWordWrap(true);
        texts->addWidget(detail);
    }
    line->addLayout(texts, 1);
    // The switch is reparented here because ToggleRow received it before the row existed.
    toggle->setParent(row);
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    ::bind(value, toggle, [toggle](const bool& on) { toggle->setChecked(on); });
    // clicked carries the new checked state, which goes to the setter through the member pointer,
    // for example &InterfaceSettings::setSound.
    connect(toggle, &QAbstractButton::clicked, this, [this, set](bool on) { (m_settings.*set)(on); });
    return row;
}

// This section holds a single switch, for always-shown HP numbers.
QWidget* SettingsView::buildAccessibilitySection()
{
    auto* section = new SettingsSection(tr("Accessibility"));
    section->add(toggleRow(QStringLiteral("settings_numeric_hp"), tr("Always show HP numbers"), QString(),
                           m_settings.numericHp(), &InterfaceSettings::setNumericHp));
    return section;
}

QWidget* SettingsView::buildWorldSection()
{
    struct Switch {
        QString identifier;
        QString title;
        QString subtitle;
        // Being a reference member, this makes Switch non-assignable; the array is only ever
        // iterated.
        Published<bool>& value;
        void (InterfaceSettings::*set)(bool);
    };
    const Switch switches[] = {
        {QStringLiteral("settings_ambient_chatter"), tr("Ambient chatter"),
         tr("Characters mutter to themselves around you"), m_settings.ambientChatter(),
         &InterfaceSettings::setAmbientChatter},
        {QStringLiteral("settings_sound"), tr("Sound effects"), tr("8-bit combat blips (plays even on silent)"),
         m_settings.sound(), &InterfaceSettings::setSound},
        {QStringLiteral("settings_music"), tr("Music"), tr("Ambient per-area score (plays even on silent)"),
         m_settings.music(), &InterfaceSettings::setMusic},
        {QStringLiteral("settings_haptics"), tr("Haptics"), tr("Vibration for hits, kills, and level-ups"),
         m_settings.haptics(), &InterfaceSettings::setHaptics},
    };
    auto* section = new SettingsSection(tr("World"));
    for (const Switch& row : switches) {
        // Comparing addresses finds the first entry, so dividers go only between rows: the four
        // switches get three dividers.
        if (&row != &switches[0])
            section->add(new SettingsDivider);
        section->add(toggleRow(row.identifier, row.title, row.subtitle, row.value, row.set));
    }
    return section;
}

QWidget* SettingsView::buildDeveloperSection()
{
    // The section is kept in m_developer because rebuildZoneRows keeps appending to it after
    // construction.
    m_developer = new SettingsSection(tr("Developer"));
    m_developer->add(toggleRow(QStringLiteral("settings_show_zone_data"), tr("Show zone data"), QString(),
                               m_settings.showZoneData(), &InterfaceSettings::setShowZoneData));
    // Either a new zone map or a flipped switch rebuilds the list.
    m_world.zones.observeStored(this, [this](const ZoneMap&) { rebuildZoneRows(); });
    m_settings.showZoneData().observeStored(this, [this](const bool&) { rebuildZoneRows(); });
    rebuildZoneRows();
    return m_developer;
}

void SettingsView::rebuildZoneRows()
{
    // m_zoneRows is emptied before the old widgets are deleted, so the list never holds deleted
    // widgets; deleting a widget also takes it out of the section's layout.
    qDeleteAll(std::exchange(m_zoneRows, {}));
    // With the switch off, the old rows are gone and only the switch itself remains.
    if (!m_settings.showZoneData().get())
        return;
    // Rows follow zoneRows' ascending-id order. Each zone adds a divider and then its row, and
    // both are tracked for the next rebuild: three zones put six widgets into m_zoneRows.
    for (const settingsrules::ZoneRow& zone : settingsrules::zoneRows(m_world.zones.get())) {
        auto* divider = new SettingsDivider;
        auto* row = new QWidget;
        // The zone id is appended as it is, giving each zone row its own object name.
        row->setObjectName(QStringLiteral("settings_zone_") + zone.id);
        QVBoxLayout* texts = textColumn(row);
        QLabel* title = label(zone.title, Theme::captionStrongFont(), Theme::textPrimary(), row);
        title->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(label(zone.counts, Theme::labelFont(), Theme::textTertiary(), row));
        m_developer->add(divider);
        m_developer->add(row);
        m_zoneRows << divider << row;
    }
}

QWidget* SettingsView::buildExperimentalSection()
{
    auto* section = new SettingsSection(tr("Experimental"));
    auto* sandbox = new SettingsRowButton(tr("Tilemap sandbox"), Theme::textPrimary(), QStringLiteral("move.3d"));
    sandbox->setObjectName(QStringLiteral("settings_tilemap_sandbox"));
    sandbox->setAccessibleName(tr("Tilemap sandbox"));
    // A tap goes through openTilemapSandbox, so a second tap while the sheet is open does nothing.
    connect(sandbox, &QAbstractButton::clicked, this, &SettingsView::openTilemapSandbox);
    section->add(sandbox);
    return section;
}

QWidget* SettingsView::buildAboutSection()
{
    auto* section = new SettingsSection(tr("About"));
    auto* row = new QWidget;
    QVBoxLayout* texts = textColumn(row);
    texts->addWidget(label(tr("Larkspire"), Theme::bodyFont(), Theme::textPrimary(), row));
    // The version line is the class's kVersionLine constant, shown as plain text and given its own
    // object name.
    QLabel* version = label(kVersionLine, Theme::labelFont(), Theme::textTertiary(), row);
    version->setObjectName(QStringLiteral("settings_version"));
    texts->addWidget(version);
    section->add(row);
    return section;
}

void SettingsView::openTilemapSandbox()
{
    // m_sandbox is a QPointer, so it goes null once the sheet is destroyed, and the button can
    // then open a new one.
    if (m_sandbox)
        return;
    SheetHost* host = nullptr;
    // The walk stops at the first SheetHost ancestor; when no ancestor is a sheet host, nothing is
    // presented.
    for (QWidget* ancestor = parentWidget(); ancestor && !host; ancestor = ancestor->parentWidget())
        host = qobject_cast<SheetHost*>(ancestor);
    if (!host)
        return;
    SheetOptions options;
    options.identifier = QStringLiteral("tilemap_sandbox");
    options.title = tr("Tilemap sandbox");
    options.heights = SheetHeights::Large;
    // The sandbox view gets the world model, a sender built from it and the injected scheduler,
    // and is handed to the host along with the options.
    auto* view = new TilemapView(&m_world, TilemapView::sendThrough(&m_world), m_scheduler);
    // Storing the returned sheet is what makes the guard above work; if present returns null, a
    // later tap tries again.
    m_sandbox = host->present(view, options);
}
