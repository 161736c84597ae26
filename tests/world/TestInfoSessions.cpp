#include "world/FingerPresence.h"
#include "world/SheetText.h"

#include <QTest>

class TestInfoSessions final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fingerLinesOfAReply_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");

        QTest::addRow("name line dropped in any case")
            << "BOB<br>  Level 5 elf\t<br/><br />Currently online." << "bob"
            << QStringList {"Level 5 elf", "Currently online."};
        QTest::addRow("name only dropped first")
            << "Level 5<br>bob" << "bob" << QStringList {"Level 5", "bob"};
        QTest::addRow("tags and entities")
            << "<b>Ann</b><br><i>Says &quot;hi&quot;</i>" << "bob" << QStringList {"Ann", "Says \"hi\""};
        QTest::addRow("line feeds too") << "Bob\n\n  Offline.  \n" << "Bob" << QStringList {"Offline."};
        QTest::addRow("empty") << "<br><br>" << "bob" << QStringList {};
    }

    void fingerLinesOfAReply()
    {
        QFETCH(QString, html);
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QCOMPARE(fingerLines(html, name), lines);
    }

    void fingerPresenceVerdicts_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<FingerPresence>("verdict");

        QTest::addRow("online") << QStringList {"Level 5", "Currently online."} << FingerPresence::online;
        QTest::addRow("offline on the third line")
            << QStringList {"Level 5", "Elf", "Offline."} << FingerPresence::offline;
        QTest::addRow("online wins over offline")
            << QStringList {"Offline.", "Currently online."} << FingerPresence::online;
        QTest::addRow("no such player") << QStringList {"No player by that name."} << FingerPresence::noSuchPlayer;
        QTest::addRow("no such player only first")
            << QStringList {"Hm", "No player by that name."} << FingerPresence::undetermined;
        QTest::addRow("whole lines only") << QStringList {"Offline. Back soon"} << FingerPresence::undetermined;
        QTest::addRow("case matters") << QStringList {"offline."} << FingerPresence::undetermined;
        QTest::addRow("no lines") << QStringList {} << FingerPresence::undetermined;
    }

    void fingerPresenceVerdicts()
    {
        QFETCH(QStringList, lines);
        QFETCH(FingerPresence, verdict);
        QCOMPARE(fingerPresence(lines), verdict);
    }

    void lookFailures_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("failure");
        QTest::addRow("not here") << "<p>You do not see that here.</p>" << true;
        QTest::addRow("nothing special") << "  Hm. You see nothing special.\n" << true;
        QTest::addRow("split by a tag") << "You do not <b>see</b> that here." << true;
        QTest::addRow("a book") << "The book reads: Chapter one." << false;
    }

    void lookFailures()
    {
        QFETCH(QString, html);
        QFETCH(bool, failure);
        QCOMPARE(isLookFailure(html), failure);
    }
};

QTEST_GUILESS_MAIN(TestInfoSessions)
#include "TestInfoSessions.moc"
