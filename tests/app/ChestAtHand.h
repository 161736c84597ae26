#pragma once

#include "GameLayoutRig.h"
#include "KeysComing.h"
#include "support/HeldBackKeys.h"
#include "support/ShownWindow.h"
#include "ui/kit/SheetHost.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <optional>

// The temple's chest on a shown game screen, for the tests of what keys and clicks do on
// the container sheet and what assistive tools are told of it.
namespace chesttest {

// How the player presses the sheet's buttons.
enum class Way { returnKey, spaceKey, click };

// The controls assistive tools were told took the focus, in order.
inline QStringList& toldFocus()
{
    static QStringList s_told;
    return s_told;
}

// The same controls, to be read again later: a screen reader asks for a control's name
// when it gets to the event, which may be well after the focus moved on.
inline QList<QPointer<QObject>>& toldControls()
{
    static QList<QPointer<QObject>> s_told;
    return s_told;
}

inline void recordFocus(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QObject* object = event->object();
    toldFocus() << (object ? object->objectName() : QStringLiteral("<none>"));
    toldControls() << object;
}

// Each control told since the mark as a screen reader behind by a moment finds it: its
// name, or "<gone>" for a control destroyed since (which it reads without a name).
inline QStringList toldAsReadLater(const QStringList& identifiers)
{
    QStringList read;
    for (qsizetype i = 0; i < toldControls().size(); ++i) {
        QObject* object = toldControls().at(i);
        QAccessibleInterface* control = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
        const QString name = control ? control->text(QAccessible::Name) : QString();
        read << identifiers.value(i) + QStringLiteral(": ") + (object ? name : QStringLiteral("<gone>"));
    }
    return read;
}

inline ContainerItem item(const QString& keyword, const QString& title, bool gettable, qint64 count = 1)
{
    return ContainerItem {keyword, title, gettable, count};
}

// The temple's chest with `candles` candles and `coins` coins (none: no row), and its
// cloth, which stays.
inline ContainerFrame chest(qint64 candles, qint64 coins)
{
    ContainerFrame frame;
    frame.container = ContainerInfo {QStringLiteral("chest"), QStringLiteral("an offering chest"), true};
    if (candles > 0)
        frame.items << item(QStringLiteral("candle"), QStringLiteral("a beeswax candle"), true, candles);
    if (coins > 0)
        frame.items << item(QStringLiteral("coin"), QStringLiteral("a copper coin"), true, coins);
    frame.items << item(QStringLiteral("cloth"), QStringLiteral("a folded altar cloth"), false);
    return frame;
}

inline InventoryItem carried(const QString& keyword, const QString& title, qint64 count)
{
    return InventoryItem {title, QStringLiteral("obj"), count, keyword, QStringLiteral("other"), {}};
}

inline CharacterInventory pack(qint64 beeswax, qint64 bread)
{
    CharacterInventory inventory;
    if (beeswax > 0)
        inventory.items << carried(QStringLiteral("beeswax"), QStringLiteral("a beeswax candle"), beeswax);
    if (bread > 0)
        inventory.items << carried(QStringLiteral("bread"), QStringLiteral("a loaf of bread"), bread);
    return inventory;
}

// The game screen with the chest's sheet open, pressed as the row says: every control
// that takes the focus from a mark on is listed, as the window and as assistive tools
// saw it.
struct ChestAtHand {
    Way way;
    Keys keys;
    GameLayoutRig rig;
    GameLayout* layout = nullptr;
    QWindow* window = nullptr;
    std::optional<HeldBackKeys> held;
    QStringList focused;
    QMetaObject::Connection watch;

    ChestAtHand(Way wayOfPressing, Keys keysComing)
        : way(wayOfPressing)
        , keys(keysComing)
    {
        QAccessible::setActive(keys != Keys::bridgeOff);
    }
    ~ChestAtHand() { QObject::disconnect(watch); }
    ChestAtHand(const ChestAtHand&) = delete;
    ChestAtHand& operator=(const ChestAtHand&) = delete;

    bool open(const ContainerFrame& frame)
    {
        layout = &rig.make(QSize(1100, 760));
        if (!windowtest::showActive(layout, QSize(1100, 760)))
            return false;
        window = layout->windowHandle();
        rig.sample.world.applyContainerFrame(frame);
        if (!QTest::qWaitFor([this] { return host()->count() == 1; }))
            return false;
        QCoreApplication::processEvents();
        if (keys == Keys::heldByReader)
            held.emplace();
        watch = QObject::connect(qApp, &QApplication::focusChanged, qApp, [this](QWidget*, QWidget* now) {
            focused << (now ? now->objectName() : QStringLiteral("<none>"));
        });
        return true;
    }
    SheetHost* host() const { return layout->sheetHost(); }
    QWidget* field() const { return layout->findChild<QWidget*>(QStringLiteral("game_command_compact")); }
    QWidget* focus() const { return QApplication::focusWidget(); }
    template <typename T = QWidget>
    T* find(const QString& identifier) const
    {
        Sheet* sheet = host()->topSheet();
        return sheet ? sheet->findChild<T*>(identifier) : nullptr;
    }
    // Tab from wherever the card's focus is until the control has it.
    bool tabTo(const QString& identifier)
    {
        for (int stop = 0; stop < 12 && !(focus() && focus()->objectName() == identifier); ++stop)
            pressThrough(window, Qt::Key_Tab, held ? &*held : nullptr);
        return focus() && focus()->objectName() == identifier;
    }
    // The player's hand on the button: the keys go to it by Tab, a click needs none. What
    // takes the focus is counted from here; the press itself moves it when it is a click.
    QString handOn(const QString& identifier)
    {
        if (way != Way::click && !tabTo(identifier))
            return QStringLiteral("<not reached by Tab>");
        mark();
        return way == Way::click ? identifier : QString();
    }
    // From here on, what takes the focus is counted anew.
    void mark()
    {
        QCoreApplication::processEvents();
        focused.clear();
        toldFocus().clear();
        toldControls().clear();
    }
    // The player presses the button: by key while it has the focus, or by a click.
    void press(QAbstractButton* button)
    {
        QVERIFY(button);
        switch (way) {
        case Way::returnKey:
            pressThrough(window, Qt::Key_Return, held ? &*held : nullptr);
            break;
        case Way::spaceKey:
            pressThrough(window, Qt::Key_Space, held ? &*held : nullptr);
            break;
        case Way::click:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        QCoreApplication::processEvents();
    }
    // The controls that took the focus since the mark, as the window saw it; assistive
    // tools, when listening, were told the same and nothing more.
    QString movesSinceMark()
    {
        QCoreApplication::processEvents();
        const QString moves = focused.join(u',');
        if (keys != Keys::bridgeOff && toldFocus().join(u',') != moves)
            return moves + QStringLiteral(" (tools were told: ") + toldFocus().join(u',') + u')';
        return moves;
    }
    qsizetype sentCount(const QString& line) const { return rig.transport.sent.count(line); }
    void relook() { rig.sample.scheduler.advance(WorldState::kContainerRelookDelay); }
};

} // namespace chesttest

Q_DECLARE_METATYPE(chesttest::Way)
