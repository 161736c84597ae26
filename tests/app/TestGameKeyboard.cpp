#include "FixtureRun.h"
#include "app/GameLayout.h"
#include "app/RightRail.h"
#include "app/ShellState.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// What each entry of GameLayout::tabRegions() is, for messages and the printed walk.
const QStringList kRegionNames {QStringLiteral("command field"), QStringLiteral("action chips"),
                                QStringLiteral("player chips"),  QStringLiteral("scene"),
                                QStringLiteral("lower panel"),   QStringLiteral("room view"),
                                QStringLiteral("rail"),          QStringLiteral("map"),
                                QStringLiteral("top bar"),       QStringLiteral("elsewhere")};

QString spokenName(QWidget* widget)
{
    QAccessibleInterface* node = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return node ? node->text(QAccessible::Name) : QString();
}

// The whole game screen of the in-game fixture (chips, figures, the character panel,
// friends, mail and a guild invitation) in a real, active window. Every key goes through
// the window system as the player's would.
struct Game {
    explicit Game(const QStringList& extra = {})
        : run(QStringList {QStringLiteral("--uitest-ingame"), QStringLiteral("--uitest-ingame-shop"),
                           QStringLiteral("--uitest-presence"), QStringLiteral("--uitest-charpanel"),
                           QStringLiteral("--uitest-social"), QStringLiteral("--uitest-ingame-guild-invite")}
              + extra)
    {
    }

    bool show()
    {
        ContentView& root = run.start();
        layout = root.gameLayout();
        run.world().currentRoomDescription = QStringLiteral("Worn flagstones ring the old temple. A bell hangs silent.");
        return !run.error && layout && windowtest::showActive(&root, QSize(1280, 800));
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(run.view->windowHandle(), Qt::Key(key), modifiers);
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    QLineEdit* command() const { return layout->findChild<QLineEdit*>(QStringLiteral("game_command_compact")); }
    ShellState& shell() const { return run.view->shellState(); }

    // Escape is the way home to the command field (twice when it was there already).
    bool home()
    {
        press(Qt::Key_Escape);
        if (focus() != command())
            press(Qt::Key_Escape);
        return focus() == command();
    }

    // Presses Tab until the focus is on a control that `wanted` accepts.
    bool tabUntil(const std::function<bool(QWidget*)>& wanted, int limit = 150)
    {
        for (int step = 0; step < limit; ++step) {
            if (focus() && wanted(focus()))
                return true;
            press(Qt::Key_Tab);
        }
        return focus() && wanted(focus());
    }
    bool tabTo(const QString& identifier)
    {
        return tabUntil([&identifier](QWidget* widget) { return widget->objectName() == identifier; });
    }

    int region(const QWidget* widget) const
    {
        const QList<QWidget*> regions = layout->tabRegions();
        for (int i = 0; i < regions.size(); ++i) {
            if (regions.at(i) && (regions.at(i) == widget || regions.at(i)->isAncestorOf(widget)))
                return i;
        }
        return static_cast<int>(regions.size());
    }

    FixtureRun run;
    GameLayout* layout = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(Qt::Key)

// The game screen answers the keyboard as a desktop program does: Tab follows the
// screen, Enter and Space press what the keyboard is on, Escape leads back to the
// command field, and every stop says what it is.
class TestGameKeyboard final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
        if (!windowtest::hasRealWindows())
            LARKSPIRE_SKIP_OR_FAIL("needs a window system (runs under Xvfb)");
    }

    void tabFollowsTheScreen();
    void enterAndSpacePress_data();
    void enterAndSpacePress();
    void railSectionsKeepTheKeyboard_data();
    void railSectionsKeepTheKeyboard();
    void escapeComesHome_data();
    void escapeComesHome();
    void namesSayWhatTheyAre();
};

void TestGameKeyboard::tabFollowsTheScreen()
{
    Game game;
    QVERIFY(game.show());
    QVERIFY(game.home());
    QList<QWidget*> walk {game.focus()};
    for (int step = 0; step < 300; ++step) {
        game.press(Qt::Key_Tab);
        QWidget* now = game.focus();
        QVERIFY2(now, qPrintable(QStringLiteral("the focus left the window after %1").arg(spokenName(walk.last()))));
        if (now == game.command())
            break;
        // Tab walks the log's links before it leaves the log: one stop.
        if (now != walk.last())
            walk << now;
    }
    QCOMPARE(game.focus(), game.command());
    QVERIFY2(walk.size() > 25, qPrintable(QString::number(walk.size())));

    QStringList lines;
    QList<int> regions;
    for (QWidget* stop : std::as_const(walk)) {
        regions << game.region(stop);
        lines << QStringLiteral("%1 [%2]").arg(spokenName(stop), kRegionNames.value(regions.last()));
    }
    for (int i = 0; i < 25; ++i)
        qInfo("Tab stop %2d: %s", i + 1, qPrintable(lines.at(i)));
    // Region by region as the screen reads, never back; every stop once.
    QVERIFY2(std::is_sorted(regions.cbegin(), regions.cend()), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(walk == game.layout->tabStops());
    for (const QString& region : {QStringLiteral("action chips"), QStringLiteral("scene"),
                                  QStringLiteral("lower panel"), QStringLiteral("rail"), QStringLiteral("map"),
                                  QStringLiteral("top bar")}) {
        QVERIFY2(regions.contains(kRegionNames.indexOf(region)), qPrintable(region));
    }
    // Every stop has a name.
    for (int i = 0; i < walk.size(); ++i)
        QVERIFY2(!spokenName(walk.at(i)).trimmed().isEmpty(), qPrintable(walk.at(i)->objectName()));

    // Shift+Tab from the command field goes round to the last stop, and back.
    game.press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(game.focus(), walk.last());
    game.press(Qt::Key_Tab);
    QCOMPARE(game.focus(), game.command());
    // With the keyboard nowhere (Escape in the command field), Tab starts there again.
    game.press(Qt::Key_Escape);
    QCOMPARE(game.focus(), nullptr);
    game.press(Qt::Key_Tab);
    QCOMPARE(game.focus(), game.command());

    // Pictures of the ring on a chip, on the rail and on the map.
    for (const QString& region : {QStringLiteral("action chips"), QStringLiteral("rail"), QStringLiteral("map")}) {
        const int wanted = kRegionNames.indexOf(region);
        QVERIFY(game.tabUntil([&game, wanted](QWidget* widget) { return game.region(widget) == wanted; }));
        QVERIFY(game.layout->rect().contains(
            QRect(game.focus()->mapTo(game.layout, QPoint(0, 0)), game.focus()->size())));
        QVERIFY(!screentest::writeScreenshot(game.run.view.get(), QStringLiteral("game_keyboard"),
                                             QStringLiteral("tab_on_") + QString(region).replace(QLatin1Char(' '),
                                                                                                   QLatin1Char('_')))
                     .isEmpty());
    }
}

void TestGameKeyboard::enterAndSpacePress_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Qt::Key>("key");
    for (const char* control : {"mac_settings", "room_description_toggle", "mac_rail_Social", "char_section"}) {
        QTest::addRow("%s: return", control) << QString::fromLatin1(control) << Qt::Key_Return;
        QTest::addRow("%s: keypad enter", control) << QString::fromLatin1(control) << Qt::Key_Enter;
        QTest::addRow("%s: space", control) << QString::fromLatin1(control) << Qt::Key_Space;
    }
}

// Settings, the description's toggle, the rail's segments and a pane's section tabs, each
// reached with Tab and pressed with the key alone.
void TestGameKeyboard::enterAndSpacePress()
{
    QFETCH(QString, control);
    QFETCH(Qt::Key, key);
    Game game;
    QVERIFY(game.show());
    QVERIFY(game.home());
    QAbstractButton* target = nullptr;
    if (control == QLatin1String("char_section")) {
        // A section other than the one shown.
        QVERIFY(game.tabUntil([](QWidget* widget) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            return button && button->objectName().startsWith(QLatin1String("char_section_")) && !button->isChecked();
        }));
    } else {
        QVERIFY(game.tabTo(control));
    }
    target = qobject_cast<QAbstractButton*>(game.focus());
    QVERIFY(target);
    const QString name = target->objectName();
    const QString spokenBefore = spokenName(target);
    game.press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    if (control == QLatin1String("mac_settings")) {
        QTRY_COMPARE(game.layout->sheetHost()->count(), 1);
    } else if (control == QLatin1String("room_description_toggle")) {
        QCOMPARE(spokenBefore, QStringLiteral("Show room description"));
        QTRY_COMPARE(spokenName(game.layout->findChild<QWidget*>(name)), QStringLiteral("Hide room description"));
    } else if (control == QLatin1String("mac_rail_Social")) {
        QCOMPARE(game.shell().selectedTab.get(), ShellState::kSocialTab);
    } else {
        auto* section = game.layout->findChild<QAbstractButton*>(name);
        QVERIFY(section);
        QVERIFY(section->isChecked());
    }
}

void TestGameKeyboard::railSectionsKeepTheKeyboard_data()
{
    QTest::addColumn<QString>("section");
    QTest::addRow("friends") << QStringLiteral("Friends");
    QTest::addRow("mail") << QStringLiteral("Mail");
    QTest::addRow("guild") << QStringLiteral("Guild");
}

// Opening a pane or a section leaves the keyboard on what was pressed, never in a field.
void TestGameKeyboard::railSectionsKeepTheKeyboard()
{
    QFETCH(QString, section);
    Game game;
    QVERIFY(game.show());
    QVERIFY(game.home());
    QVERIFY(game.tabTo(QStringLiteral("mac_rail_Social")));
    game.press(Qt::Key_Return);
    QCOMPARE(game.shell().selectedTab.get(), ShellState::kSocialTab);
    QCoreApplication::processEvents();
    QVERIFY(game.focus());
    QCOMPARE(game.focus()->objectName(), QStringLiteral("mac_rail_Social"));

    const QString identifier = QStringLiteral("social_section_") + section;
    QVERIFY(game.tabTo(identifier));
    game.press(Qt::Key_Return);
    auto* tab = game.layout->findChild<QAbstractButton*>(identifier);
    QTRY_VERIFY(tab && tab->isChecked());
    // The panel builds and settles over a few turns; the keyboard stays on the tab.
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::processEvents();
        QVERIFY(game.focus());
        QVERIFY2(!qobject_cast<QLineEdit*>(game.focus()), qPrintable(game.focus()->objectName()));
        QCOMPARE(game.focus()->objectName(), identifier);
    }
    QVERIFY(!screentest::writeScreenshot(game.run.view.get(), QStringLiteral("game_keyboard"),
                                         QStringLiteral("section_") + section.toLower())
                 .isEmpty());
}

void TestGameKeyboard::escapeComesHome_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("kind");
    QTest::addRow("mail field") << QStringLiteral("Mail") << QStringLiteral("field");
    QTest::addRow("friends field") << QStringLiteral("Friends") << QStringLiteral("field");
    QTest::addRow("rail button") << QStringLiteral("Friends") << QStringLiteral("button");
    QTest::addRow("settings") << QString() << QStringLiteral("mac_settings");
    QTest::addRow("chip") << QString() << QStringLiteral("chip");
}

// Escape in a rail field, or on any control, takes the keyboard back to the command
// field; what was typed in the rail stays there.
void TestGameKeyboard::escapeComesHome()
{
    QFETCH(QString, section);
    QFETCH(QString, kind);
    Game game;
    QVERIFY(game.show());
    QVERIFY(game.home());
    if (!section.isEmpty()) {
        QVERIFY(game.tabTo(QStringLiteral("mac_rail_Social")));
        game.press(Qt::Key_Return);
        QVERIFY(game.tabTo(QStringLiteral("social_section_") + section));
        game.press(Qt::Key_Return);
    }
    QWidget* rail = game.layout->rail();
    QString typed;
    if (kind == QLatin1String("field")) {
        QVERIFY(game.tabUntil([rail](QWidget* widget) {
            auto* field = qobject_cast<QLineEdit*>(widget);
            return field && !field->isReadOnly() && rail->isAncestorOf(field);
        }));
        QTest::keyClicks(game.focus(), QStringLiteral("Mara"));
        typed = qobject_cast<QLineEdit*>(game.focus())->text();
        QVERIFY(typed.endsWith(QLatin1String("Mara")));
    } else if (kind == QLatin1String("button")) {
        QVERIFY(game.tabUntil([rail](QWidget* widget) {
            return qobject_cast<QAbstractButton*>(widget) && rail->isAncestorOf(widget)
                && !widget->objectName().startsWith(QLatin1String("mac_rail_"))
                && !widget->objectName().startsWith(QLatin1String("social_section_"));
        }));
    } else if (kind == QLatin1String("chip")) {
        QVERIFY(game.tabUntil([&game](QWidget* widget) { return game.region(widget) == 1; }));
    } else {
        QVERIFY(game.tabTo(kind));
    }
    QWidget* left = game.focus();
    game.press(Qt::Key_Escape);
    QCOMPARE(game.focus(), game.command());
    QCOMPARE(game.layout->sheetHost()->count(), 0);
    if (auto* field = qobject_cast<QLineEdit*>(left))
        QCOMPARE(field->text(), typed);
    // In the command field Escape lets go (the arrows walk); once more comes back.
    game.press(Qt::Key_Escape);
    QCOMPARE(game.focus(), nullptr);
    game.press(Qt::Key_Escape);
    QCOMPARE(game.focus(), game.command());
}

// Every control says what it is in words a desktop reader speaks.
void TestGameKeyboard::namesSayWhatTheyAre()
{
    Game game;
    QVERIFY(game.show());
    QVERIFY_ACCESSIBLE(game.layout);

    QAccessibleInterface* command = QAccessible::queryAccessibleInterface(game.command());
    QCOMPARE(command->text(QAccessible::Name), QStringLiteral("Command"));
    QVERIFY(command->text(QAccessible::Description) != game.command()->placeholderText());
    QVERIFY(!command->text(QAccessible::Description).isEmpty());

    // Figures and codes in the status strip are spoken as words.
    QWidget* level = game.layout->findChild<QWidget*>(QStringLiteral("xp_pill"));
    QVERIFY(level && level->isVisible());
    QVERIFY2(spokenName(level).startsWith(QLatin1String("Level ")), qPrintable(spokenName(level)));

    // Inventory rows read as their items, counts included.
    QWidget* bread = game.layout->findChild<QWidget*>(QStringLiteral("inventory_item_2"));
    QVERIFY(bread);
    QVERIFY2(spokenName(bread).startsWith(QLatin1String("a loaf of bread")), qPrintable(spokenName(bread)));
    QVERIFY2(spokenName(game.layout->findChild<QWidget*>(QStringLiteral("inventory_purse"))).startsWith(QLatin1String("Purse: ")),
             "purse");

    // No phone words on anything the keyboard reaches.
    const QRegularExpression phone(QStringLiteral("\\b(double[ -])?tap\\b"), QRegularExpression::CaseInsensitiveOption);
    for (QWidget* stop : game.layout->tabStops()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(stop);
        const QString said = node->text(QAccessible::Name) + QLatin1Char(' ') + node->text(QAccessible::Description);
        QVERIFY2(!phone.match(said).hasMatch(), qPrintable(said));
    }
    QVERIFY(!screentest::writeScreenshot(game.run.view.get(), QStringLiteral("game_keyboard"), QStringLiteral("names"))
                 .isEmpty());
}

QTEST_MAIN(TestGameKeyboard)
#include "TestGameKeyboard.moc"
