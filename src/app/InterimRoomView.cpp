/*
 * Shows the current room's title, the output log as plain text and a command field in one column.
 * The constructor binds the title to the world's current room title and the log to the world's
 * output log. Submitted lines that are not empty go to the game's send. Each time the view is
 * shown, it installs the world's send-command callback, which forwards lines to the command
 * processor as player commands. showLog appends only entries newer than the last one shown, and
 * redraws the whole log when that entry is gone.
 */
#include "app/InterimRoomView.h"

#include "ui/game/AutowalkBanner.h"
#include "ui/game/CompactInputView.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "world/CommandProcessor.h"
#include "world/ServerText.h"
#include "world/WorldState.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

InterimRoomView::InterimRoomView(const GameContext& game, QWidget* parent)
    : QWidget(parent)
    , m_game(game)
{
    setObjectName(QStringLiteral("room_view_placeholder"));
    QPalette colours = ThemePalette::game();
    // Only the window colour is changed from the game palette, so the room's background differs
    // from the log's surface below.
    colours.setColor(QPalette::Window, Theme::roomBackground());
    setPalette(colours);
    setAutoFillBackground(true);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("room_title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Theme::headlineFont());
    QPalette titleColours = m_title->palette();
    titleColours.setColor(QPalette::WindowText, Theme::gold());
    m_title->setPalette(titleColours);

    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("room_log"));
    m_log->setAccessibleName(tr("Game log"));
    m_log->setReadOnly(true);
    m_log->setFrameShape(QFrame::NoFrame);
    m_log->setFont(Theme::monoFont());
    // Caps the widget at as many lines as the world's log keeps, so QPlainTextEdit drops the
    // oldest blocks from the top as new ones are appended.
    m_log->setMaximumBlockCount(static_cast<int>(WorldState::kMaxOutputEntries));
    m_log->verticalScrollBar()->setObjectName(QStringLiteral("room_log_scroll"));
    m_log->verticalScrollBar()->setAccessibleName(tr("Scroll the game log"));
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_log->verticalScrollBar()->setStyleSheet(
        ThemePalette::slimScrollBarStyleSheet(Theme::withOpacity(Theme::textPrimary(), kScrollHandleOpacity)));
    m_log->document()->setDocumentMargin(kLogMarginPx);
    QPalette logColours = m_log->palette();
    logColours.setColor(QPalette::Base, Theme::surface());
    logColours.setColor(QPalette::Text, Theme::textPrimary());
    m_log->setPalette(logColours);

    m_input = new CompactInputView(this);
    m_input->followPasswordMode(&game.world);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    column->setSpacing(kSpacingPx);
    column->addWidget(m_title);
    column->addWidget(new AutowalkBanner(&game.autowalk, this));
    column->addWidget(m_log, 1);
    column->addWidget(m_input);

    connect(m_input, &CompactInputView::commandSubmitted, this, [this](const QString& line) {
        // Empty submissions are dropped rather than sent.
        if (!line.isEmpty())
            m_game.send(line);
    });
    ::bind(game.world.currentRoomTitle, this, [this](const QString& title) {
        // An empty room title falls back to a fixed translated name, so the title row never
        // collapses to nothing.
        m_title->setText(title.isEmpty() ? tr("Larkspire") : title);
    });
    ::bind(game.world.outputLog, this, [this](const QList<OutputEntry>& entries) { showLog(entries); });
}

QString InterimRoomView::roomTitle() const
{
    return m_title->text();
}

QString InterimRoomView::logText() const
{
    return m_log->toPlainText();
}

void InterimRoomView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing replaces the callback. The QPointer makes the callback do nothing once the
    // command processor has been destroyed, instead of calling through a dangling pointer.
    m_game.world.setSendCommand([processor = QPointer<CommandProcessor>(&m_game.commandProcessor)](const QString& line) {
        if (processor)
            processor->send(line, false, CommandOrigin::player);
    });
}

void InterimRoomView::showLog(const QList<OutputEntry>& entries)
{
    // Measured before anything is appended: a reader scrolled up stays where they are, while one
    // at the bottom, or with no scroll bar yet, is kept at the newest line.
    const bool follows = !m_log->verticalScrollBar()->isVisible()
        || m_log->verticalScrollBar()->value() == m_log->verticalScrollBar()->maximum();
    // A log that no longer holds the newest line shown was reset: show it anew.
    const bool continues = m_lastShownId && !entries.isEmpty() && entries.first().id <= *m_lastShownId
        && entries.last().id >= *m_lastShownId;
    // For example, if id 40 was last shown, entries 35..45 continue the log; entries 50..60, or an
    // empty list, clear the widget and start again.
    if (!continues) {
        m_log->clear();
        m_lastShownId.reset();
    }
    for (const OutputEntry& entry : entries) {
        // Skips everything already on screen. With 40 last shown and entries 35..45, only 41..45
        // are appended.
        if (m_lastShownId && entry.id <= *m_lastShownId)
            continue;
        // The entry's HTML is reduced to plain text by plainDisplayText before it is appended.
        m_log->appendPlainText(plainDisplayText(entry.html));
        m_lastShownId = entry.id;
    }
    if (follows)
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}
