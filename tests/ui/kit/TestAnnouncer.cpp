#include "core/FakeClock.h"
#include "support/AccessibilityBridge.h"
#include "support/SkipOrFail.h"
#include "support/ShownWindow.h"
#include "ui/kit/AccessibleChangeFilter.h"
#include "ui/kit/Announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

// The announcer gathers what it is given for a moment and says it as few utterances,
// each a notification shown inside a status bar (what screen readers speak wherever
// the focus is). Time passes on the fake scheduler. It runs where the client's bridge to
// the desktop's accessibility bus is on (a private X server and session bus), as it is
// while a screen reader listens; the bridge's events are kept by the test.
namespace {

struct Shown {
    QAccessible::Role role;
    QString name;
    QAccessible::Role parentRole;
};

QList<Shown>& shown()
{
    static QList<Shown> s_shown;
    return s_shown;
}

// Every kind of event the bridge was handed, in order.
QList<QAccessible::Event>& kinds()
{
    static QList<QAccessible::Event> s_kinds;
    return s_kinds;
}

void record(QAccessibleEvent* event)
{
    kinds().append(event->type());
    if (event->type() != QAccessible::ObjectShow)
        return;
    QAccessibleInterface* node = event->accessibleInterface();
    if (!node)
        return;
    QAccessibleInterface* parent = node->parent();
    shown().append({node->role(), node->text(QAccessible::Name), parent ? parent->role() : QAccessible::NoRole});
}

// One piece given to the announcer: its text, its key, and how long after the one
// before it comes.
struct Given {
    QString text;
    QString key;
    int afterMs = 0;
    Announcer::Order order = Announcer::Order::inTurn;
};

} // namespace
Q_DECLARE_METATYPE(QList<Given>)

class TestAnnouncer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (const std::optional<const char*> missing = accessibilitybridge::start(record))
            LARKSPIRE_SKIP_OR_FAIL(*missing);
    }
    void init()
    {
        shown().clear();
        kinds().clear();
    }
    void cleanupTestCase()
    {
        accessibilitybridge::stop();
    }

    void piecesBecomeUtterances_data();
    void piecesBecomeUtterances();
    void longBurstsSplitBetweenPieces();
    void aFloodKeepsItsNewestPieces();
    void oldUtterancesGo();
    void newsWaitsForTheScreenToSettle_data();
    void newsWaitsForTheScreenToSettle();
};

void TestAnnouncer::piecesBecomeUtterances_data()
{
    QTest::addColumn<QList<Given>>("given");
    QTest::addColumn<QStringList>("said");

    const QString room = QStringLiteral("room");
    QTest::newRow("one gathering") << QList<Given> {{QStringLiteral("look")}, {QStringLiteral("A bare room.")},
                                                    {QStringLiteral("You say, 'hi'")}}
                                   << QStringList {QStringLiteral("look. A bare room. You say, 'hi'")};
    QTest::newRow("a later piece is a later utterance")
        << QList<Given> {{QStringLiteral("One")}, {QStringLiteral("Two"), {}, 250}}
        << QStringList {QStringLiteral("One."), QStringLiteral("Two.")};
    QTest::newRow("the gathering does not wait for quiet")
        << QList<Given> {{QStringLiteral("One")}, {QStringLiteral("Two"), {}, 150}, {QStringLiteral("Three"), {}, 150}}
        << QStringList {QStringLiteral("One. Two."), QStringLiteral("Three.")};
    QTest::newRow("a keyed piece replaces its pending one and goes last")
        << QList<Given> {{QStringLiteral("Lane"), room}, {QStringLiteral("north")}, {QStringLiteral("Gate"), room}}
        << QStringList {QStringLiteral("north. Gate.")};
    QTest::newRow("an empty keyed piece takes the pending one back")
        << QList<Given> {{QStringLiteral("Lane"), room}, {QStringLiteral("north")}, {QString(), room}}
        << QStringList {QStringLiteral("north.")};
    QTest::newRow("blank pieces say nothing")
        << QList<Given> {{QStringLiteral("  \n ")}, {QString()}} << QStringList {};
    const QString connection = QStringLiteral("connection");
    const Announcer::Order first = Announcer::Order::first;
    QTest::newRow("a piece told first goes ahead of what waits")
        << QList<Given> {{QStringLiteral("Temple"), room}, {QStringLiteral("A priest stands by the door")},
                         {QStringLiteral("Back online"), connection, 0, first}, {QStringLiteral("Your block list")}}
        << QStringList {QStringLiteral("Back online. Temple. A priest stands by the door. Your block list.")};
    QTest::newRow("pieces told first keep their order, and a key still replaces")
        << QList<Given> {{QStringLiteral("Temple"), room}, {QStringLiteral("Reconnecting…"), connection, 0, first},
                         {QStringLiteral("Checked"), {}, 0, first}, {QStringLiteral("Back online"), connection, 0, first}}
        << QStringList {QStringLiteral("Checked. Back online. Temple.")};
    QTest::newRow("spaces and line breaks fold")
        << QList<Given> {{QStringLiteral("  Two\nlines  ")}} << QStringList {QStringLiteral("Two lines.")};
}

void TestAnnouncer::piecesBecomeUtterances()
{
    QFETCH(QList<Given>, given);
    QFETCH(QStringList, said);
    FakeScheduler scheduler;
    Announcer announcer(scheduler);
    for (const Given& piece : given) {
        scheduler.advance(std::chrono::milliseconds(piece.afterMs));
        announcer.announce(piece.text, piece.key, piece.order);
    }
    scheduler.advance(std::chrono::seconds(2));
    QCOMPARE(announcer.utterances(), said);
    // Each utterance was shown once, as a notification inside the status bar.
    QCOMPARE(shown().size(), said.size());
    for (qsizetype i = 0; i < said.size(); ++i) {
        QCOMPARE(shown().at(i).role, QAccessible::Notification);
        QCOMPARE(shown().at(i).name, said.at(i));
        QCOMPARE(shown().at(i).parentRole, QAccessible::StatusBar);
    }
}

void TestAnnouncer::longBurstsSplitBetweenPieces()
{
    FakeScheduler scheduler;
    Announcer announcer(scheduler);
    QStringList lines;
    for (int n = 0; n < 60; ++n) {
        lines << QStringLiteral("Line %1 of the long list, which goes on for a while.").arg(n);
        announcer.announce(lines.constLast());
    }
    // One piece longer than an utterance is cut to one.
    announcer.announce(QString(Announcer::kMaxUtteranceChars + 50, QLatin1Char('x')));
    scheduler.advance(Announcer::kGatherDelay);
    const QStringList said = announcer.utterances();
    QVERIFY2(said.size() >= 3 && said.size() <= 5, qPrintable(QString::number(said.size())));
    for (const QString& utterance : said)
        QVERIFY(utterance.size() <= Announcer::kMaxUtteranceChars);
    QCOMPARE(said.constLast(), QString(Announcer::kMaxUtteranceChars, QLatin1Char('x')));
    QCOMPARE(said.mid(0, said.size() - 1).join(QLatin1Char(' ')), lines.join(QLatin1Char(' ')));
}

void TestAnnouncer::aFloodKeepsItsNewestPieces()
{
    FakeScheduler scheduler;
    Announcer announcer(scheduler);
    const QString line(999, QLatin1Char('y'));
    const int lines = 2 * Announcer::kMaxPendingChars / 1000;
    for (int n = 0; n < lines; ++n)
        announcer.announce(line + QString::number(n % 10));
    announcer.announce(QStringLiteral("The last word"));
    scheduler.advance(Announcer::kGatherDelay);
    qsizetype total = 0;
    for (const QString& utterance : announcer.utterances())
        total += utterance.size();
    QVERIFY(total <= Announcer::kMaxPendingChars + announcer.utterances().size());
    QVERIFY(announcer.utterances().constLast().endsWith(QStringLiteral("The last word.")));
}

void TestAnnouncer::oldUtterancesGo()
{
    FakeScheduler scheduler;
    Announcer announcer(scheduler);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&announcer);
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->childCount(), 0);
    for (int n = 0; n < Announcer::kKeptUtterances + 3; ++n) {
        announcer.announce(QStringLiteral("News %1").arg(n));
        scheduler.advance(Announcer::kGatherDelay);
    }
    QCOMPARE(bar->childCount(), Announcer::kKeptUtterances);
    QCOMPARE(bar->child(0)->text(QAccessible::Name), QStringLiteral("News 3."));
    QCOMPARE(bar->child(Announcer::kKeptUtterances - 1)->text(QAccessible::Name),
             QStringLiteral("News %1.").arg(Announcer::kKeptUtterances + 2));
    for (int i = 0; i < bar->childCount(); ++i) {
        QCOMPARE(bar->indexOfChild(bar->child(i)), i);
        QCOMPARE(bar->child(i)->parent(), bar);
    }
    QVERIFY(!bar->child(Announcer::kKeptUtterances));
}

void TestAnnouncer::newsWaitsForTheScreenToSettle_data()
{
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<int>("saidAtMs");
    // A screen that keeps changing (the room's controls, its map) while the news is due:
    // the news waits until the other events have stopped for a while, so that a screen
    // reader has worked through them and takes the news on its own.
    QTest::addRow("a quiet screen: after the gathering") << 0 << int(Announcer::kGatherDelay.count());
    QTest::addRow("a short burst: once it has settled") << 400 << int(350 + Announcer::kQuietBefore.count());
    QTest::addRow("a screen that never settles: at the latest")
        << 5000 << int((Announcer::kGatherDelay + Announcer::kMostHeld).count());
}

void TestAnnouncer::newsWaitsForTheScreenToSettle()
{
    QFETCH(int, busyMs);
    QFETCH(int, saidAtMs);
    constexpr int kStepMs = 50;
    FakeScheduler scheduler;
    AccessibleChangeFilter::install(record, scheduler);
    const auto unfiltered = qScopeGuard([] {
        AccessibleChangeFilter::uninstall();
        QAccessible::installUpdateHandler(record);
    });
    QPushButton busy(QStringLiteral("Exit"));
    busy.show();
    Announcer announcer(scheduler);
    announcer.announce(QStringLiteral("Oskvale Market. Exits: east, west."));
    int said = -1;
    for (int at = 0; at <= 6000 && said < 0; at += 10) {
        if (at < busyMs && at % kStepMs == 0)
            busy.setAccessibleName(QStringLiteral("Go east %1").arg(at));
        if (announcer.utteranceCount() > 0)
            said = at;
        scheduler.advance(std::chrono::milliseconds(10));
    }
    // The last change comes at the last step before busyMs.
    QVERIFY2(said >= saidAtMs && said <= saidAtMs + kStepMs, qPrintable(QString::number(said)));
    scheduler.advance(std::chrono::milliseconds(0));
    QCOMPARE(shown().constLast().role, QAccessible::Notification);
    // Once the screen settles, the notification is the last thing the bridge was told.
    if (busyMs < saidAtMs)
        QCOMPARE(kinds().constLast(), QAccessible::ObjectShow);
}

LARKSPIRE_BRIDGED_TEST_MAIN(TestAnnouncer)
#include "TestAnnouncer.moc"
