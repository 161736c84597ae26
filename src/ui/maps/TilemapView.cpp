/*
 * Shows the tile-map sandbox: a black board with the player's and other players' figures, an exit
 * button, a position label and the joystick, all wired to a TilemapSandbox. Entering and leaving
 * follow non-spontaneous show and hide events, which send the start and stop lines and start or
 * cancel the repeating move tick. Tile maps stored in the world reach syncFrame, which corrects
 * the prediction and glides each peer from where it is drawn now to its new tile. Painting and the
 * sprite-frame timer share one geometry from TilemapSandbox::board, so updateFigures can repaint
 * only the figures' squares.
 */
#include "ui/maps/TilemapView.h"

#include "data/SpriteManager.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/OnScreen.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "ui/maps/MapCapsuleButton.h"
#include "ui/maps/MapColors.h"
#include "ui/maps/TilemapJoystick.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr qreal kOutlineOpacity = 0.15;
constexpr qreal kLabelOpacity = 0.7;
constexpr int kLabelFontPx = 12;
constexpr int kNameFontPx = 9;
constexpr qreal kNameGap = 1.0;
constexpr qreal kFallbackShare = 0.7;
constexpr qreal kFallbackStroke = 1.5;
constexpr int kJoystickMarginPx = 24;

QFont monospaced(int pixelSize, QFont::Weight weight)
{
    QFont font = Theme::labelFont();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QPointF lerp(const QPointF& from, const QPointF& to, qreal progress)
{
    return from + (to - from) * progress;
}

std::optional<SpriteManager::SpriteInfo> playerSprite(const QString& key)
{
    const auto& players = SpriteManager::shared().manifest().players;
    const auto entry = players.constFind(key);
    if (entry == players.constEnd() || !SpriteManager::shared().image(*entry))
        return std::nullopt;
    return *entry;
}

} // namespace

TilemapSandbox::Send TilemapView::sendThrough(WorldState* world)
{
    // The world is held through a QPointer, so a line sent once the world is gone, or while it has
    // no send command, is dropped.
    return [world = QPointer<WorldState>(world)](const QString& line) {
        if (world && world->sendCommand())
            world->sendCommand()(line);
    };
}

TilemapView::TilemapView(WorldState* world, TilemapSandbox::Send send, QWidget* parent)
    : TilemapView(world, std::move(send), TimerScheduler::instance(), parent)
{
}

TilemapView::TilemapView(WorldState* world, TilemapSandbox::Send send, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_world(world)
    , m_scheduler(scheduler)
    , m_sandbox(send, [world = QPointer<WorldState>(world), send](const QString& line) {
        if (world)
            world->sendOwn(line, send);
        else if (send)
            send(line);
    })
{
    setObjectName(QStringLiteral("tilemap"));
    setAccessibleName(tr("Tile map sandbox"));
    // The board covers every pixel in black: its frames repaint the sandbox alone, never
    // the card, the backdrop and the game under the sheet.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_glideTween = new Tween(scheduler, this);
    // The tween's progress, 0 to 1, is the interpolation factor shownPeerPosition applies to every
    // peer.
    connect(m_glideTween, &Tween::valueChanged, this, [this](qreal progress) {
        m_glide = progress;
        update();
    });
    // Toggling reduced motion starts or stops the sprite-frame timer at once.
    connect(&MotionPreference::instance(), &MotionPreference::reducesMotionChanged, this,
            &TilemapView::animateSprites);
    buildControls();
    if (m_world)
        m_world->tilemap.observeStored(this, [this](const std::optional<TilemapState>& map) { syncFrame(map); });
    // Fills the label and knob before the view is first shown.
    refresh();
}

TilemapView::~TilemapView()
{
    // Closed by deletion while still on screen: the server must still hear the stop.
    if (m_entered)
        leaveSandbox();
}

void TilemapView::buildControls()
{
    m_exit = new MapCapsuleButton(tr("Exit"), QStringLiteral("tilemap_exit"), this);
    connect(m_exit, &QAbstractButton::clicked, this, &TilemapView::exit);

    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("tilemap_position"));
    m_position->setFont(monospaced(kLabelFontPx, QFont::Normal));
    m_position->setTextFormat(Qt::PlainText);
    QPalette colours = m_position->palette();
    colours.setColor(QPalette::WindowText, withOpacity(StandardColor::white(), kLabelOpacity));
    m_position->setPalette(colours);

    m_joystick = new TilemapJoystick(this);
    connect(m_joystick, &TilemapJoystick::dragChanged, this, [this](const QSizeF& translation) {
        m_sandbox.dragChanged(translation);
        refresh();
    });
    connect(m_joystick, &TilemapJoystick::dragEnded, this, [this] {
        m_sandbox.dragEnded();
        refresh();
    });

    auto* topBar = new QHBoxLayout;
    topBar->addWidget(m_exit);
    topBar->addStretch(1);
    topBar->addWidget(m_position, 0, Qt::AlignVCenter);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(kJoystickMarginPx, kJoystickMarginPx, kJoystickMarginPx, kJoystickMarginPx);
    bottom->addWidget(m_joystick);
    bottom->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* topRow = new QWidget(this);
    topRow->setLayout(topBar);
    column->addWidget(topRow);
    column->addStretch(1);
    column->addLayout(bottom);
}

void TilemapView::exit()
{
    Q_EMIT closeRequested();
    if (Sheet* sheet = Sheet::containing(this))
        sheet->dismiss();
}

std::optional<TilemapState> TilemapView::tilemap() const
{
    return m_world ? m_world->tilemap.get() : std::nullopt;
}

void TilemapView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a non-spontaneous show enters; a spontaneous one, such as a window being restored, only
    // re-evaluates the sprite timer.
    if (!event->spontaneous() && !m_entered)
        enterSandbox();
    else
        animateSprites();
}

void TilemapView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window hides spontaneously, so the sandbox stays entered and only the sprites
    // pause.
    if (!event->spontaneous() && m_entered)
        leaveSandbox();
    else
        animateSprites();
}

void TilemapView::enterSandbox()
{
    m_entered = true;
    m_sandbox.enter(tilemap());
    // The sprite strips count frames from this moment, so each opening starts at frame 0.
    m_shownAtMs = m_scheduler.clock().monotonicMs();
    m_tickTask = m_scheduler.scheduleRepeating(kTick, this, [this] { onTick(); });
    animateSprites();
    refresh();
}

void TilemapView::leaveSandbox()
{
    m_entered = false;
    // Both tasks are cancelled before the stop line, so no tick can send a move after it.
    cancelTask(m_scheduler, m_tickTask);
    cancelTask(m_scheduler, m_frameTask);
    m_sandbox.leave();
    // Clearing the glide tables keeps a reopening from gliding peers out of stale positions.
    m_peerFrom.clear();
    m_peerTo.clear();
    // The next opening waits for a fresh frame.
    if (m_world)
        m_world->tilemap = std::nullopt;
    refresh();
}

void TilemapView::onTick()
{
    // An idle joystick with no push owed moves nothing: the tick has nothing to redraw.
    if (!m_sandbox.hasMoveDue())
        return;
    m_sandbox.tick(tilemap());
    refresh();
}

void TilemapView::syncFrame(const std::optional<TilemapState>& map)
{
    m_sandbox.sync(map);
    if (map) {
        QHash<QString, QPointF> from;
        QHash<QString, QPointF> to;
        // Only the first kMaxPeersDrawn peers are tracked, the same slice that paintEvent and
        // updateFigures draw; peers absent from the frame drop out of both tables.
        for (const TilemapPeer& peer : map->others.mid(0, kMaxPeersDrawn)) {
            const QPointF tile(qreal(peer.x), qreal(peer.y));
            // A glide starts from where the peer is drawn now, even mid-glide; a new peer starts
            // on its own tile, so it appears without sliding.
            from.insert(peer.id, shownPeerPosition(peer.id).value_or(tile));
            to.insert(peer.id, tile);
        }
        m_peerFrom = std::move(from);
        m_peerTo = std::move(to);
        // Restarting from 0 sends every peer from its from point to its to point over kPeerGlide.
        m_glideTween->start(0.0, 1.0, MotionCurve::linear(kPeerGlide));
    }
    refresh();
}

std::optional<QPointF> TilemapView::shownPeerPosition(const QString& id) const
{
    const auto to = m_peerTo.constFind(id);
    if (to == m_peerTo.constEnd())
        return std::nullopt;
    // At progress 0.5 between tiles (2, 3) and (4, 3), the peer is drawn at (3, 3).
    return lerp(m_peerFrom.value(id, *to), *to, m_glide);
}

void TilemapView::refresh()
{
    m_position->setText(m_sandbox.positionLabel(tilemap()));
    m_position->setAccessibleName(m_position->text());
    m_joystick->setKnob(m_sandbox.knob());
    update();
}

// The figures' idle strips play while the sandbox is open and seen (not in a minimised
// window), and motion is not reduced.
void TilemapView::animateSprites()
{
    const bool play = m_entered && !MotionPreference::reduced() && isOnScreen(this);
    if (!play)
        cancelTask(m_scheduler, m_frameTask);
    else if (!m_frameTask.isValid())
        m_frameTask = m_scheduler.scheduleRepeating(kSpriteFrame, this, [this] { updateFigures(); });
    update();
}

// A frame of the idle strips changes the figures only; the board and the names stay.
void TilemapView::updateFigures()
{
    const std::optional<TilemapState> map = tilemap();
    const TilemapSandbox::Board board = TilemapSandbox::board(QSizeF(size()), TilemapSandbox::bounds(map));
    // Each square is rounded out to whole pixels and grown by one pixel on every side to cover
    // antialiased edges.
    const auto square = [](const QPointF& centre, qreal side) {
        return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side).toAlignedRect().adjusted(-1, -1, 1, 1);
    };
    QRegion figures;
    // The player's square is added only when a sprite exists, because the fallback circle does not
    // animate.
    if (playerSprite(TilemapSandbox::spriteKey(m_world ? m_world->playerRace.get() : QString())))
        figures += square(board.centreOf(m_sandbox.predX(), m_sandbox.predY()),
                          TilemapSandbox::playerMarkerSize(board.tile));
    if (map && playerSprite(kPeerSpriteKey)) {
        const qreal side = TilemapSandbox::peerMarkerSize(board.tile);
        // Peer squares reuse paintEvent's stack offset, so the repaint covers the figure above the
        // name, not the tile centre.
        const qreal stack = side + kNameGap + QFontMetricsF(monospaced(kNameFontPx, QFont::Medium)).height();
        for (const TilemapPeer& peer : map->others.mid(0, kMaxPeersDrawn)) {
            const QPointF tile = shownPeerPosition(peer.id).value_or(QPointF(qreal(peer.x), qreal(peer.y)));
            const QPointF centre = board.centreOf(tile.x(), tile.y());
            figures += square(QPointF(centre.x(), centre.y() - stack / 2 + side / 2), side);
        }
    }
    // With no animated figure there is no repaint at all.
    if (!figures.isEmpty())
        update(figures);
}

std::optional<QString> TilemapView::figureFile(const QString& key)
{
    const std::optional<SpriteManager::SpriteInfo> sprite = playerSprite(key);
    return sprite ? std::optional(sprite->file) : std::nullopt;
}

qint64 TilemapView::spriteFrame() const
{
    // Reduced motion holds every strip on frame 0.
    if (MotionPreference::reduced())
        return 0;
    // Elapsed milliseconds over the frame length: if kSpriteFrame were 100 ms, 450 ms after
    // entering would give frame 4.
    return (m_scheduler.clock().monotonicMs() - m_shownAtMs) / kSpriteFrame.count();
}

void TilemapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Smoothing is turned off so scaled sprites keep hard-edged pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Fills every pixel, as WA_OpaquePaintEvent requires.
    painter.fillRect(rect(), StandardColor::black());

    const std::optional<TilemapState> map = tilemap();
    const TilemapSandbox::Board board = TilemapSandbox::board(QSizeF(size()), TilemapSandbox::bounds(map));
    painter.setPen(QPen(withOpacity(StandardColor::white(), kOutlineOpacity), 1.0));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the 1 px outline falls on whole pixels inside the board.
    painter.drawRect(board.rect.adjusted(0.5, 0.5, -0.5, -0.5));

    if (map) {
        const qreal size = TilemapSandbox::peerMarkerSize(board.tile);
        const QFont nameFont = monospaced(kNameFontPx, QFont::Medium);
        const QFontMetricsF metrics(nameFont);
        for (const TilemapPeer& peer : map->others.mid(0, kMaxPeersDrawn)) {
            const QPointF tile = shownPeerPosition(peer.id).value_or(QPointF(qreal(peer.x), qreal(peer.y)));
            const QPointF centre = board.centreOf(tile.x(), tile.y());
            // The figure and its name stand as one stack centred on the tile.
            const qreal stack = size + kNameGap + metrics.height();
            // With size 28 and a 12 px name line, the stack is 41, putting the figure's centre 6.5
            // px above the tile centre, with the name below it.
            const QPointF figure(centre.x(), centre.y() - stack / 2 + size / 2);
            drawFigure(painter, figure, size, kPeerSpriteKey, StandardColor::green());
            painter.setFont(nameFont);
            painter.setPen(StandardColor::green());
            // The name box is four markers wide and centred on the tile, and longer names are
            // elided to fit it.
            const QRectF name(centre.x() - size * 2, figure.y() + size / 2 + kNameGap, size * 4, metrics.height());
            painter.drawText(name, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             metrics.elidedText(peer.name, Qt::ElideRight, size * 4));
        }
    }
    // The player is drawn last, over any peer on the same tile, at the predicted position.
    const QString race = m_world ? m_world->playerRace.get() : QString();
    drawFigure(painter, board.centreOf(m_sandbox.predX(), m_sandbox.predY()),
               TilemapSandbox::playerMarkerSize(board.tile), TilemapSandbox::spriteKey(race), StandardColor::blue());
}

// The idle strip of a players sprite facing west, or a coloured circle without one.
void TilemapView::drawFigure(QPainter& painter, const QPointF& centre, qreal size, const QString& key,
                             const QColor& fallback) const
{
    const QRectF square(centre.x() - size / 2, centre.y() - size / 2, size, size);
    if (const std::optional<SpriteManager::SpriteInfo> sprite = playerSprite(key)) {
        if (const std::optional<QImage> frame = SpriteManager::shared().frameImage(*sprite, spriteFrame())) {
            // The strips are shown facing west, so art facing east is mirrored horizontally.
            const bool facesEast = sprite->artFacing == QStringLiteral("east");
            const QImage shown = facesEast ? frame->mirrored(true, false) : *frame;
            // Scaled to fit the square while keeping the aspect ratio, then centred on the
            // figure's point.
            const QSizeF fitted = QSizeF(shown.size()).scaled(square.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), shown);
            return;
        }
    }
    // Without a sprite or a frame image, a circle 0.7 of the marker size is drawn in the fallback
    // colour.
    const qreal diameter = kFallbackShare * size;
    painter.setBrush(fallback);
    painter.setPen(QPen(StandardColor::white(), kFallbackStroke));
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}
