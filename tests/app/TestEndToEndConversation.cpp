#include "RealClient.h"
#include "TypingClient.h"
#include "support/SkipOrFail.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace typingclient;

namespace {

const QString kArea = QStringLiteral("conversation_end_to_end");
const QString kSheet = QStringLiteral("npc_chat_sheet");
const QByteArray kTalkPath = "/api/v1/llm/talk";
// An answer not shown by then is counted as lost.
constexpr int kAnswerTimeoutMs = 10000;

// What the player asks the priest, and the first words of the priest's answer to each
// (tools/demo/demo-service.json answers a conversation's questions in turn).
struct Exchange {
    QString question;
    QString answer;
};
const QList<Exchange> kExchanges {
    {QStringLiteral("Who are you?"), QStringLiteral("Peace to you")},
    {QStringLiteral("What of Hanne?"), QStringLiteral("Hanne's letter?")},
    {QStringLiteral("Is the chest for me?"), QStringLiteral("The offering chest")},
    {QStringLiteral("Farewell then."), QStringLiteral("Go gently")},
};

// The questions the service was asked, in order.
QStringList askedOfService(const FakeHttpService& service)
{
    QStringList asked;
    for (const FakeHttpService::Request& request : service.requests()) {
        if (request.path == kTalkPath)
            asked << QJsonDocument::fromJson(request.body).object().value(QStringLiteral("playerMessage")).toString();
    }
    return asked;
}

} // namespace

// A conversation with a character in the real client, typed as a quick player types with
// the bridge to assistive tools off and on: the sheet opened by the character's bubble
// and by the keyboard, two questions each typed as soon as the answer before it shows
// and two typed while an answer is still awaited. Every question reaches the
// generated-content service as a line of its own, in order, and none reaches the game
// server.
class TestEndToEndConversation final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyQuestionReachesTheCharacter_data();
    void everyQuestionReachesTheCharacter();
};

void TestEndToEndConversation::initTestCase()
{
    if (const std::optional<const char*> missing = missingKeyboardDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
}

void TestEndToEndConversation::everyQuestionReachesTheCharacter_data()
{
    QTest::addColumn<bool>("bridge");
    QTest::addRow("bridge off") << false;
    QTest::addRow("bridge on") << true;
}

void TestEndToEndConversation::everyQuestionReachesTheCharacter()
{
    QFETCH(bool, bridge);
    const QString suffix = bridge ? QStringLiteral("_bridge_on") : QString();
    ScreenReaderStandIn reader;
    QProcessEnvironment probing;
    probing.insert(QStringLiteral("LARKSPIRE_SCREEN_PROBE"), QStringLiteral("1"));
    if (const std::optional<QByteArray> why = bridgeFor(bridge, reader, probing))
        LARKSPIRE_SKIP_OR_FAIL(why->constData());
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    FakeHttpService service;
    QTemporaryDir config;
    QCOMPARE(realclient::serveConversations(service, config.path()), std::nullopt);
    Client client;
    QStringList questions;
    const auto finishClient = qScopeGuard([&] {
        // The counts a reader of the log compares, passed or failed.
        const QStringList asked = askedOfService(service);
        qsizetype atService = 0;
        qsizetype atGame = 0;
        for (const QString& question : std::as_const(questions)) {
            atService += asked.contains(question) ? 1 : 0;
            atGame += server.receivedTexts().contains(question) ? 1 : 0;
        }
        qInfo().noquote() << QStringLiteral("questions typed: %1, reaching the service: %2, reaching the game: %3")
                                 .arg(questions.size())
                                 .arg(atService)
                                 .arg(atGame);
        if (QTest::currentTestFailed()) {
            client.tell(server);
            qWarning().noquote() << "The service was asked:" << asked.join(QStringLiteral(" | "));
        }
        realclient::stop(client.process);
    });
    const std::optional<QString> started =
        client.startInTheTemple(QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(), server.port(), probing);
    QVERIFY2(!started, qPrintable(started.value_or(QString())));

    QStringList unanswered;
    for (const bool byKeyboard : {false, true}) {
        const QString how = byKeyboard ? QStringLiteral("keyboard") : QStringLiteral("bubble");
        qsizetype from = client.mark();
        if (byKeyboard) {
            // The priest's bubble is a stop of the scene: "Talk to a calm priest".
            QCOMPARE(client.tabUntil(XKeyboard::kTab, QStringLiteral("npc_talk_priest"), 60),
                     QStringLiteral("npc_talk_priest"));
            client.press(XKeyboard::kReturn);
        } else {
            const std::optional<QPoint> bubble = client.where(QStringLiteral("npc_talk_priest"));
            QVERIFY(bubble);
            client.keyboard.click(bubble->x(), bubble->y());
        }
        QTRY_VERIFY2_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=%1 ").arg(kSheet), from), qPrintable(how),
                                  kStepTimeoutMs);
        // The card takes the keys at its field.
        QTRY_COMPARE_WITH_TIMEOUT(client.focus(), QStringLiteral("npc_chat_input"), kStepTimeoutMs);
        const auto answered = [&](const Exchange& exchange, qsizetype since) {
            const QString pattern =
                QStringLiteral("^panel=%1 .*%2").arg(kSheet, QRegularExpression::escape(exchange.answer));
            if (!QTest::qWaitFor([&] { return client.saw(pattern, since); }, kAnswerTimeoutMs))
                unanswered << how + QStringLiteral(": ") + exchange.question;
        };
        for (qsizetype n = 0; n < kExchanges.size(); ++n) {
            const Exchange& exchange = kExchanges.at(n);
            questions << exchange.question;
            // The second answer is slow: the third and fourth questions are typed while it
            // is awaited, and wait their turn.
            const bool slow = n == 1;
            if (slow)
                service.holdNext(kTalkPath);
            QVERIFY(client.type(exchange.question));
            client.press(XKeyboard::kReturn);
            if (slow) {
                if (!QTest::qWaitFor([&service] { return service.heldCount() == 1; }, kAnswerTimeoutMs))
                    unanswered << how + QStringLiteral(": ") + exchange.question;
                continue;
            }
            if (n == 2)
                continue;
            if (n == 3) {
                // Both wait under the field, and the service has not heard them yet.
                const QString shown = QStringLiteral("^panel=%1 .*Waiting to ask: “%2” · “%3”")
                                          .arg(kSheet, QRegularExpression::escape(kExchanges.at(2).question),
                                               QRegularExpression::escape(exchange.question));
                QTRY_VERIFY2_WITH_TIMEOUT(client.saw(shown, from), qPrintable(how), kStepTimeoutMs);
                QCOMPARE(askedOfService(service).size(), questions.size() - 2);
                client.shoot(kArea, QStringLiteral("two_waiting_by_") + how + suffix);
                service.releaseHeld();
                answered(kExchanges.at(1), from);
                answered(kExchanges.at(2), from);
            }
            answered(exchange, from);
            from = client.mark();
        }
        service.holdNext({});
        client.shoot(kArea, QStringLiteral("four_answers_by_") + how + suffix);
        // Escape in the field closes the card; the keys go back where they were (the
        // bubble's stop, when the keyboard pressed it), and Escape there comes home.
        const qsizetype beforeEscape = client.mark();
        client.press(XKeyboard::kEscape);
        QTRY_VERIFY2_WITH_TIMEOUT(client.saw(QStringLiteral("^panel=(?!%1 )").arg(kSheet), beforeEscape), qPrintable(how),
                                  kStepTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(client.focus() == kCommandField || client.focus() == QLatin1String("npc_talk_priest"),
                                 kStepTimeoutMs);
        if (client.focus() != kCommandField)
            client.press(XKeyboard::kEscape);
        QTRY_COMPARE_WITH_TIMEOUT(client.focus(), kCommandField, kStepTimeoutMs);
    }

    QVERIFY2(unanswered.isEmpty(), qPrintable(unanswered.join(QStringLiteral(" | "))));
    for (const QString& question : std::as_const(questions))
        QVERIFY2(!server.receivedTexts().contains(question), qPrintable(question));
    QCOMPARE(askedOfService(service), questions);
    if (bridge) {
        // The keys really went through the screen reader first.
        const QStringList keys = reader.keys();
        QVERIFY2(keys.contains(QStringLiteral("W")) && keys.contains(QStringLiteral("Return")), qPrintable(keys.join(u' ')));
    }
}

QTEST_MAIN(TestEndToEndConversation)
#include "TestEndToEndConversation.moc"
