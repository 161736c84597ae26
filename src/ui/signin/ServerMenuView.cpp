/*
 * Builds the panel for a server menu and keeps it in step with the server's text. The constructor
 * lays out a scroll area holding the preamble and the rows, a divider and an input bar, then
 * parses the first text at once. Later text comes through showPhase and setHtml, which queue one
 * rebuild per event-loop turn. rebuild parses the text, keeps the rows that still match and adds
 * or drops the rest. The queued path then scrolls to the end and pins the panel there until the
 * player scrolls. A chosen row and a submitted answer both go to the coordinator's sendRawAnswer.
 */
#include "ui/signin/ServerMenuView.h"

#include "ui/kit/AuthScreen.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/signin/AuthPhaseState.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/ServerMenuRow.h"
#include "ui/signin/SignInScreenIds.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// White at this opacity fills the one-pixel line between the text and the input bar.
constexpr qreal kDividerOpacity = 0.15;
constexpr int kPreambleGapPx = 4;
constexpr int kBarSpacingPx = 10;

} // namespace

ServerMenuView::ServerMenuView(const SignInScreenContext& context, const QString& html, QWidget* parent)
    : SignInPage(parent)
    , m_coordinator(context.coordinator)
    , m_html(html)
{
    setObjectName(signInScreenIdentifier(AuthPhase::serverMenu));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, StandardColor::black());
    colours.setColor(QPalette::WindowText, StandardColor::white());
    setPalette(colours);

    // Created without a parent; adding it to the column layout below makes m_content its parent.
    m_preamble = new QLabel;
    m_preamble->setObjectName(QStringLiteral("servermenu_text"));
    // The server's words: plain text only.
    m_preamble->setTextFormat(Qt::PlainText);
    m_preamble->setWordWrap(true);
    m_preamble->setFont(Theme::monoFont());
    m_preamble->setContentsMargins(0, 0, 0, kPreambleGapPx);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("servermenu_content"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    column->setSpacing(kContentSpacingPx);
    column->addWidget(m_preamble);
    // Rows get a layout of their own, so menuRows finds only rows and the preamble stays above
    // them. The stretch after it keeps short text at the top.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(kRowSpacingPx);
    column->addLayout(m_rows);
    column->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("servermenu_scroll"));
    m_scroll->setAccessibleName(tr("Server text"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("servermenu_scroll_bar"));
    m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll"));
    AuthScreen::styleScrollBar(m_scroll->verticalScrollBar());
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so labels and rows wrap to it and only a vertical
    // bar is ever needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    // Both stay unfilled, so the black that paintEvent paints shows behind the text.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // While pinned, every growth of the range, such as a later layout of new text, moves the bar
    // to the new end.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_pinnedToEnd)
            bar->setValue(maximum);
    });
    // Any scroll action on the bar ends the pin until the next scrollToEnd.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_pinnedToEnd = false; });

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, Theme::withOpacity(StandardColor::white(), kDividerOpacity));
    divider->setPalette(line);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(divider);
    layout->addWidget(buildInputBar());

    // The first text is parsed at once rather than queued, so the rows exist when the constructor
    // returns; nothing pins or scrolls the panel yet.
    rebuild();
}

void ServerMenuView::showPhase(const AuthPhaseState& phase)
{
    // Payloads of other phases are ignored; setHtml itself skips text equal to what is already
    // held.
    if (phase.is(AuthPhase::serverMenu))
        setHtml(phase.html);
}

QWidget* ServerMenuView::buildInputBar()
{
    auto* bar = new QWidget(this);
    m_input = new AuthTextField(QString(), QStringLiteral("servermenu_input"), false, bar);
    QPalette fieldText = m_input->lineEdit()->palette();
    fieldText.setColor(QPalette::Text, StandardColor::white());
    m_input->lineEdit()->setPalette(fieldText);
    connect(m_input, &AuthTextField::submitted, this, &ServerMenuView::submit);
    // Every change, typed or set, first passes through ServerMenu::fieldText; only text that comes
    // back unchanged reaches updateSend.
    connect(m_input, &AuthTextField::textChanged, this, [this](const QString& text) {
        const QString shown = ServerMenu::fieldText(text);
        if (shown != text) {
            // Setting the text comes back here once more, with nothing left to change.
            const int cursor = m_input->lineEdit()->cursorPosition();
            m_input->lineEdit()->setText(shown);
            // Puts the cursor back where it was, since setText leaves it at the end.
            m_input->lineEdit()->setCursorPosition(cursor);
            return;
        }
        updateSend();
    });

    m_send = new QPushButton(tr("Send"), bar);
    m_send->setObjectName(QStringLiteral("servermenu_send"));
    m_send->setAccessibleName(tr("Send"));
    m_send->setFlat(true);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setFont(Theme::subheadlineFont());
    m_send->setMinimumHeight(AuthTextField::kMinHeight);
    QPalette sendColours = m_send->palette();
    sendColours.setColor(QPalette::ButtonText, StandardColor::blue());
    // Grey while disabled, so Send looks inert whenever ServerMenu::submission accepts nothing in
    // the field.
    sendColours.setColor(QPalette::Disabled, QPalette::ButtonText, Theme::textTertiary());
    m_send->setPalette(sendColours);
    connect(m_send, &QAbstractButton::clicked, this, &ServerMenuView::submit);

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    row->setSpacing(kBarSpacingPx);
    row->addWidget(m_input, 1);
    row->addWidget(m_send);
    // Sets the first enabled state, which otherwise only a text change would set.
    updateSend();
    return bar;
}

void ServerMenuView::setHtml(const QString& html)
{
    if (html == m_html)
        return;
    m_html = html;
    // A burst of messages costs one parse: the rows follow once the burst is handled.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Queued, so it runs after the current events. Further setHtml calls in the meantime only
    // replace m_html, and the single rebuild reads the latest text.
    QMetaObject::invokeMethod(this, &ServerMenuView::rebuildPending, Qt::QueuedConnection);
}

void ServerMenuView::rebuildPending()
{
    if (!m_rebuildPending)
        return;
    m_rebuildPending = false;
    rebuild();
    // Laid out now, in this same turn, rather than one more turn later.
    m_content->layout()->activate();
    // scrollToEnd reads the maximum from the layout just activated, then pins the panel so that
    // any range change still to come follows it.
    scrollToEnd();
}

void ServerMenuView::rebuild()
{
    const ServerMenu::Parsed parsed = ServerMenu::parse(m_html);
    const QString preamble = parsed.preamble.join(QLatin1Char('\n'));
    // Set only when it differs from what the label already holds.
    if (preamble != m_preamble->text()) {
        m_preamble->setText(preamble);
        m_preamble->setAccessibleName(preamble);
    }
    m_preamble->setVisible(!parsed.preamble.isEmpty());

    // Rows whose line is unchanged stay as they are; only the rest are redone. Lines
    // that left the front of the kept text take their rows with them.
    const QList<ServerMenuRow*> shown = menuRows();
    // Example: shown rows A B C D and new items C D E give start 2. A and B are dropped, the C and
    // D rows take their items again, and one new row is made for E.
    const qsizetype start = firstReusedRow(shown, parsed.items);
    for (qsizetype i = 0; i < start; ++i)
        dropRow(shown.at(i));
    for (qsizetype i = 0; i < parsed.items.size(); ++i) {
        // From start onward, each position reuses a shown row, which setItem updates; past the
        // shown rows, new rows are made.
        if (start + i < shown.size()) {
            shown.at(start + i)->setItem(parsed.items.at(i));
            continue;
        }
        auto* row = new ServerMenuRow(parsed.items.at(i), m_content);
        // The row's item is read at click time, so a row that setItem changes later sends its new
        // key.
        connect(row, &QAbstractButton::clicked, this, [this, row] { choose(row->item()); });
        m_rows->addWidget(row);
    }
    // Shown rows beyond the new items are dropped; with start 0 and no items, every row goes.
    for (qsizetype i = start + parsed.items.size(); i < shown.size(); ++i)
        dropRow(shown.at(i));

    const QString prompt = ServerMenu::promptText(parsed.items);
    // The placeholder doubles as the field's accessible name, and both change only when the prompt
    // differs.
    if (prompt != m_input->lineEdit()->placeholderText()) {
        m_input->lineEdit()->setPlaceholderText(prompt);
        m_input->lineEdit()->setAccessibleName(prompt);
    }
}

qsizetype ServerMenuView::firstReusedRow(const QList<ServerMenuRow*>& shown, const QList<ServerMenu::Item>& items)
{
    // A few places are tried, so a hostile text of look-alike lines costs no more.
    constexpr int kMostTries = 4;
    // With no items there is nothing to match; 0 lets rebuild drop every row.
    if (items.isEmpty())
        return 0;
    int tries = 0;
    // tries counts only the starts whose row shows the first item, so at most four runs are
    // compared.
    for (qsizetype start = 0; start < shown.size() && tries < kMostTries; ++start) {
        if (!shown.at(start)->shows(items.first()))
            continue;
        ++tries;
        // A match needs every shown row from start to the end to show the items in order; items
        // past the shown rows are new. Example: shown A B C D, items C D E: at start 2 the overlap
        // is min(2, 3) = 2, and D matches D, so 2 is returned.
        const qsizetype overlap = std::min(shown.size() - start, items.size());
        qsizetype same = 1;
        while (same < overlap && shown.at(start + same)->shows(items.at(same)))
            ++same;
        if (same == overlap)
            return start;
    }
    // No run matched: rows are reused from the top in order and updated in place.
    return 0;
}

void ServerMenuView::dropRow(ServerMenuRow* row)
{
    // A row that goes with the focus hands it to the field.
    if (row->hasFocus())
        m_input->focusField();
    // Taken out of the layout and hidden at once, while the deletion itself waits for the event
    // loop.
    m_rows->removeWidget(row);
    row->hide();
    row->deleteLater();
}

QList<ServerMenuRow*> ServerMenuView::menuRows() const
{
    QList<ServerMenuRow*> shown;
    // Only widget items that are ServerMenuRow count; other items give a null widget, which the
    // cast also turns away.
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto* row = qobject_cast<ServerMenuRow*>(m_rows->itemAt(i)->widget()))
            shown.append(row);
    }
    return shown;
}

QList<QAbstractButton*> ServerMenuView::rows() const
{
    // The same rows as menuRows, typed as plain buttons for callers outside the class.
    QList<QAbstractButton*> shown;
    for (ServerMenuRow* row : menuRows())
        shown.append(row);
    return shown;
}

void ServerMenuView::scrollToEnd()
{
    // The grown text is laid out later: the panel stays at its end as the range grows,
    // until the player scrolls.
    m_pinnedToEnd = true;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Also moves now, for a range that is already laid out.
    bar->setValue(bar->maximum());
}

void ServerMenuView::choose(const ServerMenu::Item& item)
{
    // The key goes as written, with no trimming or check.
    m_coordinator.sendRawAnswer(item.key);
}

void ServerMenuView::submit()
{
    // submission decides whether the text is an answer at all; when it returns none, nothing is
    // sent and the field keeps its text.
    const std::optional<QString> answer = ServerMenu::submission(m_input->text());
    if (!answer)
        return;
    m_coordinator.sendRawAnswer(*answer);
    // Clearing the field runs the textChanged handler, which updates Send.
    m_input->setText(QString());
}

void ServerMenuView::updateSend()
{
    m_send->setEnabled(ServerMenu::submission(m_input->text()).has_value());
}

void ServerMenuView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus goes to the field on the first show only, so showing the page again leaves the focus
    // where the player put it.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_input->focusField();
    }
}

void ServerMenuView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole page black, the colour seen through the unfilled scroll viewport and
    // content.
    painter.fillRect(rect(), StandardColor::black());
}
