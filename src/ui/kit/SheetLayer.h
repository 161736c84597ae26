#pragma once

#include "core/Clock.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "ui/kit/Sheet.h"

class Tween;

// One level of a SheetHost's stack: the dimmed backdrop over everything below, the
// card's soft shadow and the card itself, placed by its heights and placement. It
// slides the card in when presented (unless motion is reduced).
class SheetLayer final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kBackdropOpacity = 0.5;
    // A sheet over a sheet darkens what lies below a little more, not twice as much.
    static constexpr qreal kStackedBackdropOpacity = 0.3;
    static constexpr int kSideMarginPx = 24;
    static constexpr int kBottomMarginPx = 16;
    static constexpr int kTopGapPx = 48;
    static constexpr qreal kMediumShare = 0.55;

    // Builds the card around `content` (which it then owns).
    SheetLayer(QWidget* content, const SheetOptions& options, bool stacked, Scheduler& scheduler, QWidget* host);

    Sheet* sheet() const { return m_sheet; }
    QRect restingCardRect() const;
    void appear();
    void relayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal shown() const;
    // The card's shadow, drawn once for a size and presence: the game's frames under
    // the backdrop repaint it often, a copy is cheap where strokes are not.
    const QPixmap& shadow(const QSize& card, qreal presence);

    QPointer<Sheet> m_sheet;
    // Opaque under the card between its rounded ends; see the constructor.
    QWidget* m_body = nullptr;
    Tween* m_entrance = nullptr;
    bool m_stacked = false;
    QPixmap m_shadow;
    QSize m_shadowCard;
    qreal m_shadowPresence = -1;
};
