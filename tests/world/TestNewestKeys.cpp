/*
 * Checks NewestKeys, a bounded key set ordered by last touch: touch makes a key the newest and
 * returns the keys pushed out once the capacity passed to the constructor is exceeded.
 */
#include "world/NewestKeys.h"

#include <QTest>

class TestNewestKeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theStalestFallOut()
    {
        NewestKeys keys(3);
        QCOMPARE(keys.touch("a"), QStringList {});
        QCOMPARE(keys.touch("b"), QStringList {});
        QCOMPARE(keys.touch("c"), QStringList {});
        QCOMPARE(keys.touch("a"), QStringList {}); // rewritten: newest again
        // The order is now b, c, a, with b the stalest, so adding d pushes b out.
        QCOMPARE(keys.touch("d"), QStringList {"b"});
        QCOMPARE(keys.touch("e"), QStringList {"c"});
        QCOMPARE(keys.touch("f"), QStringList {"a"});
        QCOMPARE(keys.size(), 3);
    }

    // One key written over and over never pushes the others out.
    void rewritesKeepTheOthers()
    {
        NewestKeys keys(2);
        keys.touch("a");
        keys.touch("b");
        for (int i = 0; i < 100000; ++i)
            QVERIFY(keys.touch("b").isEmpty());
        QCOMPARE(keys.touch("c"), QStringList {"a"});
        QCOMPARE(keys.touch("d"), QStringList {"b"});
        keys.clear();
        QCOMPARE(keys.size(), 0);
        QCOMPARE(keys.touch("x"), QStringList {});
    }
};

QTEST_GUILESS_MAIN(TestNewestKeys)
#include "TestNewestKeys.moc"
