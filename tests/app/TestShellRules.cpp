/*
 * Tests the pure decision functions behind the root view, each through a QTest data table of
 * inputs and one expected result per row. The rows cover which screen shows from the store-fixture
 * flag, sign-in phase and wiring, and what a phase change triggers. They also cover whether
 * entering the game keeps the screen or resets the world, and how the rail titles add up unread
 * counts. No widgets are built: every check is a direct call on plain values.
 */
#include "app/ShellRules.h"

#include <QTest>

#include <limits>

// These enums are used as QTest column types and read back with QFETCH, which needs them
// registered as metatypes.
Q_DECLARE_METATYPE(AuthPhase)
Q_DECLARE_METATYPE(RootScreen)
Q_DECLARE_METATYPE(PhaseReaction)

// The root view's decisions: which screen shows, what a phase change does, what entering
// the game keeps of the last player's, and the rail's titles.
class TestShellRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rootScreen_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<AuthPhase>("phase");
        QTest::addColumn<bool>("connection");
        QTest::addColumn<bool>("processor");
        QTest::addColumn<RootScreen>("screen");
        // The store fixture must win whatever the other inputs are, so the two rows pair it with
        // everything present and with nothing present.
        QTest::addRow("store fixture wins over everything")
            << true << AuthPhase::inGame << true << true << RootScreen::storeFixture;
        QTest::addRow("store fixture without a connection")
            << true << AuthPhase::checking << false << false << RootScreen::storeFixture;
        QTest::addRow("in the game with both") << false << AuthPhase::inGame << true << true << RootScreen::game;
        // In the game without a connection the expected screen is loading, while a connection
        // without a processor gives sign-in instead.
        QTest::addRow("in the game without a connection")
            << false << AuthPhase::inGame << false << false << RootScreen::loading;
        QTest::addRow("in the game without a processor")
            << false << AuthPhase::inGame << true << false << RootScreen::signIn;
        QTest::addRow("signing in") << false << AuthPhase::signIn << true << true << RootScreen::signIn;
        // Still checking, with nothing wired, is expected to wait on the loading screen.
        QTest::addRow("before the wiring") << false << AuthPhase::checking << false << false << RootScreen::loading;
    }
    void rootScreen()
    {
        QFETCH(bool, store);
        QFETCH(AuthPhase, phase);
        QFETCH(bool, connection);
        QFETCH(bool, processor);
        QFETCH(RootScreen, screen);
        QCOMPARE(chooseRootScreen(store, phase, connection, processor), screen);
    }

    void phaseReaction_data()
    {
        QTest::addColumn<AuthPhase>("before");
        QTest::addColumn<AuthPhase>("after");
        QTest::addColumn<bool>("inGameFixture");
        QTest::addColumn<bool>("processor");
        QTest::addColumn<PhaseReaction>("reaction");
        // Entering the game is expected only when the phase comes from entering or the automatic
        // sign-in, a processor exists and the in-game fixture is off.
        QTest::addRow("entering") << AuthPhase::entering << AuthPhase::inGame << false << true
                                  << PhaseReaction::enterGame;
        QTest::addRow("straight from the automatic sign-in")
            << AuthPhase::autoLogin << AuthPhase::inGame << false << true << PhaseReaction::enterGame;
        QTest::addRow("entering without a processor")
            << AuthPhase::entering << AuthPhase::inGame << false << false << PhaseReaction::none;
        // The in-game fixture suppresses the reaction even with a processor present.
        QTest::addRow("entering the in-game fixture")
            << AuthPhase::checking << AuthPhase::inGame << true << true << PhaseReaction::none;
        // Leaving the in-game phase stamps a disconnect whichever phase follows and whether or not
        // the fixture is on.
        QTest::addRow("signing out") << AuthPhase::inGame << AuthPhase::fork << false << true
                                     << PhaseReaction::stampDisconnect;
        QTest::addRow("reconnection restarts the dialogue")
            << AuthPhase::inGame << AuthPhase::autoLogin << false << true << PhaseReaction::stampDisconnect;
        QTest::addRow("leaving the in-game fixture still stamps")
            << AuthPhase::inGame << AuthPhase::fork << true << true << PhaseReaction::stampDisconnect;
        // With neither side in the game nothing is expected to happen.
        QTest::addRow("between two sign-in phases")
            << AuthPhase::fork << AuthPhase::signIn << false << true << PhaseReaction::none;
    }
    void phaseReaction()
    {
        QFETCH(AuthPhase, before);
        QFETCH(AuthPhase, after);
        QFETCH(bool, inGameFixture);
        QFETCH(bool, processor);
        QFETCH(PhaseReaction, reaction);
        // The slot has the same name as the free function, so the global qualifier is needed or
        // lookup inside the class would find the slot.
        QCOMPARE(::phaseReaction(before, after, inGameFixture, processor), reaction);
    }

    // The same player is the same endpoint and the same character, whatever the case of
    // the name; a name not known is nobody to keep a screen for.
    void gameEntry_data()
    {
        QTest::addColumn<QString>("last");     // "host:port:name", or empty for none
        QTest::addColumn<QString>("entering"); // the same
        QTest::addColumn<bool>("keepsScreen");
        QTest::addColumn<bool>("resetsWorld");
        // With no last player there is nothing to keep and nothing to reset.
        QTest::addRow("first entry") << "" << "play.example.net:443:Ann" << false << false;
        QTest::addRow("the same player back") << "play.example.net:443:Ann" << "play.example.net:443:Ann" << true
                                              << false;
        QTest::addRow("the name in another case") << "play.example.net:443:Ann" << "play.example.net:443:ANN"
                                                  << true << false;
        QTest::addRow("another character") << "play.example.net:443:Ann" << "play.example.net:443:Bob" << false
                                           << true;
        // Only the port differs here, yet it counts as another player and resets the world.
        QTest::addRow("another port") << "play.example.net:443:Ann" << "play.example.net:4280:Ann" << false << true;
        QTest::addRow("another host") << "play.example.net:443:Ann" << "test.example.net:443:Ann" << false << true;
        // A known player followed by an empty name is expected to reset rather than keep.
        QTest::addRow("a name not known after Ann") << "play.example.net:443:Ann" << "play.example.net:443:" << false
                                                    << true;
        QTest::addRow("names never known") << "" << "play.example.net:443:" << false << false;
    }
    void gameEntry()
    {
        QFETCH(QString, last);
        QFETCH(QString, entering);
        QFETCH(bool, keepsScreen);
        QFETCH(bool, resetsWorld);
        // An empty string splits into one part and becomes nullopt, whereas a trailing colon gives
        // three parts with an empty name that is handed on to gamePlayer.
        const auto player = [](const QString& text) -> std::optional<GamePlayer> {
            const QStringList parts = text.split(u':');
            return parts.size() == 3 ? gamePlayer(parts[0], parts[1].toInt(), parts[2]) : std::nullopt;
        };
        // Global qualifier for the same reason as above: the slot shadows the free function.
        const GameEntry entry = ::gameEntry(player(last), player(entering));
        QCOMPARE(entry.keepsScreen, keepsScreen);
        QCOMPARE(entry.resetsWorld, resetsWorld);
    }

    void railTitles_data()
    {
        // The pane travels as an int because RailPane is not registered as a metatype; the test
        // casts it back before the call.
        QTest::addColumn<int>("pane");
        QTest::addColumn<qint64>("mail");
        QTest::addColumn<qint64>("tells");
        QTest::addColumn<QString>("title");
        // The character pane shows no count even when mail and tells are nonzero.
        QTest::addRow("character") << int(RailPane::character) << qint64(5) << qint64(5) << "Character";
        QTest::addRow("nothing unread") << int(RailPane::social) << qint64(0) << qint64(0) << "Social";
        // Mail and tells are summed: 2 + 1 gives 3.
        QTest::addRow("two mails and one tell") << int(RailPane::social) << qint64(2) << qint64(1) << "Social (3)";
        QTest::addRow("tells only") << int(RailPane::social) << qint64(0) << qint64(12) << "Social (12)";
        // Adding 1 to the largest qint64 would overflow, and the expected title holds the maximum
        // itself, so the sum must stop there instead of wrapping.
        QTest::addRow("counts that would overflow")
            << int(RailPane::social) << std::numeric_limits<qint64>::max() << qint64(1)
            << QStringLiteral("Social (%1)").arg(std::numeric_limits<qint64>::max());
    }
    void railTitles()
    {
        QFETCH(int, pane);
        QFETCH(qint64, mail);
        QFETCH(qint64, tells);
        QFETCH(QString, title);
        QCOMPARE(railTitle(static_cast<RailPane>(pane), mail, tells), title);
    }

    void railRawValues()
    {
        // The raw values are the same words as the titles that carry no count.
        QCOMPARE(railPaneRawValue(RailPane::character), QStringLiteral("Character"));
        QCOMPARE(railPaneRawValue(RailPane::social), QStringLiteral("Social"));
    }
};

// Runs with a core application only, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestShellRules)
#include "TestShellRules.moc"
