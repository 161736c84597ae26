#include "ProbeReader.h"
#include "RealClient.h"
#include "support/SkipOrFail.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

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
    // The characters talk through the demo's generated-content service, as demo.sh runs it.
    FakeHttpService service;
    QTemporaryDir config;
    QCOMPARE(realclient::serveConversations(service, config.path()), std::nullopt);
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
        realclient::stop(client);
    });
    const auto see = [&probe](const QString& pattern) { return probe.sawSince(QRegularExpression(pattern)); };
    const auto act = [&client, &probe](const QString& action) {
        probe.newStep();
        client.write(action.toUtf8() + '\n');
        client.waitForBytesWritten();
    };

    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^room=Temple of the Dawn \\| status=.*HP:90/120")),
                              "see the probe's lines below", kStepTimeoutMs);

    // Each visit checks what the player's action did, not only that a panel opened: the
    // name signed in with, the chest's count after a take, the character's answer, the
    // purse after each purchase (less the listed price), the crafted torch in the
    // inventory, the bank after a deposit of the amount chosen, the sandbox's new place.
    const QList<Visit> visits {
        // The character pane of the rail: the character bears the name signed in with.
        {{QStringLiteral("click char_section_Score")}, QStringLiteral("character_view"), QStringLiteral("\\bAnn\\b"),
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
         QStringLiteral("beeswax candle ×3"), QStringLiteral("container")},
        // Take: one candle leaves the chest.
        {{QStringLiteral("click container_take_candle")}, QStringLiteral("container"),
         QStringLiteral("beeswax candle ×2"), QStringLiteral("container_taken")},
        // The priest's figure, tapped, is examined from the zone the client ships.
        {{QStringLiteral("key escape"), QStringLiteral("tap scene_npc_priest")}, QStringLiteral("examine"),
         QStringLiteral("cedar smoke"), QStringLiteral("examine_priest")},
        // The priest's talk bubble, tapped where it is drawn, opens a conversation that
        // the demo's service answers.
        {{QStringLiteral("key escape"), QStringLiteral("tap npc_talk_priest"), QStringLiteral("await ^panel=npc_chat_sheet "),
          QStringLiteral("click npc_chat_chip_who")},
         QStringLiteral("npc_chat_sheet"), QStringLiteral("Peace to you"), QStringLiteral("conversation")},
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
        // The market: the shop, buying and selling, the workbench. The purse holds 12
        // copper; a loaf costs 2 and a pie 5.
        {{QStringLiteral("key escape"), QStringLiteral("click mac_rail_Character"), QStringLiteral("type east"),
          QStringLiteral("await ^room=Oskvale Market"), QStringLiteral("click suggestion_list")},
         QStringLiteral("store"), QStringLiteral("apple pie"), QStringLiteral("store")},
        {{QStringLiteral("click store_buy_bread")}, QStringLiteral("store"), QStringLiteral("10 copper"),
         QStringLiteral("store_bought")},
        {{QStringLiteral("click store_buy_pie")}, QStringLiteral("store"), QStringLiteral("\\b5 copper"),
         QStringLiteral("store_bought_pie")},
        {{QStringLiteral("click store_segment_Sell")}, QStringLiteral("store"), QStringLiteral("leather waterskin"),
         QStringLiteral("store_sell")},
        {{QStringLiteral("key escape"), QStringLiteral("type crafting")}, QStringLiteral("crafting"),
         QStringLiteral("walking staff"), QStringLiteral("crafting")},
        // A torch made at the bench is carried afterwards.
        {{QStringLiteral("click craft_button_torch"), QStringLiteral("await ^room=.*log=.*finish a torch"),
          QStringLiteral("key escape"), QStringLiteral("click char_section_Inventory")},
         QStringLiteral("character_view"), QStringLiteral("\\ba torch\\b"), QStringLiteral("inventory_crafted")},
        // The bank, southwest of the square: 30 copper and 4 silver in the account, the
        // 5 copper left in the purse; three are deposited.
        {{QStringLiteral("type west"), QStringLiteral("type southwest"),
          QStringLiteral("await ^room=Oskvale Bank"), QStringLiteral("click suggestion_$openbank")},
         QStringLiteral("bank"), QStringLiteral("4 silver pieces, in the bank"), QStringLiteral("bank")},
        {{QStringLiteral("click bank_step_plus"), QStringLiteral("click bank_step_plus"),
          QStringLiteral("await ^panel=bank .*Deposit 3"), QStringLiteral("click bank_confirm")},
         QStringLiteral("bank"), QStringLiteral("33 copper pieces, in the bank.*2 copper pieces, in your purse"),
         QStringLiteral("bank_deposited")},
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

    // The map's "Walk here" takes the player from the bank to East Lane, room by room.
    act(QStringLiteral("key escape"));
    act(QStringLiteral("click minimap_room_oskvale:east_lane"));
    act(QStringLiteral("click minimap_walk_here"));
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^room=East Lane ")), "see the probe's lines below", kStepTimeoutMs);
    act(QStringLiteral("picture walk_here"));
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^picture walk_here$")), "see the probe's lines below", kStepTimeoutMs);

    // The tile-map sandbox, from the settings: the joystick held to the right moves the
    // player off (5,4).
    for (const QString& action : {QStringLiteral("click mac_settings"), QStringLiteral("await ^panel=settings "),
                                  QStringLiteral("click settings_tilemap_sandbox"),
                                  QStringLiteral("await ^panel=tilemap_sandbox .*\\(5,4\\)"),
                                  QStringLiteral("picture tilemap"), QStringLiteral("await ^picture tilemap$"),
                                  QStringLiteral("press tilemap_joystick right"),
                                  QStringLiteral("await ^panel=tilemap_sandbox .*\\((6|7|8|9|10|11),4\\)"),
                                  QStringLiteral("release tilemap_joystick right"), QStringLiteral("picture tilemap_moved"),
                                  QStringLiteral("await ^picture tilemap_moved$")}) {
        if (action.startsWith(QLatin1String("await ")))
            QTRY_VERIFY2_WITH_TIMEOUT(see(action.mid(6)), qPrintable(action), kStepTimeoutMs);
        else
            act(action);
    }

    // A short fight at the inn, three rooms west of the lane, ends with a level-up.
    act(QStringLiteral("key escape"));
    act(QStringLiteral("key escape"));
    for (const char* way : {"west", "west", "west"})
        act(QStringLiteral("type ") + QLatin1String(way));
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^room=The Drowsy Otter Inn ")), "see the probe's lines below",
                              kStepTimeoutMs);
    act(QStringLiteral("type kill rat"));
    // The card comes up as the rat falls and goes by itself: its picture is taken at once.
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^panel=levelup_card .*level 5")), "see the probe's lines below",
                              kStepTimeoutMs);
    act(QStringLiteral("picture level_up"));
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^picture level_up$")), "see the probe's lines below", kStepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(probe.sawEver(QRegularExpression(QStringLiteral("^room=The Drowsy Otter Inn .*log=.*The "
                                                                              "cellar rat is dead!"))),
                             kStepTimeoutMs);
    // The conversation went to the service, not to a port where nothing listens.
    QVERIFY(std::ranges::any_of(service.requests(), [](const FakeHttpService::Request& request) {
        return request.path == "/api/v1/llm/talk";
    }));

    // Nothing the panels sent was turned away.
    QVERIFY(!probe.all().contains(QLatin1String("Huh?")));
}

QTEST_MAIN(TestEndToEndDemo)
#include "TestEndToEndDemo.moc"
