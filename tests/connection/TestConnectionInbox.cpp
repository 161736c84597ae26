#include "ConnectionFixtures.h"

#include <QFile>
#include <QWebSocketProtocol>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Under a sanitizer the process's memory holds its quarantine of freed blocks and its
// shadow memory too, so the bounds on resident memory are checked in plain builds only.
#if defined(LARKSPIRE_SANITIZED)
constexpr bool kMemoryIsMeasured = false;
#else
constexpr bool kMemoryIsMeasured = true;
#endif

// The long flood of 4 MiB messages is there to show that memory stays bounded however long
// it lasts; where memory is not measured, a flood ten times the inbox shows the rest (order,
// pace, the player answered) in a sixth of the time a sanitizer takes for the whole one.
#if defined(LARKSPIRE_SANITIZED)
constexpr qint64 kLongFloodMessages = 40;
#else
constexpr qint64 kLongFloodMessages = 250;
#endif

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

// Bytes the allocator has handed out and not had back, over all its arenas. Unlike resident
// memory, it leaves out what the allocator keeps for reuse, which its settings and the
// threads' timing decide; -1 where the allocator cannot say.
qint64 heapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

bool resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace

using namespace std::chrono_literals;

// Messages wait in the inbox until a turn of the event loop handles them: one within the
// size limit is always taken, a burst is shown whole however busy the window is, and a
// server faster than the client is held to the client's pace: while the inbox is at its
// bound the socket is not read, and TCP slows the server down.
class TestConnectionInbox final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aMessageAtTheLimitIsTaken_data();
    void aMessageAtTheLimitIsTaken();
    void aBurstIsShownWhole_data();
    void aBurstIsShownWhole();
    void aFloodIsTakenAtTheClientsPace_data();
    void aFloodIsTakenAtTheClientsPace();
    void aPongBehindAFloodIsNoLostLink();
    void aWaitingReaderLetsGo_data();
    void aWaitingReaderLetsGo();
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

namespace {

// The label a numbered row starts with.
QString rowLabel(int row)
{
    return QStringLiteral("%1:").arg(row, 4, 10, QLatin1Char('0'));
}

QString numberedRow(int row, qsizetype characters, QChar letter)
{
    QString text(characters, letter);
    const QString label = rowLabel(row);
    text.replace(0, label.size(), label);
    return text;
}

} // namespace

void TestConnectionInbox::aBurstIsShownWhole_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<int>("rows");
    QTest::addColumn<qsizetype>("characters");
    // How many rows arrive while the window is too busy to handle any; the rest follow
    // once it handles them again.
    QTest::addColumn<int>("whileBusy");
    constexpr qsizetype kLogRow = 65'000;
    constexpr qsizetype kLargest = MUDConnection::kMaxIncomingMessageBytes;
    const QChar ascii(u'x');
    const QChar twoBytes(u'\u00e9');
    const QChar threeBytes(u'\u20ac');
    QTest::addRow("one-byte letters at once") << ascii << 140 << kLogRow << 0;
    QTest::addRow("2-byte letters at once") << twoBytes << 140 << kLogRow << 0;
    QTest::addRow("2-byte letters behind a slow turn") << twoBytes << 140 << kLogRow << 100;
    // 18 MiB as the inbox counts them: the last rows wait in the socket.
    QTest::addRow("2-byte letters while the window is busy") << twoBytes << 140 << kLogRow << 140;
    QTest::addRow("3-byte letters while the window is busy") << threeBytes << 140 << kLogRow << 140;
    // Each is 8 MiB as text: two waiting pass the bound.
    QTest::addRow("five 4 MiB messages back to back") << ascii << 5 << kLargest << 0;
    QTest::addRow("five 4 MiB messages while the window is busy") << ascii << 5 << kLargest << 5;
    QTest::addRow("14 rows of a million letters while the window is busy") << ascii << 14 << qsizetype(1 << 20) << 14;
}

// Rows sent back to back, up to the largest message the socket takes: each is shown whole
// and in order, on the same socket, however many arrive while the window handles none.
// The inbox never holds more than its bound: what does not fit waits in the socket.
void TestConnectionInbox::aBurstIsShownWhole()
{
    QFETCH(QChar, letter);
    QFETCH(int, rows);
    QFETCH(qsizetype, characters);
    QFETCH(int, whileBusy);
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;
    int shown = 0;
    int broken = 0;
    qint64 largestInbox = 0;
    s.connection->setOnRawHTML([&](const QString& raw) {
        const bool whole = raw.size() == characters && raw.startsWith(rowLabel(shown)) && raw.back() == letter;
        (whole ? shown : broken) += 1;
        largestInbox = std::max(largestInbox, s.connection->pendingBytes());
    });
    const auto send = [&](int from, int to) {
        QStringList texts;
        for (int row = from; row < to; ++row)
            texts << numberedRow(row, characters, letter);
        return s.server.sendTexts(texts);
    };
    if (whileBusy > 0) {
        s.connection->setInboxHeld(true);
        QVERIFY(send(0, whileBusy));
        // All of them in the inbox, or the rest left in the socket.
        QTRY_VERIFY_WITH_TIMEOUT(s.connection->pendingMessages() == whileBusy || s.connection->isReadingPaused()
                                     || s.state->status() != ConnectionStatus::connected,
                                 30'000);
        largestInbox = s.connection->pendingBytes();
        QCOMPARE(Session::connLines(log), QStringList());
        QCOMPARE(s.state->status(), ConnectionStatus::connected);
        s.connection->setInboxHeld(false);
    }
    QVERIFY(send(whileBusy, rows));
    QTRY_VERIFY_WITH_TIMEOUT(shown + broken == rows || s.state->status() != ConnectionStatus::connected, 60'000);
    qInfo("%s: %d of %d rows shown whole; the inbox held %.1f MiB at most", QTest::currentDataTag(), shown, rows,
          double(largestInbox) / (1024.0 * 1024.0));
    QCOMPARE(Session::connLines(log), QStringList());
    QCOMPARE(broken, 0);
    QCOMPARE(shown, rows);
    QVERIFY2(largestInbox <= MUDConnection::kMaxInboxBytes, qPrintable(QString::number(largestInbox)));
    QCOMPARE(s.state->status(), ConnectionStatus::connected);
    QCOMPARE(s.server.connectionCount(), 1);
}

void TestConnectionInbox::aFloodIsTakenAtTheClientsPace_data()
{
    QTest::addColumn<qsizetype>("payloadBytes");
    QTest::addColumn<qint64>("messages");
    constexpr qsizetype kLargest = MUDConnection::kMaxIncomingMessageBytes;
    // A flood of these grew the client by 1.6 GiB, had its inbox counted characters only.
    QTest::addRow("empty frames") << qsizetype(0) << qint64(1'000'000);
    QTest::addRow("one-character frames") << qsizetype(1) << qint64(1'000'000);
    // More than the inbox, the socket and the system's buffers between hold.
    QTest::addRow("4 MiB messages") << kLargest << qint64(16);
    QTest::addRow("%lld × 4 MiB messages", static_cast<long long>(kLongFloodMessages)) << kLargest << kLongFloodMessages;
}

// A server that sends as fast as it can. Held first, as behind a turn far slower than the
// flood, the inbox fills to its bound and no further: the rest waits in the socket, and the
// server with it. Then every message is handled, in order, on the same socket; the player's
// input is answered while the flood still arrives; the memory the process takes for it
// (measured, wherever it piles up: the inbox, the socket, Qt's frame reader, the server's
// own socket) stays within twice the bound, and that of small messages goes back once the
// flood is over.
void TestConnectionInbox::aFloodIsTakenAtTheClientsPace()
{
    QFETCH(qsizetype, payloadBytes);
    QFETCH(qint64, messages);
    const FloodText flood {payloadBytes, messages};
    Flooder server(flood);
    QVERIFY(server.listen());
    FloodedClient client(server.port());
    auto& [settings, scheduler, state, connection, game] = client;
    connection.connect();
    QTRY_COMPARE(game.seen, QStringList {QStringLiteral("welcome")});

    game.keepsAll = false;
    qint64 handled = 0;
    qint64 outOfOrder = 0;
    // The player presses a key at each tenth of the flood; the window answers it in its
    // next turn, while the flood still arrives.
    QObject window;
    int pressed = 0;
    int answeredWhileArriving = 0;
    constexpr int kPresses = 9;
    game.onMessage = [&](const QString& text) {
        outOfOrder += flood.isMessage(handled, text) ? 0 : 1;
        ++handled;
        if (pressed < kPresses && handled % (messages / (kPresses + 1)) == 0) {
            ++pressed;
            QTimer::singleShot(0, &window, [&] { answeredWhileArriving += handled < messages ? 1 : 0; });
        }
    };
    connection.setInboxHeld(true);
    LogCapture log;
    // Free memory the process kept from earlier would hide growth.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    QVERIFY2(resetPeakMemory(), "the peak of resident memory cannot be reset");
    const qint64 before = processMemory("VmRSS");
    const qint64 heapBefore = heapInUse();
    QVERIFY(before > 0);
    server.startFlood();
    QTRY_VERIFY_WITH_TIMEOUT(connection.isReadingPaused() || state.status() != ConnectionStatus::connected, 60'000);
    const qint64 waiting = connection.pendingMessages();
    QVERIFY(connection.pendingBytes() <= MUDConnection::kMaxInboxBytes);
    QCOMPARE(state.status(), ConnectionStatus::connected);
    if (payloadBytes == MUDConnection::kMaxIncomingMessageBytes)
        QVERIFY2(!server.finished(), "the flood was not held back");

    connection.setInboxHeld(false);
    QTRY_VERIFY_WITH_TIMEOUT(handled == messages || state.status() != ConnectionStatus::connected, 300'000);
    const qint64 grown = processMemory("VmHWM") - before;
    qInfo("%s: %lld messages waited at the bound; resident memory grew by %.1f MiB at most (bound %lld MiB)",
          QTest::currentDataTag(), static_cast<long long>(waiting), double(grown) / (1024.0 * 1024.0),
          static_cast<long long>(MUDConnection::kMaxInboxBytes / (1024 * 1024)));
    QCOMPARE(Session::connLines(log), QStringList());
    QCOMPARE(handled, messages);
    QCOMPARE(outOfOrder, 0);
    QCOMPARE(state.status(), ConnectionStatus::connected);
    QCOMPARE(server.accepted(), 1);
    QVERIFY(server.finished() && !server.cutOff());
    QCOMPARE(pressed, kPresses);
    QCOMPARE(answeredWhileArriving, kPresses);
    if (!kMemoryIsMeasured)
        return;
    QVERIFY2(grown <= 2 * MUDConnection::kMaxInboxBytes, qPrintable(QString::number(grown)));

    // Nothing of a flood of small messages is kept once it is handled: every block goes back
    // to the allocator, freed by whichever thread lets go of it last. Whether the allocator
    // then gives the pages back to the system is its own affair (its settings, its arenas,
    // the load), so what the client holds is read from the allocator, not from the pages.
    // A large message's buffers the socket may keep for the next.
    if (payloadBytes < FloodText::kNumberDigits && heapBefore >= 0) {
        qint64 kept = 0;
        QTRY_VERIFY2_WITH_TIMEOUT((kept = heapInUse() - heapBefore) <= MUDConnection::kMaxInboxBytes / 4,
                                  qPrintable(QString::number(kept)), 30'000);
        qInfo("%s: %.2f MiB still held once handled (resident memory %.1f MiB above the start)",
              QTest::currentDataTag(), double(kept) / (1024.0 * 1024.0),
              double(processMemory("VmRSS") - before) / (1024.0 * 1024.0));
    }
}

// The background check's ping while a flood waits in the socket: the ping and a typed line
// go out though nothing is read, and as long as messages keep being handled the pong that
// waits behind them unread is no lost link. Once they stop, the link is lost as before.
void TestConnectionInbox::aPongBehindAFloodIsNoLostLink()
{
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;
    constexpr int kRows = 14;
    constexpr qsizetype kCharacters = 1 << 20;
    int shown = 0;
    s.connection->setOnRawHTML([&](const QString& raw) { shown += raw.startsWith(rowLabel(shown)) ? 1 : 0; });
    s.connection->setInboxHeld(true);
    QStringList texts;
    for (int row = 0; row < kRows; ++row)
        texts << numberedRow(row, kCharacters, QLatin1Char('y'));
    QVERIFY(s.server.sendTexts(texts));
    QTRY_VERIFY_WITH_TIMEOUT(s.connection->isReadingPaused(), 30'000);
    // The pong will never come.
    s.server.setSilent(true);

    s.connection->checkConnection();
    s.connection->send(QStringLiteral("look"));
    QTRY_COMPARE(s.server.pingCount(), 1);
    QTRY_VERIFY(s.server.receivedTexts().contains(QStringLiteral("look")));
    s.scheduler.advance(MUDConnection::kPongTimeout - 1ms);
    QCOMPARE(s.state->status(), ConnectionStatus::connected);

    s.connection->setInboxHeld(false);
    QTRY_COMPARE_WITH_TIMEOUT(shown, kRows, 30'000);
    s.scheduler.advance(2ms);
    QCOMPARE(s.state->status(), ConnectionStatus::connected);
    QCOMPARE(Session::connLines(log), QStringList());

    s.scheduler.advance(MUDConnection::kPongTimeout);
    QCOMPARE(s.state->status(), ConnectionStatus::reconnecting);
    QCOMPARE(Session::connLines(log),
             QStringList {QStringLiteral("[Conn] connection lost: ") + MUDConnection::backgroundLossText()});
}

void TestConnectionInbox::aWaitingReaderLetsGo_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("the player signs out") << "disconnect";
    QTest::addRow("a new socket") << "connect";
    QTest::addRow("the connection goes") << "destroy";
}

// Whatever ends a socket while its reader waits for room lets the reader go at once:
// nothing of the socket is handled afterwards, and nothing hangs.
void TestConnectionInbox::aWaitingReaderLetsGo()
{
    QFETCH(QString, how);
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    constexpr qsizetype kCharacters = 1 << 20;
    s.connection->setInboxHeld(true);
    QVERIFY(s.server.sendTexts(QStringList(14, QString(kCharacters, QLatin1Char('z')))));
    QTRY_VERIFY_WITH_TIMEOUT(s.connection->isReadingPaused(), 30'000);

    if (how == QLatin1String("disconnect")) {
        s.connection->disconnect(true);
        QCOMPARE(s.state->status(), ConnectionStatus::disconnected);
        QCOMPARE(s.connection->pendingMessages(), 0);
        QTRY_COMPARE(s.server.lastCloseCode(), std::optional<quint16>(QWebSocketProtocol::CloseCodeGoingAway));
    } else if (how == QLatin1String("connect")) {
        s.server.greetWith({ScriptedMessage::text(QStringLiteral("welcome back"))});
        s.connection->connect();
        s.connection->setInboxHeld(false);
        QTRY_COMPARE(s.shown, (QStringList {QStringLiteral("welcome"), QStringLiteral("welcome back")}));
    } else {
        s.connection.reset();
    }
    QTRY_COMPARE(s.server.openConnectionCount(), how == QLatin1String("connect") ? 1 : 0);
    QCOMPARE(s.shown, QStringList {QStringLiteral("welcome")} + (how == QLatin1String("connect")
                                                                     ? QStringList {QStringLiteral("welcome back")}
                                                                     : QStringList {}));
}

QTEST_GUILESS_MAIN(TestConnectionInbox)
#include "TestConnectionInbox.moc"
