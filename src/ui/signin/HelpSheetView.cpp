/*
 * Shows one of three panels inside the help sheet, chosen by stateFor from the help text held and
 * whether the patience timer has run out. The constructor builds a scroll area around a plain-text
 * label, a spinner panel and a timed-out panel with a Close button, then starts the timer.
 * setHelpText and the timer's ranOut both lead to showState, which picks the visible panel and
 * asks the layout to query heightForWidth again. When the wait runs out, the timed-out panel fades
 * in through an opacity effect driven by a Tween.
 */
#include "ui/signin/HelpSheetView.h"

#include "ui/kit/AuthScreen.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "ui/kit/PlainLabel.h"
#include "ui/signin/PatienceTimer.h"
#include "ui/signin/ScreenParts.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainterPath>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kLoadingSpacingPx = 12;
constexpr int kTimedOutSpacingPx = 16;
constexpr int kSpinnerPx = 26;
constexpr qreal kSelectionOpacity = 0.45;

} // namespace

// An empty string counts as no text. So stateFor("", false) gives loading, stateFor(nullopt, true)
// gives timedOut, and any non-empty text gives text whatever timedOut says.
HelpSheetView::State HelpSheetView::stateFor(const std::optional<QString>& helpText, bool timedOut)
{
    if (helpText && !helpText->isEmpty())
        return State::text;
    return timedOut ? State::timedOut : State::loading;
}

HelpSheetView::HelpSheetView(const std::optional<QString>& helpText, std::chrono::milliseconds patience,
                             Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_helpText(helpText)
    , m_patience(new PatienceTimer(scheduler, patience, this))
{
    setObjectName(QStringLiteral("creation_help_sheet_content"));
    setMinimumHeight(kMinHeightPx);
    // Child widgets take this palette, so mouse selection in the label is drawn in the accent at
    // 45% opacity, with the ordinary text colour over it.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::signInBackground());
    colours.setColor(QPalette::WindowText, Theme::signInText());
    colours.setColor(QPalette::Highlight, Theme::withOpacity(Theme::signInAccent(), kSelectionOpacity));
    colours.setColor(QPalette::HighlightedText, Theme::signInText());
    setPalette(colours);

    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("creation_help_text"));
    m_text->setAccessibleName(tr("Help text"));
    // The server's words, never mark-up.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(Theme::monoFont());
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setContentsMargins(kTextPaddingPx, kTextPaddingPx, kTextPaddingPx, kTextPaddingPx);
    m_textScroll = new QScrollArea(this);
    m_textScroll->setObjectName(QStringLiteral("creation_help_scroll"));
    m_textScroll->setAccessibleName(tr("Help text"));
    m_textScroll->verticalScrollBar()->setObjectName(QStringLiteral("creation_help_scroll_bar"));
    m_textScroll->verticalScrollBar()->setAccessibleName(tr("Scroll help"));
    m_textScroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget lets the page follow the viewport's width. With the horizontal bar off,
    // the label wraps instead of scrolling sideways.
    m_textScroll->setWidgetResizable(true);
    m_textScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // In a page of its own, whose layout gives the scroll area the wrapped height.
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(m_text);
    pageColumn->addStretch(1);
    m_textScroll->setWidget(page);
    // Neither the viewport nor the page fills its background, so the rounded shape painted in
    // paintEvent shows through.
    m_textScroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    AuthScreen::styleScrollBar(m_textScroll->verticalScrollBar());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_textScroll, 1);
    column->addWidget(buildLoading(scheduler));
    column->addWidget(buildTimedOut());
    column->addStretch(0);

    m_fade = new Tween(scheduler, this);
    // The effect starts disabled, so the panel paints normally until the wait runs out.
    m_timedOutOpacity = new QGraphicsOpacityEffect(m_timedOutPanel);
    m_timedOutOpacity->setEnabled(false);
    m_timedOutPanel->setGraphicsEffect(m_timedOutOpacity);
    connect(m_fade, &Tween::valueChanged, this, [this](qreal value) { m_timedOutOpacity->setOpacity(value); });
    // Switching the effect off once the fade ends lets the panel paint directly again.
    connect(m_fade, &Tween::finished, this, [this] { m_timedOutOpacity->setEnabled(false); });
    // If text has already come, the panel stays hidden after this, because stateFor still picks
    // text. m_timedOut then matters only for a later empty or cleared text.
    connect(m_patience, &PatienceTimer::ranOut, this, [this] {
        m_timedOut = true;
        // Giving up eases in rather than jumping.
        m_timedOutOpacity->setOpacity(0);
        m_timedOutOpacity->setEnabled(true);
        m_fade->start(0, 1, MotionCurve::appear());
        showState();
    });
    m_patience->start();
    showState();
}

QWidget* HelpSheetView::buildLoading(Scheduler& scheduler)
{
    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("creation_help_loading"));
    auto* column = new QVBoxLayout(m_loading);
    column->setContentsMargins(kMessageSidePx, kMessageTopPx, kMessageSidePx, kMessageTopPx);
    column->setSpacing(kLoadingSpacingPx);
    column->addWidget(new ProgressSpinner(Theme::signInAccent(), kSpinnerPx, m_loading, scheduler), 0,
                      Qt::AlignHCenter);
    column->addWidget(
        makePlainLabel(tr("Loading help…"), Theme::calloutFont(), Theme::signInMuted(), m_loading));
    return m_loading;
}

QWidget* HelpSheetView::buildTimedOut()
{
    m_timedOutPanel = new QWidget(this);
    m_timedOutPanel->setObjectName(QStringLiteral("creation_help_timed_out"));
    auto* inner = new QWidget(m_timedOutPanel);
    inner->setMaximumWidth(kTimedOutWidthPx);
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kTimedOutSpacingPx);
    stack->addWidget(
        makePlainLabel(tr("Help isn't answering."), Theme::calloutFont(), Theme::signInMuted(), inner));
    auto* close = new QuietButton(tr("Close"), inner);
    close->setObjectName(QStringLiteral("creation_help_close"));
    close->setAccessibleName(tr("Close"));
    connect(close, &QAbstractButton::clicked, this, &HelpSheetView::closeRequested);
    stack->addWidget(close);

    auto* column = new QVBoxLayout(m_timedOutPanel);
    column->setContentsMargins(kMessageSidePx, kMessageTopPx, kMessageSidePx, kMessageSidePx);
    column->addWidget(inner, 0, Qt::AlignHCenter);
    return m_timedOutPanel;
}

bool HelpSheetView::isWaiting() const
{
    return m_patience->isRunning();
}

void HelpSheetView::setHelpText(const std::optional<QString>& helpText)
{
    // A later nullopt or empty text falls back to loading or timedOut, depending on whether the
    // wait has already run out.
    m_helpText = helpText;
    showState();
}

void HelpSheetView::stopWaiting()
{
    // Cancelling leaves m_timedOut as it is, so the panel shown does not change here.
    m_patience->cancel();
}

void HelpSheetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Only the rounded shape is filled, so the corners outside the 12-pixel radius stay unpainted.
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, Theme::signInBackground());
}

void HelpSheetView::showState()
{
    const State shown = state();
    // The optional is dereferenced only in the text state, which stateFor grants only when it
    // holds a non-empty value. The other states clear the label.
    m_text->setText(shown == State::text ? *m_helpText : QString());
    m_textScroll->setVisible(shown == State::text);
    m_loading->setVisible(shown == State::loading);
    m_timedOutPanel->setVisible(shown == State::timedOut);
    // heightForWidth depends on the state, so the enclosing layout must be told that the height
    // may have changed.
    updateGeometry();
}

bool HelpSheetView::hasHeightForWidth() const
{
    return true;
}

int HelpSheetView::heightForWidth(int width) const
{
    // In the loading and timed-out states the height comes from the whole layout at that width,
    // never below 240. For example, a layout needing 180 pixels yields 240.
    if (state() != State::text)
        return std::max(kMinHeightPx, layout()->totalHeightForWidth(width));
    // The whole text when it fits; the sheet host caps it and the text scrolls.
    return std::max(kMinHeightPx, m_text->heightForWidth(width));
}
