/*
 * Turns the shared connection state into a one-line strip that is hidden, busy (with a spinner),
 * lost (red, with a Retry button) or "Back online." (green). Three state observers each call
 * refresh(). refresh() asks gamescreen::chooseBanner for one banner from the status, whether an
 * error is stored, the recovery time and the scheduler clock's now, and show() applies it. A "Back
 * online." banner starts a linger task once it can be seen, and ending that task clears the
 * recovery time, which the observers turn into a new choice. Announcements wait for a zero-delay
 * task, so only the banner things settle on is spoken. Padding is handed back to the row layout
 * through setGivenPx().
 */
#include "ui/game/ConnectionBanner.h"

#include "connection/ConnectionState.h"
#include "ui/kit/Announce.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

using gamescreen::Banner;

namespace {

QFont bannerFont()
{
    // The label and the Retry button both use this font, so their text shares one size and weight.
    QFont font = Theme::monoFont();
    font.setPixelSize(ConnectionBanner::kFontPx);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

ConnectionBanner::ConnectionBanner(ConnectionState& state, std::function<void()> retry, Scheduler& scheduler,
                                   QWidget* parent)
    : QWidget(parent)
    , m_state(&state)
    , m_retry(std::move(retry))
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("connection_banner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    row->setSpacing(kSpacing);
    m_spinner = new ProgressSpinner(Theme::gold(), kSpinnerPx, this, scheduler);
    m_label = makePlainLabel(QString(), bannerFont(), Theme::gold(), this, Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setWordWrap(false);
    m_retryButton = new QPushButton(tr("Retry"), this);
    m_retryButton->setObjectName(QStringLiteral("connection_retry"));
    m_retryButton->setAccessibleName(tr("Retry connecting"));
    m_retryButton->setFont(bannerFont());
    m_retryButton->setFlat(true);
    m_retryButton->setCursor(Qt::PointingHandCursor);
    // The border is gold at 50% opacity and the hover fill gold at 18%; HexArgb keeps that alpha
    // in the colour string, where a plain name() would drop it and give solid gold.
    m_retryButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 6px;"
                                                " padding: 2px 10px; background: transparent; }"
                                                "QPushButton:hover { background: %3; }")
                                     .arg(Theme::gold().name(), Theme::withOpacity(Theme::gold(), 0.5).name(QColor::HexArgb),
                                          Theme::withOpacity(Theme::gold(), 0.18).name(QColor::HexArgb)));
    row->addWidget(m_spinner);
    row->addWidget(m_label);
    row->addStretch(1);
    row->addWidget(m_retryButton);
    // An empty std::function throws when called, so a banner built without a retry action shows
    // the button but does nothing on a click.
    connect(m_retryButton, &QPushButton::clicked, this, [this] {
        if (m_retry)
            m_retry();
    });

    // Each observer ignores the value it is passed and re-reads the whole state, because
    // chooseBanner needs all three values at once.
    state.observeStatusStored(this, [this](const ConnectionStatus&) { refresh(); });
    state.observeLastErrorStored(this, [this](const std::optional<QString>&) { refresh(); });
    state.observeLastRecoveredAtStored(this, [this](const std::optional<QDateTime>&) { refresh(); });
    // Brings the strip in line with the state it starts with, before any change arrives.
    refresh();
}

ConnectionBanner::~ConnectionBanner()
{
    // A pending zero-delay tell would otherwise run against a destroyed widget.
    cancelTask(m_scheduler, m_telling);
    // Going away while "Back online." shows ends it as its time running out would.
    if (m_linger.isValid()) {
        cancelTask(m_scheduler, m_linger);
        // m_state is a QPointer, so it is null if the ConnectionState was destroyed first; then
        // there is nothing to clear.
        if (m_state)
            m_state->setLastRecoveredAt(std::nullopt);
    }
}

QString ConnectionBanner::text() const
{
    // The none case leaves the label's last text in place, so the text is hidden here instead.
    return m_banner == Banner::none ? QString() : m_label->text();
}

void ConnectionBanner::refresh()
{
    // With the state gone, the banner keeps whatever it last showed.
    if (!m_state)
        return;
    show(gamescreen::chooseBanner(m_state->status(), m_state->lastError().has_value(), m_state->lastRecoveredAt(),
                                  m_scheduler.clock().now()));
}

void ConnectionBanner::show(Banner banner)
{
    const Banner before = m_banner;
    m_banner = banner;
    // Ending the linger clears lastRecoveredAt. Its observer then calls refresh() and show() again
    // from inside this call, which may store a different m_banner before this call goes on.
    if (before == Banner::backOnline && banner != Banner::backOnline)
        endLinger();
    if (m_banner != banner)
        return; // the linger's end chose again
    switch (banner) {
    case Banner::connecting:
    case Banner::reconnecting:
        m_label->setText(banner == Banner::connecting ? tr("Connecting…") : tr("Reconnecting…"));
        setLabelColour(m_label, Theme::gold());
        break;
    case Banner::lost:
        m_label->setText(tr("Connection lost."));
        setLabelColour(m_label, Theme::danger());
        break;
    case Banner::backOnline:
        m_label->setText(tr("Back online."));
        setLabelColour(m_label, Theme::positive());
        break;
    // The label keeps its old text; text() and the accessible name both treat none as empty.
    case Banner::none:
        break;
    }
    const bool busy = banner == Banner::connecting || banner == Banner::reconnecting;
    m_spinner->setVisible(busy);
    m_retryButton->setVisible(banner == Banner::lost);
    // The object name changes with the banner: one name for lost, one for back online, and the
    // base name for everything else.
    setObjectName(banner == Banner::lost         ? QStringLiteral("connection_banner_lost")
                  : banner == Banner::backOnline ? QStringLiteral("connection_banner_back")
                                                 : QStringLiteral("connection_banner"));
    // A screen reader reads the same words the label shows; a hidden strip has no name.
    setAccessibleName(banner == Banner::none ? QString() : m_label->text());
    setVisible(banner != Banner::none);
    // This must come after setVisible, because startLingerIfShown only starts counting when
    // isVisible() is true.
    startLingerIfShown();
    // Re-showing the same banner, for example after a new error while still lost, schedules no
    // announcement.
    if (banner != before)
        tellWhenSettled();
}

void ConnectionBanner::tellWhenSettled()
{
    // Only one tell is pending at a time, and it reads m_banner when it runs. Several changes in
    // one pass, such as reconnecting → lost → reconnecting, therefore lead to a single tell about
    // where they ended.
    if (!m_telling.isValid())
        m_telling = m_scheduler.schedule(std::chrono::milliseconds(0), this, [this] { tell(); });
}

void ConnectionBanner::tell()
{
    // The handle is cleared first so that a change made from here on can schedule a new tell.
    m_telling = {};
    // When gamescreen::tellsBanner declines, the current banner still counts as told, so it is
    // compared against next time without being spoken now.
    if (!gamescreen::tellsBanner(m_told, m_banner)) {
        m_told = m_banner;
        return;
    }
    // The strip shows without taking the focus: a screen reader hears of it only so.
    if (!parentWidget() || !parentWidget()->isVisible())
        return;
    m_told = m_banner;
    // What the connection did comes before what the game says over it (the room it
    // brings back, the lines of signing in again).
    announce::say(this, m_label->text(), QStringLiteral("connection"), Announcer::Order::first);
}

void ConnectionBanner::startLingerIfShown()
{
    // The countdown starts at most once per "Back online.", and only while the widget and all its
    // ancestors are visible.
    if (m_banner != Banner::backOnline || m_linger.isValid() || !isVisible())
        return;
    // After kBackOnlineLinger (4000 ms) the handle is cleared before the state changes, so the
    // refresh set off by the change sees no linger running.
    m_linger = m_scheduler.schedule(kBackOnlineLinger, this, [this] {
        m_linger = {};
        if (m_state)
            m_state->setLastRecoveredAt(std::nullopt);
    });
}

void ConnectionBanner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events, such as a window restored from being minimised, do not restart
    // anything; only a non-spontaneous show of a "Back online." banner is checked again.
    if (event->spontaneous() || m_banner != Banner::backOnline || !m_state)
        return;
    // A recovery seen while hidden may have grown too old to announce by now.
    const Banner now = gamescreen::chooseBanner(m_state->status(), m_state->lastError().has_value(),
                                                m_state->lastRecoveredAt(), m_scheduler.clock().now());
    // If the recovery is still fresh, the 4 s count starts now. Otherwise a queued refresh runs
    // after this show event returns, so the banner is not switched from inside its own showing.
    if (now == Banner::backOnline)
        startLingerIfShown();
    else
        QMetaObject::invokeMethod(this, &ConnectionBanner::refresh, Qt::QueuedConnection);
}

void ConnectionBanner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The screen went away (a minimised window does not count).
    if (!event->spontaneous() && m_linger.isValid())
        endLinger();
}

void ConnectionBanner::endLinger()
{
    // Without a running linger there is nothing to end, so the recovery time is left alone.
    if (!m_linger.isValid())
        return;
    cancelTask(m_scheduler, m_linger);
    if (m_state)
        m_state->setLastRecoveredAt(std::nullopt);
}

void ConnectionBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole strip gets a 14% gold wash behind the label and the button.
    painter.fillRect(rect(), Theme::withOpacity(Theme::gold(), 0.14));
}

int ConnectionBanner::compactingPx() const
{
    // Its height once it has given all its padding.
    return m_joining.savesPx(sizeHint().height() - (tighteningPx() - m_givenPx));
}

void ConnectionBanner::setGivenPx(int px)
{
    // The value is limited to 0…tighteningPx() (12 px); a repeat of the current value changes
    // nothing.
    px = std::clamp(px, 0, tighteningPx());
    if (px == m_givenPx)
        return;
    m_givenPx = px;
    // topShare and bottomShare split the given pixels between the top and bottom margins;
    // updateGeometry() makes the layout ask for the new size hint.
    layout()->setContentsMargins(kPaddingX, kPaddingY - topShare(px), kPaddingX, kPaddingY - bottomShare(px));
    updateGeometry();
}
