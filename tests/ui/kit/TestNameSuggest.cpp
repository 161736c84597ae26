/*
 * Tests the name suggestions offered while a player types a name. The three builders turn friends,
 * room players and recently met people into candidate lists. NameSuggest::candidates merges those
 * lists in the order given and filters them by the typed prefix and by exclusions. NameSuggestRow
 * shows the result as a row of clickable chips. The data-driven rows all run against the same
 * sources from sampleSources, so each expected list is traced from those names, and the row tests
 * check chip names, accessible text, geometry, the pick signal and replacing chips from inside a
 * pick.
 */
#include "core/FakeClock.h"
#include "connection/SocialRecords.h"
#include "support/ScreenTest.h"
#include "ui/kit/NameSuggest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/NameSuggestRow.h"
#include "ui/kit/Theme.h"
#include "world/SceneFigures.h"
#include "world/SocialIdentity.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

using Candidate = NameSuggest::Candidate;
using Candidates = QList<Candidate>;

// Registers the optional list type with Qt's meta-type system so it can be a QTest data column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(std::optional<QStringList>)

namespace {

Friend friendOf(const QString& name, bool online, const QString& state)
{
    Friend entry;
    entry.name = name;
    entry.online = online;
    entry.state = state;
    return entry;
}

// Sets the player id and the shown name to the same string; no other field is filled.
ScenePC roomPlayer(const QString& name)
{
    ScenePC player;
    player.playerId = name;
    player.name = name;
    return player;
}

RecentlyMetEntry met(const QString& name)
{
    RecentlyMetEntry entry;
    entry.name = name;
    return entry;
}

// A Candidate is brace-built as {name, online}; these two helpers fix the flag so expected lists
// read as online or offline entries.
Candidate online(const QString& name) { return {name, true}; }
Candidate offline(const QString& name) { return {name, false}; }

// The three sources as the mail panel passes them: friends, room, recently met.
QList<Candidates> sampleSources()
{
    // Yields ann offline and albrecht online; Alma's request is still incoming, so she is dropped
    // here and can never be suggested.
    const Candidates friends = NameSuggest::fromFriends({
        friendOf(QStringLiteral("Ann"), false, QStringLiteral("accepted")),
        friendOf(QStringLiteral("Albrecht"), true, QStringLiteral("accepted")),
        friendOf(QStringLiteral("Alma"), true, QStringLiteral("incoming")),
    });
    const Candidates room = NameSuggest::fromRoomPlayers({
        roomPlayer(QStringLiteral("ann")),
        roomPlayer(QStringLiteral("Aldo")),
        roomPlayer(QStringLiteral("Brin")),
    });
    // Recently met names keep their case here, so ALDO stays upper-case; candidates compares and
    // returns names lower-cased, so ALDO later collides with the room's Aldo.
    const Candidates recent = NameSuggest::fromRecentlyMet({
        met(QStringLiteral("Alys")),
        met(QStringLiteral("alfred")),
        met(QStringLiteral("Cato")),
        met(QStringLiteral("ALDO")),
    });
    return {friends, room, recent};
}

} // namespace

class TestNameSuggest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void builders()
    {
        const Candidates friends = NameSuggest::fromFriends({
            friendOf(QStringLiteral("Ann"), true, QStringLiteral("accepted")),
            friendOf(QStringLiteral("Bob"), true, QStringLiteral("incoming")),
            friendOf(QStringLiteral("Cara"), false, QStringLiteral("outgoing")),
            friendOf(QStringLiteral("Dain"), true, QStringLiteral("Accepted")),
            friendOf(QStringLiteral("Eve"), false, QStringLiteral("accepted")),
        });
        // Only the state spelled exactly "accepted" passes: Dain's "Accepted" is dropped along
        // with the incoming and outgoing requests, and the kept names are lower-cased with their
        // online flag carried over.
        QCOMPARE(friends, (Candidates {online(QStringLiteral("ann")), offline(QStringLiteral("eve"))}));

        const Candidates room = NameSuggest::fromRoomPlayers({
            roomPlayer(QStringLiteral("Mary Jane")),
            roomPlayer(QStringLiteral("Élodie")),
            roomPlayer(QStringLiteral("O'Neil")),
            roomPlayer(QStringLiteral("R2d2")),
            roomPlayer(QString()),
            roomPlayer(QStringLiteral("Kael")),
        });
        // Room names must be one word of letters: the space, the apostrophe, the digit and the
        // empty name all drop out, while the accented É is kept and lower-cased; every room player
        // counts as online.
        QCOMPARE(room, (Candidates {online(QStringLiteral("élodie")), online(QStringLiteral("kael"))}));

        const Candidates recent = NameSuggest::fromRecentlyMet({met(QStringLiteral("Alys")), met(QStringLiteral("bo b"))});
        // Recently met names pass unchanged, keeping their case and even an inner space, and are
        // always offline.
        QCOMPARE(recent, (Candidates {offline(QStringLiteral("Alys")), offline(QStringLiteral("bo b"))}));
    }

    void candidates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("excluded");
        QTest::addColumn<std::optional<QStringList>>("alsoExcluded");
        QTest::addColumn<Candidates>("expected");
        // Left empty in most rows, so the candidates call gets no second exclusion list.
        const std::optional<QStringList> none;
        // The friend source comes first, so ann is offline although the room has her online.
        QTest::addRow("empty query: first five distinct")
            << QString() << QStringList() << none
            << Candidates {offline(QStringLiteral("ann")), online(QStringLiteral("albrecht")),
                           online(QStringLiteral("aldo")), online(QStringLiteral("brin")),
                           offline(QStringLiteral("alys"))};
        // Leading and trailing space and tab are cut and AL becomes al; ann and brin no longer
        // match, and ALDO from the recent list is dropped as a repeat of the room's aldo, which
        // came first.
        QTest::addRow("trimmed, lower-cased prefix")
            << QStringLiteral(" AL\t") << QStringList() << none
            << Candidates {online(QStringLiteral("albrecht")), online(QStringLiteral("aldo")),
                           offline(QStringLiteral("alys")), offline(QStringLiteral("alfred"))};
        // Both the excluded set and the optional second list match without regard to case: ALYS
        // removes alys, and Aldo removes both aldo and ALDO.
        QTest::addRow("exclusions in any case")
            << QStringLiteral("al") << QStringList {QStringLiteral("ALYS")}
            << std::optional<QStringList>(QStringList {QStringLiteral("Aldo")})
            << Candidates {online(QStringLiteral("albrecht")), offline(QStringLiteral("alfred"))};
        // The newline is kept in the query, so no name begins with al followed by a break.
        QTest::addRow("a line break is not trimmed") << QStringLiteral("al\n") << QStringList() << none << Candidates {};
        QTest::addRow("nobody begins so") << QStringLiteral("zed") << QStringList() << none << Candidates {};
        // A query equal to a whole name still matches it as a prefix, and the name comes back
        // lower-cased.
        QTest::addRow("whole name") << QStringLiteral("Cato") << QStringList() << none
                                    << Candidates {offline(QStringLiteral("cato"))};
        // Alma is the only name beginning with alm, and her request is incoming, so the builder
        // never let her in.
        QTest::addRow("pending requests never appear") << QStringLiteral("alm") << QStringList() << none << Candidates {};
    }

    void candidates()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, excluded);
        QFETCH(std::optional<QStringList>, alsoExcluded);
        QFETCH(Candidates, expected);
        // The data rows list exclusions as a QStringList; candidates takes them as a set.
        const QSet<QString> excludedSet(excluded.begin(), excluded.end());
        // The sources are passed in priority order; for a name found in several of them, the first
        // source decides its online flag.
        QCOMPARE(NameSuggest::candidates(typed, sampleSources(), excludedSet, alsoExcluded), expected);
    }

    void stopsAtFive()
    {
        Candidates many;
        for (int i = 0; i < 40; ++i)
            many << offline(QStringLiteral("name%1").arg(i));
        // All forty names match the prefix; the call, made without the optional exclusion list,
        // takes them in source order and stops at the limit.
        const Candidates five = NameSuggest::candidates(QStringLiteral("name"), {many}, {});
        QCOMPARE(five.size(), NameSuggest::kMaxCandidates);
        // The first and last of the five prove the order is kept: a string sort would have ended
        // at name12 instead of name4.
        QCOMPARE(five.first().name, QStringLiteral("name0"));
        QCOMPARE(five.last().name, QStringLiteral("name4"));
        // An empty query with no sources gives an empty list.
        QVERIFY(NameSuggest::candidates(QString(), {}, {}).isEmpty());
    }

    void chips()
    {
        // This id becomes part of every chip's object name, as name_suggest_friends_<name>.
        NameSuggestRow row(QStringLiteral("friends"));
        QSignalSpy picks(&row, &NameSuggestRow::pickRequested);
        row.setCandidates({online(QStringLiteral("alys")), offline(QStringLiteral("brin"))});
        QVERIFY(!row.isHidden());
        auto* alys = row.findChild<QAbstractButton*>(QStringLiteral("name_suggest_friends_alys"));
        auto* brin = row.findChild<QAbstractButton*>(QStringLiteral("name_suggest_friends_brin"));
        QVERIFY(alys && brin);
        // Only online chips add ", online" to the name a screen reader hears.
        QCOMPARE(alys->accessibleName(), QStringLiteral("alys, online"));
        QCOMPARE(brin->accessibleName(), QStringLiteral("brin"));
        // Each chip is at least the kit's chip height tall.
        QVERIFY(alys->sizeHint().height() >= NameSuggestRow::kChipHeightPx);

        // Sized and shown so that the layout has placed the chips before their positions are read.
        row.resize(400, row.sizeHint().height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QVERIFY(alys->x() < brin->x());
        // The first chip starts after the row padding, and each later chip starts one spacing
        // after the previous one ends; x() + width() is the first pixel past a chip.
        QCOMPARE(alys->x(), NameSuggestRow::kRowPaddingPx);
        QCOMPARE(brin->x() - (alys->x() + alys->width()), NameSuggestRow::kChipSpacingPx);
        QTest::mouseClick(brin, Qt::LeftButton);
        QCOMPARE(picks.count(), 1);
        // The signal carries the lower-case name shown on the clicked chip.
        QCOMPARE(picks.first().first().toString(), QStringLiteral("brin"));
        QVERIFY_ACCESSIBLE(&row);

        // New candidates replace the chips; the old ones are gone from the row at once.
        row.setCandidates({offline(QStringLiteral("cato"))});
        QVERIFY(!row.findChild<QAbstractButton*>(QStringLiteral("name_suggest_friends_alys")));
        QVERIFY(row.findChild<QAbstractButton*>(QStringLiteral("name_suggest_friends_cato")));
        row.setCandidates({});
        // Given no candidates, the row hides itself instead of showing an empty strip.
        QVERIFY(row.isHidden());
        // chipIdentifier builds the object names looked up above from the row's id and the name.
        QCOMPARE(NameSuggestRow::chipIdentifier(QStringLiteral("mail_to"), QStringLiteral("ann")),
                 QStringLiteral("name_suggest_mail_to_ann"));
    }

    void aPickMayReplaceTheChips()
    {
        // The panel usually fills the field and recomputes: the chip that was clicked goes.
        NameSuggestRow row(QStringLiteral("mail_to"));
        row.setCandidates({offline(QStringLiteral("alys")), offline(QStringLiteral("alfred"))});
        connect(&row, &NameSuggestRow::pickRequested, &row, [&row](const QString& name) {
            // Runs while the clicked chip's own click is still being delivered.
            row.setCandidates({offline(name)});
        });
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QTest::mouseClick(row.findChild<QAbstractButton*>(QStringLiteral("name_suggest_mail_to_alfred")), Qt::LeftButton);
        // Flushes deletions posted with deleteLater, so the count below sees only the chips still
        // alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The row keeps the list it was last given, so only alfred's chip is left.
        QCOMPARE(row.candidates(), (Candidates {offline(QStringLiteral("alfred"))}));
        QCOMPARE(row.findChildren<QAbstractButton*>().size(), 1);
    }

    void screenshots()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        // The row's fade-in runs on this scheduler, so it moves only when the test advances it.
        FakeScheduler scheduler;
        QWidget panel;
        panel.setAutoFillBackground(true);
        QPalette colours = panel.palette();
        colours.setColor(QPalette::Window, Theme::background());
        panel.setPalette(colours);
        auto* column = new QVBoxLayout(&panel);
        column->setContentsMargins(0, 16, 0, 16);
        auto* row = new NameSuggestRow(QStringLiteral("guild_invite"), &panel, scheduler);
        column->addWidget(row);
        // Five chips, one with a very long name, so the screenshot shows how a full row lays out.
        row->setCandidates({online(QStringLiteral("albrecht")), offline(QStringLiteral("alys")),
                            online(QStringLiteral("aldo")), offline(QStringLiteral("alfred")),
                            offline(QStringLiteral("almerindaveryverylongname"))});
        panel.resize(560, panel.sizeHint().height());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The row fades in as it appears.
        QCOMPARE(row->opacity(), 0.0);
        scheduler.advance(300ms);
        // After 300 ms of scheduler time the fade is complete.
        QCOMPARE(row->opacity(), 1.0);
        screentest::writeScreenshot(&panel, QStringLiteral("kit_names"), QStringLiteral("five_chips"));
        QVERIFY_ACCESSIBLE(&panel);

        auto* chip = row->findChild<QAbstractButton*>(QStringLiteral("name_suggest_guild_invite_alys"));
        // TabFocusReason gives the focus a keyboard origin, so the second screenshot records a
        // chip's keyboard-focus look.
        chip->setFocus(Qt::TabFocusReason);
        screentest::writeScreenshot(&panel, QStringLiteral("kit_names"), QStringLiteral("chip_keyboard_focus"));
        // Emptying the row hides it at once, without advancing the scheduler.
        row->setCandidates({});
        QVERIFY(row->isHidden());
    }
};

QTEST_MAIN(TestNameSuggest)
#include "TestNameSuggest.moc"
