#pragma once

#include "RealClient.h"
#include "TypingClient.h"
#include "support/ServerScript.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace typingclient {

// The real client with the bridge to assistive tools on (a stand-in screen reader taking
// the keys first), so its announcer speaks and the probe prints what it said, signed in
// to the demo world with the keys in the command field; the error, or nothing. It stops
// the client as it goes, after telling what the probe saw when the test failed.
struct SpeakingClient {
    ScreenReaderStandIn reader;
    ScriptedServer server;
    QTemporaryDir config;
    Client client;

    SpeakingClient() = default;
    SpeakingClient(const SpeakingClient&) = delete;
    SpeakingClient& operator=(const SpeakingClient&) = delete;
    ~SpeakingClient()
    {
        tellOnFailure();
        realclient::stop(client.process);
    }

    std::optional<QString> start()
    {
        QProcessEnvironment probing;
        probing.insert(QStringLiteral("LARKSPIRE_SCREEN_PROBE"), QStringLiteral("1"));
        if (const std::optional<QByteArray> why = bridgeFor(true, reader, probing))
            return QString::fromUtf8(*why);
        if (std::optional<QString> error = realclient::serveAndRemember(server))
            return error;
        return client.startInTheTemple(QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(), server.port(), probing);
    }
    // Escape, as often as it takes, brings the keys home from a sheet or the rail.
    bool toCommandField()
    {
        for (int presses = 0; presses < 4 && client.focus() != kCommandField; ++presses) {
            client.press(XKeyboard::kEscape);
            (void)QTest::qWaitFor([this] { return client.focus() == kCommandField; }, 1000);
        }
        return client.focus() == kCommandField;
    }
    void typeLine(const QString& line, int keyGapMs = kKeyGapMs)
    {
        QVERIFY(client.type(line, keyGapMs));
        client.press(XKeyboard::kReturn);
    }
    // How often the utterances from probe line `from` on hold `words`.
    qsizetype saidCount(const QString& words, qsizetype from)
    {
        client.read();
        qsizetype count = 0;
        for (qsizetype i = from; i < client.lines.size(); ++i) {
            const QString& line = client.lines.at(i);
            if (line.startsWith(QLatin1String("said=")))
                count += line.count(words);
        }
        return count;
    }
    void tellOnFailure()
    {
        if (QTest::currentTestFailed())
            client.tell(server);
    }
};

// How long a test waits for what must not be said.
constexpr int kSettleMs = 2500;

} // namespace typingclient
