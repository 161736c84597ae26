/*
 * Builds the room screen over a sample world, opens the give sheet for a player from that player's
 * chip by keyboard alone, then sends a presence frame without that player and checks that focus
 * moves exactly once, to the compact command field. The fixture attaches a RoomScreenAssembly to
 * its view with the sample's settings, a social tip and a client factory that passes std::nullopt
 * to each GeneratedContentClient. For each test, init skips or fails without a real window system
 * and holds a MotionPreference::ScopedChoice of false, which cleanup releases. The test is
 * data-driven over the room's players before and after she leaves.
 */
#include "support/SkipOrFail.h"
#include "ui/game/RoomViewFixture.h"

#include "generated/GeneratedContentClient.h"
#include "support/ShownWindow.h"
#include "support/TempSettings.h"
#include "ui/game/CompactInputView.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/room/RoomScreenAssembly.h"
#include "ui/social/GiveItemRow.h"
#include "ui/social/SocialChip.h"
#include "ui/social/SocialTip.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>

// Registers the list type so QTest::addColumn and QFETCH can carry players as a data column.
Q_DECLARE_METATYPE(QList<PresencePlayer>)

namespace {

PresencePlayer present(const QString& id, const QString& name)
{
    // Only the id and name are set; the third member is left as std::nullopt.
    return PresencePlayer {id, name, std::nullopt};
}

// Popup menus are top-level widgets, so the chip's open menu is found by scanning them; returns
// null while no menu is visible.
QMenu* openMenu()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

// The room screen as the player has it, with the players' chips, and no generated
// content service.
struct RoomScreenKeys : RoomViewFixture {
    // The assembly gets this tip by address; as a member it lives as long as the fixture and is
    // built before the constructor body runs.
    SocialTip tip {sample.settings.settings()};

    RoomScreenKeys()
    {
        RoomScreenServices services;
        services.settings = &sample.settings.settings();
        services.socialTip = &tip;
        // Captures this, so every client the assembly creates later runs on the fixture's fake
        // scheduler.
        services.clientFactory = [this](QObject* parent) {
            return new GeneratedContentClient(std::nullopt, sample.scheduler, parent);
        };
        new RoomScreenAssembly(*view, std::move(services));
    }
    QLineEdit* commandField() const
    {
        // The compact input view holds its line edit as a child named game_command_compact; every
        // focus check compares against this widget.
        return view->commandField()->findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
    }
};

} // namespace

// The room screen's keys where the players' chips take part.
class TestRoomScreenKeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { m_motion.reset(); }
    void aGiveSheetWhosePlayerLeavesSendsTheKeysBackOnce_data();
    void aGiveSheetWhosePlayerLeavesSendsTheKeysBackOnce();

private:
    std::unique_ptr<MotionPreference::ScopedChoice> m_motion;
};

void TestRoomScreenKeys::init()
{
    // Focus changes and key clicks need an active native window, so the test cannot run offscreen.
    if (!windowtest::hasRealWindows())
        LARKSPIRE_SKIP_OR_FAIL("needs a window system (runs under Xvfb)");
    // Kept behind a unique_ptr so cleanup can end the choice after each test.
    m_motion = std::make_unique<MotionPreference::ScopedChoice>(false);
}

void TestRoomScreenKeys::aGiveSheetWhosePlayerLeavesSendsTheKeysBackOnce_data()
{
    QTest::addColumn<QList<PresencePlayer>>("before");
    QTest::addColumn<QList<PresencePlayer>>("after");
    // Two cases: Mara alone, so the room empties, and Mara with Ann, where Ann stays and her chip
    // remains.
    QTest::addRow("the room empties") << QList<PresencePlayer> {present("7", "Mara")} << QList<PresencePlayer> {};
    QTest::addRow("another stays") << QList<PresencePlayer> {present("7", "Mara"), present("8", "Ann")}
                                   << QList<PresencePlayer> {present("8", "Ann")};
}

// The give sheet opened from Mara's chip by the keyboard, the keys on one of its rows:
// the server's presence frame without Mara closes it, and the keys go once, straight to
// the command field (her chip is going; it is no place to return to).
void TestRoomScreenKeys::aGiveSheetWhosePlayerLeavesSendsTheKeysBackOnce()
{
    QFETCH(QList<PresencePlayer>, before);
    QFETCH(QList<PresencePlayer>, after);
    RoomScreenKeys f;
    // One inventory entry (count 2) gives the give sheet an item row for the keys to land on.
    f.world().characterInventory = CharacterInventory {{InventoryItem {.title = QStringLiteral("a loaf of bread"),
                                                                       .type = QStringLiteral("obj"),
                                                                       .count = 2,
                                                                       .keyword = QStringLiteral("bread")}}};
    // The first presence frame puts the before players in the square, which creates their chips,
    // Mara's among them.
    f.world().handle({PresenceEvent {CharacterPresence {QStringLiteral("square"), before}}});
    QVERIFY(windowtest::showActive(f.view.get(), QSize(900, 1000)));
    // Waits until the shown screen has put its initial focus on the command field.
    QTRY_COMPARE(QApplication::focusWidget(), f.commandField());
    QWindow* window = f.view->windowHandle();

    auto* chip = f.view->findChild<SocialChip*>(QStringLiteral("pc_chip_Mara"));
    QVERIFY(chip);
    chip->setFocus(Qt::TabFocusReason);
    // Return on the focused chip opens its menu; the next line waits until the menu is visible
    // with an action active.
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(openMenu() && openMenu()->activeAction());
    QMenu* menu = openMenu();
    // Presses Down at most once per menu action, stopping when the give action is active, so a
    // missing action ends the loop and the comparison below fails.
    for (int i = 0; i < menu->actions().size() && menu->activeAction()->objectName() != "pc_menu_give_Mara"; ++i)
        QTest::keyClick(window, Qt::Key_Down);
    QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("pc_menu_give_Mara"));
    QTest::keyClick(window, Qt::Key_Return);
    // Return triggers the give action; focus reaching a GiveItemRow means the sheet is open with
    // the keys on a row.
    QTRY_VERIFY(qobject_cast<GiveItemRow*>(QApplication::focusWidget()));
    // A QPointer turns null when the sheet is deleted, which the wait below relies on.
    const QPointer<Sheet> sheet = Sheet::containing(QApplication::focusWidget());
    QVERIFY(sheet);
    QCOMPARE(sheet->options().identifier, QStringLiteral("pc_give_sheet"));

    QStringList moves;
    QObject recorder;
    // Logs the object name of each new focus widget, or "nowhere" when focus is cleared; the
    // recorder object as context ends the connection with the test.
    connect(qApp, &QApplication::focusChanged, &recorder, [&moves](QWidget*, QWidget* now) {
        moves << (now ? now->objectName() : QStringLiteral("nowhere"));
    });
    // The same null-on-delete guard, for the chip that is about to go.
    const QPointer<SocialChip> leaving = chip;
    f.world().handle({PresenceEvent {CharacterPresence {QStringLiteral("square"), after}}});
    // Until the sheet and the chip are gone (both deleted later), whatever moves the keys
    // on the way has moved them.
    QTRY_VERIFY(!sheet && !leaving);
    // Exactly one move is allowed: none through the chip, none to no widget, and not a second one
    // to the field.
    QVERIFY2(moves == QStringList {QStringLiteral("game_command_compact")},
             qPrintable(moves.join(QStringLiteral(", "))));
    QCOMPARE(QApplication::focusWidget(), f.commandField());
}

QTEST_MAIN(TestRoomScreenKeys)
#include "TestRoomScreenKeys.moc"
