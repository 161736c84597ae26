/*
 * Drives the settings sheet through Qt Test over a sample world. A fixture builds a connection
 * state, a recording transport, an authentication coordinator and interface settings. It wires the
 * coordinator to the transport and the connection state, then presents a SettingsView in a sheet
 * host on a shown screen. Tests act through widgets found by object name, with typed keys and
 * mouse clicks, and then check the shared objects and the QSettings store the sample world owns.
 * The pure settingsrules functions (zone rows, port parsing and port text) are checked
 * table-driven with no widget, and the last test writes screenshots after accessibility checks.
 */
#include "support/RecordingTransport.h"
#include "app/SettingsBlocks.h"
#include "app/SettingsRules.h"
#include "app/SettingsView.h"
#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/MemorySecretStore.h"
#include "support/ScreenTest.h"
#include "ui/kit/InterfaceSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"
#include "ui/maps/TilemapView.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/SampleWorld.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

using settingsrules::ZoneRow;

// Lets QTest data tables carry a list of ZoneRow values as a column; zoneRows_data adds it and
// zoneRows fetches it under this type.
Q_DECLARE_METATYPE(QList<ZoneRow>)

namespace {

// Builds a Zone holding default rooms, NPCs and objects keyed r0.., n0.., o0.., because only the
// counts reach the rows. For example, zone("b", "Aardvark Hollow", 12, 3, 5) gets rooms r0 to r11.
// A zero or negative count inserts nothing.
Zone zone(const QString& id, const QString& title, int rooms, int npcs, int objects)
{
    Zone made;
    made.id = id;
    made.title = title;
    for (int i = 0; i < rooms; ++i)
        made.rooms.insert(QStringLiteral("r%1").arg(i), Room {});
    for (int i = 0; i < npcs; ++i)
        made.npcs.insert(QStringLiteral("n%1").arg(i), NPC {});
    for (int i = 0; i < objects; ++i)
        made.objects.insert(QStringLiteral("o%1").arg(i), GameObject {});
    return made;
}

// The settings sheet over the sample world, shown in a sheet host as the game layout
// shows it, with its own endpoint (optionally forced by a launch override).
struct SettingsSheet {
    // The connection state reads sample's settings in the initializer list, which works because
    // sample is declared first; the optional override is handed straight to it.
    explicit SettingsSheet(std::optional<ServerEndpoint> override = std::nullopt)
        : connectionState(sample.settings.settings(), override)
    {
        // Wired before the view is built, so the view is created over a coordinator that already
        // has its transport and connection state.
        coordinator.setConnection(&transport);
        coordinator.setConnectionState(&connectionState);
        // The host is parented to screen, so it is deleted with screen; the view is handed to the
        // host through present rather than given a parent here.
        host = new SheetHost(&screen, sample.scheduler);
        view = new SettingsView(sample.world, connectionState, coordinator, interface, sample.scheduler);
        SheetOptions options;
        options.identifier = QStringLiteral("settings");
        options.heights = SheetHeights::Large;
        host->present(view, options);
        screen.resize(640, 900);
        screen.show();
        // Moves the sample's scheduler on by one second so that work it holds for that long has
        // run before any test inspects the widgets.
        sample.scheduler.advance(std::chrono::seconds(1));
    }

    // Looks up a descendant of the view by object name, cast to T. It returns null when no such
    // child exists or it is of another type, so tests verify the pointer where absence is
    // possible.
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return view->findChild<T*>(name);
    }
    // True only when the widget exists and would be visible if the view were shown. isVisibleTo
    // stops at the view, so the answer reflects how the view shows or hides the row, not whether
    // the screen is up.
    bool shown(const QString& name) const
    {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(view);
    }
    // selectAll before typing makes the keystrokes replace the old value instead of appending to
    // it, and the Return press after them is the commit the port checks depend on.
    void commitPort(const QString& text)
    {
        QLineEdit* port = find<QLineEdit>(QStringLiteral("settings_port"));
        port->setFocus();
        port->selectAll();
        QTest::keyClicks(port, text);
        QTest::keyClick(port, Qt::Key_Return);
    }
    // Collects, in findChildren order, the names of visible descendants whose object names start
    // with settings_zone_. The zone test expects this order to follow ascending id, e.g. karnhold,
    // mirefen, oskvale.
    QStringList zoneRowNames() const
    {
        QStringList names;
        for (const QWidget* row : view->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^settings_zone_")))) {
            if (row->isVisibleTo(view))
                names << row->objectName();
        }
        return names;
    }

    // Declaration order fixes construction: sample comes first because connectionState,
    // coordinator and interface all read it. screen comes after them, so it and the widgets under
    // it are destroyed before the objects the view refers to.
    SampleWorld sample;
    ConnectionState connectionState;
    MemorySecretStore secrets;
    RecordingTransport transport;
    AuthenticationCoordinator coordinator {secrets, sample.scheduler};
    InterfaceSettings interface {sample.settings.settings()};
    QWidget screen;
    // Both are set in the constructor; host goes away with screen, its parent.
    SheetHost* host = nullptr;
    SettingsView* view = nullptr;
};

} // namespace

// The settings sheet: endpoint edits reach the live connection state, the error and
// account rows follow their values, Sign Out resets and signs out, the switches write
// their keys, the zone list, the sandbox and the About text.
class TestSettingsView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both calls change process-wide state, so they are made once, before any test builds a sheet.
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void zoneRows_data();
    void zoneRows();
    void portText_data();
    void portText();
    void hostEditsReachTheConnectionState_data();
    void hostEditsReachTheConnectionState();
    void errorAndAccountRowsFollowTheirValues();
    void signOutResetsThenSignsOut();
    void switchesWriteTheirKeys_data();
    void switchesWriteTheirKeys();
    void zoneDataListsTheLoadedZones();
    void tilemapSandboxOpensOverTheSheet();
    void screenshots();
};

// Three cases. An empty map gives no rows. Zones inserted b then a come out a, b even though their
// titles sort the other way. Z sorts before a in plain string order (code 90 below 97), and 1200
// is written without a thousands separator.
void TestSettingsView::zoneRows_data()
{
    QTest::addColumn<ZoneMap>("zones");
    QTest::addColumn<QList<ZoneRow>>("expected");
    QTest::addRow("none") << ZoneMap() << QList<ZoneRow>();
    ZoneMap two;
    two.insert(QStringLiteral("b"), zone(QStringLiteral("b"), QStringLiteral("Aardvark Hollow"), 12, 3, 5));
    two.insert(QStringLiteral("a"), zone(QStringLiteral("a"), QStringLiteral("Zephyr Peaks"), 0, 0, 1));
    QTest::addRow("by id, whatever the titles")
        << two
        << QList<ZoneRow> {{QStringLiteral("a"), QStringLiteral("Zephyr Peaks"), QStringLiteral("0 rooms, 0 NPCs, 1 objects")},
                           {QStringLiteral("b"), QStringLiteral("Aardvark Hollow"),
                            QStringLiteral("12 rooms, 3 NPCs, 5 objects")}};
    ZoneMap big;
    big.insert(QStringLiteral("Z"), zone(QStringLiteral("Z"), QString(), 1200, 0, 0));
    big.insert(QStringLiteral("a"), zone(QStringLiteral("a"), QString(), 0, 0, 0));
    QTest::addRow("plain string order, counts without grouping")
        << big
        << QList<ZoneRow> {{QStringLiteral("Z"), QString(), QStringLiteral("1200 rooms, 0 NPCs, 0 objects")},
                           {QStringLiteral("a"), QString(), QStringLiteral("0 rooms, 0 NPCs, 0 objects")}};
}

// Compares the whole rule output, order included, with no widget involved.
void TestSettingsView::zoneRows()
{
    QFETCH(ZoneMap, zones);
    QFETCH(QList<ZoneRow>, expected);
    QCOMPARE(settingsrules::zoneRows(zones), expected);
}

// parsed is empty when the text is not a whole number. Out-of-range values such as -1 and 70000
// still parse, so range is left to the connection state. In de_DE the group separator '.' is
// refused just as ',' is in en_US.
void TestSettingsView::portText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<int>>("parsed");
    QTest::addRow("plain") << "en_US" << "4280" << std::optional<int>(4280);
    QTest::addRow("with blanks") << "en_US" << " 8080 " << std::optional<int>(8080);
    QTest::addRow("signed") << "en_US" << "+443" << std::optional<int>(443);
    QTest::addRow("negative kept") << "en_US" << "-1" << std::optional<int>(-1);
    QTest::addRow("out of range kept for the error") << "en_US" << "70000" << std::optional<int>(70000);
    QTest::addRow("letters") << "en_US" << "abc" << std::optional<int>();
    QTest::addRow("digits then letters") << "en_US" << "42x" << std::optional<int>();
    QTest::addRow("empty") << "en_US" << "" << std::optional<int>();
    QTest::addRow("grouped is refused") << "en_US" << "4,280" << std::optional<int>();
    QTest::addRow("grouped in German is refused") << "de_DE" << "4.280" << std::optional<int>();
    QTest::addRow("German plain") << "de_DE" << "65535" << std::optional<int>(65535);
}

void TestSettingsView::portText()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(std::optional<int>, parsed);
    // The default locale is process-wide, so the one in force is saved here and set back at the
    // end.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(settingsrules::parsePort(typed), parsed);
    // Port text must not be grouped under either locale: 44280, not 44,280 in en_US or 44.280 in
    // de_DE.
    QCOMPARE(settingsrules::portText(44280), QStringLiteral("44280"));
    QLocale::setDefault(before);
}

void TestSettingsView::hostEditsReachTheConnectionState_data()
{
    QTest::addColumn<bool>("overridden");
    QTest::addRow("stored endpoint") << false;
    QTest::addRow("launch override in force") << true;
}

// Every keystroke reaches the shared state; it is saved only without an override.
// Letters typed into the port leave it as it was; a port out of range is kept and
// makes the URL an error (S8).
void TestSettingsView::hostEditsReachTheConnectionState()
{
    QFETCH(bool, overridden);
    SettingsSheet sheet(overridden ? std::optional(ServerEndpoint {QStringLiteral("127.0.0.1"), 4280}) : std::nullopt);
    QSettings& store = sheet.sample.settings.settings();
    // Emptying both keys first means any value found later was written by this test.
    store.remove(ConnectionState::kHostKey);
    store.remove(ConnectionState::kPortKey);
    QLineEdit* host = sheet.find<QLineEdit>(QStringLiteral("settings_host"));
    QVERIFY(host);
    host->setFocus();
    host->selectAll();
    // keyClicks sends one key per character; the state already holds the full host after them,
    // while with an override the store key stays empty.
    QTest::keyClicks(host, QStringLiteral("play.example"));
    QCOMPARE(sheet.connectionState.host(), QStringLiteral("play.example"));
    QCOMPARE(store.value(ConnectionState::kHostKey).toString(), overridden ? QString() : QStringLiteral("play.example"));

    sheet.commitPort(QStringLiteral("12345"));
    QCOMPARE(sheet.connectionState.port(), 12345);
    QCOMPARE(store.contains(ConnectionState::kPortKey), !overridden);
    // Letters give no parsed value, so the port stays 12345 and the field's text is put back to
    // it.
    sheet.commitPort(QStringLiteral("port"));
    QCOMPARE(sheet.connectionState.port(), 12345);
    QCOMPARE(sheet.find<QLineEdit>(QStringLiteral("settings_port"))->text(), QStringLiteral("12345"));
    // 70000 parses and is kept in the state, but the state then offers no URL.
    sheet.commitPort(QStringLiteral("70000"));
    QCOMPARE(sheet.connectionState.port(), 70000);
    QCOMPARE(sheet.connectionState.url(), std::nullopt);

    // The state changed elsewhere (the sign-in flow's server settings) shows here.
    sheet.connectionState.setHost(QStringLiteral("other.example"));
    QCOMPARE(host->text(), QStringLiteral("other.example"));
}

// The error row only while there is an error; the account row and its divider only
// while someone is signed in.
void TestSettingsView::errorAndAccountRowsFollowTheirValues()
{
    // A fresh sheet has no error and no signed-in user, so both rows start hidden.
    SettingsSheet sheet;
    QVERIFY(!sheet.shown(QStringLiteral("settings_error_row")));
    QVERIFY(!sheet.shown(QStringLiteral("settings_account_row")));
    sheet.connectionState.setLastError(QStringLiteral("Unable to reach server. <b>Try</b> later."));
    QVERIFY(sheet.shown(QStringLiteral("settings_error_row")));
    auto* error = sheet.find<QLabel>(QStringLiteral("settings_error"));
    // The markup stays literal: plain text format shows the <b> tags as typed instead of making
    // bold.
    QCOMPARE(error->text(), QStringLiteral("Unable to reach server. <b>Try</b> later."));
    QCOMPARE(error->textFormat(), Qt::PlainText);
    sheet.connectionState.setLastError(std::nullopt);
    QVERIFY(!sheet.shown(QStringLiteral("settings_error_row")));

    sheet.coordinator.setCurrentUsername(QStringLiteral("Quester"));
    QVERIFY(sheet.shown(QStringLiteral("settings_account_row")));
    QCOMPARE(sheet.find<QLabel>(QStringLiteral("settings_username"))->text(), QStringLiteral("Quester"));
    // The caption, read on its own, says whom it means.
    const QList<QLabel*> labels = sheet.find<QWidget>(QStringLiteral("settings_account_row"))->findChildren<QLabel*>();
    // Looks through the row's labels for the caption, whose visible text is short while its
    // accessible name adds the username.
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* label) {
        return label->text() == QStringLiteral("Logged in as")
            && label->accessibleName() == QStringLiteral("Logged in as Quester");
    }));
    sheet.coordinator.setCurrentUsername(QString());
    QVERIFY(!sheet.shown(QStringLiteral("settings_account_row")));
}

// Sign Out clears the world model first, then the coordinator forgets the credentials
// of the endpoint shown, disconnects and starts over; the sheet does not close itself.
void TestSettingsView::signOutResetsThenSignsOut()
{
    // Sets up a signed-in player: mail count 3, phase inGame, user Quester, and credentials saved
    // for the endpoint the sheet shows.
    SettingsSheet sheet;
    WorldState& world = sheet.sample.world;
    world.mailCount = 3;
    sheet.coordinator.setPhase(AuthPhaseState::of(AuthPhase::inGame));
    sheet.coordinator.setCurrentUsername(QStringLiteral("Quester"));
    CredentialManager credentials(CredentialManager::applicationPrefix(), sheet.secrets);
    credentials.save(QStringLiteral("Quester"), QStringLiteral("pw"), sheet.connectionState.host(),
                     sheet.connectionState.port());
    QStringList order;
    // Both observers append to one list as changes arrive, so its first and last entries show that
    // mail reset to 0 before the phase ended at fork.
    world.mailCount.observeStored(&sheet.screen, [&order](const qint64& count) {
        order << QStringLiteral("mail %1").arg(count);
    });
    sheet.coordinator.observePhaseStored(&sheet.screen, [&order](const AuthPhaseState& phase) {
        order << QStringLiteral("phase ") + authPhaseName(phase.kind);
    });
    QTest::mouseClick(sheet.find<QAbstractButton>(QStringLiteral("settings_signout")), Qt::LeftButton);
    QCOMPARE(order.value(0), QStringLiteral("mail 0"));
    QCOMPARE(order.last(), QStringLiteral("phase fork"));
    // The credentials for that host and port are gone, and the host still holds one sheet, so Sign
    // Out left the sheet open.
    QCOMPARE(credentials.load(sheet.connectionState.host(), sheet.connectionState.port()), std::nullopt);
    QCOMPARE(sheet.host->count(), 1);

    // Without the connection state (a fixture that never wired it) only the world resets.
    SettingsSheet unwired;
    // With the connection state detached, the click still zeroes mail but the phase stays inGame.
    unwired.coordinator.setConnectionState(nullptr);
    unwired.sample.world.mailCount = 2;
    unwired.coordinator.setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QTest::mouseClick(unwired.find<QAbstractButton>(QStringLiteral("settings_signout")), Qt::LeftButton);
    QCOMPARE(unwired.sample.world.mailCount.get(), 0);
    QVERIFY(unwired.coordinator.phase().is(AuthPhase::inGame));
}

// Each row pairs a switch's object name with its settings key and its starting value; only numeric
// HP and zone data start off.
void TestSettingsView::switchesWriteTheirKeys_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("initially");
    QTest::addRow("HP numbers") << "settings_numeric_hp" << "mud_numeric_hp" << false;
    QTest::addRow("ambient chatter") << "settings_ambient_chatter" << "mud_ambient_chatter" << true;
    QTest::addRow("sound") << "settings_sound" << "mud_sound" << true;
    QTest::addRow("music") << "settings_music" << "mud_music" << true;
    QTest::addRow("haptics") << "settings_haptics" << "mud_haptics" << true;
    QTest::addRow("zone data") << "settings_show_zone_data" << "mud_show_zone_data" << false;
}

// A click (on the switch or anywhere on its row) writes the key at once and every
// reader of the shared settings follows; a change made elsewhere shows here.
void TestSettingsView::switchesWriteTheirKeys()
{
    QFETCH(QString, identifier);
    QFETCH(QString, key);
    QFETCH(bool, initially);
    SettingsSheet sheet;
    auto* toggle = sheet.find<QAbstractButton>(identifier);
    QVERIFY(toggle);
    QCOMPARE(toggle->isChecked(), initially);
    QStringList readers;
    // Maps the key to the matching published value of the interface settings; any key not matched
    // falls to showZoneData, which covers the last row.
    const auto published = [&sheet, &key]() -> Published<bool>& {
        InterfaceSettings& s = sheet.interface;
        if (key == InterfaceSettings::kNumericHpKey)
            return s.numericHp();
        if (key == InterfaceSettings::kAmbientChatterKey)
            return s.ambientChatter();
        if (key == InterfaceSettings::kSoundKey)
            return s.sound();
        if (key == InterfaceSettings::kMusicKey)
            return s.music();
        if (key == InterfaceSettings::kHapticsKey)
            return s.haptics();
        return s.showZoneData();
    };
    // Records each stored value seen; a single entry after the first click means one write per
    // click.
    published().observeStored(&sheet.screen, [&readers](const bool& on) { readers << (on ? "on" : "off"); });
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(sheet.sample.settings.settings().value(key).toBool(), !initially);
    QCOMPARE(readers, QStringList {!initially ? QStringLiteral("on") : QStringLiteral("off")});
    // A click on the switch's parent row must toggle it back, restoring both the key and the
    // checked state.
    QTest::mouseClick(toggle->parentWidget(), Qt::LeftButton);
    QCOMPARE(sheet.sample.settings.settings().value(key).toBool(), initially);
    QCOMPARE(toggle->isChecked(), initially);
    QCOMPARE(toggle->accessibleName().isEmpty(), false);

    // Only sound and numeric HP are changed from outside; other keys end the test here.
    if (key == InterfaceSettings::kSoundKey)
        sheet.interface.setSound(!initially);
    else if (key == InterfaceSettings::kNumericHpKey)
        sheet.interface.setNumericHp(!initially);
    else
        return;
    QCOMPARE(toggle->isChecked(), !initially);
}

// The zone rows only while the switch is on, by ascending id, following the loaded
// zones as they change; with no zones the switch stands alone.
void TestSettingsView::zoneDataListsTheLoadedZones()
{
    // The sample world's three zones, karnhold, mirefen and oskvale, appear only once the switch
    // is on.
    SettingsSheet sheet;
    QCOMPARE(sheet.zoneRowNames(), QStringList());
    sheet.interface.setShowZoneData(true);
    QCOMPARE(sheet.zoneRowNames(), (QStringList {QStringLiteral("settings_zone_karnhold"),
                                                 QStringLiteral("settings_zone_mirefen"),
                                                 QStringLiteral("settings_zone_oskvale")}));
    const QWidget* oskvale = sheet.find(QStringLiteral("settings_zone_oskvale"));
    const Zone& loaded = sheet.sample.world.zones->value(QStringLiteral("oskvale"));
    QStringList texts;
    // The row's labels are expected in order: the title, then the counts text zoneCounts builds
    // from the loaded zone.
    for (const QLabel* label : oskvale->findChildren<QLabel*>())
        texts << label->text();
    QCOMPARE(texts, (QStringList {loaded.title, settingsrules::zoneCounts(loaded.rooms.size(), loaded.npcs.size(),
                                                                          loaded.objects.size())}));
    // Assigning a new map rebuilds the rows: an empty map clears them, and b then a comes back as
    // a, b.
    sheet.sample.world.zones = ZoneMap();
    QCOMPARE(sheet.zoneRowNames(), QStringList());
    sheet.sample.world.zones = ZoneMap {{QStringLiteral("b"), zone(QStringLiteral("b"), QStringLiteral("A"), 1, 1, 1)},
                                        {QStringLiteral("a"), zone(QStringLiteral("a"), QStringLiteral("Z"), 1, 1, 1)}};
    QCOMPARE(sheet.zoneRowNames(), (QStringList {QStringLiteral("settings_zone_a"), QStringLiteral("settings_zone_b")}));
    sheet.interface.setShowZoneData(false);
    QCOMPARE(sheet.zoneRowNames(), QStringList());
}

// The sandbox opens as a second sheet over the settings; its lines go to the world
// model's send hook, and are dropped while there is none.
void TestSettingsView::tilemapSandboxOpensOverTheSheet()
{
    // Outlives the sheet: the sandbox says "tmove stop" as it goes.
    QStringList sent;
    SettingsSheet sheet;
    QTest::mouseClick(sheet.find<QAbstractButton>(QStringLiteral("settings_tilemap_sandbox")), Qt::LeftButton);
    // The sandbox stacks over the settings as a second sheet; opening it again does not add a
    // third.
    QCOMPARE(sheet.host->count(), 2);
    QVERIFY(sheet.view->isTilemapSandboxShown());
    QVERIFY(qobject_cast<TilemapView*>(sheet.host->topSheet()->content()));
    sheet.view->openTilemapSandbox();
    QCOMPARE(sheet.host->count(), 2);
    // Delivers pending deferred-delete events so the dismissed sheet is gone before the shown
    // check.
    sheet.host->dismissTop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!sheet.view->isTilemapSandboxShown());

    // With a send hook set, a newly opened sandbox sends tmove start; QTRY_VERIFY waits because
    // the line may come after later event-loop turns.
    sheet.sample.world.setSendCommand([&sent](const QString& line) { sent << line; });
    sheet.view->openTilemapSandbox();
    QTRY_VERIFY(sent.contains(QStringLiteral("tmove start")));
}

void TestSettingsView::screenshots()
{
    // The first picture uses a fixed endpoint; the version label's text is pinned alongside it.
    SettingsSheet sheet;
    sheet.connectionState.setHost(QStringLiteral("play.larkspire.example"));
    sheet.connectionState.setPort(4280);
    QVERIFY_ACCESSIBLE(&sheet.screen);
    screentest::writeScreenshot(&sheet.screen, QStringLiteral("app"), QStringLiteral("settings"));
    QCOMPARE(sheet.find<QLabel>(QStringLiteral("settings_version"))->text(), QStringLiteral("v0.2.0 — Authentication"));

    sheet.coordinator.setCurrentUsername(QStringLiteral("Quester"));
    sheet.connectionState.setLastError(QStringLiteral("Unable to reach server. Please try again later."));
    sheet.interface.setShowZoneData(true);
    sheet.interface.setMusic(false);
    // View and screen are made taller so the error, account and zone rows all fit in the second
    // picture, and the scheduler moves on so the changes settle first.
    sheet.view->resize(sheet.view->width(), 1400);
    sheet.screen.resize(640, 1500);
    sheet.sample.scheduler.advance(std::chrono::seconds(1));
    QVERIFY_ACCESSIBLE(&sheet.screen);
    screentest::writeScreenshot(&sheet.screen, QStringLiteral("app"), QStringLiteral("settings_signed_in_with_error"));
}

QTEST_MAIN(TestSettingsView)
#include "TestSettingsView.moc"
