#include "ConnectionFixtures.h"

#include <QFile>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The process's resident memory in bytes ("VmRSS"), or its peak ("VmHWM") since the
// last resetPeakMemory; -1 when it cannot be read.
qint64 processMemory(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace

// Messages wait in the inbox until a turn of the event loop handles them: one within the
// size limit is always taken, a burst is shown whole, and a server faster than the client
// can ever be is given up once what waits reaches the bound.
class TestConnectionInbox final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aMessageAtTheLimitIsTaken_data();
    void aMessageAtTheLimitIsTaken();
    void aBurstWithinTheBoundIsShown_data();
    void aBurstWithinTheBoundIsShown();
    void aFloodPastTheInboxBound();
    void aFloodOfTinyMessages_data();
    void aFloodOfTinyMessages();
};

void TestConnectionInbox::aMessageAtTheLimitIsTaken_data()
{
    QTest::addColumn<QChar>("character");
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<int>("fragmentBytes");
    constexpr qsizetype kLimit = MUDConnection::kMaxIncomingMessageBytes;
    const QChar ascii(u'x');
    QTest::addRow("one frame") << ascii << kLimit << 0;
    QTest::addRow("2 fragments") << ascii << kLimit << int(kLimit / 2);
    QTest::addRow("3 fragments") << ascii << kLimit << int(kLimit / 3 + 1);
    QTest::addRow("64 fragments") << ascii << kLimit << int(kLimit / 64);
    QTest::addRow("one byte short, 2 fragments") << ascii << kLimit - 1 << int(kLimit / 2);
    // Each fragment ends between characters: Qt's decoder refuses one that ends inside.
    QTest::addRow("2-byte characters, 3 fragments") << QChar(u'\u00e9') << kLimit / 2 << int(kLimit / 3 + 1);
    QTest::addRow("3-byte characters, 5 fragments") << QChar(u'\u20ac') << kLimit / 3 << int(3 * (kLimit / 15 + 1));
}

// A message within the limit is taken whole, however it is cut into frames, when it is
// the only one waiting: the inbox counts what it holds, not what putting it together
// allocated on the way.
void TestConnectionInbox::aMessageAtTheLimitIsTaken()
{
    QFETCH(QChar, character);
    QFETCH(qsizetype, characters);
    QFETCH(int, fragmentBytes);
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;
    const QString largest(characters, character);
    QVERIFY(largest.toUtf8().size() <= MUDConnection::kMaxIncomingMessageBytes);
    bool whole = false;
    s.connection->setOnRawHTML([&](const QString& raw) { whole = raw == largest; });

    s.connection->setInboxHeld(true);
    QVERIFY(s.server.sendText(largest, fragmentBytes));
    QTRY_COMPARE_WITH_TIMEOUT(s.connection->pendingMessages(), 1, 20'000);
    // Its text and no more than a few characters of room.
    const qint64 held = s.connection->pendingBytes() - MUDConnection::kInboxEntryBytes;
    QVERIFY2(held <= qint64(sizeof(QChar)) * (characters + MUDConnection::kInboxSpareCharacters),
             qPrintable(QString::number(held)));
    s.connection->setInboxHeld(false);
    QTRY_VERIFY(whole);
    QCOMPARE(s.connection->pendingBytes(), 0);
    QCOMPARE(s.state->status(), ConnectionStatus::connected);
    QCOMPARE(s.server.connectionCount(), 1);
    QCOMPARE(Session::connLines(log), QStringList());
}

void TestConnectionInbox::aBurstWithinTheBoundIsShown_data()
{
    QTest::addColumn<QChar>("letter");
    // How many rows arrive behind a turn that takes long, before the rest follow.
    QTest::addColumn<int>("behindASlowTurn");
    QTest::addRow("one-byte letters at once") << QChar(u'x') << 0;
    QTest::addRow("2-byte letters at once") << QChar(u'\u00e9') << 0;
    QTest::addRow("2-byte letters behind a slow turn") << QChar(u'\u00e9') << 100;
}

// Rows of the largest size the game log keeps, sent back to back: each counts what it
// holds, so the 17 MiB burst is shown whole on the same socket, even when most of it
// waits behind a slow turn.
void TestConnectionInbox::aBurstWithinTheBoundIsShown()
{
    QFETCH(QChar, letter);
    QFETCH(int, behindASlowTurn);
    constexpr int kRows = 140;
    constexpr qsizetype kCharacters = 65'000;
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;
    int rows = 0;
    qint64 largestInbox = 0;
    s.connection->setOnRawHTML([&](const QString& raw) {
        rows += raw.size() == kCharacters ? 1 : 0;
        largestInbox = std::max(largestInbox, s.connection->pendingBytes());
    });
    const QString row(kCharacters, letter);
    const auto send = [&](int count) { return s.server.sendTexts(QStringList(count, row)); };
    if (behindASlowTurn > 0) {
        s.connection->setInboxHeld(true);
        QVERIFY(send(behindASlowTurn));
        QTRY_VERIFY_WITH_TIMEOUT(s.connection->pendingMessages() == behindASlowTurn
                                     || s.state->status() != ConnectionStatus::connected,
                                 30'000);
        QCOMPARE(Session::connLines(log), QStringList());
        largestInbox = s.connection->pendingBytes();
        s.connection->setInboxHeld(false);
    }
    QVERIFY(send(kRows - behindASlowTurn));
    QTRY_VERIFY_WITH_TIMEOUT(rows == kRows || s.state->status() != ConnectionStatus::connected, 60'000);
    qInfo("%s: %d of %d rows shown; the inbox held %.1f MiB at most", QTest::currentDataTag(), rows, kRows,
          double(largestInbox) / (1024.0 * 1024.0));
    QCOMPARE(Session::connLines(log), QStringList());
    QCOMPARE(rows, kRows);
    QCOMPARE(s.state->status(), ConnectionStatus::connected);
    QCOMPARE(s.server.connectionCount(), 1);
}

// Messages arriving faster than they are handled: the inbox never holds more than its
// bound, what it holds is still handled in order, nothing later of that socket is, and
// the usual reconnection brings the next message.
void TestConnectionInbox::aFloodPastTheInboxBound()
{
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;

    // Each message is 2 MiB as the inbox counts it; while handling is held, eight fit.
    constexpr int kMessages = 14;
    const qsizetype characters = 1024 * 1024;
    qint64 largestInbox = 0;
    s.connection->setOnRawHTML([&](const QString& raw) {
        s.shown << raw.left(3);
        largestInbox = std::max(largestInbox, s.connection->pendingBytes());
    });
    s.connection->setInboxHeld(true);
    for (int i = 1; i <= kMessages; ++i) {
        const QString label = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(s.server.sendText(label + QString(characters - label.size(), QLatin1Char('y'))));
    }
    QTRY_VERIFY_WITH_TIMEOUT(s.state->status() != ConnectionStatus::connected, 60'000);
    largestInbox = std::max(largestInbox, s.connection->pendingBytes());
    s.connection->setInboxHeld(false);
    QTRY_COMPARE(s.state->status(), ConnectionStatus::reconnecting);
    QCOMPARE(Session::connLines(log),
             QStringList {QStringLiteral("[Conn] connection lost: ") + MUDConnection::overloadedText()});
    QTRY_COMPARE(s.connection->pendingMessages(), 0);
    QVERIFY2(largestInbox <= MUDConnection::kMaxInboxBytes, qPrintable(QString::number(largestInbox)));
    QVERIFY(largestInbox > MUDConnection::kMaxInboxBytes / 2);
    QCOMPARE(s.connection->pendingBytes(), 0);

    // A run from the first message on, in order, that stops before the last.
    QStringList expected {QStringLiteral("welcome")};
    for (int i = 1; i < s.shown.size(); ++i)
        expected << QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
    QCOMPARE(s.shown, expected);
    QVERIFY(s.shown.size() > 2 && s.shown.size() <= kMessages);

    s.shown.clear();
    s.scheduler.advance(MUDConnection::reconnectDelay(0, 0.0));
    QTRY_COMPARE(s.state->status(), ConnectionStatus::connected);
    QVERIFY(s.server.sendText(QStringLiteral("You are in a quiet room.")));
    QTRY_COMPARE(s.shown, (QStringList {QStringLiteral("wel"), QStringLiteral("You")}));
    QCOMPARE(Session::connLines(log).size(), 1);
}

void TestConnectionInbox::aFloodOfTinyMessages_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addRow("empty frames") << QByteArray();
    QTest::addRow("one-character frames") << QByteArray("x");
}

// Messages that hold next to nothing still cost their place in the inbox: a flood of them
// ends at the same bound as one of large messages, the memory the process takes for it
// stays near that bound (measured, wherever it piles up: the inbox, the socket, Qt's
// frame reader), and it goes back once what waited is handled.
void TestConnectionInbox::aFloodOfTinyMessages()
{
    QFETCH(QByteArray, payload);
    // The flood that grew the client by 1.6 GiB, had its inbox counted characters only.
    constexpr qint64 kFloodBytes = 64 * 1024 * 1024;
    Flooder server(wswire::encodeFrame(wswire::Text, payload), Flooder::Start::onRequest, kFloodBytes);
    QVERIFY(server.listen());
    FloodedClient client(server.port());
    auto& [settings, scheduler, state, connection, game] = client;
    connection.connect();
    QTRY_COMPARE(game.seen, QStringList {QStringLiteral("welcome")});

    // Nothing is handled meanwhile, as behind a turn far slower than the flood.
    connection.setInboxHeld(true);
    game.keepsAll = false;
    LogCapture log;
    // Free memory the process kept from earlier would hide growth.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    QVERIFY2(resetPeakMemory(), "the peak of resident memory cannot be reset");
    const qint64 before = processMemory("VmRSS");
    QVERIFY(before > 0);
    server.startFlood();
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), ConnectionStatus::reconnecting, 60'000);
    const qint64 grown = processMemory("VmHWM") - before;
    const qint64 waiting = connection.pendingMessages();
    qInfo("%s: %lld messages waited; resident memory grew by %.1f MiB at most (bound %lld MiB)",
          QTest::currentDataTag(), static_cast<long long>(waiting), double(grown) / (1024.0 * 1024.0),
          static_cast<long long>(MUDConnection::kMaxInboxBytes / (1024 * 1024)));
    QCOMPARE(Session::connLines(log),
             QStringList {QStringLiteral("[Conn] connection lost: ") + MUDConnection::overloadedText()});
    QVERIFY(connection.pendingBytes() <= MUDConnection::kMaxInboxBytes);
    QVERIFY(waiting >= MUDConnection::kMaxInboxBytes / (2 * MUDConnection::kInboxEntryBytes));
    QVERIFY2(grown <= 2 * MUDConnection::kMaxInboxBytes, qPrintable(QString::number(grown)));
    QTRY_VERIFY(server.cutOff());

    // Handled in order, then the memory goes back.
    connection.setInboxHeld(false);
    QTRY_COMPARE_WITH_TIMEOUT(connection.pendingMessages(), 0, 60'000);
    QCOMPARE(game.count, 1 + waiting);
    QCOMPARE(game.last, QString::fromUtf8(payload));
    const qint64 kept = processMemory("VmRSS") - before;
    qInfo("%s: %.1f MiB kept once handled", QTest::currentDataTag(), double(kept) / (1024.0 * 1024.0));
    QVERIFY2(kept <= MUDConnection::kMaxInboxBytes / 4, qPrintable(QString::number(kept)));

    scheduler.advance(MUDConnection::reconnectDelay(0, 0.0));
    QTRY_COMPARE(state.status(), ConnectionStatus::connected);
    QCOMPARE(server.accepted(), 2);
    QCOMPARE(Session::connLines(log).size(), 1);
}

QTEST_GUILESS_MAIN(TestConnectionInbox)
#include "TestConnectionInbox.moc"
