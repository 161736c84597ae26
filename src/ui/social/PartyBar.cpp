/*
 * Shows the player's group as a thin bar: a summary button with the member count, a strip of
 * member chips in a scroll area, and a chat button. rebuild runs on groupState changes, syncs the
 * chips by member name through KeyedRow, and hides the whole bar outside a group. fitStrip caps
 * the strip so only whole chips show, after every rebuild and resize. Buttons and menu entries
 * only call the Callbacks given at construction, and setGivenPx lets the owner take height out of
 * the vertical margins.
 */
#include "ui/social/PartyBar.h"

#include "ui/kit/KeyedRow.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/GroupRoles.h"
#include "ui/social/PartyMemberChip.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr qreal kBackgroundOpacity = 0.08;
constexpr int kSummarySymbolPx = 12;
constexpr int kChatSymbolPx = 14;

// The accessible name doubles as the tool tip, and hover and focus share a background of the
// online colour at 16 % alpha.
QToolButton* makeBarButton(const QString& symbol, int symbolPx, const QString& identifier, const QString& name,
                           QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(identifier);
    button->setAccessibleName(name);
    PlainToolTip::set(button, name);
    button->setIcon(SymbolIcon::icon(symbol, Theme::online()));
    button->setIconSize(QSize(symbolPx, symbolPx));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Both buttons are at least as tall as the bar's inner height.
    button->setMinimumHeight(PartyBar::kMinimumHeightPx);
    button->setFont(Theme::labelFont());
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 0 %2px; border-radius: 8px; }"
                                         "QToolButton:hover, QToolButton:focus { background: %3; }")
                              .arg(Theme::online().name())
                              .arg(PartyBar::kButtonPaddingPx)
                              .arg(Theme::withOpacity(Theme::online(), 0.16).name(QColor::HexArgb)));
    return button;
}

} // namespace

PartyBar::PartyBar(WorldState& world, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("party_bar"));
    auto* row = new QHBoxLayout(this);
    // Kept so setGivenPx can change the margins and besideStripPx can read them.
    m_row = row;
    row->setContentsMargins(kSideMarginPx, kVerticalMarginPx, kSideMarginPx, kVerticalMarginPx);
    row->setSpacing(kSpacingPx);

    auto* summary = makeBarButton(QStringLiteral("person.2.fill"), kSummarySymbolPx,
                                  QStringLiteral("party_bar_expand"), tr("Open party"), this);
    // Text beside the icon is where rebuild puts the member count.
    summary->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(summary, &QToolButton::clicked, this, [this] {
        if (m_callbacks.onOpenPanel)
            m_callbacks.onOpenPanel();
    });
    m_summary = summary;
    row->addWidget(summary);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The area takes no focus itself, so Tab goes on to the chips inside it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    m_chips = new QHBoxLayout(body);
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(kSpacingPx);
    // chips() skips this stretch, which holds no widget.
    m_chips->addStretch(1);
    m_chipRow = std::make_unique<KeyedRow>(m_chips);
    scroll->setWidget(body);
    body->setAutoFillBackground(false);
    m_strip = scroll;
    row->addWidget(scroll, 1);
    // Where the strip ends early (fitStrip), the chat button stays at the trailing edge.
    row->addStretch(0);

    m_chat = makeBarButton(QStringLiteral("bubble.left.and.bubble.right.fill"), kChatSymbolPx,
                           QStringLiteral("party_bar_chat"), tr("Party chat"), this);
    connect(m_chat, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onOpenChat)
            m_callbacks.onOpenChat();
    });
    row->addWidget(m_chat);
    // The height stays fixed from here; only setGivenPx changes it later.
    setFixedHeight(kMinimumHeightPx + 2 * kVerticalMarginPx);

    ::bind(world.groupState, this, [this](const std::optional<GroupState>& group) { rebuild(group); });
}

void PartyBar::rebuild(const std::optional<GroupState>& group)
{
    const bool inGroup = group && grouproles::inGroup(*group);
    // m_group is set only while the player is in a group; memberMenu returns nothing without it.
    m_group = inGroup ? group : std::nullopt;
    // Every group frame (health ticks in a fight) updates the chips in place; only a
    // member joining or leaving adds or takes out a chip.
    const QList<GroupMember> members = inGroup ? group->members : QList<GroupMember> {};
    QStringList keys;
    for (const GroupMember& member : members)
        keys << member.name;
    const QList<QWidget*> chips = m_chipRow->sync(keys, [this, &members, &group](int i) {
        auto* chip = new PartyMemberChip(members.at(i), partyrules::memberLook(members.at(i), *group));
        connect(chip, &QAbstractButton::clicked, this, [this, chip] {
            // The look is read at click time, so a later frame that takes the menu away is
            // honoured.
            if (!chip->look().hasMenu)
                return;
            ThemedMenu* menu = memberMenu(chip->member());
            if (!menu)
                return;
            // Each click builds a new menu; WA_DeleteOnClose deletes it when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // Opens under the chip's bottom-left corner.
            menu->popup(chip->mapToGlobal(QPoint(0, chip->height())));
        });
        return chip;
    });
    // Chip i is paired with member i, so kept chips get the new frame's data as well as new ones.
    for (int i = 0; i < chips.size(); ++i)
        static_cast<PartyMemberChip*>(chips.at(i))->setMember(members.at(i), partyrules::memberLook(members.at(i), *group));
    setVisible(inGroup);
    if (!inGroup)
        return;
    m_summary->setText(QString::number(group->members.size()));
    // %n lets the translation pick the plural form for the count.
    m_summary->setAccessibleName(tr("Open party, %n member(s)", nullptr, static_cast<int>(group->members.size())));
    // A member who came, left or was renamed changes the width the bar asks for; a health
    // tick does not, and the panel is left alone then.
    if (const int width = sizeHint().width(); width != m_hintWidthPx) {
        m_hintWidthPx = width;
        updateGeometry();
    }
    fitStrip();
}

ThemedMenu* PartyBar::memberMenu(const GroupMember& member, QWidget* parent) const
{
    // The look is checked again against the stored group, so a member that has no menu now gets
    // none.
    if (!m_group || !partyrules::memberLook(member, *m_group).hasMenu)
        return nullptr;
    auto* menu = new ThemedMenu(parent);
    menu->setObjectName(QStringLiteral("party_menu_") + member.name);
    // Copied by value into each handler, so a triggered entry never reaches back into the bar.
    const Callbacks callbacks = m_callbacks;
    for (const partyrules::MenuEntry& entry : partyrules::memberMenu(member, *m_group)) {
        QAction* action = menu->addEntry(entry.label, entry.symbol, entry.destructive, entry.identifier);
        connect(action, &QAction::triggered, menu, [callbacks, entry, member] {
            // Whisper hands over only the name; every other entry becomes a command from
            // partyrules.
            if (entry.item == partyrules::MenuItem::whisper) {
                if (callbacks.onWhisper)
                    callbacks.onWhisper(member.name);
            } else if (callbacks.onCommand) {
                callbacks.onCommand(partyrules::memberCommand(entry.item, member));
            }
        });
    }
    return menu;
}

QList<PartyMemberChip*> PartyBar::chips() const
{
    QList<PartyMemberChip*> chips;
    for (int i = 0; i < m_chips->count(); ++i) {
        if (auto* chip = qobject_cast<PartyMemberChip*>(m_chips->itemAt(i)->widget()))
            chips.append(chip);
    }
    return chips;
}

int PartyBar::besideStripPx() const
{
    // Everything in the row but the strip: with margins of 8, a summary of 40, spacing 6 and a
    // chat button of 30, this gives 8 + 40 + 12 + 30 + 8 = 98.
    const QMargins margins = m_row->contentsMargins();
    // The stretch after the strip adds no spacing of its own.
    return margins.left() + m_summary->sizeHint().width() + 2 * kSpacingPx + m_chat->sizeHint().width()
           + margins.right();
}

QSize PartyBar::sizeHint() const
{
    // The chips' scroll area answers with the width its chips had when it was first
    // asked, before any member came: the chips' own row says what they need now.
    return {besideStripPx() + m_chips->sizeHint().width(), QWidget::sizeHint().height()};
}

QSize PartyBar::minimumSizeHint() const
{
    const QList<PartyMemberChip*> members = chips();
    const int first = members.isEmpty() ? 0 : members.first()->sizeHint().width();
    // Only the first chip is asked for, so the bar can narrow until a single chip shows.
    return {besideStripPx() + first, QWidget::sizeHint().height()};
}

void PartyBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitStrip();
}

void PartyBar::fitStrip()
{
    // A chip cut at the strip's edge shows a name in part: the strip ends after the last
    // whole one, and the others scroll into view as the keys reach them.
    const int room = width() - besideStripPx();
    int whole = 0;
    int extent = 0;
    bool allFit = true;
    for (const PartyMemberChip* chip : chips()) {
        const int next = extent + (extent > 0 ? kSpacingPx : 0) + chip->sizeHint().width();
        if (next > room) {
            allFit = false;
            break;
        }
        extent = next;
        ++whole;
    }
    // No cap when every chip fits or when not even the first one does, so the strip then takes
    // what the layout gives it.
    const int most = allFit || whole == 0 ? QWIDGETSIZE_MAX : extent;
    if (m_strip->maximumWidth() != most)
        m_strip->setMaximumWidth(most);
}

void PartyBar::setGivenPx(int px)
{
    // Clamped to 0..tighteningPx; topShare and bottomShare split it between the margins, and the
    // height drops by their sum.
    px = std::clamp(px, 0, tighteningPx());
    if (px == m_givenPx)
        return;
    m_givenPx = px;
    const int top = kVerticalMarginPx - topShare(m_givenPx);
    const int bottom = kVerticalMarginPx - bottomShare(m_givenPx);
    m_row->setContentsMargins(kSideMarginPx, top, kSideMarginPx, bottom);
    setFixedHeight(kMinimumHeightPx + top + bottom);
}

// Defined here, where KeyedRow is a complete type, so the unique_ptr member can delete it.
PartyBar::~PartyBar() = default;

void PartyBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::roomBackground());
    // The tint is drawn over the opaque room background, so the bar's colour doesn't depend on
    // what lies behind it.
    painter.fillRect(rect(), Theme::withOpacity(Theme::online(), kBackgroundOpacity));
}
