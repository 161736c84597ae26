#include "RealClient.h"
#include "XDisplay.h"
#include "support/ScreenTest.h"
#include "support/SkipOrFail.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kTimeoutMs = 30000;
const QString kArea = QStringLiteral("game_end_to_end");

const QString kRatRoom = QStringLiteral(
    "<h1 class='room_title' zone='oskvale' roomid='square' map='10,9' exits='N E W'>Oskvale Village Square</h1>"
    "<data type='$roomactions'>{\"npcs\":[{\"keyword\":\"rat\",\"title\":\"a scrawny rat\",\"hpPct\":100}],"
    "\"objects\":[],\"doors\":[],\"player\":{\"profession\":2,\"level\":4,\"race\":1}}</data>"
    "Cobbles ring a mossy fountain. A rat bares its teeth.");
const QString kTempleTitle = QStringLiteral(
    "<h1 class='room_title' zone='oskvale' roomid='temple' map='10,8' exits='S'>Temple of the Dawn</h1>"
    "Pale light falls through tall windows onto a worn stone floor.");

// Pixels of the picture inside `area` within a small distance of `colour`.
int pixelsNear(const QImage& image, const QRect& area, const QColor& colour)
{
    constexpr int kTolerance = 40;
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < kTolerance)
                ++count;
        }
    }
    return count;
}

// The running client, what it wrote to its error stream, and pictures of its window.
struct Client {
    QProcess process;
    QByteArray errors;
    XDisplay display;
    std::optional<xcb_window_t> window;

    bool logged(const QByteArray& line)
    {
        errors += process.readAllStandardError();
        return errors.contains(line);
    }
    QImage shoot(const QString& state)
    {
        QTest::qWait(400); // let the entrance motion settle on screen
        const QImage picture = window ? display.capture(*window) : QImage();
        screentest::writeImage(picture, kArea, state);
        return picture;
    }
    // Pictures of the window until one shows what `shows` looks for (a busy machine can
    // take a while to draw an entrance), or the time is up; the last one taken.
    template <typename Shows>
    QImage shootUntil(const QString& state, Shows shows)
    {
        QImage picture = shoot(state);
        QDeadlineTimer deadline(kTimeoutMs);
        while (!shows(picture) && !deadline.hasExpired()) {
            QTest::qWait(100);
            picture = window ? display.capture(*window) : QImage();
        }
        screentest::writeImage(picture, kArea, state);
        return picture;
    }
};

} // namespace

// The real client under a private X server against the scripted server: the server
// plays a fight ending in a kill, a level-up, a new quest and the character's death, and
// the test sees each of them on the client's window (its log names what it shows; the
// window's pictures show it) before closing the window.
class TestGameFeedbackEndToEnd final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fightLevelUpQuestAndDeathOnTheWindow();
};

void TestGameFeedbackEndToEnd::initTestCase()
{
    if (const std::optional<const char*> missing = realclient::missingDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
}

void TestGameFeedbackEndToEnd::fightLevelUpQuestAndDeathOnTheWindow()
{
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    QTemporaryDir config;
    Client client;
    realclient::start(client.process, QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(), server.port());
    QVERIFY(client.process.waitForStarted());
    const auto finishClient = qScopeGuard([&client] {
        if (client.process.state() != QProcess::NotRunning) {
            client.process.kill();
            client.process.waitForFinished();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(client.logged("[App] screen=game"), kTimeoutMs);
    QVERIFY(client.display.isOpen());
    QTRY_VERIFY_WITH_TIMEOUT((client.window = client.display.findWindow(QStringLiteral("Larkspire"))).has_value(),
                             kTimeoutMs);
    QTest::qWait(1000); // the first frames of the game layout reach the screen
    // The first quest list only sets what the client knows.
    QVERIFY(server.sendText(QStringLiteral("<data type='$quests'>{\"active\":[]}</data>")));

    // A fight: a rat in the square, a blow, and its death, after which the client looks
    // at the room again (it recognised the kill).
    QVERIFY(server.sendText(kRatRoom));
    QVERIFY(server.sendText(QStringLiteral("<span class='hit_opponent'>You slash a scrawny rat hard.</span>")));
    QVERIFY(!client.shoot(QStringLiteral("fight")).isNull());
    const qsizetype looksBefore = server.receivedTexts().count(QStringLiteral("look"));
    QVERIFY(server.sendText(QStringLiteral("<span class='hit_opponent'>A scrawny rat is dead! R.I.P.</span>")));
    QVERIFY(server.sendText(QStringLiteral("<span class='xpgain'>You receive 120 experience.</span>")));
    QTRY_VERIFY_WITH_TIMEOUT(server.receivedTexts().count(QStringLiteral("look")) > looksBefore, kTimeoutMs);
    // What the room looks like with nothing over it: the measure for what comes next.
    const QImage calm = client.shoot(QStringLiteral("kill"));
    const QColor gold = QColor::fromRgbF(0.95, 0.72, 0.27);
    const QColor red = QColor::fromRgbF(0.9, 0.35, 0.35);
    const QRect middle(calm.width() / 6, calm.height() / 4, calm.width() * 2 / 3, calm.height() / 2);
    const QRect top(0, 0, calm.width(), calm.height() / 3);

    // A level-up: the card in the middle, gold.
    QVERIFY(server.sendText(QStringLiteral("<data type='$levelup'>{\"level\":5,\"skillPoints\":2,\"abilityPoints\":1}</data>")));
    QTRY_VERIFY_WITH_TIMEOUT(client.logged("[Game] shows levelup_card level 5"), kTimeoutMs);
    const auto moreGoldInTheMiddle = [&](const QImage& picture) {
        return pixelsNear(picture, middle, gold) > pixelsNear(calm, middle, gold) + 50;
    };
    QVERIFY(moreGoldInTheMiddle(client.shootUntil(QStringLiteral("level-up"), moreGoldInTheMiddle)));

    // A new quest: its toast at the top.
    QVERIFY(server.sendText(QStringLiteral(
        "<data type='$quests'>{\"active\":[{\"name\":\"Rat Hunt\",\"state\":\"ongoing\",\"description\":\"Clear the cellar.\"}]}</data>")));
    QTRY_VERIFY_WITH_TIMEOUT(client.logged("[Game] shows quest_toast"), kTimeoutMs);
    const auto moreGoldAtTheTop = [&](const QImage& picture) {
        return pixelsNear(picture, top, gold) > pixelsNear(calm, top, gold) + 20;
    };
    QVERIFY(moreGoldAtTheTop(client.shootUntil(QStringLiteral("quest-toast"), moreGoldAtTheTop)));

    // Death: the banner in the middle, red; the respawn room follows.
    QVERIFY(server.sendText(QStringLiteral("You are dead. R.I.P")));
    QTRY_VERIFY_WITH_TIMEOUT(client.logged("[Game] shows player_death_banner"), kTimeoutMs);
    const auto moreRedInTheMiddle = [&](const QImage& picture) {
        return pixelsNear(picture, middle, red) > pixelsNear(calm, middle, red) + 50;
    };
    QVERIFY(moreRedInTheMiddle(client.shootUntil(QStringLiteral("death"), moreRedInTheMiddle)));
    QVERIFY(server.sendText(kTempleTitle));
    client.shoot(QStringLiteral("respawned"));

    client.display.requestClose(*client.window);
    QVERIFY(client.process.waitForFinished(kTimeoutMs));
    QCOMPARE(client.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.process.exitCode(), 0);
}

QTEST_MAIN(TestGameFeedbackEndToEnd)
#include "TestGameFeedbackEndToEnd.moc"
