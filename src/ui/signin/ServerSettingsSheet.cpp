/*
 * Builds the form that edits the host and port of the shared connection state, and shows it as a
 * sheet. The constructor stacks a header, the field card from buildFields, a hidden port error, a
 * note when a launch option chose the server, and a Done button. The host is written on each edit.
 * The port goes through commitPort, which runs when the field finishes editing, when Done is
 * pressed and when the sheet closes, and does nothing unless the field was modified since.
 */
#include "ui/signin/ServerSettingsSheet.h"

#include "connection/ConnectionState.h"
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/PanelGroup.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedButton.h"
#include "ui/signin/PortInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderGapPx = 8;
constexpr int kSectionGapPx = 6;
constexpr int kButtonsGapPx = 20;
constexpr int kRowPaddingPx = 14;

// The rounded group the fields sit in, with a hairline between its rows.
QLineEdit* rowField(const QString& identifier, const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(identifier);
    field->setAccessibleName(name);
    field->setFrame(false);
    field->setFont(Theme::bodyFont());
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMinimumHeight(ServerSettingsSheet::kRowHeightPx);
    QPalette colours = field->palette();
    // A transparent base lets the card behind show through the frameless field.
    colours.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(colours);
    // Host names and numbers: nothing to correct or capitalise.
    field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhUrlCharactersOnly);
    return field;
}

} // namespace

ServerSettingsSheet::ServerSettingsSheet(ConnectionState& connectionState, QWidget* parent)
    : QWidget(parent)
    , m_state(&connectionState)
{
    setObjectName(QStringLiteral("login_server_form"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MUDSectionHeader(tr("Server Connection"), this));
    column->addSpacing(kHeaderGapPx);
    column->addWidget(buildFields(connectionState));

    // Created hidden; only showPortError shows it, for a number out of range.
    m_portError = makePlainLabel(tr("A port is a number from 0 to 65535."), Theme::captionFont(), Theme::danger(), this,
                                 Qt::AlignLeft | Qt::AlignTop);
    m_portError->setObjectName(QStringLiteral("login_server_port_error"));
    m_portError->hide();
    column->addSpacing(kSectionGapPx);
    column->addWidget(m_portError);

    if (connectionState.serverOverride()) {
        auto* note = makePlainLabel(tr("A launch option chose this server: changes last until the client quits."),
                                    Theme::captionFont(), Theme::textTertiary(), this, Qt::AlignLeft | Qt::AlignTop);
        note->setObjectName(QStringLiteral("login_server_override_note"));
        column->addSpacing(kSectionGapPx);
        column->addWidget(note);
    }

    m_done = new ThemedButton(tr("Done"), ThemedButton::Role::Primary, this);
    m_done->setObjectName(QStringLiteral("login_server_done"));
    m_done->setAccessibleName(tr("Done"));
    // Commits before dismissing, so a port still in the field is saved. With no enclosing Sheet,
    // Done only commits.
    connect(m_done, &ThemedButton::clicked, this, [this] {
        commitPort();
        if (Sheet* sheet = Sheet::containing(this))
            sheet->dismiss();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_done);
    column->addSpacing(kButtonsGapPx);
    column->addLayout(buttons);
}

QWidget* ServerSettingsSheet::buildFields(ConnectionState& connectionState)
{
    // The kit's card of rows, raised above the sheet it sits on.
    auto* group = new PanelGroup(this);
    group->setRaised(true);
    m_host = rowField(QStringLiteral("login_server_host"), tr("Host"), group);
    m_host->setText(connectionState.host());
    m_port = rowField(QStringLiteral("login_server_port"), tr("Port"), group);
    m_port->setText(PortInput::display(connectionState.port()));
    // Replaces the hints that rowField set, so the port field asks for numbers only.
    m_port->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    // A label of one width on every row keeps the fields lined up.
    const auto addRow = [group](const QString& text, QLineEdit* field) {
        auto* row = new QWidget(group);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(kRowPaddingPx, 0, kRowPaddingPx, 0);
        line->setSpacing(kRowPaddingPx);
        QLabel* label =
            makePlainLabel(text, Theme::bodyFont(), Theme::textSecondary(), row, Qt::AlignLeft | Qt::AlignVCenter);
        label->setFixedWidth(kLabelWidthPx);
        line->addWidget(label);
        line->addWidget(field, 1);
        group->addRow(row);
    };
    addRow(tr("Host"), m_host);
    addRow(tr("Port"), m_port);

    // Every keystroke goes to the shared state, which saves it.
    connect(m_host, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_state)
            m_state->setHost(text);
    });
    // Return in the host field moves on to the port.
    connect(m_host, &QLineEdit::returnPressed, m_port, [this] { m_port->setFocus(Qt::TabFocusReason); });
    // editingFinished comes on Return or on focus loss, so leaving the field commits it.
    connect(m_port, &QLineEdit::editingFinished, this, &ServerSettingsSheet::commitPort);
    // The error hides as soon as the player edits again.
    connect(m_port, &QLineEdit::textEdited, this, [this] { showPortError(false); });
    // Another writer (a reset, a second window) shows here too.
    connectionState.observeHostStored(this, [this](const QString& host) {
        // Skipped when the texts are equal, since setText would move the cursor to the end.
        if (m_host->text() != host)
            m_host->setText(host);
    });
    return group;
}

void ServerSettingsSheet::commitPort()
{
    // setText clears the modified flag, so a field that was just committed or reset is skipped.
    // This happens, for example, when Done and then the sheet's closing both call here.
    if (!m_state || !m_port->isModified())
        return;
    const PortInput input = PortInput::parse(m_port->text());
    switch (input.kind) {
    case PortInput::Kind::port:
        m_state->setPort(input.port);
        // Rewritten as PortInput::display shows the number.
        m_port->setText(PortInput::display(input.port));
        showPortError(false);
        break;
    case PortInput::Kind::notANumber:
        // Text that is not a number goes back to the stored port, with no error.
        m_port->setText(PortInput::display(m_state->port()));
        showPortError(false);
        break;
    case PortInput::Kind::outOfRange:
        // Kept in the field for the player to mend; the port stays as it was.
        m_port->setModified(true);
        showPortError(true);
        break;
    }
}

void ServerSettingsSheet::showPortError(bool shown)
{
    m_portError->setVisible(shown);
    // The accessible name carries the message only while it shows.
    m_portError->setAccessibleName(shown ? m_portError->text() : QString());
}

Sheet* ServerSettingsSheet::present(SheetHost& host, ConnectionState& connectionState)
{
    // Built without a parent and handed to host.present.
    auto* content = new ServerSettingsSheet(connectionState);
    SheetOptions options;
    options.identifier = QStringLiteral("login_server");
    options.title = tr("Server Settings");
    options.showsCloseButton = false;
    options.preferredWidthPx = kSheetWidthPx;
    Sheet* sheet = host.present(content, options);
    // The form is the context, so the connection ends with it. Closing by any route commits a port
    // left in the field.
    connect(sheet, &Sheet::closed, content, [content] { content->commitPort(); });
    return sheet;
}
