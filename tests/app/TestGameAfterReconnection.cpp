#include "ShellFixture.h"
#include "app/GameLayout.h"
#include "app/ShellState.h"
#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "ui/game/CompactInputView.h"
#include "ui/game/ConnectionBanner.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/RoomView.h"
#include "ui/game/SceneArea.h"
#include "ui/game/StatusBar.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/maps/TilemapView.h"
#include "ui/scene/SceneDirector.h"
#include "ui/scene/SceneView.h"
#include "ui/sheets/ContainerSheet.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

const QString kHost = QStringLiteral("127.0.0.1");
const QString kShots = QStringLiteral("app");
const QString kUnsent = QStringLiteral("unsent words");
// The caret after "unsent", where the player left it.
constexpr int kCaret = 6;

QString welcomeBack(const QString& name)
{
    return QStringLiteral("Welcome back %1, please enter your password: ").arg(name);
}

QString passwordAccepted(const QString& name)
{
    return QStringLiteral("<script>PasswordOff('%1','Larkspire')</script>Welcome back!").arg(name);
}

// The first entry: the room and a prompt with vitals.
const QString kTemple = QStringLiteral("<h1 class='room_title' zone='oskvale' roomid='temple' exits='S'>Temple of the "
                                       "Dawn</h1>Pale light falls through tall windows.<div class='prompt' "
                                       "bars='20/20 80/80 100/100'>&gt;</div>");
const QString kPromptWell = QStringLiteral("<div class='prompt' bars='20/20 80/80 100/100'>&gt;</div>");
// Back after a reconnection: only a prompt, whose vitals have changed meanwhile.
const QString kPromptHurt = QStringLiteral("<div class='prompt' bars='15/20 80/80 100/100'>&gt;</div>");

// A picture's name for the running row: "reconnect_back_typing_in_the_command_field".
QString shotName(const QString& state)
{
    QString name = state + u'_' + QString::fromLatin1(QTest::currentDataTag());
    return name.replace(u' ', u'_').replace(u',', u'_');
}

std::optional<QString> healthText(RoomView* room)
{
    for (const gamescreen::StatusItem& item : room->statusBar()->shownItems())
        if (item.kind == gamescreen::StatusItem::Kind::health)
            return item.text;
    return std::nullopt;
}

// The root view over a scripted server that knows Ann (password "pw") and Bob ("pw2");
// Ann's password is stored, so the client signs her in by itself.
struct Session {
    Session()
    {
        script(kTemple);
        CredentialManager(CredentialManager::applicationPrefix(), shell.secrets)
            .save(QStringLiteral("Ann"), QStringLiteral("pw"), kHost, shell.server.port());
    }

    // How each sign-in ends: `entry` is the message that enters the game.
    void script(const QString& entry)
    {
        ScriptedServer& server = shell.server;
        server.clearScript();
        server.greetWith({ScriptedMessage::text(ShellFixture::kNameQuestion)});
        for (const auto& [name, password] : {std::pair {QStringLiteral("Ann"), QStringLiteral("pw")},
                                             std::pair {QStringLiteral("Bob"), QStringLiteral("pw2")}}) {
            server.answer(name, {ScriptedMessage::text(welcomeBack(name))});
            server.answer(password, {ScriptedMessage::text(passwordAccepted(name)), ScriptedMessage::text(entry)});
        }
        server.answer(QStringLiteral("read board"),
                      {ScriptedMessage::text(QStringLiteral("<div class='echo'>read board</div>")),
                       ScriptedMessage::text(QStringLiteral("The village notice board:<br><br>Lost: one grey cat, "
                                                            "answers to Pudding.<br>Ask at the inn.")),
                       ScriptedMessage::text(QStringLiteral("<div class='prompt' bars='20/20 80/80 100/100'>&gt;"
                                                            "</div>"))});
    }

    // Shown, signed in as Ann, with a log long enough to scroll.
    bool start()
    {
        if (!windowtest::showActive(&root, QSize(1100, 720)) || !root.connection())
            return false;
        root.connection()->setJitterSource([] { return 0.0; });
        if (!QTest::qWaitFor([this] { return root.rootScreen() == RootScreen::game; }))
            return false;
        for (int i = 1; i <= 30; ++i)
            shell.server.sendText(QStringLiteral("Line %1 of the old tale.").arg(i));
        shell.server.sendText(kPromptWell);
        return QTest::qWaitFor([this] { return root.world().outputLog->size() >= 31 && root.world().hp == 20; })
            && logAtNewest();
    }

    // The log has laid out its new lines and scrolled to the newest, as it does 50 ms
    // after they arrive.
    bool logAtNewest()
    {
        const qint64 newest = root.world().outputLog->last().id;
        return QTest::qWaitFor([this, newest] {
            shell.scheduler.advance(OutputLogView::kScrollDelay);
            return log()->isEntryVisible(newest);
        });
    }

    // The socket dies; the client tries again after its first back-off.
    bool dropAndReconnect()
    {
        if (!shell.server.dropConnection()
            || !QTest::qWaitFor([this] { return root.connectionState().status() == ConnectionStatus::reconnecting; }))
            return false;
        shell.scheduler.advance(MUDConnection::reconnectDelay(1, 0.0));
        return QTest::qWaitFor([this] { return shell.server.connectionCount() == 2; });
    }

    // Opens the settings sheet from the title bar and presses one of its buttons; false
    // when the sheet has no such button.
    bool pressInSettings(const QString& identifier)
    {
        QTest::mouseClick(root.gameLayout()->findChild<QAbstractButton*>(QStringLiteral("mac_settings")), Qt::LeftButton);
        auto* button = root.gameLayout()->sheetHost()->findChild<QAbstractButton*>(identifier);
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // No password is stored any more when the socket dies: the reconnection asks who plays.
    bool forgetPasswordAndReconnect()
    {
        CredentialManager(CredentialManager::applicationPrefix(), shell.secrets).remove(kHost, shell.server.port());
        return dropAndReconnect();
    }

    bool backInGame()
    {
        return QTest::qWaitFor([this] {
            return root.rootScreen() == RootScreen::game
                && root.connectionState().status() == ConnectionStatus::connected;
        });
    }

    RoomView* roomView() const { return qobject_cast<RoomView*>(root.gameLayout()->roomView()); }
    QLineEdit* field() const { return roomView()->commandField()->field(); }
    OutputLogView* log() const { return roomView()->outputLog(); }

    ShellFixture shell;
    // The game screen's banner tells the age of a recovery by the process's clock.
    bool clockAgrees = (shell.scheduler.fakeClock().setNow(QDateTime::currentDateTimeUtc()), true);
    ContentView& root = shell.make();
};

// A data frame as the server sends it, its record encoded.
template <typename Record>
QString frame(const char* name, const Record& record)
{
    return QStringLiteral("<data type='%1'>%2</data>")
        .arg(QLatin1String(name), QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact)));
}

// Notes the identifier of every widget that appears, however briefly.
class ShownWidgets final : public QObject {
public:
    ShownWidgets() { qApp->installEventFilter(this); }
    ~ShownWidgets() override { qApp->removeEventFilter(this); }
    bool saw(const QString& identifier) const { return m_seen.contains(identifier); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && !watched->objectName().isEmpty())
            m_seen.insert(watched->objectName());
        return false;
    }

private:
    QSet<QString> m_seen;
};

const QString kChest = QStringLiteral("a chest open");
const QString kBubble = QStringLiteral("a chat bubble");
const QString kDamage = QStringLiteral("a damage number");
const QString kFailure = QStringLiteral("a failure toast");
const QString kStep = QStringLiteral("a step north");
const QString kSandbox = QStringLiteral("the sandbox");

// What of a character's doings the game screen shows, or showed since `shown` began.
QStringList tracesOnScreen(const Session& s, const ShownWidgets& shown)
{
    QStringList traces;
    if (s.root.gameLayout()->sheetHost()->findChild<ContainerSheet*>() || shown.saw(QStringLiteral("container_title")))
        traces << kChest;
    auto* area = s.roomView()->findChild<SceneArea*>();
    if (auto* scene = qobject_cast<SceneView*>(area ? area->scene() : nullptr)) {
        const SceneState& state = scene->director().state();
        if (!state.chatBubbles.isEmpty() || !state.pendingBubbles.isEmpty())
            traces << kBubble;
        if (!state.damageNumbers.isEmpty())
            traces << kDamage;
    }
    if (shown.saw(QStringLiteral("action_failure_toast")))
        traces << kFailure;
    // The first room of a character comes in by fading, not from the last one's step.
    if (area && area->lastTransition() != scenearea::SceneTransition::fade)
        traces << kStep;
    return traces;
}

} // namespace

// A reconnection signs the same player in again by itself: the game screen they left
// comes back as they left it, and only another player, or a player who signed out or
// chose another account, starts on a fresh one.
class TestGameAfterReconnection final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void automaticSignInKeepsTheScreen_data();
    void automaticSignInKeepsTheScreen();
    void anotherSessionStartsAFreshScreen_data();
    void anotherSessionStartsAFreshScreen();
    void aNewCharacterSeesNothingOfTheLast_data();
    void aNewCharacterSeesNothingOfTheLast();
};

void TestGameAfterReconnection::initTestCase()
{
    screentest::useStableFonts();
}

void TestGameAfterReconnection::init()
{
    HelpIntentRouter::shared().setPendingIntent(std::nullopt);
}

void TestGameAfterReconnection::automaticSignInKeepsTheScreen_data()
{
    QTest::addColumn<bool>("readingOpen");
    QTest::addRow("typing in the command field") << false;
    QTest::addRow("reading the notice board") << true;
}

// Typed, dropped, back: the line with its caret, the focus, the log's place and an open
// sheet are all still there, the screen shows the world as it is now and says "Back
// online.", and the line goes out with Return.
void TestGameAfterReconnection::automaticSignInKeepsTheScreen()
{
    QFETCH(bool, readingOpen);
    const MotionPreference::ScopedChoice still(true);
    Session s;
    QVERIFY(s.start());
    QTRY_COMPARE(healthText(s.roomView()), std::optional(QStringLiteral("HP:20/20")));

    // The player scrolls back to read, then types without sending.
    QScrollBar* bar = s.log()->scrollArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > 100);
    const int place = bar->maximum() / 2;
    bar->setValue(place);
    QTRY_VERIFY(s.field()->hasFocus());
    QTest::keyClicks(s.field(), kUnsent);
    for (int i = 0; i < int(kUnsent.size()) - kCaret; ++i)
        QTest::keyClick(s.field(), Qt::Key_Left);
    QCOMPARE(s.field()->cursorPosition(), kCaret);
    if (readingOpen) {
        // A tap elsewhere on the screen reads the board; its sheet takes the keyboard (the
        // player's last input was not typing, so the keys may move).
        QTest::mouseClick(s.log()->scrollArea()->viewport(), Qt::LeftButton);
        s.root.commandProcessor()->send(QStringLiteral("read board"));
        QTRY_COMPARE(s.root.gameLayout()->sheetHost()->count(), 1);
        QTRY_VERIFY(s.root.world().readingSession->has_value()
                    && s.root.world().readingSession.get()->phase.kind == SessionPhase::Kind::content);
        QVERIFY(s.logAtNewest());
        bar->setValue(place);
        QTRY_VERIFY(s.root.gameLayout()->sheetHost()->topSheet()->isAncestorOf(QApplication::focusWidget()));
    }
    const QPointer<GameLayout> layout = s.root.gameLayout();
    const QPointer<Sheet> sheet = layout->sheetHost()->topSheet();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QVERIFY(focus);
    screentest::writeScreenshot(&s.root, kShots, shotName(QStringLiteral("reconnect_before_drop")));

    s.script(kPromptHurt);
    QVERIFY(s.dropAndReconnect());
    QVERIFY(s.backInGame());
    screentest::writeScreenshot(&s.root, kShots, shotName(QStringLiteral("reconnect_back")));
    QVERIFY_ACCESSIBLE(&s.root);
    QVERIFY_INSIDE_VIEW(&s.root);

    // The very screen the player left, as they left it.
    QCOMPARE(s.field()->text(), kUnsent);
    QCOMPARE(s.field()->cursorPosition(), kCaret);
    QCOMPARE(s.log()->scrollValue(), place);
    QCOMPARE(s.root.gameLayout()->sheetHost()->count(), readingOpen ? 1 : 0);
    QVERIFY(focus);
    QTRY_COMPARE(QApplication::focusWidget(), focus.data());
    QCOMPARE(s.root.gameLayout()->sheetHost()->topSheet(), sheet.data());
    QCOMPARE(s.root.gameLayout(), layout.data());
    // It shows the world as it is now, and says so once.
    QTRY_COMPARE(healthText(s.roomView()), std::optional(QStringLiteral("HP:15/20")));
    ConnectionBanner* banner = s.roomView()->connectionBanner();
    QCOMPARE(banner->text(), QStringLiteral("Back online."));
    QVERIFY(banner->isVisible());
    QVERIFY(s.root.rect().contains(QRect(banner->mapTo(&s.root, QPoint()), banner->size())));

    // Return sends the kept line, once the sheet is put away.
    if (readingOpen) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(layout->sheetHost()->count(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), s.field());
    }
    QTest::keyClick(s.field(), Qt::Key_Return);
    QTRY_VERIFY(s.shell.server.receivedTexts().contains(kUnsent));
    QCOMPARE(s.field()->text(), QString());
}

void TestGameAfterReconnection::anotherSessionStartsAFreshScreen_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("character");
    QTest::addRow("sign out, the same character again") << "sign out" << "Ann";
    QTest::addRow("sign out, another character") << "sign out" << "Bob";
    QTest::addRow("another account instead of the automatic sign-in") << "different account" << "Bob";
    QTest::addRow("no stored password, another character") << "forgotten password" << "Bob";
}

// Whatever ends Ann's session on purpose, or whoever else signs in after a reconnection,
// gets a fresh game screen over a world model that has forgotten her.
void TestGameAfterReconnection::anotherSessionStartsAFreshScreen()
{
    QFETCH(QString, how);
    QFETCH(QString, character);
    const MotionPreference::ScopedChoice still(true);
    Session s;
    QVERIFY(s.start());
    QTest::keyClicks(s.field(), kUnsent);
    const QPointer<GameLayout> layout = s.root.gameLayout();

    if (how == QLatin1String("sign out")) {
        QVERIFY(s.pressInSettings(QStringLiteral("settings_signout")));
        QTRY_VERIFY(s.root.coordinator().phase().is(AuthPhase::fork));
    } else if (how == QLatin1String("different account")) {
        // The server holds the automatic sign-in at the name: time to choose.
        s.shell.server.clearScript();
        s.shell.server.greetWith({ScriptedMessage::text(ShellFixture::kNameQuestion)});
        QVERIFY(s.dropAndReconnect());
        QTRY_VERIFY(s.root.coordinator().phase().is(AuthPhase::autoLogin));
        QTRY_VERIFY(s.root.coordinator().sentUsername());
        QVERIFY(s.root.keptGameLayout());
        s.script(kTemple);
        auto* other = s.root.signInFlow()->findChild<QAbstractButton*>(QStringLiteral("autologin_switch"));
        QVERIFY(other && other->isVisible());
        QTest::mouseClick(other, Qt::LeftButton);
        QTRY_VERIFY(s.root.coordinator().phase().is(AuthPhase::fork));
    } else {
        QVERIFY(s.forgetPasswordAndReconnect());
        QTRY_VERIFY(s.root.coordinator().phase().is(AuthPhase::fork));
    }
    QCOMPARE(s.root.rootScreen(), RootScreen::signIn);
    QTRY_VERIFY(s.root.connectionState().status() == ConnectionStatus::connected);
    const QString password = character == QLatin1String("Ann") ? QStringLiteral("pw") : QStringLiteral("pw2");
    s.root.coordinator().signIn(character, password);
    QVERIFY(s.backInGame());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.shell.server.sendText(kPromptWell);
    QTRY_COMPARE(healthText(s.roomView()), std::optional(QStringLiteral("HP:20/20")));

    QVERIFY(!layout);
    QVERIFY(!s.root.keptGameLayout());
    QCOMPARE(s.field()->text(), QString());
    QCOMPARE(s.root.world().socialIdentity.get(),
             std::optional(SocialIdentity {kHost, character.toLower()}));
    // Nothing of the old tale is left in the log; the temple came with the new entry.
    for (const OutputEntry& entry : s.root.world().outputLog.get())
        QVERIFY2(!entry.html.contains(QLatin1String("old tale")), qPrintable(entry.html));
    QCOMPARE(s.root.world().currentRoomTitle.get(), QStringLiteral("Temple of the Dawn"));
    QCOMPARE(s.root.gameLayout()->sheetHost()->count(), 0);
    // A new player's screen has no recovery of the last one's to announce.
    QCOMPARE(s.roomView()->connectionBanner()->banner(), gamescreen::Banner::none);
    screentest::writeScreenshot(&s.root, kShots, shotName(QStringLiteral("fresh_game")));
    QVERIFY_ACCESSIBLE(&s.root);
}

void TestGameAfterReconnection::aNewCharacterSeesNothingOfTheLast_data()
{
    QTest::addColumn<QString>("trace");
    QTest::addColumn<bool>("signsOut");
    for (const QString& trace : {kChest, kBubble, kDamage, kFailure, kStep, kSandbox}) {
        QTest::addRow("%s, signed out", qPrintable(trace)) << trace << true;
        QTest::addRow("%s, another character after a reconnection", qPrintable(trace)) << trace << false;
    }
}

// Ann leaves something on her screen and signs out (or her connection drops and Bob signs
// in instead); Bob's fresh screen on the same machine shows none of it, not even for a
// moment, while the world stays.
void TestGameAfterReconnection::aNewCharacterSeesNothingOfTheLast()
{
    QFETCH(QString, trace);
    QFETCH(bool, signsOut);
    const MotionPreference::ScopedChoice still(true);
    Session s;
    QVERIFY(s.start());
    WorldState& world = s.root.world();
    ScriptedServer& server = s.shell.server;

    if (trace == kChest) {
        ContainerFrame chest;
        chest.container = {QStringLiteral("chest"), QStringLiteral("Ann's private chest"), true};
        chest.items = {{QStringLiteral("ring"), QStringLiteral("a silver ring"), true, 1}};
        server.sendText(frame("$container", chest) + QStringLiteral("Ann's private chest (here):<br>a silver ring"));
        QTRY_VERIFY(s.root.gameLayout()->sheetHost()->findChild<ContainerSheet*>());
    } else if (trace == kBubble) {
        world.postChatBubble(QStringLiteral("__player__"), QStringLiteral("Meet me at the inn"));
    } else if (trace == kDamage) {
        world.lastDamageNumber = DamageNumberEvent {QStringLiteral("__player__"), 5, world.damageSeqId() + 1};
    } else if (trace == kFailure) {
        server.sendText(frame("$actionfail", ActionFail {QStringLiteral("too_heavy"), QStringLiteral("You cannot carry more.")}));
        QTRY_VERIFY(s.roomView()->findChild<QWidget*>(QStringLiteral("action_failure_toast")));
    } else if (trace == kStep) {
        // The step is sent; its room has not come yet.
        QTest::keyClicks(s.field(), QStringLiteral("north"));
        QTest::keyClick(s.field(), Qt::Key_Return);
        QTRY_VERIFY(server.receivedTexts().contains(QStringLiteral("north")));
        QVERIFY(world.lastTravelIntent->has_value());
    } else {
        server.sendText(frame("$tilemap", TilemapState {9, 9, {2, 3}, {{QStringLiteral("p2"), QStringLiteral("Eve"), 4, 4}}}));
        QTRY_VERIFY(world.tilemap->has_value());
    }
    if (trace == kBubble || trace == kDamage) {
        ShownWidgets none;
        QTRY_COMPARE(tracesOnScreen(s, none), QStringList {trace});
    }
    screentest::writeScreenshot(&s.root, kShots, shotName(QStringLiteral("trace_left")));

    if (signsOut)
        QVERIFY(s.pressInSettings(QStringLiteral("settings_signout")));
    else
        QVERIFY(s.forgetPasswordAndReconnect());
    QTRY_VERIFY(s.root.coordinator().phase().is(AuthPhase::fork));
    QTRY_VERIFY(s.root.connectionState().status() == ConnectionStatus::connected);

    // Bob enters as usual, room first, on a screen that moves as the desktop lets it.
    const ShownWidgets shown;
    MotionPreference::instance().setChoice(false);
    s.root.coordinator().signIn(QStringLiteral("Bob"), QStringLiteral("pw2"));
    QVERIFY(s.backInGame());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.sendText(kPromptWell);
    QTRY_COMPARE(healthText(s.roomView()), std::optional(QStringLiteral("HP:20/20")));
    QTRY_COMPARE(world.currentRoomTitle.get(), QStringLiteral("Temple of the Dawn"));
    // The scene comes in and settles.
    for (int frame = 0; frame < 60; ++frame) {
        s.shell.scheduler.advance(std::chrono::milliseconds(16));
        QCoreApplication::processEvents();
    }
    QVERIFY(!s.roomView()->findChild<SceneArea*>()->isTransitioning());

    QCOMPARE(tracesOnScreen(s, shown), QStringList {});
    QCOMPARE(s.root.gameLayout()->sheetHost()->count(), 0);
    QVERIFY(!world.containerSession->has_value());
    QVERIFY(!world.lastChatBubble->has_value());
    QVERIFY(!world.lastDamageNumber->has_value());
    QVERIFY(!world.pendingActionFailure->has_value());
    QVERIFY(!world.lastTravelIntent->has_value());
    QVERIFY(!world.lastTravelDirection->has_value());
    QVERIFY(!world.tilemap->has_value());
    // The world itself stays: the temple is still found in the zone files.
    QVERIFY(world.currentLocalRoom->has_value());
    screentest::writeScreenshot(&s.root, kShots, shotName(QStringLiteral("next_character")));
    QVERIFY_ACCESSIBLE(&s.root);

    // Bob's sandbox waits for his own first frame.
    QVERIFY(s.pressInSettings(QStringLiteral("settings_tilemap_sandbox")));
    QLabel* position = nullptr;
    QTRY_VERIFY((position = s.root.gameLayout()->sheetHost()->findChild<QLabel*>(QStringLiteral("tilemap_position"))));
    QTRY_VERIFY(position->isVisible());
    QCOMPARE(position->text(), QStringLiteral("entering sandbox…"));
}

QTEST_MAIN(TestGameAfterReconnection)
#include "TestGameAfterReconnection.moc"
