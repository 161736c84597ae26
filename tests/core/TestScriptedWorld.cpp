/*
 * Tests the scripted world's memory and the fake HTTP service, first as plain functions and then
 * over real connections. scriptvalues::match grades how well a line fits a pattern with holes.
 * scriptvalues::fill puts counters, kept words, text pieces and the matched rest and number into a
 * reply. Scripts written to a temporary folder are loaded into a ScriptedServer, and play replays
 * sessions one line and one reply at a time. A JSON file drives FakeHttpService, which is queried
 * with blocking POST requests.
 */
#include "support/FakeHttpService.h"
#include "support/ScriptValues.h"
#include "support/ScriptedServer.h"
#include "support/ServerScript.h"
#include "support/ServiceScript.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

// The scripted world's memory (counters, kept words, pieces of text) and the scripted
// generated-content service: what the demo world is made of, checked over real
// connections as the client uses them.
class TestScriptedWorld final : public QObject {
    Q_OBJECT
private:
    static QString written(const QTemporaryDir& folder, const QByteArray& text)
    {
        // The fixed file name means a second call with the same folder overwrites the first; an
        // empty path comes back when the file cannot be opened.
        const QString path = folder.filePath(QStringLiteral("world.script"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return {};
        // The QFile closes when the function returns, which flushes the text before any caller
        // reads the file.
        file.write(text);
        return path;
    }

    // Sends each line and waits for its one reply; the replies in order.
    static QStringList play(QWebSocket& client, const QStringList& lines)
    {
        QStringList replies;
        for (const QString& line : lines) {
            // A fresh spy for each line keeps each reply paired with the line that caused it; only
            // the first reply per line is taken.
            QSignalSpy texts(&client, &QWebSocket::textMessageReceived);
            client.sendTextMessage(line);
            if (!texts.wait(5000))
                return replies << QStringLiteral("(no reply to %1)").arg(line);
            replies << texts.first().first().toString();
        }
        return replies;
    }

    static QJsonObject post(const QUrl& base, const QString& path, const QByteArray& body, int* status)
    {
        QNetworkAccessManager network;
        QUrl url = base;
        // The endpoint is appended after a slash to whatever path the base URL already has.
        url.setPath(url.path() + QLatin1Char('/') + path);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = network.post(request, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // On timeout an empty object comes back and *status keeps the value the caller set.
        if (!finished.wait(5000))
            return {};
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A body that is not a JSON object gives an empty object.
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

private Q_SLOTS:
    // Rank 2 is an exact match, 1 a match through holes and 0 none. "*" takes the rest of the
    // text, which may be empty or contain "*". "#" takes an unsigned number, and too many digits
    // fail the match. Letter case is ignored, but the rest keeps its own case.
    void linesWithHoles_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<qint64>("number");
        QTest::addRow("exact") << "look" << "look" << 2 << "" << qint64(-1);
        QTest::addRow("other line") << "look" << "looks" << 0 << "" << qint64(-1);
        QTest::addRow("rest at the end") << "say *" << "say a * b" << 1 << "a * b" << qint64(-1);
        QTest::addRow("rest may be empty") << "say *" << "say " << 1 << "" << qint64(-1);
        QTest::addRow("rest in the middle") << "get * from chest" << "get old candle from chest" << 1 << "old candle"
                                            << qint64(-1);
        QTest::addRow("middle needs its tail") << "get * from chest" << "get candle from box" << 0 << "" << qint64(-1);
        QTest::addRow("a number") << "buy # bread" << "buy 12 bread" << 1 << "" << qint64(12);
        QTest::addRow("a number and a rest") << "deposit # *" << "deposit 7 copper piece" << 1 << "copper piece"
                                             << qint64(7);
        QTest::addRow("no sign on a number") << "buy # bread" << "buy -3 bread" << 0 << "" << qint64(-1);
        QTest::addRow("no words for a number") << "buy # bread" << "buy some bread" << 0 << "" << qint64(-1);
        QTest::addRow("ten digits are too many") << "buy # bread" << "buy 1234567890 bread" << 0 << ""
                                                 << qint64(-1);
        QTest::addRow("# inside a word is text") << "say a#b" << "say a#b" << 2 << "" << qint64(-1);
        QTest::addRow("dots are text") << "go ." << "go x" << 0 << "" << qint64(-1);
        QTest::addRow("letter case aside") << "finger Mara" << "FINGER mara" << 2 << "" << qint64(-1);
        QTest::addRow("letter case aside, with holes") << "tell Mara *" << "tell mara Hi There" << 1 << "Hi There"
                                                       << qint64(-1);
    }
    void linesWithHoles()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(int, rank);
        QFETCH(QString, rest);
        QFETCH(qint64, number);
        const std::optional<scriptvalues::Match> match = scriptvalues::match(pattern, text);
        // A missing match and a rank of 0 both read as 0, and the other columns are checked only
        // when there is a match.
        QCOMPARE(match ? match->rank : 0, rank);
        if (!match)
            return;
        QCOMPARE(match->rest, rest);
        QCOMPARE(match->number.value_or(-1), number);
    }

    // With purse 12, bread 0 and empty 0: {purse/5} divides as integers, so 12 / 5 gives 2.
    // {counter?piece} adds the piece only while the counter is above 0, which is why loaves is
    // skipped. Both list rows show that the first comma of a list is dropped, so ",12,12" becomes
    // "[12,12]". The loop row shows a piece is expanded eight times and then left as written.
    void holesAreFilled_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("filled");
        QTest::addRow("counter") << "{purse} copper" << "12 copper";
        QTest::addRow("counter divided") << "{purse/5} pies" << "2 pies";
        QTest::addRow("division by 0 stays a hole") << "{purse/0}" << "{purse/0}";
        QTest::addRow("kept word") << "Hello, {name}" << "Hello, Ann &amp; Bo";
        QTest::addRow("piece with its own holes") << "{money}" << "you have 12 copper";
        QTest::addRow("piece while above 0") << "[{purse?coins}{bread?loaves}]" << "[{\"cp\":12}]";
        QTest::addRow("list of pieces drops the first comma") << "[{empty?coins}{purse?more}{purse?more}]"
                                                              << "[12,12]";
        QTest::addRow("unknown holes stay") << "{\"a\":1} {nothing} {purse?nothing}" << "{\"a\":1} {nothing} {purse?nothing}";
        QTest::addRow("the line's rest and number") << "{*} x{#}" << "&lt;b&gt; x3";
        QTest::addRow("a piece cannot hold itself forever") << "{loop}" << "<<<<<<<<{loop}>>>>>>>>";
    }
    void holesAreFilled()
    {
        QFETCH(QString, reply);
        QFETCH(QString, filled);
        scriptvalues::Values values;
        values.counters = {{QStringLiteral("purse"), 12}, {QStringLiteral("bread"), 0}, {QStringLiteral("empty"), 0}};
        // The name is stored already escaped, and the reply shows "&amp;" once, so fill does not
        // escape kept words a second time.
        values.words.insert(QStringLiteral("name"), scriptvalues::escaped(QStringLiteral("Ann & Bo")));
        const QHash<QString, QString> pieces {{QStringLiteral("money"), QStringLiteral("you have {purse} copper")},
                                              {QStringLiteral("coins"), QStringLiteral(",{\"cp\":{purse}}")},
                                              {QStringLiteral("loaves"), QStringLiteral(",{\"bread\":{bread}}")},
                                              {QStringLiteral("more"), QStringLiteral(",{purse}")},
                                              {QStringLiteral("loop"), QStringLiteral("<{loop}>")}};
        // The match has rank 1, rest "<b>" and number 3; {*} reads the rest escaped and {#} reads
        // the number.
        const scriptvalues::Match match {1, QStringLiteral("<b>"), 3};
        QCOMPARE(scriptvalues::fill(reply, values, pieces, match), filled);
    }

    // A purse that pays what each thing costs, a fallback when it cannot, the name the
    // connection signed in with, and each connection with a purse of its own.
    void countersChangeWithUse()
    {
        QTemporaryDir folder;
        // Answers with the same line are tried in order. The first needs the purse to hold at
        // least 2# (twice the bought number); when it cannot, the second answers instead.
        const QString path = written(folder, "count purse 10\n"
                                             "count bread 0\n"
                                             "text bag [{bread?loaf}]\n"
                                             "text loaf ,{\"bread\":{bread}}\n"
                                             "turn\n"
                                             "keep name\n"
                                             "reply hello {name}\n"
                                             "answer buy # bread\n"
                                             "need purse 2#\n"
                                             "change purse -2#\n"
                                             "change bread +#\n"
                                             "reply {name} has {purse} left and {bag}\n"
                                             "answer buy # bread\n"
                                             "reply {name} cannot pay for {#}\n"
                                             "answer sell all\n"
                                             "change purse +bread\n"
                                             "change purse +bread\n"
                                             "change bread -bread\n"
                                             "reply {purse} and {bag}\n");
        ScriptedServer server;
        QCOMPARE(serverscript::apply(path, server), std::nullopt);
        QVERIFY(server.listen());
        QWebSocket client;
        QSignalSpy connected(&client, &QWebSocket::connected);
        client.open(server.url());
        QVERIFY(connected.wait(5000));
        // The kept name is escaped. Buying 3 costs 6, so the purse goes from 10 to 4 and bread
        // from 0 to 3. The next 3 needs 6 of 4, so the fallback replies. Buying 2 needs 4 and
        // leaves a purse of 0 with bread 5, and buying 0 needs nothing. Selling adds bread to the
        // purse twice before clearing it (0 + 5 + 5 = 10), so the empty bag is "[]".
        QCOMPARE(play(client, {QStringLiteral("<Zed>"), QStringLiteral("buy 3 bread"), QStringLiteral("buy 3 bread"),
                               QStringLiteral("buy 2 bread"), QStringLiteral("buy 0 bread"), QStringLiteral("sell all")}),
                 (QStringList {QStringLiteral("hello &lt;Zed&gt;"),
                               QStringLiteral("&lt;Zed&gt; has 4 left and [{\"bread\":3}]"),
                               QStringLiteral("&lt;Zed&gt; cannot pay for 3"),
                               QStringLiteral("&lt;Zed&gt; has 0 left and [{\"bread\":5}]"),
                               QStringLiteral("&lt;Zed&gt; has 0 left and [{\"bread\":5}]"),
                               QStringLiteral("10 and []")}));

        QWebSocket second;
        QSignalSpy secondConnected(&second, &QWebSocket::connected);
        second.open(server.url());
        QVERIFY(secondConnected.wait(5000));
        // A second connection starts from the script's counts, so 5 loaves cost exactly the 10 it
        // has.
        QCOMPARE(play(second, {QStringLiteral("Ann"), QStringLiteral("buy 5 bread")}),
                 (QStringList {QStringLiteral("hello Ann"), QStringLiteral("Ann has 0 left and [{\"bread\":5}]")}));
    }

    // With "world name", a character's counters, answer rounds, name and the time its
    // world began outlive the connection: the same name (in any letter case) takes them
    // up again, another name starts afresh.
    void aCharactersWorldOutlivesItsConnection()
    {
        QTemporaryDir folder;
        const QString path = written(folder, "world name\n"
                                             "count purse 10\n"
                                             "turn\n"
                                             "keep name\n"
                                             "reply hello {name}\n"
                                             "answer buy # bread\n"
                                             "need purse 2#\n"
                                             "change purse -2#\n"
                                             "reply {purse} left\n"
                                             "answer kill rat\n"
                                             "reply a level\n"
                                             "again\n"
                                             "reply a little\n"
                                             "answer since\n"
                                             "reply {began}\n");
        ScriptedServer server;
        QCOMPARE(serverscript::apply(path, server), std::nullopt);
        QVERIFY(server.listen());
        // Each session opens its own client, plays its lines and closes, so the only state that
        // carries over is what the server keeps for the name.
        const auto session = [&server](const QStringList& lines) {
            QWebSocket client;
            QSignalSpy connected(&client, &QWebSocket::connected);
            client.open(server.url());
            if (!connected.wait(5000))
                return QStringList {QStringLiteral("(no connection)")};
            const QStringList replies = play(client, lines);
            client.close();
            return replies;
        };
        const QStringList first =
            session({QStringLiteral("Ann"), QStringLiteral("buy 3 bread"), QStringLiteral("kill rat"), QStringLiteral("since")});
        // Only the first three replies are compared, because the last one is a time.
        QCOMPARE(first.mid(0, 3), (QStringList {QStringLiteral("hello Ann"), QStringLiteral("4 left"), QStringLiteral("a level")}));
        const QStringList again =
            session({QStringLiteral("ANN"), QStringLiteral("buy 1 bread"), QStringLiteral("kill rat"), QStringLiteral("since")});
        // "ANN" takes up Ann's world. The name keeps its first spelling, the purse goes on from 4
        // to 2, "kill rat" moves to its second round, and the begin time matches the first
        // session's.
        QCOMPARE(again.mid(0, 3), (QStringList {QStringLiteral("hello Ann"), QStringLiteral("2 left"), QStringLiteral("a little")}));
        QCOMPARE(again.last(), first.last());
        // Bob starts afresh: the purse drops from 10 to 8 and "kill rat" is in its first round.
        QCOMPARE(session({QStringLiteral("Bob"), QStringLiteral("buy 1 bread"), QStringLiteral("kill rat")}),
                 (QStringList {QStringLiteral("hello Bob"), QStringLiteral("8 left"), QStringLiteral("a level")}));
        // Every line of all three sessions found an answer.
        QVERIFY(server.unansweredTexts().isEmpty());
    }

    // A count needs a number (not words, and not another counter) and a lower-case name. need and
    // change must follow an answer, need refuses a negative, and change needs a sign and refuses a
    // huge factor. keep belongs to a turn and needs a word, and world needs a lower-case word.
    void scriptErrorsNameTheLine_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("line");
        QTest::addRow("count without a value") << QByteArray("count purse\n") << 1;
        QTest::addRow("count of words") << QByteArray("count purse many\n") << 1;
        QTest::addRow("count of a counter") << QByteArray("count purse bank\n") << 1;
        QTest::addRow("count with capitals") << QByteArray("count Purse 1\n") << 1;
        QTest::addRow("text without a name") << QByteArray("text\n") << 1;
        QTest::addRow("need before any answer") << QByteArray("need purse 1\n") << 1;
        QTest::addRow("need in a turn") << QByteArray("turn\nneed purse 1\n") << 2;
        QTest::addRow("need of a negative") << QByteArray("answer a\nneed purse -1\n") << 2;
        QTest::addRow("change without a sign") << QByteArray("answer a\nchange purse 2\n") << 2;
        QTest::addRow("change by a huge factor") << QByteArray("answer a\nchange purse +99999999#\n") << 2;
        QTest::addRow("keep after an answer") << QByteArray("answer a\nkeep name\n") << 2;
        QTest::addRow("keep of no word") << QByteArray("turn\nkeep\n") << 2;
        QTest::addRow("world of no word") << QByteArray("world\n") << 1;
        QTest::addRow("world of a capital word") << QByteArray("world Name\n") << 1;
    }
    void scriptErrorsNameTheLine()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, line);
        QTemporaryDir folder;
        ScriptedServer server;
        const std::optional<QString> error = serverscript::apply(written(folder, script), server);
        QVERIFY(error);
        QVERIFY2(error->endsWith(QStringLiteral(":%1: unknown instruction").arg(line)), qPrintable(*error));
    }

    // The scripted service answers a conversation turn by turn, the last reply after
    // that; what the file does not name gets the empty answer the client reads as none.
    void serviceAnswersFromItsFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("service.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file gives each npc keyword its replies in turn order, its ambient lines, and
        // suggestions for each room title.
        file.write(R"({"talk": {"priest": ["Welcome.", {"reply": "See the altar.",
                      "hint": {"kind": "look", "target": "altar", "label": "Look at the altar"}}]},
                      "ambient": {"priest": ["Peace."]},
                      "suggest": {"Temple": [{"label": "Pray", "command": "say a prayer"}]}})");
        file.close();
        FakeHttpService service;
        QCOMPARE(servicescript::apply(path, service), std::nullopt);
        QVERIFY(service.listen());

        // Builds a history with the given number of player lines, each followed by an npc line,
        // and posts it to the talk endpoint.
        const auto talk = [&](int playerTurns, const QString& keyword) {
            QJsonArray history;
            for (int i = 0; i < playerTurns; ++i) {
                history.append(QJsonObject {{QStringLiteral("role"), QStringLiteral("player")},
                                            {QStringLiteral("text"), QStringLiteral("hi")}});
                history.append(QJsonObject {{QStringLiteral("role"), QStringLiteral("npc")},
                                            {QStringLiteral("text"), QStringLiteral("hm")}});
            }
            const QJsonObject request {{QStringLiteral("npcKeyword"), keyword},
                                       {QStringLiteral("npcName"), QStringLiteral("a calm priest")},
                                       {QStringLiteral("history"), history}};
            int status = 0;
            const QJsonObject answer = post(service.baseUrl(), QStringLiteral("llm/talk"),
                                            QJsonDocument(request).toJson(), &status);
            return std::pair {status, answer};
        };
        // An empty history picks the first reply.
        QCOMPARE(talk(0, QStringLiteral("priest")).second.value(QStringLiteral("reply")).toString(),
                 QStringLiteral("Welcome."));
        // One earlier exchange picks the second reply, and its hint object is passed through as
        // well.
        const QJsonObject second = talk(1, QStringLiteral("priest")).second;
        QCOMPARE(second.value(QStringLiteral("reply")).toString(), QStringLiteral("See the altar."));
        QCOMPARE(second.value(QStringLiteral("hint")).toObject().value(QStringLiteral("target")).toString(),
                 QStringLiteral("altar"));
        // Five exchanges, past the end of the list, keep giving the last reply.
        QCOMPARE(talk(5, QStringLiteral("priest")).second.value(QStringLiteral("reply")).toString(),
                 QStringLiteral("See the altar."));
        // An unknown keyword still gets status 200, with an empty reply, the npcName from the
        // request, and both "cached" and "model" keys.
        const auto [status, unknown] = talk(0, QStringLiteral("baker"));
        QCOMPARE(status, 200);
        QCOMPARE(unknown.value(QStringLiteral("reply")).toString(), QString());
        QCOMPARE(unknown.value(QStringLiteral("npcName")).toString(), QStringLiteral("a calm priest"));
        QVERIFY(unknown.contains(QStringLiteral("cached")) && unknown.contains(QStringLiteral("model")));

        int status2 = 0;
        // Asking for 12 lines returns just the one line the file has.
        const QJsonObject lines = post(service.baseUrl(), QStringLiteral("llm/ambient"),
                                       R"({"npcKeyword":"priest","count":12})", &status2);
        QCOMPARE(lines.value(QStringLiteral("lines")).toArray(), QJsonArray {QStringLiteral("Peace.")});
        // A room with no suggestions gets status 200 and an empty list.
        const QJsonObject suggestions = post(service.baseUrl(), QStringLiteral("llm/suggest"),
                                             R"({"roomTitle":"Elsewhere"})", &status2);
        QCOMPARE(status2, 200);
        QVERIFY(suggestions.value(QStringLiteral("suggestions")).toArray().isEmpty());
        // A body that is not JSON is refused with status 400.
        post(service.baseUrl(), QStringLiteral("llm/talk"), "not json", &status2);
        QCOMPARE(status2, 400);
    }
};

// The tests run with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestScriptedWorld)
#include "TestScriptedWorld.moc"
