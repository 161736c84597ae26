/*
 * Checks the scripted WebSocket server, the far end of the connection tests, by driving it with
 * Qt's own QWebSocket client. The frame codec is tested directly first: frames are encoded,
 * decoded from buffers that hold too little or more than one frame, and refused when malformed.
 * The remaining tests start a ScriptedServer and give it greetings, turns, answers, a catch-all,
 * or a script file read by serverscript::apply. They then open real clients and compare what each
 * side received. Replies arrive through the event loop, so every check that depends on the network
 * waits with QTRY_COMPARE or a signal spy.
 */
#include "support/ScriptedServer.h"
#include "support/ServerScript.h"
#include "support/WebSocketWire.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

// The scripted server is the other end of every connection test, so it is checked
// here against Qt's own WebSocket client.
class TestScriptedServer final : public QObject {
    Q_OBJECT
private:
    // Opens a client on the server and waits for the handshake.
    static bool openClient(QWebSocket& client, const ScriptedServer& server)
    {
        // The spy has to exist before open() is called, or a quick handshake could emit connected
        // with nothing listening; wait() runs the event loop for up to five seconds.
        QSignalSpy connected(&client, &QWebSocket::connected);
        client.open(server.url());
        return connected.wait(5000);
    }

private Q_SLOTS:
    // The sizes sit on the WebSocket length-encoding boundaries. 125 is the largest length in the
    // short form, 126 the smallest that needs the 16-bit field, 65535 the largest that field
    // holds, and 65536 the first that needs the 64-bit field. Two rows are masked so the unmasking
    // path is covered too.
    void frameRoundTrip_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("masked");
        QTest::addRow("empty") << 0 << false;
        QTest::addRow("short, masked") << 125 << true;
        QTest::addRow("16-bit length") << 126 << false;
        QTest::addRow("16-bit length, masked") << 65535 << true;
        QTest::addRow("64-bit length") << 65536 << false;
    }
    void frameRoundTrip()
    {
        QFETCH(int, size);
        QFETCH(bool, masked);
        QByteArray payload(size, '\0');
        // A varying pattern (i * 7, wrapped to a char) means a byte that is unmasked wrongly or
        // shifted changes the payload comparison below.
        for (int i = 0; i < size; ++i)
            payload[i] = static_cast<char>(i * 7);
        // The optional fourth argument is the mask key; nullopt sends the frame unmasked.
        QByteArray wire = wswire::encodeFrame(wswire::Binary, payload, true,
                                              masked ? std::optional<quint32>(0xA1B2C3D4) : std::nullopt);
        // The four trailing bytes play the start of whatever follows on the wire, so the test can
        // prove that decoding consumes exactly one frame.
        wire.append("next");
        // Dropping five bytes removes all of the trailing text and the frame's last byte, so the
        // frame is always one byte short. For the empty unmasked row, the six-byte buffer shrinks
        // to one byte, which is not even a full header.
        QByteArray partial = wire.left(wire.size() - 5);
        wswire::Frame frame;
        QCOMPARE(wswire::takeFrame(partial, frame), wswire::DecodeStatus::Incomplete);
        // On success takeFrame removes the decoded frame from the front of the buffer, and the
        // final comparison relies on that.
        QCOMPARE(wswire::takeFrame(wire, frame), wswire::DecodeStatus::Frame);
        QCOMPARE(frame.opcode, quint8(wswire::Binary));
        QVERIFY(frame.fin);
        QCOMPARE(frame.payload, payload);
        QCOMPARE(wire, QByteArray("next"));
    }

    // Every row must be reported Invalid rather than Incomplete, so the decoder has to judge these
    // buffers without waiting for more bytes.
    void protocolErrors_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addRow("reserved bit") << QByteArray::fromHex("c100");
        QTest::addRow("unknown opcode") << QByteArray::fromHex("8300");
        QTest::addRow("fragmented ping") << QByteArray::fromHex("0900");
        QTest::addRow("oversized control frame") << QByteArray::fromHex("897e00ff");
        QTest::addRow("huge length") << QByteArray::fromHex("827f7fffffffffffffff");
    }
    void protocolErrors()
    {
        QFETCH(QByteArray, wire);
        wswire::Frame frame;
        QCOMPARE(wswire::takeFrame(wire, frame), wswire::DecodeStatus::Invalid);
    }

    void acceptKeyMatchesTheStandardExample()
    {
        // The expected value is the fixed accept key that the handshake derives from this client
        // key; if it did not match, real clients would reject the server's handshake.
        QCOMPARE(wswire::acceptKey("dGhlIHNhbXBsZSBub25jZQ=="), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
    }

    void greetsAnswersAndRecords()
    {
        ScriptedServer server;
        QVERIFY(server.listen());
        QVERIFY(server.port() != 0);
        // Greetings are sent as soon as a connection opens, text and binary alike, in the order
        // given.
        server.greetWith({ScriptedMessage::text(QStringLiteral("welcome")),
                          ScriptedMessage::binary(QByteArray("\x01\x02", 2))});
        // One exact line can be answered with several messages, sent in order.
        server.answer(QStringLiteral("look"), {ScriptedMessage::text(QStringLiteral("a room")),
                                               ScriptedMessage::text(QStringLiteral("an exit"))});

        QWebSocket client;
        QSignalSpy texts(&client, &QWebSocket::textMessageReceived);
        QSignalSpy binaries(&client, &QWebSocket::binaryMessageReceived);
        QVERIFY(openClient(client, server));
        QTRY_COMPARE(texts.count(), 1);
        QTRY_COMPARE(binaries.count(), 1);
        QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("welcome"));
        QCOMPARE(binaries.at(0).at(0).toByteArray(), QByteArray("\x01\x02", 2));

        // The unscripted line gets no reply, so after it and "look" the client holds three texts:
        // the greeting and the two answers to "look".
        client.sendTextMessage(QStringLiteral("unscripted"));
        client.sendTextMessage(QStringLiteral("look"));
        client.sendBinaryMessage(QByteArray("\xff\xfe", 2));
        QTRY_COMPARE(texts.count(), 3);
        QCOMPARE(texts.at(1).at(0).toString(), QStringLiteral("a room"));
        QCOMPARE(texts.at(2).at(0).toString(), QStringLiteral("an exit"));
        // Messages on one connection arrive in order, so once the binary is recorded, both texts
        // sent before it are recorded too.
        QTRY_COMPARE(server.receivedBinaries().size(), 1);
        // The server records every text it receives, whether or not anything answered it.
        QCOMPARE(server.receivedTexts(), (QStringList {QStringLiteral("unscripted"), QStringLiteral("look")}));
        QCOMPARE(server.receivedBinaries().at(0), QByteArray("\xff\xfe", 2));
        // The path comes from the handshake request that server.url() produced; one connection was
        // made and it is still open.
        QCOMPARE(server.requestPaths(), QStringList {QStringLiteral("/echo")});
        QCOMPARE(server.connectionCount(), 1);
        QCOMPARE(server.openConnectionCount(), 1);
    }

    // Turns take each connection's first lines whatever they say; the catch-all answers
    // what nothing else takes; empty frames take neither.
    void turnsAndTheCatchAll()
    {
        ScriptedServer server;
        QVERIFY(server.listen());
        server.answerInTurn({ScriptedMessage::text(QStringLiteral("password?"))});
        server.answerInTurn({ScriptedMessage::text(QStringLiteral("welcome")), ScriptedMessage::text(QStringLiteral(">"))});
        server.answer(QStringLiteral("look"), {ScriptedMessage::text(QStringLiteral("a room"))});
        server.answerOtherwise({ScriptedMessage::text(QStringLiteral("Huh?"))});

        // Two separate connections show that the turns start over for each one.
        for (int connection = 1; connection <= 2; ++connection) {
            QWebSocket client;
            QSignalSpy texts(&client, &QWebSocket::textMessageReceived);
            QVERIFY(openClient(client, server));
            // An empty frame gets no reply and does not use up a turn, so the next line still
            // takes the first turn.
            client.sendTextMessage(QString());
            client.sendTextMessage(QStringLiteral("look")); // a name that happens to be a command
            // The second turn answers "secret", whatever it says, with two messages.
            client.sendTextMessage(QStringLiteral("secret"));
            client.sendTextMessage(QStringLiteral("look"));
            client.sendTextMessage(QStringLiteral("dance"));
            client.sendTextMessage(QString());
            client.sendTextMessage(QStringLiteral("look"));
            // Seven sends give six replies: "password?", the two from the second turn, "a room"
            // twice and "Huh?" for "dance"; both empty frames get nothing.
            QTRY_COMPARE(texts.count(), 6);
            QStringList received;
            for (const QList<QVariant>& message : std::as_const(texts))
                received << message.at(0).toString();
            QCOMPARE(received, (QStringList {QStringLiteral("password?"), QStringLiteral("welcome"), QStringLiteral(">"),
                                             QStringLiteral("a room"), QStringLiteral("Huh?"), QStringLiteral("a room")}));
            client.close();
            // Waiting until the server sees the close keeps the second round from overlapping the
            // first connection.
            QTRY_COMPARE(server.openConnectionCount(), 0);
        }
    }

    // An answer held in a place wins there; answers move the connection between places;
    // a line ending in "*" takes what begins like it, and an exact line wins over it.
    void placesOfAStatelessScript()
    {
        ScriptedServer server;
        QVERIFY(server.listen());
        // The second argument is the place the connection is in after the turn, which is why the
        // next "look" gets the temple's answer.
        server.answerInTurn({ScriptedMessage::text(QStringLiteral("in the temple"))}, QStringLiteral("temple"));
        // A braced answer reads as line, messages, the place where it holds, and the place it
        // moves to. An empty place means anywhere, and an empty destination leaves the connection
        // where it is.
        server.answer({QStringLiteral("look"), {ScriptedMessage::text(QStringLiteral("somewhere"))}, {}, {}});
        server.answer({QStringLiteral("look"), {ScriptedMessage::text(QStringLiteral("the temple"))},
                       QStringLiteral("temple"), {}});
        server.answer({QStringLiteral("look"), {ScriptedMessage::text(QStringLiteral("the square"))},
                       QStringLiteral("square"), {}});
        // This answer holds only in the temple and moves the connection to the square, so a second
        // "south" finds no answer there and gets nothing.
        server.answer({QStringLiteral("south"), {ScriptedMessage::text(QStringLiteral("you walk south"))},
                       QStringLiteral("temple"), QStringLiteral("square")});
        // {*} is replaced by the text the star matched, HTML-escaped as the expected reply shows.
        server.answer({QStringLiteral("say *"), {ScriptedMessage::text(QStringLiteral("You say '{*}'"))}, {}, {}});
        // When both fit, the exact line wins over the "say *" prefix.
        server.answer({QStringLiteral("say hello"), {ScriptedMessage::text(QStringLiteral("Hello to you"))}, {}, {}});

        QWebSocket client;
        QSignalSpy texts(&client, &QWebSocket::textMessageReceived);
        QVERIFY(openClient(client, server));
        // Seven lines bring six replies, because the second "south" is unanswered.
        for (const char* line : {"look", "look", "south", "south", "look", "say <b>hi</b> & bye", "say hello"})
            client.sendTextMessage(QString::fromLatin1(line));
        QTRY_COMPARE(texts.count(), 6);
        QStringList received;
        for (const QList<QVariant>& message : std::as_const(texts))
            received << message.at(0).toString();
        // The first line is the turn; "south" outside the temple has no answer.
        QCOMPARE(received, (QStringList {QStringLiteral("in the temple"), QStringLiteral("the temple"),
                                         QStringLiteral("you walk south"), QStringLiteral("the square"),
                                         QStringLiteral("You say '&lt;b&gt;hi&lt;/b&gt; &amp; bye'"),
                                         QStringLiteral("Hello to you")}));
    }

    // A script's later rounds, pauses and the time of sending, read from a file as the
    // demo world is: a purse that empties, a fight that takes its time, fresh mail.
    void roundsPausesAndTheTime()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("world.script"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // Each "again" opens another round of the answer above it, and once the rounds run out the
        // last round keeps repeating. "pause" delays the replies that follow it, and {now} becomes
        // the current time in seconds since the epoch.
        file.write("answer buy *\n"
                   "reply 10 left\n"
                   "again\n"
                   "reply 8 left\n"
                   "again\n"
                   "reply empty\n"
                   "answer fight\n"
                   "reply first blow\n"
                   "pause 400\n"
                   "reply last blow\n"
                   "answer mail\n"
                   "reply sent at {now}\n");
        file.close();
        ScriptedServer server;
        // apply returns nullopt on success, otherwise an error message.
        QCOMPARE(serverscript::apply(path, server), std::nullopt);
        QVERIFY(server.listen());

        QWebSocket client;
        QStringList received;
        // A lambda collects the texts so the whole list can be compared and then cleared between
        // parts.
        connect(&client, &QWebSocket::textMessageReceived, this, [&received](const QString& text) { received << text; });
        QVERIFY(openClient(client, server));
        for (int i = 0; i < 4; ++i)
            client.sendTextMessage(QStringLiteral("buy bread"));
        // Four buys use rounds one to three and then repeat the last one: 10 left, 8 left, empty,
        // empty.
        QTRY_COMPARE(received, (QStringList {QStringLiteral("10 left"), QStringLiteral("8 left"),
                                             QStringLiteral("empty"), QStringLiteral("empty")}));

        // The blow after the pause comes later, after an answer sent meanwhile.
        received.clear();
        QElapsedTimer clock;
        // The clock starts before "fight" is sent, so the elapsed check covers the whole pause.
        clock.start();
        client.sendTextMessage(QStringLiteral("fight"));
        QTRY_COMPARE(received.size(), 1);
        // The time is read right after the first blow arrives; the comparison below allows five
        // seconds of drift.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // This is sent while the fight's pause is still running, and its answer must arrive before
        // the last blow, so a pause does not hold back the connection's other answers.
        client.sendTextMessage(QStringLiteral("mail"));
        QTRY_COMPARE(received.size(), 3);
        QVERIFY(clock.elapsed() >= 400);
        QCOMPARE(received.at(0), QStringLiteral("first blow"));
        QCOMPARE(received.at(2), QStringLiteral("last blow"));
        QVERIFY(received.at(1).startsWith(QStringLiteral("sent at ")));
        // mid(8) skips the "sent at " prefix and leaves only the number.
        QVERIFY(qAbs(received.at(1).mid(8).toLongLong() - now) <= 5);

        // Rounds are counted for each connection.
        QWebSocket second;
        QSignalSpy secondTexts(&second, &QWebSocket::textMessageReceived);
        QVERIFY(openClient(second, server));
        // A new connection starts again at the first round of "buy *".
        second.sendTextMessage(QStringLiteral("buy pie"));
        QTRY_COMPARE(secondTexts.count(), 1);
        QCOMPARE(secondTexts.at(0).at(0).toString(), QStringLiteral("10 left"));
    }

    // Line numbers count every line from 1, comments included, as the last row shows. Pauses of 0
    // and 60001 are refused, while the 400 used above is accepted.
    void scriptErrorsNameTheLine_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("line");
        QTest::addRow("pause without a number") << QByteArray("answer a\npause soon\n") << 2;
        QTest::addRow("pause of no time") << QByteArray("answer a\npause 0\n") << 2;
        QTest::addRow("pause over a minute") << QByteArray("answer a\npause 60001\n") << 2;
        // "again" may follow an answer but not a turn.
        QTest::addRow("again after a turn") << QByteArray("turn\nreply x\nagain\n") << 3;
        QTest::addRow("again with words") << QByteArray("answer a\nagain and again\n") << 2;
        QTest::addRow("again before any answer") << QByteArray("# nothing yet\nagain\n") << 2;
    }
    void scriptErrorsNameTheLine()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, line);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bad.script"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        ScriptedServer server;
        const std::optional<QString> error = serverscript::apply(path, server);
        QVERIFY(error);
        // The message must end with the file line and "unknown instruction"; QVERIFY2 prints the
        // actual message if it does not.
        QVERIFY2(error->endsWith(QStringLiteral(":%1: unknown instruction").arg(line)), qPrintable(*error));
    }

    void fragmentedMessagesBothWays()
    {
        ScriptedServer server;
        QVERIFY(server.listen());
        QWebSocket client;
        // The text is sent as UTF-8 in three-byte frames, which splits at least one of the
        // two-byte characters below across frames, so the server has to join the message before
        // decoding it.
        client.setOutgoingFrameSize(3);
        QSignalSpy texts(&client, &QWebSocket::textMessageReceived);
        QSignalSpy frames(&client, &QWebSocket::textFrameReceived);
        QVERIFY(openClient(client, server));

        const QString text = QStringLiteral("héllo wörld, in pieces");
        client.sendTextMessage(text);
        QTRY_COMPARE(server.receivedTexts(), QStringList {text});

        // The second argument splits the server's own message, as the frame count checked below
        // confirms.
        QVERIFY(server.sendText(text, 4));
        QTRY_COMPARE(texts.count(), 1);
        QCOMPARE(texts.at(0).at(0).toString(), text);
        QVERIFY(frames.count() > 1);
    }

    void dropEndsTheClientsSocket()
    {
        ScriptedServer server;
        QVERIFY(server.listen());
        QSignalSpy gone(&server, &ScriptedServer::clientDisconnected);
        QWebSocket client;
        QSignalSpy disconnected(&client, &QWebSocket::disconnected);
        QVERIFY(openClient(client, server));
        // The socket is dropped without a close handshake, so no close code is recorded and the
        // client only sees the disconnect.
        QVERIFY(server.dropConnection());
        QTRY_COMPARE(disconnected.count(), 1);
        QTRY_COMPARE(gone.count(), 1);
        QCOMPARE(server.openConnectionCount(), 0);
        QCOMPARE(server.lastCloseCode(), std::nullopt);
        // With no connection left, a second drop reports false.
        QVERIFY(!server.dropConnection());
    }

    void refusedUntilAcceptingAgain()
    {
        ScriptedServer server;
        QVERIFY(server.listen());
        const quint16 port = server.port();
        // While refusing, the server keeps its port, checked again below, yet it counts no
        // connection.
        server.setRefusing(true);

        QWebSocket client;
        // qOverload selects the error signal overload that takes a SocketError.
        QSignalSpy errors(&client, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
        client.open(server.url());
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).value<QAbstractSocket::SocketError>(),
                 QAbstractSocket::ConnectionRefusedError);
        QCOMPARE(server.connectionCount(), 0);

        server.setRefusing(false);
        // Accepting again reuses the same port, so clients holding the old URL can connect.
        QCOMPARE(server.port(), port);
        QWebSocket second;
        QVERIFY(openClient(second, server));
        QCOMPARE(server.connectionCount(), 1);
    }

    void pingsAreAnsweredUnlessSilent()
    {
        ScriptedServer server;
        QVERIFY(server.listen());
        server.greetWith({ScriptedMessage::text(QStringLiteral("welcome"))});
        server.answer(QStringLiteral("marker"), {ScriptedMessage::text(QStringLiteral("answer"))});

        QWebSocket talkative;
        QSignalSpy pongs(&talkative, &QWebSocket::pong);
        QVERIFY(openClient(talkative, server));
        talkative.ping("p1");
        QTRY_COMPARE(pongs.count(), 1);
        // The pong signal's second argument is its payload, which must echo the ping's.
        QCOMPARE(pongs.at(0).at(1).toByteArray(), QByteArray("p1"));
        talkative.close();

        server.setSilent(true);
        QWebSocket client;
        QSignalSpy texts(&client, &QWebSocket::textMessageReceived);
        QSignalSpy silentPongs(&client, &QWebSocket::pong);
        QVERIFY(openClient(client, server));
        client.ping("p2");
        // The ping goes out before the marker, so once the marker is recorded the server has also
        // seen the ping.
        client.sendTextMessage(QStringLiteral("marker"));
        QTRY_COMPARE(server.receivedTexts().size(), 1);
        // The count covers the pings from both connections, whether they were answered or not.
        QCOMPARE(server.pingCount(), 2);
        // Anything the silent server wrote would arrive before a frame sent now.
        server.setSilent(false);
        QVERIFY(server.sendText(QStringLiteral("after")));
        QTRY_COMPARE(texts.count(), 1);
        QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("after"));
        // No pong, greeting or answer reached the silent client; only "after" did.
        QCOMPARE(silentPongs.count(), 0);
    }

    void reportsTheClientsCloseCode()
    {
        ScriptedServer server;
        QVERIFY(server.listen());
        QSignalSpy closes(&server, &ScriptedServer::closeReceived);
        QWebSocket client;
        QSignalSpy disconnected(&client, &QWebSocket::disconnected);
        QVERIFY(openClient(client, server));
        // GoingAway is close code 1001, which the server must report both through the signal and
        // through lastCloseCode.
        client.close(QWebSocketProtocol::CloseCodeGoingAway);
        QTRY_COMPARE(closes.count(), 1);
        QCOMPARE(closes.at(0).at(0).value<quint16>(), quint16(1001));
        QCOMPARE(server.lastCloseCode(), std::optional<quint16>(1001));
        // The server completes the close, so the client then disconnects.
        QTRY_COMPARE(disconnected.count(), 1);
    }

    void serverCloseReachesTheClient()
    {
        ScriptedServer server;
        QVERIFY(server.listen());
        QWebSocket client;
        QSignalSpy disconnected(&client, &QWebSocket::disconnected);
        QVERIFY(openClient(client, server));
        // The client must report the exact code the server put in its close frame.
        QVERIFY(server.sendClose(4000));
        QTRY_COMPARE(disconnected.count(), 1);
        QCOMPARE(int(client.closeCode()), 4000);
    }
};

// The tests run with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestScriptedServer)
#include "TestScriptedServer.moc"
