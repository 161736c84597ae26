/*
 * Exercises GeneratedContentClient against FakeHttpService on a local port; FakeScheduler drives
 * the client's time-outs while Qt's network stack runs in real time. Outcomes are optionals:
 * nullopt is a failure (a bad 200 body, a refused or dropped connection, a time-out), while an
 * empty list is a reply the client declines (non-200 status, redirect, oversized body).
 * suggestOnce spins the event loop until a suggest callback fires and returns what it got. Base
 * URL derivation, request shape, the command filter and talk decoding are also checked directly,
 * without the network.
 */
#include "core/FakeClock.h"
#include "generated/GeneratedContentClient.h"
#include "generated/SuggestionFilter.h"
#include "support/FakeHttpService.h"
#include "support/LogCapture.h"
#include "ui/kit/IconMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The client against a scripted HTTP service on 127.0.0.1: URLs, request bodies, the
// status read before Qt's error, decoding, the suggestion filter and the time-outs.
class TestGeneratedContentClient final : public QObject {
    Q_OBJECT

private:
    // Advanced by hand for the idle and overall time-outs; network events still need real
    // event-loop turns.
    FakeScheduler m_scheduler;
    std::unique_ptr<FakeHttpService> m_service;
    std::unique_ptr<GeneratedContentClient> m_client;

    // Runs a suggest call to its end and hands back its outcome.
    std::optional<QList<ActionSuggestion>> suggestOnce()
    {
        bool done = false;
        std::optional<QList<ActionSuggestion>> outcome;
        // Only the room title is set; every other context field is empty.
        m_client->suggest(RoomContext {QStringLiteral("Hall"), {}, {}, {}, {}, {}, {}}, this,
            [&](std::optional<QList<ActionSuggestion>> answer) {
                done = true;
                outcome = std::move(answer);
            });
        // QTRY_VERIFY returns from the enclosing function on failure, which a function returning a
        // value cannot compile, so it runs inside a void lambda.
        [&] { QTRY_VERIFY(done); }();
        return outcome;
    }

    // Includes "cached" and "model" because the status rows show a 200 body without either fails
    // to decode.
    static QByteArray suggestBody(const QJsonArray& suggestions)
    {
        return QJsonDocument(QJsonObject {{QStringLiteral("suggestions"), suggestions},
                                 {QStringLiteral("cached"), false}, {QStringLiteral("model"), QStringLiteral("m")}})
            .toJson();
    }

private Q_SLOTS:
    void init()
    {
        m_service = std::make_unique<FakeHttpService>();
        QVERIFY(m_service->listen());
        m_client = std::make_unique<GeneratedContentClient>(std::optional(m_service->baseUrl()), m_scheduler);
    }

    void cleanup()
    {
        m_client.reset();
        m_service.reset();
    }

    void baseUrl_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");
        // Loopback names and addresses get http and every other host https. "LOCALHOST" is
        // lowercased in the URL but still gets https, and ".local" counts as no loopback. A port
        // must be 1 to 65535 in plain digits. IPv6 needs brackets to carry a port. Anything
        // invalid gives no URL.
        QTest::addRow("localhost") << "localhost" << "http://localhost/api/v1";
        QTest::addRow("loopback") << "127.0.0.1" << "http://127.0.0.1/api/v1";
        QTest::addRow("other loopback") << "127.0.0.9" << "http://127.0.0.9/api/v1";
        QTest::addRow("ipv6 loopback") << "::1" << "http://[::1]/api/v1";
        QTest::addRow(".local is not loopback") << "spire.local" << "https://spire.local/api/v1";
        QTest::addRow("capitals") << "LOCALHOST" << "https://localhost/api/v1";
        QTest::addRow("other address") << "10.0.0.2" << "https://10.0.0.2/api/v1";
        QTest::addRow(".local in the middle") << "a.local.example" << "https://a.local.example/api/v1";
        QTest::addRow("public") << "play.example.org" << "https://play.example.org/api/v1";
        QTest::addRow("space") << "bad host" << "";
        QTest::addRow("slash") << "a/b" << "";
        QTest::addRow("empty") << "" << "";
        QTest::addRow("loopback with a port") << "127.0.0.1:8123" << "http://127.0.0.1:8123/api/v1";
        QTest::addRow("ipv6 loopback with a port") << "[::1]:8123" << "http://[::1]:8123/api/v1";
        QTest::addRow("public with a port") << "play.example.org:8443" << "https://play.example.org:8443/api/v1";
        QTest::addRow("port 0") << "127.0.0.1:0" << "";
        QTest::addRow("port past 65535") << "127.0.0.1:65536" << "";
        QTest::addRow("port of letters") << "127.0.0.1:http" << "";
        QTest::addRow("port with a sign") << "127.0.0.1:+80" << "";
        QTest::addRow("empty port") << "127.0.0.1:" << "";
        QTest::addRow("no host before the port") << ":8123" << "";
        QTest::addRow("unclosed bracket") << "[::1:8123" << "";
        QTest::addRow("bracket without a port") << "[::1]" << "http://[::1]/api/v1";
    }
    void baseUrl()
    {
        QFETCH(QString, host);
        QFETCH(QString, url);
        const std::optional<QUrl> base = GeneratedContentClient::baseUrlFor(host);
        // An empty string stands for "no URL", matching the invalid rows.
        QCOMPARE(base ? base->toString() : QString(), url);
    }

    void noBaseUrlAnswersEmptyWithoutRequest()
    {
        // A host that yields no base URL: each call still answers, with an empty result rather
        // than nullopt, and nothing reaches the service.
        GeneratedContentClient client(QStringLiteral("bad host"), m_scheduler);
        std::optional<NPCTalkResult> talk;
        std::optional<QStringList> lines;
        client.talk({}, this, [&](std::optional<NPCTalkResult> r) { talk = r; });
        client.ambientLines({}, this, [&](std::optional<QStringList> r) { lines = r; });
        QTRY_VERIFY(talk && lines);
        QCOMPARE(talk->reply, QString());
        QVERIFY(!talk->hint);
        QVERIFY(lines->isEmpty());
        QVERIFY(m_service->requests().isEmpty());
    }

    void requestShape()
    {
        // "cached" true is accepted as well as false.
        m_service->enqueueJson(R"({"lines":["a"],"cached":true,"model":"m"})");
        AmbientRequest request;
        request.npcKeyword = QStringLiteral("guard");
        request.npcName = QStringLiteral("a guard");
        request.roomTitle = QStringLiteral("Gate");
        std::optional<QStringList> lines;
        m_client->ambientLines(request, this, [&](std::optional<QStringList> r) { lines = r; });
        QTRY_VERIFY(lines);
        QCOMPARE(*lines, QStringList {QStringLiteral("a")});
        const FakeHttpService::Request& sent = m_service->requests().constFirst();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QByteArray("/api/v1/llm/ambient"));
        QCOMPARE(sent.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        // Unset optional fields are left out of the body, while an unset role list is sent as an
        // empty array and count defaults to 12.
        QVERIFY(!body.contains(QStringLiteral("roomDescription")));
        QVERIFY(!body.contains(QStringLiteral("npcDescription")));
        QCOMPARE(body.value(QStringLiteral("npcRoles")), QJsonValue(QJsonArray {}));
        QCOMPARE(body.value(QStringLiteral("count")).toInt(), 12);
        // The sent body decodes back to a request equal to the one built here.
        QCOMPARE(AmbientRequest::fromJson(body), std::optional(request));
    }

    void talkRequestLeavesAbsentOptionalsOut()
    {
        NPCTalkRequest request;
        request.npcKeyword = QStringLiteral("guard");
        request.history = {{QStringLiteral("player"), QStringLiteral("hi")}};
        const QJsonObject body = request.toJson();
        // Optional fields that are unset are omitted; list fields and playerMessage are sent even
        // when empty.
        for (const char* key : {"npcDescription", "roomTitle", "roomDescription", "playerContext", "npcQuest"})
            QVERIFY2(!body.contains(QLatin1String(key)), key);
        for (const char* key : {"npcRoles", "roomEntities", "actionableTargets", "history", "playerMessage"})
            QVERIFY2(body.contains(QLatin1String(key)), key);
        // A quest whose own last field is unset must still survive the round trip.
        request.npcQuest = QuestOffer {true, QStringLiteral("quest"), QStringLiteral("Rats"), std::nullopt};
        QCOMPARE(NPCTalkRequest::fromJson(request.toJson()), std::optional(request));
    }

    void status_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("count");
        const QByteArray good = suggestBody({QJsonObject {{QStringLiteral("label"), QStringLiteral("Get key")},
            {QStringLiteral("command"), QStringLiteral("get key")}}});
        // Only status 200 is decoded; any other status gives an empty list even with a good body.
        // A 200 with a bad body fails outright, and one entry without a label fails the whole
        // reply.
        QTest::addRow("200 decoded") << 200 << good << false << 1;
        QTest::addRow("201 empty") << 201 << good << false << 0;
        QTest::addRow("204 empty") << 204 << QByteArray() << false << 0;
        QTest::addRow("500 empty") << 500 << good << false << 0;
        QTest::addRow("404 empty") << 404 << QByteArray("nope") << false << 0;
        QTest::addRow("garbage") << 200 << QByteArray("{not json") << true << 0;
        QTest::addRow("array root") << 200 << QByteArray("[]") << true << 0;
        QTest::addRow("no cached") << 200 << QByteArray(R"({"suggestions":[],"model":"m"})") << true << 0;
        QTest::addRow("no model") << 200 << QByteArray(R"({"suggestions":[],"cached":true})") << true << 0;
        QTest::addRow("entry without label") << 200 << QByteArray(R"({"suggestions":[{"command":"look"}],"cached":true,"model":"m"})") << true << 0;
    }
    void status()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        QFETCH(int, count);
        m_service->enqueueJson(body, status);
        const auto outcome = suggestOnce();
        QCOMPARE(!outcome.has_value(), fails);
        if (outcome)
            QCOMPARE(outcome->size(), count);
    }

    // A redirect is an answer other than 200: the empty result, and nothing is fetched
    // from where it points, although that would answer with a good body.
    void redirectsAreNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addRow("301") << 301;
        QTest::addRow("302") << 302;
        QTest::addRow("307") << 307;
        QTest::addRow("308") << 308;
    }
    void redirectsAreNotFollowed()
    {
        QFETCH(int, status);
        const QByteArray good = suggestBody({QJsonObject {{QStringLiteral("label"), QStringLiteral("Get key")},
            {QStringLiteral("command"), QStringLiteral("get key")}}});
        // Fields are status, body, held and dropped; this reply is neither held nor dropped and
        // points elsewhere by Location.
        FakeHttpService::Reply redirect {status, good, false, false};
        redirect.location = m_service->baseUrl().toEncoded() + "/elsewhere";
        m_service->enqueue(redirect);
        // A good reply waits in the queue, so a followed redirect would have returned one
        // suggestion instead of none.
        m_service->enqueueJson(good);
        const auto outcome = suggestOnce();
        QVERIFY(outcome);
        QCOMPARE(outcome->size(), 0);
        // A turn of the event loop so that a followed request would have arrived before the count.
        QTest::qWait(0);
        QCOMPARE(m_service->requests().size(), 1);
    }

    // A body past the cap is never read whole: the empty result, as for a refused answer.
    void oversizedBodyAnswersEmpty_data()
    {
        QTest::addColumn<qsizetype>("padding");
        QTest::addColumn<int>("count");
        const qsizetype cap = GeneratedContentClient::kMaxBodyBytes;
        QTest::addRow("well under the cap") << qsizetype(1000) << 1;
        // Padding of the full cap plus the JSON object itself puts the body past kMaxBodyBytes.
        QTest::addRow("one byte past the cap") << cap << 0;
        QTest::addRow("four times the cap") << 4 * cap << 0;
    }
    void oversizedBodyAnswersEmpty()
    {
        QFETCH(qsizetype, padding);
        QFETCH(int, count);
        // White space after the object keeps the body valid JSON of any length.
        const QByteArray body = suggestBody({QJsonObject {{QStringLiteral("label"), QStringLiteral("Get key")},
                                    {QStringLiteral("command"), QStringLiteral("get key")}}})
            + QByteArray(padding, ' ');
        m_service->enqueueJson(body);
        const auto outcome = suggestOnce();
        QVERIFY(outcome);
        QCOMPARE(outcome->size(), count);
        // The call is removed from the pending set even though its body was cut off.
        QCOMPARE(m_client->pendingCount(), 0);
    }

    void refusedConnectionFails()
    {
        m_client = std::make_unique<GeneratedContentClient>(std::optional(FakeHttpService::refusingBaseUrl()), m_scheduler);
        // A refused connection is a failure, nullopt, unlike the empty list for a declined answer.
        QVERIFY(!suggestOnce());
    }

    // A service that refuses every connection (the demo's, a host without one) leaves
    // the log quiet whatever the calls go through. Qt queues a refusal from its network
    // thread; a call ended just before that refusal arrives must not make Qt end the
    // reply twice, so each way is tried at several moments after the request.
    void refusingServiceLeavesTheLogQuiet_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("answered") << "answered";
        QTest::addRow("cancelled") << "cancel";
        QTest::addRow("timed out") << "time out";
        QTest::addRow("client deleted") << "delete";
    }
    void refusingServiceLeavesTheLogQuiet()
    {
        QFETCH(QString, how);
        // 120 rounds of 3 calls, waiting round % 4 ms (0 to 3) each time, so every way of ending a
        // call meets the refusal at several moments.
        constexpr int kRounds = 120;
        constexpr int kCallsPerRound = 3;
        constexpr int kLatestMs = 3;
        LogCapture log;
        int answered = 0;
        int succeeded = 0;
        int started = 0;
        // The first round then builds a client for the refusing service, as the delete case does
        // in each later round.
        m_client.reset();
        for (int round = 0; round < kRounds; ++round) {
            if (!m_client)
                m_client = std::make_unique<GeneratedContentClient>(
                    std::optional(FakeHttpService::refusingBaseUrl()), m_scheduler);
            QList<GeneratedContentClient::CallId> ids;
            for (int i = 0; i < kCallsPerRound; ++i, ++started)
                ids << m_client->suggest({}, this, [&](auto answer) {
                    ++answered;
                    succeeded += answer.has_value();
                });
            // Real time: the refusal comes from Qt's own thread.
            QTest::qWait(round % (kLatestMs + 1));
            if (how == QLatin1String("cancel")) {
                for (GeneratedContentClient::CallId id : ids)
                    m_client->cancel(id);
            } else if (how == QLatin1String("time out")) {
                // Advancing by the idle time-out expires every call still pending.
                m_scheduler.advance(GeneratedContentClient::kIdleTimeout);
            } else if (how == QLatin1String("delete")) {
                // Destroying the client drops its calls before Qt's refusals for them arrive.
                m_client.reset();
            }
        }
        // Only these two ways are bound to run every callback; a cancelled call is not called
        // back, and a deleted client runs none.
        if (how == QLatin1String("answered") || how == QLatin1String("time out"))
            QTRY_COMPARE(answered, started);
        // No call can succeed against a service that refuses every connection.
        QCOMPARE(succeeded, 0);
        if (m_client)
            QTRY_COMPARE(m_client->pendingCount(), 0);

        // What Qt still had queued arrives before a later refusal has gone the same way,
        // and within a few turns after it.
        m_client = std::make_unique<GeneratedContentClient>(std::optional(FakeHttpService::refusingBaseUrl()), m_scheduler);
        QVERIFY(!suggestOnce());
        // Leaves room for anything Qt still had queued to land before the log is checked.
        QTest::qWait(20);
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(u'\n')));
    }

    void droppedConnectionFails()
    {
        // Qt resends once on a connection closed before any answer.
        for (int i = 0; i < 3; ++i)
            m_service->enqueue({200, {}, false, true});
        QVERIFY(!suggestOnce());
    }

    void idleTimeoutFails()
    {
        // Held: the service takes the request but sends nothing, so only the idle timer can end
        // the call.
        m_service->enqueue({200, suggestBody({}), true, false});
        bool done = false;
        std::optional<QList<ActionSuggestion>> outcome;
        m_client->suggest({}, this, [&](auto answer) {
            done = true;
            outcome = answer;
        });
        QTRY_COMPARE(m_service->heldCount(), 1);
        // One millisecond short of kIdleTimeout the call is still open; at exactly kIdleTimeout it
        // fails.
        m_scheduler.advance(GeneratedContentClient::kIdleTimeout - std::chrono::milliseconds(1));
        QVERIFY(!done);
        m_scheduler.advance(std::chrono::milliseconds(1));
        QVERIFY(done);
        QVERIFY(!outcome);
        QCOMPARE(m_client->pendingCount(), 0);
        // The late answer changes nothing.
        m_service->releaseHeld();
        // Lets the late reply be processed so that a second callback or crash would show.
        QTest::qWait(0);
    }

    void overallTimeoutFailsWhileBytesKeepMoving()
    {
        // A reply that keeps the idle timer fed with a byte every 9 s still fails at 60 s.
        m_service->enqueue({200, suggestBody({}), false, false, true});
        bool done = false;
        std::optional<QList<ActionSuggestion>> outcome;
        m_client->suggest({}, this, [&](auto answer) {
            done = true;
            outcome = answer;
        });
        QTRY_COMPARE(m_service->requests().size(), 1);
        // The client's reply is found as its child, to watch when each byte lands.
        QNetworkReply* reply = m_client->findChild<QNetworkReply*>();
        QVERIFY(reply);
        qint64 received = 0;
        connect(reply, &QNetworkReply::readyRead, this, [&] { received = reply->bytesAvailable(); });
        const auto step = std::chrono::milliseconds(9'000);
        std::chrono::milliseconds elapsed {0};
        qint64 sent = 0;
        // Waits until the reply shows the new byte, so each scheduler step follows the real
        // arrival of data.
        const auto feed = [&] {
            QVERIFY(m_service->trickle());
            ++sent;
            QTRY_COMPARE(received, sent);
        };
        // Steps of 9 s run while a whole further step stays under kRequestTimeout; at 60 s,
        // elapsed goes 0, 9, ..., 54 over six steps.
        for (; elapsed + step < GeneratedContentClient::kRequestTimeout; elapsed += step) {
            feed();
            m_scheduler.advance(step);
            QVERIFY2(!done, "the idle time-out fired although bytes were moving");
        }
        feed();
        // After a last byte, this advances to 1 ms short of the overall limit (60 - 54 s - 1 ms at
        // 60 s), then the last millisecond ends the call.
        m_scheduler.advance(GeneratedContentClient::kRequestTimeout - elapsed - std::chrono::milliseconds(1));
        QVERIFY(!done);
        m_scheduler.advance(std::chrono::milliseconds(1));
        QVERIFY(done);
        QVERIFY(!outcome);
        QCOMPARE(m_client->pendingCount(), 0);
    }

    void cancelledOrDeadContextIsNotCalled()
    {
        // Two held requests: one call is cancelled by id, the other loses its context object.
        m_service->enqueue({200, suggestBody({}), true, false});
        m_service->enqueue({200, suggestBody({}), true, false});
        int calls = 0;
        const auto id = m_client->suggest({}, this, [&](auto) { ++calls; });
        auto context = std::make_unique<QObject>();
        m_client->suggest({}, context.get(), [&](auto) { ++calls; });
        QTRY_COMPARE(m_service->heldCount(), 2);
        m_client->cancel(id);
        context.reset();
        m_service->releaseHeld();
        m_service->releaseHeld();
        // Both calls are cleaned up once their replies arrive, yet neither callback runs.
        QTRY_COMPARE(m_client->pendingCount(), 0);
        QCOMPARE(calls, 0);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("allowed");
        // A known verb in any case. A separate "a", "an" or "the" after the verb is refused unless
        // the verb is say or whisper, or the article is the last word. Spaces around and between
        // words are trimmed, but a tab is not. The whole command may be at most 80 characters
        // including the verb. Newlines, C1 controls and U+2028 are refused anywhere.
        QTest::addRow("get object") << "get key" << true;
        QTest::addRow("capitals") << "GET Key" << true;
        QTest::addRow("the article") << "get the key" << false;
        QTest::addRow("a article") << "kill a rat" << false;
        QTest::addRow("an article") << "look an owl" << false;
        QTest::addRow("say with article") << "say the sky is a lie" << true;
        QTest::addRow("whisper with article") << "whisper guard an offer" << true;
        QTest::addRow("unknown verb") << "dance" << false;
        QTest::addRow("surrounding spaces") << "  look   sign  " << true;
        QTest::addRow("tab after verb") << "look\tsign" << false;
        QTest::addRow("ends in a") << "look a" << true;
        QTest::addRow("empty") << "" << false;
        QTest::addRow("whitespace only") << " \n " << false;
        QTest::addRow("80 characters") << QStringLiteral("say ") + QString(76, QLatin1Char('x')) << true;
        QTest::addRow("81 characters") << QStringLiteral("say ") + QString(77, QLatin1Char('x')) << false;
        QTest::addRow("inner newline") << "say hi\nquit" << false;
        QTest::addRow("trailing newline") << "look\n" << false;
        QTest::addRow("C1 control") << QStringLiteral("say hi\u0085") << false;
        QTest::addRow("line separator") << QStringLiteral("say hi\u2028quit") << false;
    }
    void filter()
    {
        QFETCH(QString, command);
        QFETCH(bool, allowed);
        QCOMPARE(suggestionfilter::isAllowedSuggestionCommand(command), allowed);
    }

    void suggestionsMapped()
    {
        // A refused command drops just that entry, unlike a missing label, which fails the whole
        // reply; 3 of the 4 remain.
        const QJsonArray entries {
            QJsonObject {{QStringLiteral("label"), QStringLiteral("Read")}, {QStringLiteral("command"), QStringLiteral("Read Sign")}},
            QJsonObject {{QStringLiteral("label"), QStringLiteral("Bad")}, {QStringLiteral("command"), QStringLiteral("get the key")}},
            QJsonObject {{QStringLiteral("label"), QStringLiteral("Ask")}, {QStringLiteral("command"), QStringLiteral("ask guard")},
                {QStringLiteral("icon"), QStringLiteral("../../etc/passwd")}},
            QJsonObject {{QStringLiteral("label"), QStringLiteral("Eat")}, {QStringLiteral("command"), QStringLiteral("eat bread")},
                {QStringLiteral("icon"), QStringLiteral("")}},
        };
        m_service->enqueueJson(suggestBody(entries));
        const auto outcome = suggestOnce();
        QVERIFY(outcome);
        QCOMPARE(outcome->size(), 3);
        QCOMPARE(outcome->at(0).command, QStringLiteral("Read Sign"));
        // A missing icon becomes "sparkles", while an empty icon stays empty.
        QCOMPARE(outcome->at(0).icon, QStringLiteral("sparkles"));
        QCOMPARE(outcome->at(0).source, ActionSuggestion::Source::llm);
        // Suggestions from the service are marked llm and carry no intent.
        QVERIFY(!outcome->at(0).intent);
        QCOMPARE(outcome->at(1).command, QStringLiteral("ask guard"));
        QCOMPARE(outcome->at(2).icon, QString());
        // A name from the service is only a key into the icon map, never a path.
        QCOMPARE(IconMap::resourceNameForSymbol(outcome->at(1).icon),
            IconMap::resourceName(IconMap::fallbackTablerName()));
    }

    void talkDecoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("hasHint");
        // An absent or null hint is fine. A hint without a label fails the reply, and npcName is
        // required. A hint target with a newline or over 80 characters drops only the hint.
        QTest::addRow("no hint key") << QByteArray(R"({"reply":"Hi","npcName":"g","cached":false,"model":"m"})") << true << false;
        QTest::addRow("null hint") << QByteArray(R"({"reply":"Hi","npcName":"g","cached":false,"model":"m","hint":null})") << true << false;
        QTest::addRow("hint") << QByteArray(R"({"reply":"Hi","npcName":"g","cached":false,"model":"m","hint":{"kind":"go","target":"north","label":"Go north"}})") << true << true;
        QTest::addRow("hint without label") << QByteArray(R"({"reply":"Hi","npcName":"g","cached":false,"model":"m","hint":{"kind":"go","target":"north"}})") << false << false;
        QTest::addRow("hint target with newline") << QByteArray(R"({"reply":"Hi","npcName":"g","cached":false,"model":"m","hint":{"kind":"look","target":"x\nquit","label":"L"}})") << true << false;
        QTest::addRow("hint target over 80") << QByteArray(R"({"reply":"Hi","npcName":"g","cached":false,"model":"m","hint":{"kind":"look","target":")") + QByteArray(81, 'x') + QByteArray(R"(","label":"L"}})") << true << false;
        QTest::addRow("no npcName") << QByteArray(R"({"reply":"Hi","cached":false,"model":"m"})") << false << false;
    }
    void talkDecoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        QFETCH(bool, hasHint);
        const auto result = GeneratedContentClient::decodeTalk(body);
        QCOMPARE(result.has_value(), decodes);
        if (result) {
            QCOMPARE(result->reply, QStringLiteral("Hi"));
            QCOMPARE(result->hint.has_value(), hasHint);
        }
    }
};

QTEST_GUILESS_MAIN(TestGeneratedContentClient)
#include "TestGeneratedContentClient.moc"
