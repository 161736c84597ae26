/*
 * Turns one Content into a drawn toast: a shadow or glow, a rounded card or capsule, a symbol that
 * can pulse, wrapped text lines and, when there is an action, a button at the right. The
 * constructor starts the entrance tween, the optional pulse and gold sweep, then a DisplayTimer
 * that holds onDone; isDone() and leave() only forward to that timer. Layout goes through
 * textWidthFor, which takes the shadow, inset, symbol, gap and button off the width, so sizeHint,
 * heightForWidth, laidOutLines and paintEvent all wrap at the same text width. The entrance value
 * sets the opacity of both the toast and its button.
 */
#include "ui/game/FeedbackToast.h"

#include "ui/game/GoldSweepOverlay.h"
#include "ui/game/DisplayTimer.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "ui/kit/WrappedLines.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// Space between two Lines; textHeight adds it only between Lines, paintEvent adds it after each
// one.
constexpr int kLineSpacingPx = 2;
constexpr int kPaddingYPx = 12;
constexpr int kButtonPaddingXPx = 14;
constexpr int kButtonHeightPx = 26;
constexpr qreal kShadowOpacity = 0.25;
constexpr qreal kGlowOpacity = 0.35;
constexpr std::chrono::milliseconds kSpringResponse {500};
constexpr qreal kSpringDamping = 0.75;

// Line breaks become spaces, so wrapping and the natural width in sizeHint see one paragraph:
// "a\nb" is measured as "a b".
QString oneLine(const QString& text)
{
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return flat;
}

// Word-wrapped lines of `text` at `width`; the last allowed line takes the rest, cut with
// an ellipsis.
QStringList wrapped(const QString& text, const QFont& font, int width, int maxLines)
{
    const QString flat = oneLine(text);
    const QFontMetrics metrics(font);
    // With one allowed line or no room at all, the text is elided on a single line instead of
    // wrapped; a negative width is clamped to 0, so this branch always returns exactly one string.
    if (maxLines <= 1 || width <= 0)
        return {metrics.elidedText(flat, Qt::ElideRight, std::max(0, width))};
    return wrappedLines(flat, font, width, maxLines);
}

// The hunger toast's Eat or Drink button: bold dark text on a capsule of the accent.
class ToastActionButton final : public QAbstractButton {
public:
    // The toast is the button's parent, so the button goes when the toast does; m_toast is a
    // QPointer, so painting falls back to full opacity once the toast is gone.
    ToastActionButton(const QString& title, const QColor& fill, FeedbackToast* toast)
        : QAbstractButton(toast)
        , m_fill(fill)
        , m_toast(toast)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        QFont font = Theme::calloutFont();
        font.setBold(true);
        setFont(font);
    }

    QSize sizeHint() const override
    {
        // Width is the bold title's advance plus 14 px on each side; the height is a fixed 26 px,
        // which heightForWidth also reserves.
        return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * kButtonPaddingXPx, kButtonHeightPx};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Follows the toast's entrance, so the button fades in with the card instead of showing at
        // once.
        painter.setOpacity(m_toast ? m_toast->appearance() : 1.0);
        QPainterPath capsule;
        // The half-pixel inset keeps the antialiased edge and the 1.5 px focus ring inside the
        // widget; a radius of half the height gives round ends.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        // While pressed, the fill is darkened by 15%.
        painter.fillPath(capsule, isDown() ? m_fill.darker(115) : m_fill);
        if (hasFocus()) {
            painter.setPen(QPen(Theme::textPrimary(), 1.5));
            painter.drawPath(capsule);
        }
        painter.setPen(Theme::withOpacity(Qt::black, 0.85));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_fill;
    QPointer<FeedbackToast> m_toast;
};

} // namespace

FeedbackToast::FeedbackToast(Content content, std::function<void()> onDone, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_scheduler(scheduler)
    , m_appear(new Tween(scheduler, this))
{
    setObjectName(m_content.identifier);
    setAccessibleName(m_content.accessibleName);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Builds the button, or makes the toast click-through, from the initial action.
    setAction(m_content.action);
    // Every entrance step repaints the button too, because it paints itself at the toast's
    // appearance opacity.
    connect(m_appear, &Tween::valueChanged, this, [this] {
        update();
        if (m_button)
            m_button->update();
    });
    // Under reduced motion the toast only fades in.
    m_appear->setPlaysUnderReducedMotion(true);
    // Under reduced motion a plain appear curve replaces the spring, and paintEvent also skips the
    // slide.
    m_appear->start(0, 1, MotionPreference::reduced() ? MotionCurve::appear()
                                                      : MotionCurve::spring(kSpringResponse, kSpringDamping));
    // The pulse bounces back and forth: each finished half starts the next one, growing again when
    // it ended below 0.5. The symbol therefore goes 1 → 1.12 → 1 once every two kPulseHalf
    // periods, for as long as the toast exists.
    if (m_content.pulsesSymbol && !MotionPreference::reduced()) {
        m_pulse = new Tween(scheduler, this);
        connect(m_pulse, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
        connect(m_pulse, &Tween::finished, this, [this] { startPulse(m_pulse->value() < 0.5); });
        startPulse(true);
    }
    if (m_content.sweeps)
        m_sweep = new GoldSweepOverlay(scheduler, this);
    // Created last and given onDone; nothing else in this class calls onDone.
    m_timer = new DisplayTimer(m_scheduler, m_content.displayTime, std::move(onDone), this);
}

FeedbackToast::~FeedbackToast() = default;

void FeedbackToast::startPulse(bool growing)
{
    // One half of the pulse, 0→1 when growing and 1→0 otherwise, eased over kPulseHalf (700 ms).
    m_pulse->start(growing ? 0 : 1, growing ? 1 : 0, MotionCurve::easeInOut(kPulseHalf));
}

void FeedbackToast::setAction(const std::optional<Action>& action)
{
    m_content.action = action;
    // Any earlier button is deleted first, so a pointer obtained from actionButton() before this
    // call no longer refers to a live button.
    delete m_button;
    m_button = nullptr;
    // Without an action every click passes through.
    setAttribute(Qt::WA_TransparentForMouseEvents, !action);
    if (action) {
        // Copied, so the click handler keeps its own onPress whatever later happens to m_content
        // or to later calls.
        const Action held = *action;
        m_button = new ToastActionButton(held.title, m_content.accent, this);
        m_button->setObjectName(QStringLiteral("hunger_warning_action"));
        m_button->setAccessibleName(held.accessibleName);
        PlainToolTip::set(m_button, held.accessibleName);
        connect(m_button, &QAbstractButton::clicked, this, [held] {
            if (held.onPress)
                held.onPress();
        });
        m_button->show();
    }
    // The width hint changes with the button, so the layout is told. Calling resizeEvent(nullptr)
    // then places the new button without a real resize, which is why resizeEvent checks its event.
    updateGeometry();
    resizeEvent(nullptr);
}

bool FeedbackToast::isDone() const
{
    return m_timer->isDone();
}

void FeedbackToast::leave()
{
    m_timer->leave();
}

qreal FeedbackToast::appearance() const
{
    // Clamped so opacity stays within 0…1 even if the curve leaves that range; the slide in
    // paintEvent uses the raw value.
    return std::clamp(m_appear->value(), 0.0, 1.0);
}

qreal FeedbackToast::symbolScale() const
{
    // Maps the pulse's 0…1 to a scale of 1…1.12; at 0.5 the icon is drawn 1.06 times its size.
    return m_pulse ? 1.0 + (kPulseScale - 1.0) * m_pulse->value() : 1.0;
}

int FeedbackToast::symbolSide() const
{
    return m_content.shape == Shape::card ? 24 : 18;
}

int FeedbackToast::inset() const
{
    return m_content.shape == Shape::card ? 14 : 16;
}

int FeedbackToast::gap() const
{
    return m_content.shape == Shape::card ? 12 : 8;
}

int FeedbackToast::buttonWidth() const
{
    // Includes the gap before the button, and is 0 when there is no button.
    return m_button ? m_button->sizeHint().width() + gap() : 0;
}

int FeedbackToast::textWidthFor(int width) const
{
    // For a 300 px card without a button: 300 − 20 − 28 − 24 − 12 = 216 px of text. Narrow widths
    // can make this negative, and wrapped then elides to a single line.
    return width - 2 * kShadowPx - 2 * inset() - symbolSide() - gap() - buttonWidth();
}

QStringList FeedbackToast::laidOutLines(int width) const
{
    const int textWidth = textWidthFor(width);
    QStringList out;
    for (const Line& line : m_content.lines) {
        // The lead's width is taken off before wrapping, the same as in paintEvent.
        const int leadWidth = line.lead.isEmpty() ? 0 : QFontMetrics(line.font).horizontalAdvance(line.lead);
        for (const QString& piece : wrapped(line.text, line.font, textWidth - leadWidth, line.maxLines))
            out << line.lead + piece;
    }
    return out;
}

int FeedbackToast::textHeight(int textWidth) const
{
    int height = 0;
    for (const Line& line : m_content.lines) {
        const int count = int(wrapped(line.text, line.font, textWidth, line.maxLines).size());
        // Wrapped line count times the font height for each Line, with 2 px only between Lines. A
        // one-line caption of height 15 and a two-line description of height 14 give 15 + 2 + 28 =
        // 45.
        height += (height ? kLineSpacingPx : 0) + count * QFontMetrics(line.font).height();
    }
    return height;
}

QSize FeedbackToast::sizeHint() const
{
    int natural = 0;
    for (const Line& line : m_content.lines) {
        const QFontMetrics metrics(line.font);
        // The widest Line laid out unwrapped, plus 2 px of slack, so the hint asks for a width
        // where nothing wraps.
        natural = std::max(natural, metrics.horizontalAdvance(line.lead + oneLine(line.text)) + 2);
    }
    int width = natural + 2 * kShadowPx + 2 * inset() + symbolSide() + gap() + buttonWidth();
    // Cards are then widened to at least 300 px, and the height follows from heightForWidth at
    // that width.
    if (m_content.shape == Shape::card)
        width = std::max(width, kMinimumCardWidthPx);
    return {width, heightForWidth(width)};
}

int FeedbackToast::heightForWidth(int width) const
{
    // Height is the tallest of text, symbol and button, so a capsule with an 18 px symbol is never
    // shorter than 18 px inside; then 12 px of padding and the 10 px shadow margin go on each
    // side.
    const int content = std::max({textHeight(textWidthFor(width)), symbolSide(), m_button ? kButtonHeightPx : 0});
    return content + 2 * kPaddingYPx + 2 * kShadowPx;
}

QRectF FeedbackToast::shapeRect() const
{
    // The card sits kShadowPx inside the widget, so the shadow rings have room around it.
    return QRectF(rect()).adjusted(kShadowPx, kShadowPx, -kShadowPx, -kShadowPx);
}

void FeedbackToast::resizeEvent(QResizeEvent* event)
{
    // event is null when setAction calls this directly; then only the child geometry is refreshed.
    if (event)
        QWidget::resizeEvent(event);
    if (m_sweep)
        m_sweep->setGeometry(shapeRect().toRect());
    if (!m_button)
        return;
    const QRectF box = shapeRect();
    const QSize size = m_button->sizeHint();
    // Right-aligned at the inset but moved 4 px outwards, and centred vertically on the card.
    m_button->setGeometry(int(box.right()) - inset() - size.width() + 4, int(box.center().y() - size.height() / 2.0),
                          size.width(), size.height());
}

void FeedbackToast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal appear = appearance();
    painter.setOpacity(appear);
    if (!MotionPreference::reduced())
        painter.translate(0, -(1 - m_appear->value()) * kSlidePx);
    const QRectF box = shapeRect();
    // A capsule's radius is half its height, which rounds its ends fully.
    const qreal radius = m_content.shape == Shape::card ? kCardRadiusPx : box.height() / 2;
    const bool glows = m_content.glow.isValid();
    const QColor shadow = glows ? m_content.glow : QColor(Qt::black);
    const qreal strength = glows ? kGlowOpacity : kShadowOpacity;
    // The shadow or glow is a set of rings every 2 px, from 10 out down to 2; outer rings are
    // fainter, with alpha = strength × 0.14 × (1 − i/10). For the glow at i = 4 that is 0.35 ×
    // 0.14 × 0.6 ≈ 0.029, and the overlapping rings add up toward the card.
    for (int i = kShadowPx; i > 0; i -= 2) {
        QPainterPath ring;
        // A plain shadow is pushed 2 px down; a glow stays centred.
        const qreal dy = glows ? 0 : 2;
        ring.addRoundedRect(box.adjusted(-i, -i + dy, i, i + dy), radius + i, radius + i);
        painter.fillPath(ring, Theme::withOpacity(shadow, strength * 0.14 * (1.0 - qreal(i) / kShadowPx)));
    }
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, Theme::surfaceRaised());
    painter.setPen(QPen(m_content.outline, 1.5));
    painter.drawPath(shape);

    const int side = symbolSide();
    qreal x = box.left() + inset();
    const qreal midY = box.center().y();
    painter.save();
    // Scaling about the symbol's centre keeps the pulse from shifting it.
    painter.translate(x + side / 2.0, midY);
    painter.scale(symbolScale(), symbolScale());
    painter.drawPixmap(QPointF(-side / 2.0, -side / 2.0),
                       SymbolIcon::pixmap(m_content.symbol, QSize(side, side), m_content.accent, devicePixelRatioF()));
    painter.restore();
    x += side + gap();

    const int textWidth = textWidthFor(width());
    // The text block is centred on the card, measured at the same width heightForWidth uses.
    qreal y = midY - textHeight(textWidth) / 2.0;
    for (const Line& line : m_content.lines) {
        const QFontMetrics metrics(line.font);
        qreal leadWidth = 0;
        if (!line.lead.isEmpty()) {
            painter.setFont(line.font);
            painter.setPen(line.leadColour);
            painter.drawText(QPointF(x, y + metrics.ascent()), line.lead);
            leadWidth = metrics.horizontalAdvance(line.lead);
        }
        painter.setFont(line.font);
        painter.setPen(line.colour);
        const QStringList pieces = wrapped(line.text, line.font, textWidth - int(leadWidth), line.maxLines);
        for (const QString& piece : pieces) {
            painter.drawText(QPointF(x + leadWidth, y + metrics.ascent()), piece);
            y += metrics.height();
        }
        // Added after every Line, including the last, where it only moves y past the drawn text.
        y += kLineSpacingPx;
    }
}

