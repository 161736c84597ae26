#include "ui/kit/FocusRing.h"

#include "ui/kit/Theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

FocusRing* FocusRing::attach(QWidget* target, qreal cornerRadius)
{
    Q_ASSERT(target);
    return new FocusRing(target, cornerRadius);
}

FocusRing::FocusRing(QWidget* target, qreal cornerRadius)
    // Parented to the target until it has a parent of its own to sit in.
    : QWidget(target->parentWidget() ? target->parentWidget() : target)
    , m_target(target)
    , m_cornerRadius(cornerRadius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->installEventFilter(this);
    // The ring is the target's companion: it goes when the target goes.
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            showRing();
        break;
    }
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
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

void FocusRing::follow()
{
    if (!m_target)
        return;
    QWidget* host = m_target->parentWidget();
    if (host && parentWidget() != host) {
        const bool shown = isVisible();
        setParent(host);
        setVisible(shown);
    }
    const int margin = kGapPx + static_cast<int>(kWidthPx) + 1;
    const QRect around = host ? m_target->geometry() : m_target->rect();
    setGeometry(around.adjusted(-margin, -margin, margin, margin));
    raise();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    if (!m_target)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int margin = kGapPx + static_cast<int>(kWidthPx) + 1;
    const QRectF shape = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const qreal offset = kGapPx + kWidthPx / 2;
    const QRectF ring = shape.adjusted(-offset, -offset, offset, offset);
    QPainterPath path;
    path.addRoundedRect(ring, m_cornerRadius + offset, m_cornerRadius + offset);
    painter.strokePath(path, QPen(Theme::signInAccent(), kWidthPx));
}
