#include "ui/kit/OverlayLayer.h"

#include <QEvent>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace {

QWidget* makePlane(QWidget* covered, const QString& name)
{
    auto* plane = new QWidget(covered);
    plane->setObjectName(name);
    plane->setGeometry(covered->rect());
    plane->setAttribute(Qt::WA_NoSystemBackground);
    return plane;
}

} // namespace

OverlayLayer::OverlayLayer(QWidget* covered)
    : QObject(covered)
    , m_covered(covered)
{
    Q_ASSERT(covered);
    setObjectName(QStringLiteral("overlay_layer"));
    m_passive = makePlane(covered, QStringLiteral("overlay_passive"));
    // The plane and everything on it are skipped when Qt looks for a click's target.
    m_passive->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_interactive = makePlane(covered, QStringLiteral("overlay_interactive"));
    m_above = makePlane(covered, QStringLiteral("overlay_above"));
    m_above->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_passive->hide();
    m_above->hide();
    m_interactive->hide();
    covered->installEventFilter(this);
}

OverlayLayer::~OverlayLayer()
{
    // Nothing may call back into the layer while its items go.
    const QList<Entry> entries = m_entries;
    for (const Entry& entry : entries)
        detach(entry.item);
    // The planes belong to the covered widget; when the layer goes first they go too.
    if (m_covered) {
        m_covered->removeEventFilter(this);
        delete m_passive;
        delete m_interactive;
        delete m_above;
    }
}

void OverlayLayer::add(QWidget* item, OverlayRegion region, OverlayHit hit)
{
    if (!item || !m_covered)
        return;
    // Adding an item again moves it to the new region.
    detach(item);
    forgetDead();
    QWidget* plane = hit == OverlayHit::Interactive ? m_interactive
                   : hit == OverlayHit::PassThroughOnTop ? m_above
                                                          : m_passive;
    item->setParent(plane);
    item->installEventFilter(this);
    // A widget tells of its end before its guards are cleared: forget it by address.
    connect(item, &QObject::destroyed, this, [this](QObject* gone) {
        m_entries.removeIf([gone](const Entry& entry) { return entry.item.isNull() || entry.item.data() == gone; });
        relayout();
    });
    m_entries.append({item, region, hit});
    item->show();
    m_passive->raise();
    m_interactive->raise();
    m_above->raise();
    relayout();
}

void OverlayLayer::remove(QWidget* item)
{
    if (!contains(item))
        return;
    detach(item);
    item->hide();
    item->deleteLater();
    relayout();
}

void OverlayLayer::detach(QWidget* item)
{
    if (!item)
        return;
    m_entries.removeIf([item](const Entry& entry) { return entry.item == item; });
    item->removeEventFilter(this);
    disconnect(item, nullptr, this, nullptr);
}

void OverlayLayer::clear()
{
    const QList<Entry> entries = m_entries;
    for (const Entry& entry : entries)
        remove(entry.item);
}

bool OverlayLayer::contains(const QWidget* item) const
{
    return item && std::any_of(m_entries.cbegin(), m_entries.cend(),
                               [item](const Entry& entry) { return entry.item == item; });
}

QList<QWidget*> OverlayLayer::items(OverlayRegion region) const
{
    QList<QWidget*> result;
    for (const Entry& entry : m_entries) {
        if (entry.item && entry.region == region)
            result << entry.item;
    }
    return result;
}

int OverlayLayer::count() const
{
    return static_cast<int>(std::count_if(m_entries.cbegin(), m_entries.cend(),
                                          [](const Entry& entry) { return !entry.item.isNull(); }));
}

void OverlayLayer::setMargins(const QMargins& margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    relayout();
}

void OverlayLayer::setMaxItemWidth(int pixels)
{
    const int width = std::max(0, pixels);
    if (width == m_maxItemWidth)
        return;
    m_maxItemWidth = width;
    relayout();
}

void OverlayLayer::forgetDead()
{
    m_entries.removeIf([](const Entry& entry) { return entry.item.isNull(); });
}

void OverlayLayer::relayout()
{
    if (!m_covered || m_layingOut)
        return;
    // Placing items resizes them, which may ask for another layout; one pass is enough.
    m_layingOut = true;
    const QRect whole = m_covered->rect();
    m_passive->setGeometry(whole);
    m_interactive->setGeometry(whole);
    m_above->setGeometry(whole);
    const QRect area = whole.marginsRemoved(m_margins);
    for (const OverlayRegion region : {OverlayRegion::Top, OverlayRegion::Centre, OverlayRegion::Bottom})
        layOutRegion(region, area, whole);
    for (QWidget* item : items(OverlayRegion::Fill))
        item->setGeometry(whole);
    updateHitArea();
    m_layingOut = false;
}

QSize OverlayLayer::itemSize(QWidget* item, int limit) const
{
    const bool expands = item->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    const int wanted = std::max(item->sizeHint().width(), item->minimumSizeHint().width());
    const int width = std::max(0, expands ? limit : std::min(limit, wanted));
    const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return QSize(width, std::max(0, height));
}

void OverlayLayer::layOutRegion(OverlayRegion region, const QRect& area, const QRect& whole)
{
    const int limit = std::min(m_maxItemWidth, area.width());
    QList<QPair<QWidget*, QSize>> placed;
    int total = 0;
    for (QWidget* item : items(region)) {
        if (item->isHidden())
            continue;
        const QSize size = itemSize(item, limit);
        total += (placed.isEmpty() ? 0 : kSpacingPx) + size.height();
        placed.append({item, size});
    }
    int y = area.top();
    if (region == OverlayRegion::Bottom)
        y = area.bottom() + 1 - total;
    else if (region == OverlayRegion::Centre)
        // Centred on the covered widget itself (the margins differ top and bottom), and
        // only pushed inside the margins when it would reach into them.
        y = std::max(area.top(), std::min(whole.top() + (whole.height() - total) / 2, area.bottom() + 1 - total));
    for (const auto& [item, size] : placed) {
        const int x = area.left() + (area.width() - size.width()) / 2;
        item->setGeometry(x, y, size.width(), size.height());
        y += size.height() + kSpacingPx;
    }
}

void OverlayLayer::updateHitArea()
{
    QRegion hit;
    bool passive = false;
    bool above = false;
    for (const Entry& entry : m_entries) {
        if (!entry.item || entry.item->isHidden())
            continue;
        if (entry.hit == OverlayHit::Interactive)
            hit += entry.item->geometry();
        passive = passive || entry.hit == OverlayHit::PassThrough;
        above = above || entry.hit == OverlayHit::PassThroughOnTop;
    }
    // An empty plane is hidden: shown, it would be painted with every change beneath it,
    // the scene's frames and the mini-map's pulse among them.
    m_passive->setVisible(passive);
    m_above->setVisible(above);
    // An empty mask would mean no mask at all: hide the plane instead.
    if (hit.isEmpty()) {
        m_interactive->hide();
        return;
    }
    m_interactive->setMask(hit);
    m_interactive->show();
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_covered)
            relayout();
        break;
    case QEvent::LayoutRequest:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (watched != m_covered)
            relayout();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
