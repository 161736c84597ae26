#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>

class QWidget;

// Where an overlay item sits over the covered widget.
enum class OverlayRegion { Top, Centre, Bottom, Fill };
// Whether an item takes clicks: PassThrough items (toasts and banners without an
// action, particles, sweeps, a celebration card without buttons) let every click
// through to what lies below; Interactive items (with an action) take clicks inside
// their own rectangle only; PassThroughOnTop items let clicks through like PassThrough
// ones but are drawn above every other item (a banner that lies over everything).
enum class OverlayHit { PassThrough, Interactive, PassThroughOnTop };

// Holds toasts, banners and celebrations above a widget (the game layout), placed in
// regions, without blocking the widget where no item with an action is.
//
// Usage:
//     auto* overlays = new OverlayLayer(gameLayout);             // after the layout's content
//     overlays->add(new LevelUpToast(…), OverlayRegion::Top);    // click-through
//     overlays->add(banner, OverlayRegion::Bottom, OverlayHit::Interactive); // has a button
//     overlays->remove(banner);                                  // or just delete it
//
// - Top items stack downwards from the top edge, Bottom items upwards from the bottom
//   edge, Centre items as a group in the middle of the covered widget (kept inside the
//   margins), each in the order added, centred
//   horizontally at their size hint (full width when they expand), at most
//   maxItemWidth() wide. Fill items cover the whole widget.
// - Items follow their size hints (height for width when they have one); resizing the
//   covered widget or an item re-lays the regions out.
// - The layer owns added items. remove() deletes one later; an item deleted by anyone
//   simply leaves its region. Items animate themselves (see Tween).
// - A sheet presented by a SheetHost on the same widget covers the overlays; an item
//   added while a sheet is open shows above it (a toast stays readable).
class OverlayLayer final : public QObject {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 8;
    static constexpr int kEdgeMarginPx = 16;
    static constexpr int kDefaultMaxItemWidthPx = 520;

    explicit OverlayLayer(QWidget* covered);
    ~OverlayLayer() override;

    void add(QWidget* item, OverlayRegion region, OverlayHit hit = OverlayHit::PassThrough);
    // Takes the item out and deletes it later; unknown items are ignored.
    void remove(QWidget* item);
    void clear();

    bool contains(const QWidget* item) const;
    QList<QWidget*> items(OverlayRegion region) const;
    int count() const;

    // Space kept free along the edges (a top bar, the command row).
    QMargins margins() const { return m_margins; }
    void setMargins(const QMargins& margins);
    int maxItemWidth() const { return m_maxItemWidth; }
    void setMaxItemWidth(int pixels);

    // Lays the regions out now (normally done on every change).
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> item;
        OverlayRegion region;
        OverlayHit hit;
    };

    // Forgets the item without deleting it.
    void detach(QWidget* item);
    void forgetDead();
    void layOutRegion(OverlayRegion region, const QRect& area, const QRect& whole);
    QSize itemSize(QWidget* item, int limit) const;
    void updateHitArea();

    QPointer<QWidget> m_covered;
    QWidget* m_passive = nullptr;     // click-through plane
    QWidget* m_interactive = nullptr; // plane masked to the items with actions
    QWidget* m_above = nullptr;       // click-through plane over both
    QList<Entry> m_entries;
    QMargins m_margins{kEdgeMarginPx, kEdgeMarginPx, kEdgeMarginPx, kEdgeMarginPx};
    int m_maxItemWidth = kDefaultMaxItemWidthPx;
    bool m_layingOut = false;
};
