/*
 * Paints the scene area as a vertical gradient from the room background to the screen background,
 * with a soft gold glow over it. When the room has a title, it is drawn centred in gold with a
 * drop shadow and a short rule below. The binding keeps the title and the accessible name in step
 * with the world's room title and repaints on each change.
 */
#include "ui/game/SceneAreaPlaceholder.h"

#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

SceneAreaPlaceholder::SceneAreaPlaceholder(WorldState& world, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scene_area"));
    bind(world.currentRoomTitle, this, [this](const QString& title) {
        m_title = title;
        setAccessibleName(title);
        update();
    });
}

void SceneAreaPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect().topLeft(), rect().bottomLeft());
    sky.setColorAt(0.0, Theme::roomBackground());
    sky.setColorAt(1.0, Theme::background());
    painter.fillRect(rect(), sky);
    // The glow sits a little above the middle and reaches half the larger side: a 400×300 area
    // gives radius 200 around (200, 135).
    QRadialGradient glow(QPointF(width() / 2.0, height() * 0.45), std::max(width(), height()) * 0.5);
    glow.setColorAt(0.0, Theme::withOpacity(Theme::gold(), 0.10));
    glow.setColorAt(1.0, Theme::withOpacity(Theme::gold(), 0.0));
    painter.fillRect(rect(), glow);
    // Without a title only the backdrop is painted.
    if (m_title.isEmpty())
        return;
    const QFont face = Theme::displayFont(26);
    painter.setFont(face);
    const QRect box = rect().adjusted(24, 0, -24, 0);
    // The title is cut with an ellipsis to fit within a 24 px inset on either side.
    const QString title = QFontMetrics(face).elidedText(m_title, Qt::ElideRight, box.width());
    painter.setPen(Theme::withOpacity(Qt::black, 0.5));
    // The shadow is drawn first, 2 px lower in half-opaque black, so the gold text lands on top.
    painter.drawText(box.translated(0, 2), Qt::AlignCenter, title);
    painter.setPen(Theme::gold());
    painter.drawText(box, Qt::AlignCenter, title);
    // At most 160 px and a third of the text box: a 300 px box gives 100 px. It sits 8 px below
    // the bottom of the centred text line.
    const int rule = std::min(160, box.width() / 3);
    const int y = height() / 2 + QFontMetrics(face).height() / 2 + 8;
    painter.fillRect(QRect(width() / 2 - rule / 2, y, rule, 1), Theme::withOpacity(Theme::gold(), 0.4));
}
