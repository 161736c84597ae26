/*
 * Tests for UpdateBatch, which holds back work requested while a Scope is open and runs it when
 * the outermost Scope ends. Each request is filed under an owner object and an integer key. A
 * later request with the same owner and key replaces the earlier work but keeps the place the
 * first request took in the order. With no scope open, work runs at once. Work whose owner has
 * been destroyed is dropped, even if a new object takes the same address. Work requested during
 * the flush still runs in that same flush.
 */
#include "core/UpdateBatch.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include <memory>

// Work asked for while a batch is open runs once, when the outermost batch closes.
class TestUpdateBatch final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutABatchWorkRunsAtOnce()
    {
        QObject owner;
        QStringList done;
        // With no Scope open, the lambda runs inside request itself.
        UpdateBatch::request(&owner, 0, [&] { done << "now"; });
        QCOMPARE(done, QStringList {"now"});
        QVERIFY(!UpdateBatch::isOpen());
    }

    void aBurstRunsEachWorkOnceInTheOrderFirstAsked()
    {
        QObject log;
        QObject scene;
        QStringList done;
        {
            const UpdateBatch::Scope outer;
            for (int i = 0; i < 100; ++i) {
                // Each pass replaces the work filed under (log, 0), so only the last capture, with
                // i = 99, runs.
                UpdateBatch::request(&log, 0, [&done, i] { done << QStringLiteral("log %1").arg(i); });
                UpdateBatch::request(&scene, 0, [&done] { done << "scene"; });
                // Key 1 is a separate slot for the same owner, so both scene entries run, in the
                // order they were first asked for.
                UpdateBatch::request(&scene, 1, [&done] { done << "scene roster"; });
                {
                    const UpdateBatch::Scope inner; // joins the outer batch
                }
            }
            QVERIFY(done.isEmpty());
            QVERIFY(UpdateBatch::isOpen());
        }
        // The latest work of each owner and key, once.
        QCOMPARE(done, (QStringList {"log 99", "scene", "scene roster"}));
        QVERIFY(!UpdateBatch::isOpen());
    }

    void goneOwnersWorkNeverRuns()
    {
        QStringList done;
        auto owner = std::make_unique<QObject>();
        QObject other;
        {
            const UpdateBatch::Scope batch;
            UpdateBatch::request(owner.get(), 0, [&done] { done << "gone"; });
            owner.reset();
            // Another object may take the same address; it is no match for the old one.
            auto successor = std::make_unique<QObject>();
            UpdateBatch::request(successor.get(), 0, [&done] { done << "successor"; });
            UpdateBatch::request(&other, 0, [&done] { done << "other"; });
            // The successor is destroyed as well, so only the work for other survives.
            successor.reset();
        }
        QCOMPARE(done, QStringList {"other"});
    }

    void workAskingForMoreGetsItAtOnce()
    {
        QObject owner;
        QStringList done;
        {
            const UpdateBatch::Scope batch;
            UpdateBatch::request(&owner, 0, [&] {
                done << "first";
                // The batch is flushing when this request arrives, yet the work still runs before
                // the scope's destructor returns.
                UpdateBatch::request(&owner, 0, [&done] { done << "again"; });
            });
        }
        QCOMPARE(done, (QStringList {"first", "again"}));
    }
};

QTEST_MAIN(TestUpdateBatch)
#include "TestUpdateBatch.moc"
