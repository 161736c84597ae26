/*
 * Builds and paints one social toast as a button. The constructor copies Content into the object
 * name, accessibility text and tooltip, and connects clicks to tap only when an onTap exists.
 * startTimer gives a SocialToastTimer the toast's lifetime. Timer end, tap and withdraw each take
 * m_onDone out first, so it runs at most once. Mouse press and release pause and resume the timer,
 * and paintEvent draws the glow, shape, symbol, chevron and text from the appear tween's current
 * value.
 */
#include "ui/social/SocialToastView.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToastFonts.h"
#include "ui/kit/Tween.h"
#include "ui/social/SocialToastTimer.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Margin kept clear on every side for the glow: sizeHint adds it twice to each axis and shapeRect
// takes it back off.
constexpr int kGlowPx = 12;
constexpr int kCardRadiusPx = 10;
// Distance covered while appearing: at appear 0 the toast is drawn 24 px higher, at 1 it is in
// place.
constexpr int kSlidePx = 24;

QFont nameFont()
{
    QFont font = Theme::monoStrongFont();
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    return font;
}

// Horizontal insets of the row inside the shape: 12 for cards, 16 for the capsule.
int sideInset(SocialToastView::Shape shape)
{
    return shape == SocialToastView::Shape::card ? 12 : 16;
}
} // namespace

SocialToastView::SocialToastView(Content content, Scheduler& scheduler, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_content(std::move(content))
    , m_scheduler(scheduler)
    , m_onTap(std::move(onTap))
    , m_appear(new Tween(scheduler, this))
{
    setObjectName(m_content.identifier);
    setAccessibleName(m_content.accessibleName);
    setAccessibleDescription(m_content.hint);
    PlainToolTip::set(this, m_content.hint);
    setText(m_content.title);
    // Only a tappable toast gets the hand cursor, keyboard focus and the clicked-to-tap link; the
    // other branch lets the mouse through to whatever lies below.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QAbstractButton::clicked, this, &SocialToastView::tap);
    } else {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Each tween step repaints, and paintEvent reads the value for both opacity and slide.
    connect(m_appear, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    // Moves in from the top with a fade; reduced motion shows it at once.
    m_appear->start(0, 1, MotionCurve::spring(std::chrono::milliseconds(500)));
}

void SocialToastView::startTimer(int mode, std::function<void()> onDone)
{
    m_onDone = std::move(onDone);
    // The timer is a child of this view; the guard makes its callback do nothing once the view is
    // gone.
    const QPointer<SocialToastView> self(this);
    // The int is cast straight to SocialToastTimer::Mode, so callers pass that enum's value.
    m_timer = new SocialToastTimer(m_scheduler, SocialToastTimer::Mode(mode), [self] {
        if (!self)
            return;
        // Taking onDone out here leaves it empty for a later tap, so the toast is reported done
        // only once.
        std::function<void()> done = std::move(self->m_onDone);
        self->m_onDone = nullptr;
        if (done)
            done();
    }, this);
}

void SocialToastView::withdraw()
{
    // Clearing onDone before stopping means neither the timer nor a later tap can report this
    // toast as done.
    m_onDone = nullptr;
    if (m_timer)
        m_timer->stop();
}

void SocialToastView::tap()
{
    if (!m_onTap)
        return;
    // Keep both: onTap may present a sheet, onDone replaces this toast.
    const std::function<void()> onTap = m_onTap;
    // onDone is taken out and the timer stopped before onTap runs, so the timer cannot fire onDone
    // during or after the tap.
    std::function<void()> done = std::move(m_onDone);
    m_onDone = nullptr;
    if (m_timer)
        m_timer->stop();
    // onTap runs while this toast is still in place; only afterwards does onDone replace it.
    onTap();
    if (done)
        done();
}

void SocialToastView::mousePressEvent(QMouseEvent* event)
{
    // Holding the pointer pauses the count. Only ticking mode reads the paused flag, so befriend
    // moments run their full time regardless.
    if (m_timer)
        m_timer->setPaused(true);
    QAbstractButton::mousePressEvent(event);
}

void SocialToastView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_timer)
        m_timer->setPaused(false);
    QAbstractButton::mouseReleaseEvent(event);
}

QSize SocialToastView::sizeHint() const
{
    const int inset = sideInset(m_content.shape);
    const QFontMetrics caption(toastfonts::caption());
    const QFontMetrics name(m_content.shape == Shape::card ? nameFont() : toastfonts::line());
    const QFontMetrics detail(Theme::labelFont());
    int textWidth = name.horizontalAdvance(m_content.title);
    int textHeight = name.height();
    if (!m_content.caption.isEmpty()) {
        // The caption must fit with 8 px to spare; each extra line adds its height plus 2 px, the
        // same step paintEvent's line helper advances by.
        textWidth = std::max(textWidth, caption.horizontalAdvance(m_content.caption) + 8);
        textHeight += caption.height() + 2;
    }
    if (!m_content.detail.isEmpty())
        textHeight += detail.height() + 2;
    const int gap = m_content.shape == Shape::card ? 12 : 8;
    // The chevron takes 12 px plus one more gap, and only on a tappable toast.
    const int chevron = m_onTap ? 12 + gap : 0;
    int width = inset * 2 + m_content.symbolSize + gap + textWidth + chevron;
    // A fixed-width toast drops the measured width and uses 320 px.
    if (m_content.fixedWidth)
        width = kTellWidthPx;
    // The 24 adds 12 px above and below the taller of text and symbol, matching the 12 px top and
    // bottom inset of paintEvent's text area.
    const int height = std::max(textHeight, m_content.symbolSize) + 24;
    return QSize(width, height) + QSize(2 * kGlowPx, 2 * kGlowPx);
}

QRectF SocialToastView::shapeRect() const
{
    return QRectF(rect()).adjusted(kGlowPx, kGlowPx, -kGlowPx, -kGlowPx);
}

void SocialToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal appear = m_appear->value();
    painter.setOpacity(appear);
    if (!MotionPreference::reduced())
        painter.translate(0, -(1 - appear) * kSlidePx);
    const QRectF box = shapeRect();
    // A capsule's radius is half its height, which gives fully round ends.
    const qreal radius = m_content.shape == Shape::card ? kCardRadiusPx : box.height() / 2;
    // A soft glow in the accent colour around the shape.
    for (int i = kGlowPx; i > 0; i -= 2) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(-i, -i, i, i), radius + i, radius + i);
        painter.fillPath(ring, Theme::withOpacity(m_content.accent, 0.35 * 0.12 * (1.0 - qreal(i) / kGlowPx)));
    }
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, Theme::surfaceRaised());
    painter.setPen(QPen(Theme::withOpacity(m_content.accent, 0.6), 1.5));
    painter.drawPath(shape);

    const int inset = sideInset(m_content.shape);
    const int gap = m_content.shape == Shape::card ? 12 : 8;
    const int s = m_content.symbolSize;
    qreal x = box.left() + inset;
    const qreal midY = box.center().y();
    // Only the tell toast tints its symbol with the accent; the others use gold.
    const QColor symbolTint = m_content.identifier == QLatin1String("tell_toast") ? m_content.accent : Theme::gold();
    painter.drawPixmap(QPointF(x, midY - s / 2.0), SymbolIcon::pixmap(m_content.symbol, QSize(s, s), symbolTint, devicePixelRatioF()));
    x += s + gap;
    qreal right = box.right() - inset;
    // The chevron sits 12 px in from the right inset, and the text stops one gap before it.
    if (m_onTap) {
        right -= 12;
        painter.drawPixmap(QPointF(right, midY - 6),
                           SymbolIcon::pixmap(QStringLiteral("chevron.right"), QSize(12, 12),
                                              Theme::withOpacity(Theme::textPrimary(), 0.45), devicePixelRatioF()));
        right -= gap;
    }
    const QRectF textArea(x, box.top() + 12, right - x, box.height() - 24);
    // A capsule draws only the title, on one vertically centred line.
    if (m_content.shape == Shape::capsule) {
        painter.setFont(toastfonts::line());
        painter.setPen(Theme::textPrimary());
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, m_content.title);
        return;
    }
    qreal y = textArea.top();
    // Each line is elided to the text area's width, then moves y down by its height plus 2.
    const auto line = [&](const QFont& font, const QColor& colour, const QString& text) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(x, y, textArea.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, textArea.width()));
        y += metrics.height() + 2;
    };
    line(toastfonts::caption(), m_content.accent, m_content.caption);
    line(nameFont(), Theme::textPrimary(), m_content.title);
    if (!m_content.detail.isEmpty())
        line(Theme::labelFont(), Theme::textSecondary(), m_content.detail);
}
