/*
 * Checks the notice records. It covers the message a hunger or thirst warning shows for each band,
 * and how sequence numbers, kinds, titles and respawn rooms decide identity and equality for
 * warnings, item actions, quest updates and death notices.
 */
#include "connection/GameNotices.h"

#include <QSet>
#include <QTest>

class TestGameNotices final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hungerMessage_data()
    {
        QTest::addColumn<bool>("isFood");
        QTest::addColumn<qint64>("band");
        QTest::addColumn<QString>("expected");
        // Shared because bands 3 and above, and also zero and negative bands, all expect the same
        // worst-case text.
        const QString starving = QString::fromUtf8("You're starving \u2014 eat something to heal again.");
        const QString parched = QString::fromUtf8("You're parched \u2014 drink something to regain your strength.");
        QTest::addRow("food 1") << true << qint64(1)
                                << QString::fromUtf8("You're getting hungry \u2014 health won't recover until you eat.");
        QTest::addRow("food 2") << true << qint64(2)
                                << QString::fromUtf8("You're very hungry \u2014 health won't recover until you eat.");
        QTest::addRow("food 3") << true << qint64(3) << starving;
        QTest::addRow("food 7") << true << qint64(7) << starving;
        // Zero and negative bands do not count as mild: only bands 1 and 2 give the milder texts.
        QTest::addRow("food 0") << true << qint64(0) << starving;
        QTest::addRow("food -1") << true << qint64(-1) << starving;
        QTest::addRow("drink 1") << false << qint64(1)
                                 << QString::fromUtf8("You're getting thirsty \u2014 stamina won't recover until you drink.");
        QTest::addRow("drink 2") << false << qint64(2)
                                 << QString::fromUtf8("You're very thirsty \u2014 stamina won't recover until you drink.");
        QTest::addRow("drink 3") << false << qint64(3) << parched;
        QTest::addRow("drink 7") << false << qint64(7) << parched;
        QTest::addRow("drink 0") << false << qint64(0) << parched;
        // The band is 1 + 2^32 = 4294967297. Cut to its low 32 bits it would read as 1 and give
        // the getting-thirsty text, so expecting the parched text shows the full 64-bit value is
        // used.
        QTest::addRow("drink beyond 32 bits") << false << qint64(1) + (qint64(1) << 32) << parched;
    }
    void hungerMessage()
    {
        QFETCH(bool, isFood);
        QFETCH(qint64, band);
        QFETCH(QString, expected);
        // The third field is the sequence number, which id() returns, as sequencedIdentity shows.
        const HungerWarning warning {band, isFood, 1};
        QCOMPARE(warning.message(), expected);
        // An em dash with a space on each side, and a plain apostrophe.
        QVERIFY(warning.message().contains(QStringLiteral(" \u2014 ")));
        QVERIFY(warning.message().startsWith(QStringLiteral("You're ")));
    }

    void sequencedIdentity()
    {
        const HungerWarning a {2, true, 1};
        const HungerWarning b {2, true, 2};
        // Same band and kind with different sequence numbers: the warnings differ, so a repeated
        // warning is not merged with an earlier one.
        QVERIFY(!(a == b));
        QVERIFY(a.id() != b.id());
        QCOMPARE(b.id(), 2);

        const ItemActionEvent get1 {ItemActionEvent::Kind::get, QStringLiteral("a sword"), 1};
        ItemActionEvent get2 = get1;
        // Changing only the sequence number breaks equality and restoring it brings equality back.
        // Changing the kind breaks it as well.
        get2.sequenceId = 2;
        QVERIFY(!(get1 == get2));
        get2.sequenceId = 1;
        QCOMPARE(get1, get2);
        get2.kind = ItemActionEvent::Kind::remove;
        QVERIFY(!(get1 == get2));
    }

    void questUpdate()
    {
        const QuestUpdate started {QStringLiteral("Lost Ring"), QuestUpdate::Kind::started};
        const QuestUpdate completed {QStringLiteral("Lost Ring"), QuestUpdate::Kind::completed};
        // The id joins the quest title and the kind name with a vertical bar.
        QCOMPARE(started.id(), QStringLiteral("Lost Ring|started"));
        QCOMPARE(completed.id(), QStringLiteral("Lost Ring|completed"));
        QVERIFY(!(started == completed));
        QCOMPARE(started, (QuestUpdate {QStringLiteral("Lost Ring"), QuestUpdate::Kind::started}));

        // QSet needs a hash for QuestUpdate. The repeated started entry collapses into one,
        // leaving two.
        const QSet<QuestUpdate> seen {started, completed, started};
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen.contains(QuestUpdate {QStringLiteral("Lost Ring"), QuestUpdate::Kind::completed}));
    }

    void deathNotice()
    {
        PlayerDeathEvent a;
        PlayerDeathEvent b;
        // Two default-constructed notices compare equal.
        QCOMPARE(a, b);
        a.respawnRoom = QStringLiteral("The Temple");
        QVERIFY(!(a == b));
        b.respawnRoom = QStringLiteral("The Temple");
        QCOMPARE(a, b);
        // A null room differs from a set room, so clearing it again breaks equality.
        b.respawnRoom = QString();
        QVERIFY(!(a == b));
    }
};

QTEST_GUILESS_MAIN(TestGameNotices)
#include "TestGameNotices.moc"
