/*
 * A round avatar widget. The constructor looks up the race's player sprite and, when one exists,
 * places an idle, west-facing SpriteView child inset from the edge. paintEvent draws the disc, the
 * fallback person symbol when there is no sprite, and a hairline ring. Offline dimming is a
 * graphics opacity effect applied over the whole widget.
 */
#include "ui/social/FriendAvatar.h"

#include "ui/kit/SpriteView.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/social/FriendRules.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kIdleSecondsPerFrame = 0.3;
constexpr int kSymbolSidePx = 18;

} // namespace

FriendAvatar::FriendAvatar(std::optional<qint64> raceIndex, bool online, int sizePx, QWidget* parent)
    : QWidget(parent)
    , m_online(online)
    , m_size(std::max(sizePx, kSpriteInsetPx + 1))
{
    setFixedSize(m_size, m_size);
    const auto& players = SpriteManager::shared().manifest().players;
    const auto entry = players.constFind(friendrules::avatarSpriteKey(raceIndex));
    if (entry != players.constEnd()) {
        m_sprite = new SpriteView(this);
        m_sprite->setSpriteInfo(*entry);
        m_sprite->setAnimationType(QStringLiteral("idle"));
        m_sprite->setAnimationSpeed(kIdleSecondsPerFrame);
        m_sprite->setFacing(Facing::west);
        const int inner = m_size - kSpriteInsetPx;
        // Centres the sprite. At 40 px the inner side is 34, placed at 3, 3.
        m_sprite->setGeometry((m_size - inner) / 2, (m_size - inner) / 2, inner, inner);
    }
    if (!online) {
        auto* dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(kOfflineOpacity);
        setGraphicsEffect(dim);
    }
}

void FriendAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px outline stroke inside the widget bounds.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::surfaceRaised());
    painter.drawEllipse(bounds);
    if (!m_sprite) {
        const QSize side(kSymbolSidePx, kSymbolSidePx);
        const QPixmap symbol = SymbolIcon::pixmap(QStringLiteral("person.fill"), side, Theme::textTertiary());
        painter.drawPixmap(QRect(QPoint((m_size - side.width()) / 2, (m_size - side.height()) / 2), side), symbol);
    }
    painter.setPen(QPen(Theme::hairline(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(bounds);
}
