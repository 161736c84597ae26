#include "ui/social/PlayerChipRow.h"

#include "ui/kit/Announce.h"
#include "ui/kit/Announcer.h"
#include "ui/kit/KeyedRow.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/social/PlayerActionMenu.h"
#include "ui/social/SocialChip.h"
#include "ui/kit/Theme.h"
#include "ui/social/PlayerChipRules.h"
#include "world/WorldState.h"

#include <QAccessible>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Runs `settled` once the window system has handed the game window its activation back
// after a pop-up opened or closed (a screen reader then says the window, and says what
// comes after it over it), or after PlayerChipRow::kMenuSettleMs at the latest. Dies
// with its owner.
class OnceWindowSettles final : public QObject {
public:
    OnceWindowSettles(QObject* owner, QWidget* window, std::function<void()> settled)
        : QObject(owner)
        , m_window(window)
        , m_settled(std::move(settled))
    {
        if (window)
            window->installEventFilter(this);
        QTimer::singleShot(PlayerChipRow::kMenuSettleMs, this, [this] { finish(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowActivate)
            QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        if (m_window)
            m_window->removeEventFilter(this);
        m_settled();
        deleteLater();
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_settled;
    bool m_done = false;
};

// The menu's first item, unless the player has moved to one meanwhile.
void selectFirstItem(QMenu* menu)
{
    if (!menu->isVisible() || menu->activeAction())
        return;
    const QList<QAction*> actions = menu->actions();
    const auto first = std::find_if(actions.cbegin(), actions.cend(), [](const QAction* action) {
        return action->isVisible() && action->isEnabled() && !action->isSeparator();
    });
    if (first != actions.cend())
        menu->setActiveAction(*first);
}

// A key that reaches the menu before it settled on its first item starts from there: the
// first Down moves past it and Return runs it, as they do once it has settled.
class FirstKeyFromFirstItem final : public QObject {
public:
    explicit FirstKeyFromFirstItem(QMenu* menu)
        : QObject(menu)
        , m_menu(menu)
    {
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_menu && event->type() == QEvent::KeyPress && !m_menu->activeAction())
            selectFirstItem(m_menu);
        return false;
    }

private:
    QMenu* m_menu;
};

// The chip the keys are back on after its menu closed is said again: the window the
// system reactivates is said after the focus came back, and a screen reader would stay
// on the window.
void sayFocusBackOn(QWidget* chip)
{
    if (!chip->hasFocus())
        return;
    QAccessibleEvent focus(chip, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

} // namespace

PlayerChipRow::PlayerChipRow(WorldState& world, PlayerActionCallbacks callbacks, int maxVisible, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_callbacks(std::move(callbacks))
    , m_maxVisible(std::max(maxVisible, 0))
{
    setObjectName(QStringLiteral("pc_chip_row"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::roomBackground());
    setPalette(colours);
    setAutoFillBackground(true);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget(scroll);
    m_row = new QHBoxLayout(body);
    m_row->setContentsMargins(kSideMarginPx, kVerticalMarginPx, kSideMarginPx, kVerticalMarginPx);
    m_row->setSpacing(kSpacingPx);
    m_row->addStretch(1);
    m_chipRow = std::make_unique<KeyedRow>(m_row);
    scroll->setWidget(body);
    body->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    setFixedHeight(kChipHeightPx + 2 * kVerticalMarginPx);

    ::bind(world.otherPlayers, this, [this](const QList<ScenePC>& players) { rebuild(players); });
}

void PlayerChipRow::setGivenPx(int px)
{
    px = std::clamp(px, 0, tighteningPx());
    if (px == m_givenPx)
        return;
    m_givenPx = px;
    applyGiven();
}

void PlayerChipRow::applyGiven()
{
    // Joined to another line, the chips are as tall as that line's.
    const int top = m_joining.isJoined() ? 0 : kVerticalMarginPx - topShare(m_givenPx);
    const int bottom = m_joining.isJoined() ? 0 : kVerticalMarginPx - bottomShare(m_givenPx);
    m_row->setContentsMargins(kSideMarginPx, top, kSideMarginPx, bottom);
    setFixedHeight(kChipHeightPx + top + bottom);
}

void PlayerChipRow::setCompact(bool compact)
{
    if (m_joining.setJoined(compact)) {
        applyGiven();
        updateGeometry();
    }
}

QSize PlayerChipRow::sizeHint() const
{
    return {m_row->sizeHint().width(), height()};
}

QSize PlayerChipRow::minimumSizeHint() const
{
    // Beside another line its chips are whole: the line beside it gives the room.
    const int width = m_joining.isJoined() ? sizeHint().width() : QWidget::minimumSizeHint().width();
    return {width, height()};
}

void PlayerChipRow::rebuild(const QList<ScenePC>& players)
{
    const QList<ScenePC> visible = playerchips::visiblePlayers(players);
    // An emptied row goes first: its chips then leave with it, in the one event of the row.
    if (visible.isEmpty())
        setVisible(false);
    const playerchips::Split split = playerchips::split(visible, m_maxVisible);
    m_overflow = split.overflow;
    // Players coming and going elsewhere in the list keep the other chips (and a press on
    // one of them); a chip stands for one player by id and name.
    QStringList keys;
    for (const ScenePC& player : split.shown)
        keys << player.playerId + QLatin1Char('|') + player.name;
    if (!split.overflow.isEmpty())
        keys << QStringLiteral("overflow");
    const QList<QWidget*> chips = m_chipRow->sync(keys, [this, &split](int i) -> QWidget* {
        if (i >= split.shown.size()) {
            SocialChip* chip = makeChip(QString(), QStringLiteral("person.3.fill"), false);
            chip->setObjectName(QStringLiteral("pc_chip_overflow"));
            connect(chip, &SocialChip::clicked, this, [this, chip] { openMenu(chip, overflowMenu()); });
            return chip;
        }
        const ScenePC& player = split.shown.at(i);
        SocialChip* chip = makeChip(player.name, QStringLiteral("person.fill"), true);
        chip->setObjectName(QStringLiteral("pc_chip_") + player.name);
        chip->installEventFilter(this);
        PlainToolTip::set(chip, tr("Actions for %1").arg(player.name));
        connect(chip, &SocialChip::clicked, this, [this, chip] {
            const auto found = m_playerFor.constFind(chip);
            if (found != m_playerFor.cend())
                openMenu(chip, actionMenu(*found));
        });
        return chip;
    });
    m_playerFor.clear();
    for (int i = 0; i < chips.size(); ++i) {
        if (i < split.shown.size()) {
            m_playerFor.insert(chips.at(i), split.shown.at(i));
            continue;
        }
        auto* overflow = static_cast<SocialChip*>(chips.at(i));
        const QString title = playerchips::overflowTitle(split.overflow.size());
        if (overflow->text() != title) {
            overflow->setText(title);
            overflow->setAccessibleName(title);
            overflow->updateGeometry();
        }
    }
    setVisible(!visible.isEmpty());
    // The line it sits in measures it anew: whether it can join the line above depends
    // on how wide its chips are now.
    if (const int width = sizeHint().width(); width != m_hintWidthPx) {
        m_hintWidthPx = width;
        updateGeometry();
    }
}

PlayerChipRow::~PlayerChipRow() = default;

ThemedMenu* PlayerChipRow::actionMenu(const ScenePC& player, QWidget* parent) const
{
    if (!m_world)
        return new ThemedMenu(parent);
    return playeractionmenu::create(PlayerActions::fromWorld(player, *m_world, m_callbacks), parent);
}

ThemedMenu* PlayerChipRow::overflowMenu(QWidget* parent) const
{
    if (m_overflow.isEmpty())
        return nullptr;
    auto* menu = new ThemedMenu(parent);
    menu->setObjectName(QStringLiteral("pc_chip_overflow_menu"));
    for (const ScenePC& player : m_overflow)
        menu->addMenu(actionMenu(player, menu));
    return menu;
}

SocialChip* PlayerChipRow::makeChip(const QString& title, const QString& symbolName, bool showsMore)
{
    SocialChip::Style style;
    style.shape = SocialChip::Shape::outlinedCapsule;
    style.accent = Theme::online();
    style.font = Theme::bodyFont();
    style.leadingSymbol = symbolName;
    style.trailingSymbol = showsMore ? QStringLiteral("ellipsis") : QString();
    style.minimumHeight = kChipHeightPx;
    style.contentColor = Theme::textPrimary();
    style.fillOpacity = 0.16;
    style.hoverOpacity = 0.10;
    return new SocialChip(title, style);
}

QList<SocialChip*> PlayerChipRow::chips() const
{
    QList<SocialChip*> chips;
    for (int i = 0; i < m_row->count(); ++i) {
        if (auto* chip = qobject_cast<SocialChip*>(m_row->itemAt(i)->widget()))
            chips.append(chip);
    }
    return chips;
}

void PlayerChipRow::openMenu(SocialChip* chip, ThemedMenu* menu)
{
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QWidget> window = this->window();
    connect(menu, &QMenu::aboutToHide, chip, [chip, window] {
        new OnceWindowSettles(chip, window, [chip] { sayFocusBackOn(chip); });
    });
    new FirstKeyFromFirstItem(menu);
    menu->popup(chip->mapToGlobal(QPoint(0, chip->height())));
    // The menu starts on its first item, opened by the keys or by a click, as a menu
    // bar's does: the first key moves from there or runs it, and a screen reader says
    // that item where it would otherwise say only the window. A screen reader hears the
    // menu's name first: a pop-up has no place in the tree of the window, so nothing
    // else names it. The item waits for the name, not for ever.
    Announcer* announcer = QAccessible::isActive() ? announce::in(this) : nullptr;
    const QString name = menu->accessibleName();
    if (!announcer || name.isEmpty()) {
        new OnceWindowSettles(menu, window, [menu] { selectFirstItem(menu); });
        return;
    }
    connect(announcer, &Announcer::spoke, menu, [menu, name](const QString& utterance) {
        // The bridge hands the name on a little after it was told: the item waits a turn.
        if (utterance.contains(name))
            QTimer::singleShot(kItemAfterNameMs, menu, [menu] { selectFirstItem(menu); });
    });
    QTimer::singleShot(kMenuNamedWithinMs, menu, [menu] { selectFirstItem(menu); });
    announcer->announce(name, QStringLiteral("player_menu"), Announcer::Order::first);
}
