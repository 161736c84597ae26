#include "ui/game/RoomViewFixture.h"

#include "connection/HTMLResponseParser.h"
#include "support/AccessibilityBridge.h"
#include "support/SkipOrFail.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "ui/game/GameAnnouncements.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/kit/Announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

// What a screen reader is told while the player types in the command field: the game's
// new lines gathered into few utterances, a move's room name and exits once, the new
// room's description once, and nothing of the history the screen opened with. The
// view is driven as the game server drives it: server messages through the parser
// into the world model; time passes on the fake scheduler. It runs where the client's
// bridge to the desktop's accessibility bus is on (a private X server and session bus),
// as it is while a screen reader listens.
namespace {

const QString kPrompt = QStringLiteral("<div class='prompt' bars='90/120 80/80 30/45'>&gt;</div>");
const QString kSquareTitle = QStringLiteral(
    "<h1 class='room_title' zone='oskvale' roomid='square' map='10,9' exits='N E W SW'>Oskvale Village Square</h1>");
const QString kTempleTitle = QStringLiteral(
    "<h1 class='room_title' zone='oskvale' roomid='temple' map='10,8' exits='S'>Temple of the Dawn</h1>");
const QString kSquareText = QStringLiteral("Cobbles ring a <b>mossy</b> fountain.");
const QString kTempleText = QStringLiteral("Pale light falls onto a worn stone floor.");

QString echo(const QString& command)
{
    return QStringLiteral("<div class='echo'>%1</div>").arg(command);
}

// The text the log told tools it gained, as a screen reader reads it while the log has
// the focus.
QStringList& insertedText()
{
    static QStringList s_inserted;
    return s_inserted;
}

// What the player does while the log has the keys: a key (Ctrl or Alt held with it and
// let go after, or Ctrl pressed alone), a left click, or a notch of the mouse wheel.
struct Input {
    enum class Kind : quint8 { key, click, wheel };
    Kind kind = Kind::key;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
};

Input key(Qt::Key which)
{
    return {Input::Kind::key, which, {}};
}

Input withCtrl(Qt::Key which)
{
    return {Input::Kind::key, which, Qt::ControlModifier};
}

Input withAlt(Qt::Key which)
{
    return {Input::Kind::key, which, Qt::AltModifier};
}

// The room view shown with `line` in its log: the log's rows, or none when it never shows.
OutputLogCanvas* shownLog(RoomViewFixture& f, const QString& line)
{
    if (!windowtest::showActive(f.view.get(), QSize(720, 900)))
        return nullptr;
    f.world().appendOutput(OutputType::plain(), line);
    OutputLogCanvas* canvas = f.view->outputLog()->canvas();
    return QTest::qWaitFor([canvas] { return canvas->rowCount() > 0; }) ? canvas : nullptr;
}

void record(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::TextInserted && qobject_cast<OutputLogCanvas*>(event->object()))
        insertedText() << static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
}

} // namespace

Q_DECLARE_METATYPE(Input)

class TestGameAnnouncements final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        if (const std::optional<const char*> missing = accessibilitybridge::start(record))
            LARKSPIRE_SKIP_OR_FAIL(*missing);
    }
    void cleanupTestCase()
    {
        accessibilitybridge::stop();
    }

    void theGameIsSpoken_data();
    void theGameIsSpoken();
    void aBurstIsAFewUtterancesInOrder();
    void theClientsOwnAnswersAreNotSaid();
    void theScreensHistoryIsNotNews();
    void theAnnouncerIsUnseen();
    void aSheetThatLeavesTheFocusIsNamed();
    void theRoomIsSaidWhenTheScreenAppears();
    void eachLineIsHeardOnce_data();
    void eachLineIsHeardOnce();
    void aLineAsTheKeysLandIsHeardOnce_data();
    void aLineAsTheKeysLandIsHeardOnce();
    void aLineMeetingAKeyIsHeardOnce_data();
    void aLineMeetingAKeyIsHeardOnce();
};

void TestGameAnnouncements::theGameIsSpoken_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("spoken");

    QTest::newRow("look in the same room")
        << QStringList {echo(QStringLiteral("look")), kSquareTitle + kSquareText, kPrompt}
        << QStringList {QStringLiteral("look. Cobbles ring a mossy fountain.")};
    QTest::newRow("a move names the room and its exits once")
        << QStringList {echo(QStringLiteral("north")), kTempleTitle + kTempleText, kPrompt}
        << QStringList {QStringLiteral("north. Temple of the Dawn. Exits: south. ") + kTempleText};
    QTest::newRow("walking two rooms in one breath tells where the player stands")
        << QStringList {echo(QStringLiteral("north")), kTempleTitle + kTempleText, echo(QStringLiteral("south")),
                        kSquareTitle + kSquareText, kPrompt}
        << QStringList {QStringLiteral("north. south. Oskvale Village Square. Exits: north, east, west, southwest. "
                                       "Cobbles ring a mossy fountain.")};
    QTest::newRow("mark-up and line breaks are not read out")
        << QStringList {QStringLiteral("<div class='say_other'>Mara says, '<b>Hi</b><br>there'</div>"),
                        QStringLiteral("A <span class='cy'>cat</span> purrs &amp; stretches"), kPrompt}
        << QStringList {QStringLiteral("Mara says, 'Hi there' A cat purrs & stretches.")};
    QTest::newRow("an echo is said as the log shows it, mark-up and all")
        << QStringList {echo(QStringLiteral("say &lt;b&gt;hi")), kPrompt}
        << QStringList {QStringLiteral("say &lt;b&gt;hi.")};
    QTest::newRow("a prompt alone says nothing") << QStringList {kPrompt} << QStringList {};
}

void TestGameAnnouncements::theGameIsSpoken()
{
    QFETCH(QStringList, messages);
    QFETCH(QStringList, spoken);
    RoomViewFixture f;
    Announcer* announcer = f.view->announcer();
    QVERIFY(announcer);
    QSignalSpy said(announcer, &Announcer::spoke);

    HTMLResponseParser parser;
    for (const QString& message : messages)
        f.world().handle(parser.parse(message));
    QCOMPARE(said.size(), 0); // gathered, not yet said
    f.sample.scheduler.advance(Announcer::kGatherDelay);
    QCOMPARE(announcer->utterances(), spoken);
    f.sample.scheduler.advance(std::chrono::seconds(5));
    QCOMPARE(said.size(), spoken.size());
    // The log itself is as the model made it: nothing of the room's header is added.
    for (const OutputEntry& entry : f.world().outputLog.get())
        QVERIFY(!entry.html.contains(QStringLiteral("Exits:")));
}

void TestGameAnnouncements::aBurstIsAFewUtterancesInOrder()
{
    RoomViewFixture f;
    Announcer* announcer = f.view->announcer();
    HTMLResponseParser parser;
    f.world().handle(parser.parse(echo(QStringLiteral("tally"))));
    QStringList lines;
    for (int n = 1; n <= 50; ++n) {
        lines << QStringLiteral("Tally line %1 of 50: a sack of barley and a crate of turnips.").arg(n);
        f.world().handle(parser.parse(lines.constLast()));
    }
    f.sample.scheduler.advance(Announcer::kGatherDelay);
    const QStringList spoken = announcer->utterances();
    QVERIFY2(spoken.size() >= 2 && spoken.size() <= 4, qPrintable(QString::number(spoken.size())));
    for (const QString& utterance : spoken)
        QVERIFY(utterance.size() <= Announcer::kMaxUtteranceChars);
    // Every line once, in order, none cut between utterances.
    QCOMPARE(spoken.join(QLatin1Char(' ')), QStringLiteral("tally. ") + lines.join(QLatin1Char(' ')));
    for (const QString& utterance : spoken)
        QVERIFY(utterance.endsWith(QStringLiteral("turnips.")));

    // A line after the gathering is its own utterance.
    f.world().handle(parser.parse(QStringLiteral("The scribe yawns.")));
    f.sample.scheduler.advance(Announcer::kGatherDelay);
    QCOMPARE(announcer->utterances().constLast(), QStringLiteral("The scribe yawns."));

    // A sign-out empties the log; the next character's lines are news again.
    f.world().resetForLogout();
    f.world().handle(parser.parse(QStringLiteral("Welcome back.")));
    f.sample.scheduler.advance(Announcer::kGatherDelay);
    QCOMPARE(announcer->utterances().constLast(), QStringLiteral("Welcome back."));
}

// The answers to what the client asked by itself (its inventory after a purchase, the
// block list on entering) are in the log, and the player's own business is said.
void TestGameAnnouncements::theClientsOwnAnswersAreNotSaid()
{
    RoomViewFixture f;
    Announcer* announcer = f.view->announcer();
    HTMLResponseParser parser;
    f.world().noteSentCommand(QStringLiteral("block list"), true);
    f.world().noteSentCommand(QStringLiteral("buy bread"));
    f.world().noteSentCommand(QStringLiteral("inventory"), true);
    for (const QString& message :
         {QStringLiteral("The baker wraps a loaf of <b>bread</b>."), kPrompt, echo(QStringLiteral("inventory")),
          QStringLiteral("You are carrying:<br>a loaf of bread"), kPrompt,
          QStringLiteral("<data type='$blocks'>{\"blocks\":[]}</data>Your block list is as you left it.")})
        f.world().handle(parser.parse(message));
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCOMPARE(announcer->utterances(), QStringList {QStringLiteral("The baker wraps a loaf of bread.")});
    QStringList logged;
    for (const OutputEntry& entry : f.world().outputLog.get())
        logged << entry.html;
    QVERIFY2(logged.join(QLatin1Char('|')).contains(QStringLiteral("You are carrying")), qPrintable(logged.join('|')));
    QVERIFY2(logged.join(QLatin1Char('|')).contains(QStringLiteral("Your block list is as you left it.")),
             qPrintable(logged.join('|')));
}

void TestGameAnnouncements::theScreensHistoryIsNotNews()
{
    RoomViewFixture f;
    f.world().appendOutput(OutputType::plain(), QStringLiteral("Yesterday's news."));
    f.world().currentRoomDescription = kTempleText;
    Announcer announcer(f.sample.scheduler);
    GameAnnouncements announcements(f.world(), announcer);
    f.world().appendOutput(OutputType::plain(), QStringLiteral("Today's news."));
    f.sample.scheduler.advance(Announcer::kGatherDelay);
    QCOMPARE(announcer.utterances(), QStringList {QStringLiteral("Today's news.")});
}

void TestGameAnnouncements::theAnnouncerIsUnseen()
{
    RoomViewFixture f;
    f.view->show();
    HTMLResponseParser parser;
    f.world().handle(parser.parse(echo(QStringLiteral("north"))));
    f.world().handle(parser.parse(kTempleTitle + kTempleText));
    f.sample.scheduler.advance(Announcer::kGatherDelay);
    QCOMPARE(f.view->announcer()->utteranceCount(), 1);
    // It takes no room and no clicks; the screen is as it was.
    QVERIFY(f.view->announcer()->size().isEmpty());
    QVERIFY(f.view->announcer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!screentest::writeScreenshot(f.view.get(), QStringLiteral("game_announcements"), QStringLiteral("temple"))
                 .isEmpty());
    QVERIFY_INSIDE_VIEW(f.view.get());
    QVERIFY_ACCESSIBLE(f.view.get());
    // Tools find the utterance as a notification inside a status bar.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(f.view->announcer());
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->childCount(), 1);
    QAccessibleInterface* note = bar->child(0);
    QVERIFY(note);
    QCOMPARE(note->role(), QAccessible::Notification);
    QVERIFY(note->text(QAccessible::Name).startsWith(QStringLiteral("north. Temple of the Dawn. Exits: south.")));
    QCOMPARE(note->parent(), bar);
    QCOMPARE(bar->indexOfChild(note), 0);
}

// A sheet that opens while the player types keeps the focus out of it: its title is said
// through the room view's announcer instead, once, and an untitled one says nothing.
void TestGameAnnouncements::aSheetThatLeavesTheFocusIsNamed()
{
    RoomViewFixture f;
    f.view->show();
    // What the screen says as it appears is said first.
    f.sample.scheduler.advance(std::chrono::seconds(2));
    const qsizetype before = f.view->announcer()->utteranceCount();
    SheetHost* host = f.view->sheetHost();
    QVERIFY(host);
    QVERIFY(f.view->sheetHost() == host); // asked again: still one connection
    Q_EMIT host->sheetAnnounced(QStringLiteral("Quest log"));
    Q_EMIT host->sheetAnnounced(QString());
    f.sample.scheduler.advance(Announcer::kGatherDelay);
    QCOMPARE(f.view->announcer()->utterances().mid(before), QStringList {QStringLiteral("Quest log.")});
}

// The player who cannot see the screen change hears where they stand each time the game
// screen comes into view (the first room after signing in, the room after a
// reconnection, which may be the room they left).
void TestGameAnnouncements::theRoomIsSaidWhenTheScreenAppears()
{
    RoomViewFixture f;
    Announcer* announcer = f.view->announcer();
    const QString here = GameAnnouncements::roomHeader(f.world().currentRoomTitle, f.world().currentExits);
    QVERIFY(here.contains(QStringLiteral("Exits:")));
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCOMPARE(announcer->utteranceCount(), 0); // made, not yet shown

    f.view->show();
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCOMPARE(announcer->utterances(), QStringList {here});

    // Hidden while the client signs in again, and back: the same room is said again.
    f.view->hide();
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCOMPARE(announcer->utteranceCount(), 1);
    f.view->show();
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCOMPARE(announcer->utterances(), (QStringList {here, here}));

    // A room that arrives after the screen appeared is said when it comes, once.
    f.view->hide();
    f.world().currentRoomTitle = QString();
    f.view->show();
    HTMLResponseParser parser;
    f.world().handle(parser.parse(kTempleTitle + kTempleText));
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCOMPARE(announcer->utterances().mid(2),
             QStringList {QStringLiteral("Temple of the Dawn. Exits: south. ") + kTempleText});
}

void TestGameAnnouncements::eachLineIsHeardOnce_data()
{
    QTest::addColumn<Qt::FocusReason>("entered");
    QTest::addColumn<QList<Input>>("inputs");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("words");
    const QStringList say {QStringLiteral("<div class='say_other'>Mara says, 'Fresh <b>bread</b>!'</div>"), kPrompt};
    const QStringList move {echo(QStringLiteral("north")), kTempleTitle + kTempleText, kPrompt};
    const QStringList heardOfSay {QStringLiteral("Mara says, 'Fresh bread!'")};
    const QStringList heardOfMove {QStringLiteral("north"), QStringLiteral("Temple of the Dawn. Exits: south."),
                                   kTempleText};
    const Input click {Input::Kind::click};
    const Input notch {Input::Kind::wheel};
    // How the log came to have the keys (none: they are elsewhere) and what the player did
    // there since. A screen reader would read a focused terminal's new text after some of
    // these (Orca after Tab, Return or Space by name, or with Ctrl or Alt on the last key
    // event), not after others, and it sees a mouse button only now and then.
    const struct {
        const char* name;
        Qt::FocusReason entered;
        QList<Input> inputs;
    } ways[] = {
        {"the keys elsewhere", Qt::NoFocusReason, {}},
        {"the log entered by Tab", Qt::TabFocusReason, {}},
        {"the log entered by Shift+Tab", Qt::BacktabFocusReason, {}},
        {"Return on a link", Qt::TabFocusReason, {key(Qt::Key_Return)}},
        {"Return after Shift+Tab", Qt::BacktabFocusReason, {key(Qt::Key_Return)}},
        {"an arrow's walk", Qt::TabFocusReason, {key(Qt::Key_Down)}},
        {"Page Up", Qt::TabFocusReason, {key(Qt::Key_PageUp)}},
        {"Page Down", Qt::TabFocusReason, {key(Qt::Key_PageUp), key(Qt::Key_PageDown)}},
        {"a click in the log", Qt::TabFocusReason, {click}},
        {"a click after Shift+Tab", Qt::BacktabFocusReason, {click}},
        {"the wheel", Qt::TabFocusReason, {notch, notch, notch}},
        {"the wheel after Page Up", Qt::TabFocusReason, {key(Qt::Key_PageUp), notch}},
        {"Return after the wheel", Qt::TabFocusReason, {notch, key(Qt::Key_Return)}},
        {"Ctrl alone", Qt::TabFocusReason, {key(Qt::Key_Control)}},
        {"Ctrl alone after the wheel", Qt::TabFocusReason, {notch, key(Qt::Key_Control)}},
        {"Ctrl alone after Shift+Tab", Qt::BacktabFocusReason, {key(Qt::Key_Control)}},
        {"Ctrl+End", Qt::TabFocusReason, {withCtrl(Qt::Key_End)}},
        {"Alt+Down's climb", Qt::TabFocusReason, {withAlt(Qt::Key_Down)}},
        {"Page Up after Ctrl+End", Qt::TabFocusReason, {withCtrl(Qt::Key_End), key(Qt::Key_PageUp)}},
    };
    for (const auto& way : ways) {
        QTest::addRow("a line, %s", way.name) << way.entered << way.inputs << say << heardOfSay;
        QTest::addRow("a move, %s", way.name) << way.entered << way.inputs << move << heardOfMove;
    }
}

// A line is announced once however the log came to have the keys and whatever the player
// did there, and while the log has them tools are not told of it as the log's text, which
// a reader would read or not by the last key it took; with the keys elsewhere they are.
// The room's name and exits are not in the log and are announced either way.
void TestGameAnnouncements::eachLineIsHeardOnce()
{
    QFETCH(Qt::FocusReason, entered);
    QFETCH(QList<Input>, inputs);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, words);
    RoomViewFixture f;
    // A link in view takes the keys that come to the log; Return follows it.
    OutputLogCanvas* canvas = shownLog(f, QStringLiteral("A bench by the fountain. {cmd:sit}Sit down{/cmd}."));
    QVERIFY(canvas);
    if (entered != Qt::NoFocusReason) {
        canvas->setFocus(entered);
        QTRY_VERIFY(canvas->hasFocus());
    }
    QWindow* window = f.view->windowHandle();
    QWidget* viewport = f.view->outputLog()->scrollArea()->viewport();
    for (const Input& input : inputs) {
        switch (input.kind) {
        case Input::Kind::key:
            if (input.key == Qt::Key_Control) {
                QTest::keyPress(window, Qt::Key_Control);
                QTest::keyRelease(window, Qt::Key_Control);
            } else if (input.modifiers != Qt::NoModifier) {
                const Qt::Key held = input.modifiers == Qt::AltModifier ? Qt::Key_Alt : Qt::Key_Control;
                QTest::keyPress(window, held);
                QTest::keyClick(window, input.key, input.modifiers);
                QTest::keyRelease(window, held);
            } else {
                QTest::keyClick(window, input.key, input.modifiers);
            }
            break;
        case Input::Kind::click: {
            // On the log's words, away from its link.
            const QRect view = canvas->partInView();
            QPoint at = view.center();
            for (int y = view.top() + 2; y < view.bottom() && !canvas->linkAt(at).isEmpty(); y += 4)
                at = QPoint(view.left() + 4 * OutputLogCanvas::kInsetX, y);
            QVERIFY(canvas->linkAt(at).isEmpty());
            QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
            break;
        }
        case Input::Kind::wheel: {
            const QPointF at = QRectF(viewport->rect()).center();
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
            break;
        }
        }
    }
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCoreApplication::processEvents();
    QCOMPARE(canvas->hasFocus(), entered != Qt::NoFocusReason);
    Announcer* announcer = f.view->announcer();
    const qsizetype before = announcer->utteranceCount();
    insertedText().clear();

    HTMLResponseParser parser;
    for (const QString& message : messages)
        f.world().handle(parser.parse(message));
    QCoreApplication::processEvents();
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCoreApplication::processEvents();

    const QString announced = announcer->utterances().mid(before).join(QStringLiteral(" // "));
    const QString inserted = insertedText().join(QString());
    const bool focused = entered != Qt::NoFocusReason;
    for (const QString& each : words) {
        QVERIFY2(announced.count(each) == 1, qPrintable(each + QStringLiteral(" announced: ") + announced));
        if (each.contains(QStringLiteral("Exits:")))
            continue;
        if (focused)
            QVERIFY2(!inserted.contains(each), qPrintable(each + QStringLiteral(" told: ") + inserted));
        else
            QVERIFY2(inserted.contains(each), qPrintable(each + QStringLiteral(" not told: ") + inserted));
    }
}

void TestGameAnnouncements::aLineAsTheKeysLandIsHeardOnce_data()
{
    QTest::addColumn<Qt::FocusReason>("entered");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("words");
    const QString say = QStringLiteral("<div class='say_other'>Mara says, 'Fresh <b>bread</b>!'</div>");
    const QString heard = QStringLiteral("Mara says, 'Fresh bread!'");
    const QString move = echo(QStringLiteral("north")) + kTempleTitle + kTempleText;
    QTest::addRow("a line, Tab") << Qt::TabFocusReason << say << heard;
    QTest::addRow("a line, Shift+Tab") << Qt::BacktabFocusReason << say << heard;
    QTest::addRow("a move, Tab") << Qt::TabFocusReason << move << kTempleText;
    QTest::addRow("a move, Shift+Tab") << Qt::BacktabFocusReason << move << kTempleText;
}

// A line that comes as the keys land on the log, before a screen reader has said where
// they went: the reader says the line at the log's caret as it comes to the log, a moment
// later, and that is the line that was newest as the keys came; the new one is announced,
// once, and any text told to tools counts as heard.
void TestGameAnnouncements::aLineAsTheKeysLandIsHeardOnce()
{
    QFETCH(Qt::FocusReason, entered);
    QFETCH(QString, message);
    QFETCH(QString, words);
    RoomViewFixture f;
    OutputLogCanvas* canvas = shownLog(f, QStringLiteral("The bell rings at noon."));
    QVERIFY(canvas);
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCoreApplication::processEvents();
    Announcer* announcer = f.view->announcer();
    const qsizetype before = announcer->utteranceCount();
    insertedText().clear();

    canvas->setFocus(entered);
    QVERIFY(canvas->hasFocus());
    HTMLResponseParser parser;
    f.world().handle(parser.parse(message));
    QCoreApplication::processEvents();
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCoreApplication::processEvents();

    // What the reader says of the log as it comes there: the line at the caret.
    QAccessibleInterface* log = QAccessible::queryAccessibleInterface(canvas);
    QVERIFY(log && log->textInterface());
    int start = 0;
    int end = 0;
    const QString landed =
        log->textInterface()->textAtOffset(log->textInterface()->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    QCOMPARE(landed.trimmed(), QStringLiteral("The bell rings at noon."));
    const QString announced = announcer->utterances().mid(before).join(QStringLiteral(" // "));
    const QString heard =
        landed + QStringLiteral(" // ") + announced + QStringLiteral(" // ") + insertedText().join(QString());
    QVERIFY2(heard.count(words) == 1, qPrintable(heard));

    // The next key moves the caret on to the newest line, as ever.
    QTest::keyClick(f.view->windowHandle(), Qt::Key_PageUp);
    const QString newest =
        log->textInterface()->textAtOffset(log->textInterface()->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    QVERIFY2(newest.contains(words) || !words.contains(QStringLiteral("Mara")), qPrintable(newest));
}

void TestGameAnnouncements::aLineMeetingAKeyIsHeardOnce_data()
{
    QTest::addColumn<Qt::FocusReason>("entered");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // A reader would read the log's new text by the keys before the line and not by the
    // key that meets it, or the other way round.
    QTest::addRow("Ctrl+End after Tab") << Qt::TabFocusReason << int(Qt::Key_End) << int(Qt::ControlModifier);
    QTest::addRow("Page Up after Tab") << Qt::TabFocusReason << int(Qt::Key_PageUp) << int(Qt::NoModifier);
    QTest::addRow("Page Down after Tab") << Qt::TabFocusReason << int(Qt::Key_PageDown) << int(Qt::NoModifier);
    QTest::addRow("Return after Shift+Tab") << Qt::BacktabFocusReason << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::addRow("Ctrl alone after Shift+Tab") << Qt::BacktabFocusReason << int(Qt::Key_Control)
                                                << int(Qt::NoModifier);
}

// A key the client sees just after a line came, before the log told tools of it: the
// reader took the key already (keys reach the client only then, at times late) and takes
// keys ahead of the changes it has queued, so it judges the line by that key or by the
// one before. Whichever, the line is announced once and never told as the log's text.
void TestGameAnnouncements::aLineMeetingAKeyIsHeardOnce()
{
    QFETCH(Qt::FocusReason, entered);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    RoomViewFixture f;
    QVERIFY(windowtest::showActive(f.view.get(), QSize(720, 900)));
    OutputLogCanvas* canvas = f.view->outputLog()->canvas();
    canvas->setFocus(entered);
    QTRY_VERIFY(canvas->hasFocus());
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCoreApplication::processEvents();
    Announcer* announcer = f.view->announcer();
    const qsizetype before = announcer->utteranceCount();
    insertedText().clear();

    HTMLResponseParser parser;
    f.world().handle(parser.parse(QStringLiteral("<div class='say_other'>Mara says, 'Fresh bread!'</div>")));
    QTest::keyClick(f.view->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();
    f.sample.scheduler.advance(std::chrono::seconds(2));
    QCoreApplication::processEvents();

    const QString words = QStringLiteral("Mara says, 'Fresh bread!'");
    const QString announced = announcer->utterances().mid(before).join(QStringLiteral(" // "));
    const QString inserted = insertedText().join(QString());
    QVERIFY2(announced.count(words) == 1 && !inserted.contains(words),
             qPrintable(QStringLiteral("announced: ") + announced + QStringLiteral("; told: ") + inserted));
}

LARKSPIRE_BRIDGED_TEST_MAIN(TestGameAnnouncements)
#include "TestGameAnnouncements.moc"
