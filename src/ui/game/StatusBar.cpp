/*
 * Shows the character's status row: a connection dot painted straight onto the bar, a
 * sideways-scrolling strip of StatusChips with a health bar after the health chip, and a help
 * button. buildStrip creates the chips once, in a fixed order. refresh then asks
 * gamescreen::statusItems which chips to show and with what text and tone, and hides the rest.
 * World observers batch their redraws through UpdateBatch, while room changes and newly urgent
 * food or drink bands scroll the strip. Whenever geometry or the scroll position may have moved,
 * reportFrames re-measures the strip and the XP pill in the celebration space and signals only on
 * change.
 */
#include "ui/game/StatusBar.h"

#include "connection/ConnectionState.h"
#include "core/UpdateBatch.h"
#include "ui/game/StatusChip.h"
#include "ui/kit/GhostHealthBar.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

using gamescreen::StatusItem;
using Kind = gamescreen::StatusItem::Kind;

namespace {

// Muted is translucent white rather than a theme colour. The return after the switch covers any
// tone value not listed.
QColor toneColour(gamescreen::Tone tone)
{
    switch (tone) {
    case gamescreen::Tone::good: return Theme::positive();
    case gamescreen::Tone::warning: return Theme::gold();
    case gamescreen::Tone::bad: return Theme::danger();
    case gamescreen::Tone::info: return Theme::mana();
    case gamescreen::Tone::muted: return Theme::withOpacity(Qt::white, 0.4);
    }
    return Theme::textSecondary();
}

// What a screen reader says for an item whose text is only a figure or a code.
QString spokenStatus(const StatusItem& item, const gamescreen::StatusInput& input)
{
    // Level speaks the progress level when progress is known and otherwise falls back to the shown
    // text. Kinds not listed are spoken as shown.
    switch (item.kind) {
    case Kind::level:
        return input.progress ? StatusBar::tr("Level %1").arg(input.progress->level) : item.text;
    case Kind::streak:
        return StatusBar::tr("Streak: %1 days").arg(item.text);
    case Kind::zone:
        return StatusBar::tr("Zone: %1").arg(item.text);
    default:
        return item.text;
    }
}

// The chips' shared 12 px medium mono font. buildStrip then gives the streak chip a larger one.
QFont statusFont()
{
    QFont font = Theme::monoFont();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

// The trailing fade of the strip, in the row's own colour.
class StripFade final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Runs from fully transparent at the left edge to the room background at the right, so chips
    // scrolled beneath it blend into the bar.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        gradient.setColorAt(0.0, Theme::withOpacity(Theme::roomBackground(), 0.0));
        gradient.setColorAt(1.0, Theme::roomBackground());
        painter.fillRect(rect(), gradient);
    }
};

} // namespace

// Order matters here. buildStrip must run before the level chip gets the scheduler, before the
// strip height is fixed from the content's hint, and before the health bar is inserted into the
// content layout. Event filters and observers are installed only after everything they touch
// exists.
StatusBar::StatusBar(WorldState& world, ConnectionState& connection, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_world(world)
    , m_connection(&connection)
{
    setObjectName(QStringLiteral("status_bar"));
    auto* row = new QHBoxLayout(this);
    // The left margin leaves room for the dot that paintEvent draws at kPaddingX, plus one
    // spacing: 12 + 6 + 8 = 26 px.
    row->setContentsMargins(kPaddingX + kDotPx + kSpacing, kPaddingY, kPaddingX, kPaddingY);
    row->setSpacing(kSpacing);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("status_strip"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    buildStrip();
    m_chips.value(Kind::level)->setAnimationScheduler(scheduler);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height comes from the content's size hint as it stands before the health bar is added.
    m_scroll->setFixedHeight(m_content->sizeHint().height());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The bar starts with no percent and goes directly after the health chip in the content
    // layout. refresh shows and hides it together with that chip.
    m_healthBar = new GhostHealthBar(std::nullopt, kHealthBarWidthPx, kHealthBarHeightPx, m_content, scheduler);
    m_healthBar->setObjectName(QStringLiteral("status_health_bar"));
    static_cast<QHBoxLayout*>(m_content->layout())
        ->insertWidget(m_content->layout()->indexOf(m_chips.value(Kind::health)) + 1, m_healthBar);
    // The fade is a child of the scroll area, not of the content, so it stays at the right edge
    // while the content scrolls. eventFilter keeps its geometry up to date.
    m_fade = new StripFade(m_scroll);
    m_fade->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_scroll, 1);

    m_help = new QToolButton(this);
    m_help->setObjectName(QStringLiteral("help_button"));
    // Not just "Help": the panels' own help buttons sit beside it.
    m_help->setAccessibleName(tr("Help topics"));
    PlainToolTip::set(m_help, tr("Help topics"));
    m_help->setIcon(SymbolIcon::icon(QStringLiteral("questionmark.circle"), Theme::withOpacity(Qt::white, 0.6)));
    m_help->setIconSize(QSize(16, 16));
    m_help->setAutoRaise(true);
    m_help->setCursor(Qt::PointingHandCursor);
    m_help->setFixedSize(kHelpSidePx, kHelpSidePx);
    row->addWidget(m_help);
    connect(m_help, &QToolButton::clicked, this, &StatusBar::helpRequested);

    // Resizes, moves and layout requests on the scroll area or its content can change the reported
    // frames, and so can scrolling, through the scroll bar signal.
    m_scroll->installEventFilter(this);
    m_content->installEventFilter(this);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &StatusBar::reportFrames);

    // A burst of prompts redraws the bar once, at its end.
    const auto refreshNow = [this](const auto&) { UpdateBatch::request(this, 0, [this] { refresh(); }); };
    world.hp.observeStored(this, refreshNow);
    world.maxHp.observeStored(this, refreshNow);
    world.ep.observeStored(this, refreshNow);
    world.maxEp.observeStored(this, refreshNow);
    world.currentZoneId.observeStored(this, refreshNow);
    // Progress changes are batched under 1 instead of 0. Besides refreshing, they compare the food
    // and drink bands with the ones last seen.
    world.characterProgress.observeStored(this, [this](const auto&) {
        UpdateBatch::request(this, 1, [this] {
            refresh();
            noteBands();
        });
    });
    // Both the room title and the local room can change the room key. The strip returns to its
    // start only when the key actually differs, so a title update within the same room keeps the
    // scroll.
    const auto roomMoved = [this](const auto&) {
        const QString key = m_world.currentRoomKey();
        if (key != m_roomKey) {
            m_roomKey = key;
            scrollToStart();
        }
    };
    world.currentRoomTitle.observeStored(this, roomMoved);
    world.currentLocalRoom.observeStored(this, roomMoved);
    // Connection changes only repaint, because paintEvent reads the dot colour.
    connection.observeStatusStored(this, [this](const ConnectionStatus&) { update(); });

    // Seeds the room key and the bands from the current world, so the first observer call compares
    // against real values instead of reacting to a change that never happened.
    m_roomKey = world.currentRoomKey();
    if (const auto& progress = world.characterProgress.get()) {
        m_foodBand = progress->foodband;
        m_drinkBand = progress->drinkband;
    }
    refresh();
}

// Chips are created in strip order and registered in m_chips by kind. The urgent pips come before
// health and the mild ones after endurance.
void StatusBar::buildStrip()
{
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("status_bar_lead"));
    auto* items = new QHBoxLayout(m_content);
    // The right margin equals the fade width, so the last chip can scroll fully clear of the fade.
    items->setContentsMargins(0, 3, kFadePx, 3);
    items->setSpacing(kSpacing);
    const auto add = [this, items](Kind kind, StatusChip::Style style, const QString& symbol, const QString& id) {
        auto* chip = new StatusChip(style, symbol, m_content);
        chip->setTextFont(statusFont());
        chip->setObjectName(id);
        items->addWidget(chip);
        m_chips.insert(kind, chip);
    };
    add(Kind::hungerUrgent, StatusChip::Style::pip, QStringLiteral("fork.knife"), QStringLiteral("hunger_pip"));
    add(Kind::thirstUrgent, StatusChip::Style::pip, QStringLiteral("drop.fill"), QStringLiteral("thirst_pip"));
    add(Kind::health, StatusChip::Style::text, QString(), QStringLiteral("status_health"));
    add(Kind::endurance, StatusChip::Style::text, QString(), QStringLiteral("status_endurance"));
    add(Kind::hungerMild, StatusChip::Style::pip, QStringLiteral("fork.knife"), QStringLiteral("hunger_pip"));
    add(Kind::thirstMild, StatusChip::Style::pip, QStringLiteral("drop.fill"), QStringLiteral("thirst_pip"));
    add(Kind::level, StatusChip::Style::level, QString(), QStringLiteral("xp_pill"));
    add(Kind::streak, StatusChip::Style::text, QStringLiteral("flame.fill"), QStringLiteral("status_streak"));
    add(Kind::zone, StatusChip::Style::text, QString(), QStringLiteral("status_zone"));
    QFont streakFont = Theme::monoFont();
    streakFont.setPixelSize(15);
    streakFont.setWeight(QFont::DemiBold);
    m_chips.value(Kind::streak)->setTextFont(streakFont);
    // The stretch keeps the chips packed at the left when the strip is wider than its content.
    items->addStretch(1);
    m_scroll->setWidget(m_content);
}

// Hides every chip that statusItems does not name, and the health bar follows the health chip's
// visibility. The health percent and XP fraction are set only when their data is present, so
// otherwise they keep their last values. Ends with reportFrames, because showing or hiding chips
// can move the XP pill.
void StatusBar::refresh()
{
    gamescreen::StatusInput input {m_world.hp, m_world.maxHp, m_world.ep, m_world.maxEp,
                                   m_world.characterProgress.get(), m_world.currentZoneId};
    m_items = gamescreen::statusItems(input);
    QSet<Kind> shown;
    for (const StatusItem& item : std::as_const(m_items)) {
        StatusChip* chip = m_chips.value(item.kind);
        chip->setText(item.text);
        // setText also sets the accessible name to the plain text, so the spoken form has to be
        // set after it.
        chip->setAccessibleName(spokenStatus(item, input));
        chip->setColour(toneColour(item.tone));
        shown.insert(item.kind);
    }
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it)
        it.value()->setVisible(shown.contains(it.key()));
    if (shown.contains(Kind::health))
        m_healthBar->setPercent(gamescreen::healthPercent(input.hp, input.maxHp));
    m_healthBar->setVisible(shown.contains(Kind::health));
    if (input.progress)
        m_chips.value(Kind::level)->setFraction(
            gamescreen::levelFraction(input.progress->xpIntoLevel, input.progress->xpForLevel));
    reportFrames();
}

// Checks food before drink and scrolls to at most one pip per call; food wins when both bands
// qualify. The stored bands are updated either way, so the next comparison starts from these
// values. No progress counts as no band.
void StatusBar::noteBands()
{
    const auto& progress = m_world.characterProgress.get();
    const std::optional<qint64> food = progress ? progress->foodband : std::nullopt;
    const std::optional<qint64> drink = progress ? progress->drinkband : std::nullopt;
    if (gamescreen::bandScrollsIntoView(m_foodBand, food))
        scrollTo(Kind::hungerUrgent);
    else if (gamescreen::bandScrollsIntoView(m_drinkBand, drink))
        scrollTo(Kind::thirstUrgent);
    m_foodBand = food;
    m_drinkBand = drink;
}

void StatusBar::scrollToStart()
{
    m_scroll->horizontalScrollBar()->setValue(0);
}

// Activates the content layout first so that chip->x() is current even for a chip just shown.
// Hidden or unregistered kinds are ignored.
void StatusBar::scrollTo(Kind kind)
{
    StatusChip* chip = m_chips.value(kind);
    if (!chip || chip->isHidden())
        return;
    m_content->layout()->activate();
    m_scroll->horizontalScrollBar()->setValue(chip->x());
}

void StatusBar::setCelebrationSpace(QWidget* space)
{
    m_space = space;
    reportFrames();
}

// Maps the viewport's top-left into the celebration space. When that space was never set or has
// been destroyed (the QPointer is null), the bar itself serves as the space.
QRect StatusBar::stripFrame() const
{
    QWidget* space = m_space ? m_space.data() : const_cast<StatusBar*>(this);
    const QWidget* viewport = m_scroll->viewport();
    return QRect(viewport->mapTo(space, QPoint(0, 0)), viewport->size());
}

// Gives none when the pill is hidden or its frame does not touch the strip's visible frame. A
// partly visible pill still reports its whole frame.
std::optional<QRect> StatusBar::xpPillFrame() const
{
    StatusChip* pill = m_chips.value(Kind::level);
    if (!pill || pill->isHidden())
        return std::nullopt;
    QWidget* space = m_space ? m_space.data() : const_cast<StatusBar*>(this);
    const QRect frame(pill->mapTo(space, QPoint(0, 0)), pill->size());
    if (!frame.intersects(stripFrame()))
        return std::nullopt;
    return frame;
}

// px is clamped to 0…tighteningPx, which is 12 = 2 × (8 − 2), and split between the top and bottom
// padding by topShare and bottomShare. An unchanged value returns early, so no geometry update is
// sent.
void StatusBar::setGivenPx(int px)
{
    px = std::clamp(px, 0, tighteningPx());
    if (px == m_givenPx)
        return;
    m_givenPx = px;
    QLayout* row = layout();
    const QMargins margins = row->contentsMargins();
    row->setContentsMargins(margins.left(), kPaddingY - topShare(px), margins.right(), kPaddingY - bottomShare(px));
    // The panel around re-measures the row at once.
    updateGeometry();
}

void StatusBar::setXpPillPulse(bool on)
{
    m_chips.value(Kind::level)->setPulse(on);
}

void StatusBar::setXpPillFlash(bool on)
{
    m_chips.value(Kind::level)->setFlash(on);
}

// A destroyed connection state reads as disconnected. Connecting and reconnecting share gold.
QColor StatusBar::dotColour() const
{
    const ConnectionStatus status = m_connection ? m_connection->status() : ConnectionStatus::disconnected;
    switch (status) {
    case ConnectionStatus::connected: return Theme::positive();
    case ConnectionStatus::disconnected: return Theme::danger();
    case ConnectionStatus::connecting:
    case ConnectionStatus::reconnecting: return Theme::gold();
    }
    return Theme::danger();
}

// Signals only on change, so the frequent resize, move, layout and scroll calls that leave the
// frames alone stay silent. Comparing the optionals also reports the pill appearing or vanishing.
void StatusBar::reportFrames()
{
    const QRect strip = stripFrame();
    if (strip != m_lastStrip) {
        m_lastStrip = strip;
        Q_EMIT stripFrameChanged(strip);
    }
    const std::optional<QRect> pill = xpPillFrame();
    if (pill != m_lastPill) {
        m_lastPill = pill;
        Q_EMIT xpPillFrameChanged(pill);
    }
}

// Only the scroll area's geometry places the fade: kFadePx wide against its right edge, at full
// height. Any watched geometry change re-reports the frames, and the event is always passed on.
bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::LayoutRequest) {
        if (watched == m_scroll)
            m_fade->setGeometry(m_scroll->width() - kFadePx, 0, kFadePx, m_scroll->height());
        reportFrames();
    }
    return QWidget::eventFilter(watched, event);
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Theme::roomBackground());
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColour());
    // The dot sits at x = kPaddingX, centred vertically, inside the left margin the constructor
    // reserved.
    painter.drawEllipse(QRectF(kPaddingX, height() / 2.0 - kDotPx / 2.0, kDotPx, kDotPx));
}
