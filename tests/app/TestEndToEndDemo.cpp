#include "ProbeReader.h"
#include "RealClient.h"
#include "support/SkipOrFail.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kStepTimeoutMs = 30000;

// One thing a newcomer tries in the demo world: what the player does (probe commands,
// in order; "await <pattern>" waits for the probe to show a line first), the panel that must come to the front, words its content must show (a
// regular expression over its texts), and the picture's name.
struct Visit {
    QStringList actions;
    QString panel;
    QString content;
    QString picture;
};

QString panelPattern(const Visit& visit)
{
    return QStringLiteral("^panel=%1 \\| spinner=no \\| text=.*%2").arg(visit.panel, visit.content);
}

} // namespace

// The real client in the demo world of scripts/demo.sh, played as a newcomer tries it:
// every panel and sheet of the game screen is opened through the screen probe's controls
// (clicks and typed commands), and each shows its content, not a spinner, with a
// picture of the window for each.
class TestEndToEndDemo final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyPanelShowsItsContent();
};

void TestEndToEndDemo::initTestCase()
{
    if (const std::optional<const char*> missing = realclient::missingDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
}

void TestEndToEndDemo::everyPanelShowsItsContent()
{
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    QTemporaryDir config;
    QProcess client;
    const QString pictures = realclient::startProbed(client, QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(),
                                                     server.port(), QStringLiteral("demo_world"));
    QVERIFY(client.waitForStarted());
    ProbeReader probe(client);
    const auto finishClient = qScopeGuard([&client, &server, &probe] {
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "The screen probe saw:\n" << probe.all();
            qWarning().noquote() << "The client's log:\n" << client.readAllStandardError();
            qWarning().noquote() << "The server received:" << server.receivedTexts().join(QStringLiteral(" | "));
        }
        if (client.state() != QProcess::NotRunning) {
            client.terminate();
            if (!client.waitForFinished(5000))
                client.kill();
            client.waitForFinished();
        }
    });
    const auto see = [&probe](const QString& pattern) { return probe.sawSince(QRegularExpression(pattern)); };
    const auto act = [&client, &probe](const QString& action) {
        probe.newStep();
        client.write(action.toUtf8() + '\n');
        client.waitForBytesWritten();
    };

    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^room=Temple of the Dawn \\| status=.*HP:90/120")),
                              "see the probe's lines below", kStepTimeoutMs);

    const QList<Visit> visits {
        // The character pane of the rail.
        {{QStringLiteral("click char_section_Score")}, QStringLiteral("character_view"), QStringLiteral("Wanderer"),
         QStringLiteral("score")},
        {{QStringLiteral("click char_section_Skills")}, QStringLiteral("character_view"), QStringLiteral("first aid"),
         QStringLiteral("skills")},
        {{QStringLiteral("click char_section_Awards")}, QStringLiteral("character_view"), QStringLiteral("Rat Catcher"),
         QStringLiteral("awards")},
        {{QStringLiteral("click char_section_Inventory")}, QStringLiteral("character_view"),
         QStringLiteral("letter from Hanne"), QStringLiteral("inventory")},
        {{QStringLiteral("click char_section_Equipment")}, QStringLiteral("character_view"), QStringLiteral("muddy boots"),
         QStringLiteral("equipment")},
        // Sheets over the temple.
        {{QStringLiteral("type quests")}, QStringLiteral("quest_log_sheet"), QStringLiteral("Rats in the Cellar"),
         QStringLiteral("quest_log")},
        {{QStringLiteral("key escape"), QStringLiteral("type examine altar")}, QStringLiteral("examine"),
         QStringLiteral("heather"), QStringLiteral("examine")},
        {{QStringLiteral("key escape"), QStringLiteral("type look in chest")}, QStringLiteral("container"),
         QStringLiteral("beeswax candle"), QStringLiteral("container")},
        // The square: the notice board and Mara.
        {{QStringLiteral("key escape"), QStringLiteral("type south"), QStringLiteral("type read board")},
         QStringLiteral("reading"), QStringLiteral("Pudding"), QStringLiteral("reading")},
        {{QStringLiteral("key escape"), QStringLiteral("type finger Mara")}, QStringLiteral("player_info"),
         QStringLiteral("Herbalist"), QStringLiteral("player_info")},
        // The social pane of the rail.
        {{QStringLiteral("key escape"), QStringLiteral("click mac_rail_Social"), QStringLiteral("click social_section_Friends")},
         QStringLiteral("social_hub"), QStringLiteral("Tobin"), QStringLiteral("friends")},
        {{QStringLiteral("click social_section_Mail")}, QStringLiteral("social_hub"), QStringLiteral("hot supper"),
         QStringLiteral("mail")},
        {{QStringLiteral("click social_section_Guild")}, QStringLiteral("social_hub"), QStringLiteral("Lantern Keepers"),
         QStringLiteral("guild")},
        {{QStringLiteral("type group"), QStringLiteral("await ^room=.*log=Mara leads your group"),
          QStringLiteral("click party_bar_expand")},
         QStringLiteral("group_panel"), QStringLiteral("Pudding the cat"),
         QStringLiteral("group")},
        // The market: the shop, buying and selling, the workbench.
        {{QStringLiteral("key escape"), QStringLiteral("click mac_rail_Character"), QStringLiteral("type east"),
          QStringLiteral("await ^room=Oskvale Market"), QStringLiteral("click suggestion_list")},
         QStringLiteral("store"), QStringLiteral("apple pie"), QStringLiteral("store")},
        {{QStringLiteral("click store_buy_bread")}, QStringLiteral("store"), QStringLiteral("10 copper"),
         QStringLiteral("store_bought")},
        {{QStringLiteral("click store_segment_Sell")}, QStringLiteral("store"), QStringLiteral("leather waterskin"),
         QStringLiteral("store_sell")},
        {{QStringLiteral("key escape"), QStringLiteral("type crafting")}, QStringLiteral("crafting"),
         QStringLiteral("walking staff"), QStringLiteral("crafting")},
        // The bank, southwest of the square.
        {{QStringLiteral("key escape"), QStringLiteral("type west"), QStringLiteral("type southwest"),
          QStringLiteral("await ^room=Oskvale Bank"), QStringLiteral("click suggestion_$openbank")},
         QStringLiteral("bank"), QStringLiteral("4 silver pieces, in the bank"), QStringLiteral("bank")},
        // The tile-map sandbox, from the settings.
        {{QStringLiteral("key escape"), QStringLiteral("click mac_settings"),
          QStringLiteral("await ^panel=settings "), QStringLiteral("click settings_tilemap_sandbox")},
         QStringLiteral("tilemap_sandbox"), QStringLiteral("\\(5,4\\)"), QStringLiteral("tilemap")},
    };
    for (const Visit& visit : visits) {
        for (const QString& action : visit.actions) {
            if (action.startsWith(QLatin1String("await "))) {
                QTRY_VERIFY2_WITH_TIMEOUT(see(action.mid(6)), qPrintable(action), kStepTimeoutMs);
                continue;
            }
            act(action);
        }
        const QRegularExpression shown(panelPattern(visit), QRegularExpression::CaseInsensitiveOption);
        QTRY_VERIFY2_WITH_TIMEOUT(probe.sawSince(shown), qPrintable(visit.picture),
                                  kStepTimeoutMs);
        act(QStringLiteral("picture ") + visit.picture);
        QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^picture ") + visit.picture + QLatin1Char('$')),
                                  "see the probe's lines below", kStepTimeoutMs);
        QVERIFY(QFileInfo::exists(QDir(pictures).filePath(visit.picture + QStringLiteral(".png"))));
    }

    // A short fight at the inn ends with a level-up.
    act(QStringLiteral("key escape"));
    act(QStringLiteral("key escape"));
    for (const char* way : {"northeast", "west", "kill rat"})
        act(QStringLiteral("type ") + QLatin1String(way));
    // The card comes up as the rat falls and goes by itself: its picture is taken at once.
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^panel=levelup_card .*level 5")), "see the probe's lines below",
                              kStepTimeoutMs);
    act(QStringLiteral("picture level_up"));
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^picture level_up$")), "see the probe's lines below", kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(probe.sawEver(QRegularExpression(QStringLiteral("^room=The Drowsy Otter Inn .*log=.*The "
                                                                              "cellar rat is dead!"))),
                             kStepTimeoutMs);

    // Nothing the panels sent was turned away.
    QVERIFY(!probe.all().contains(QLatin1String("Huh?")));
}

QTEST_MAIN(TestEndToEndDemo)
#include "TestEndToEndDemo.moc"
