#include "ui/kit/FocusRing.h"

#include "ui/kit/InputOrigin.h"

#include "ui/kit/Theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>

namespace {

constexpr const char* kRingProperty = "larkspireFocusRing";
constexpr int kMargin = FocusRing::kGapPx + static_cast<int>(FocusRing::kWidthPx) + 1;

bool isStandardButton(const QWidget* widget)
{
    return qobject_cast<const QToolButton*>(widget) || qobject_cast<const QPushButton*>(widget)
        || qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget);
}

// Sees every focus change of the application and rings the controls that draw none.
class RingWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        auto* target = static_cast<QWidget*>(watched);
        if (FocusRing::of(target) || !(inputorigin::isTextField(target) || isStandardButton(target)))
            return false;
        FocusRing* ring = FocusRing::attach(target,
                                            inputorigin::isTextField(target) ? FocusRing::kFieldCornerRadius
                                                                : FocusRing::kButtonCornerRadius,
                                            Theme::gold());
        // The ring missed this focus event; it takes the next ones itself.
        ring->noteFocusIn(static_cast<QFocusEvent*>(event)->reason());
        return false;
    }
};

} // namespace

FocusRing* FocusRing::attach(QWidget* target, qreal cornerRadius, const QColor& colour)
{
    Q_ASSERT(target);
    if (FocusRing* existing = of(target))
        return existing;
    return new FocusRing(target, target, cornerRadius, colour.isValid() ? colour : Theme::signInAccent());
}

FocusRing* FocusRing::attachAround(QWidget* box, QWidget* field, qreal cornerRadius, const QColor& colour)
{
    Q_ASSERT(box && field);
    if (FocusRing* existing = of(field))
        return existing;
    return new FocusRing(box, field, cornerRadius, colour.isValid() ? colour : Theme::signInAccent());
}

FocusRing* FocusRing::of(const QWidget* target)
{
    return target ? qvariant_cast<FocusRing*>(target->property(kRingProperty)) : nullptr;
}

void FocusRing::watchApplication()
{
    static QPointer<RingWatcher> s_watcher;
    if (s_watcher || !qApp)
        return;
    s_watcher = new RingWatcher(qApp);
    qApp->installEventFilter(s_watcher);
}

FocusRing::FocusRing(QWidget* target, QWidget* source, qreal cornerRadius, const QColor& colour)
    // Parented to the target until it has a parent of its own to sit in.
    : QWidget(target->parentWidget() ? target->parentWidget() : target)
    , m_target(target)
    , m_source(source)
    , m_cornerRadius(cornerRadius)
    , m_colour(colour)
    , m_anyFocus(inputorigin::isTextField(source))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->setProperty(kRingProperty, QVariant::fromValue(this));
    source->setProperty(kRingProperty, QVariant::fromValue(this));
    target->installEventFilter(this);
    if (source != target)
        source->installEventFilter(this);
    // The ring is the target's companion: it goes when the target goes.
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    connect(source, &QObject::destroyed, this, &QObject::deleteLater);
}

FocusRing::~FocusRing()
{
    for (QWidget* widget : {m_target.data(), m_source.data()})
        if (widget)
            widget->setProperty(kRingProperty, QVariant());
}

bool FocusRing::showsFor(Qt::FocusReason reason) const
{
    // A text field shows where typing goes however it got the focus.
    if (m_anyFocus)
        return true;
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_source) {
        if (type == QEvent::FocusIn)
            noteFocusIn(static_cast<QFocusEvent*>(event)->reason());
        else if (type == QEvent::FocusOut || type == QEvent::Hide || (type == QEvent::MouseButtonPress && !m_anyFocus))
            hideRing();
    }
    if (watched != m_target) {
        // A container between the target and the ring moved or went away.
        if (watched != m_source && isVisible() && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Hide))
            type == QEvent::Hide ? hideRing() : follow();
        return false;
    }
    switch (type) {
    case QEvent::Hide:
        hideRing();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
        if (isVisible())
            follow();
        break;
    default: break;
    }
    return false;
}

void FocusRing::noteFocusIn(Qt::FocusReason reason)
{
    if (m_target && m_source && m_source->hasFocus() && showsFor(reason))
        showRing();
}

void FocusRing::showRing()
{
    follow();
    show();
    raise();
}

void FocusRing::hideRing()
{
    hide();
}

QWidget* FocusRing::roomyAncestor() const
{
    // The nearest container that holds the whole ring; a scroll area's viewport or the
    // window ends the search (the ring is clipped with what it scrolls). A splitter's
    // pane ends it too: a child given to the splitter would become a pane of its own,
    // and mid-resize the splitter would lose track of the panes it is placing.
    QWidget* host = m_target->parentWidget();
    if (!host)
        return nullptr;
    for (QWidget* walk = host; walk; walk = walk->parentWidget()) {
        if (walk->parentWidget() && qobject_cast<QSplitter*>(walk->parentWidget()))
            return walk;
        const QRect around(m_target->mapTo(walk, QPoint(-kMargin, -kMargin)),
                           m_target->size() + QSize(2 * kMargin, 2 * kMargin));
        const bool viewport = walk->parentWidget() && qobject_cast<QAbstractScrollArea*>(walk->parentWidget());
        if (walk->rect().contains(around) || walk->isWindow() || viewport)
            return walk;
    }
    return host;
}

void FocusRing::follow()
{
    if (!m_target)
        return;
    QWidget* host = roomyAncestor();
    if (host && parentWidget() != host) {
        const bool shown = isVisible();
        setParent(host);
        setVisible(shown);
    }
    // Moves of the containers in between move the target on screen too.
    for (const QPointer<QWidget>& between : std::as_const(m_between))
        if (between)
            between->removeEventFilter(this);
    m_between.clear();
    for (QWidget* walk = m_target->parentWidget(); host && walk && walk != host; walk = walk->parentWidget()) {
        walk->installEventFilter(this);
        m_between << walk;
    }
    const QRect around = host ? QRect(m_target->mapTo(host, QPoint(0, 0)), m_target->size()) : m_target->rect();
    setGeometry(around.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    raise();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    if (!m_target)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const qreal offset = kGapPx + kWidthPx / 2;
    const QRectF ring = shape.adjusted(-offset, -offset, offset, offset);
    QPainterPath path;
    path.addRoundedRect(ring, m_cornerRadius + offset, m_cornerRadius + offset);
    painter.strokePath(path, QPen(m_colour, kWidthPx));
}
