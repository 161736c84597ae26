/*
 * Widget tests for the whisper composer sheet. Each test builds a ScreenFixture, a themed window
 * with a SheetHost that shares the SocialFixture's world, virtual scheduler and recorded sends.
 * The test opens the composer through WhisperComposerView::present and advances virtual time so
 * the sheet settles. It then looks up children by object name to check their text, accessible
 * names, enabled state and the lines sent. Named states are also written out as screenshots. One
 * data-driven test routes sends through a real CommandProcessor so that lines it refuses can be
 * seen staying in the thread.
 */
#include "ui/social/WhisperComposerView.h"

#include "SocialFixture.h"
#include "support/RecordingTransport.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/social/SocialChip.h"
#include "world/CommandProcessor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// A room-coloured window with a sheet host over it, as the game layout has.
struct ScreenFixture : SocialFixture {
    // The window owns what is built on it. The destructor resets it first and then flushes
    // deferred deletions, so widgets queued with deleteLater are gone before the SocialFixture
    // base, and its world, is destroyed.
    std::unique_ptr<QWidget> screen = std::make_unique<QWidget>();
    // This is a plain pointer: the host is created with the window as its first argument and is
    // not deleted by this fixture.
    SheetHost* host = nullptr;

    ScreenFixture()
    {
        QPalette colours = screen->palette();
        colours.setColor(QPalette::Window, Theme::roomBackground());
        screen->setPalette(colours);
        screen->setAutoFillBackground(true);
        // A fixed window size keeps the screenshots the same size from run to run.
        screen->resize(540, 720);
        // The host runs on the fixture's fake scheduler, so sheet timing only moves when a test
        // calls scheduler.advance.
        host = new SheetHost(screen.get(), scheduler);
        screen->show();
    }
    ~ScreenFixture() { screen.reset(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    WhisperComposerView* open(const QString& name)
    {
        Sheet* sheet = WhisperComposerView::present(*host, WhisperTarget::forName(name), world, sender());
        // One virtual second lets anything the sheet scheduled during presentation run.
        // processEvents then delivers what that posted, so the content is settled before it is
        // returned.
        scheduler.advance(1s);
        QCoreApplication::processEvents();
        // This is null if the sheet's content is not a WhisperComposerView, which is why callers
        // verify the pointer.
        return qobject_cast<WhisperComposerView*>(sheet->content());
    }
    template <typename T = QWidget>
    T* child(const QString& identifier) const
    {
        // This is a recursive search of the whole window by object name, so it reaches into any
        // sheet. Null means the widget does not exist, and tests use that to assert something has
        // been removed.
        return screen->findChild<T*>(identifier);
    }
    void shoot(const QString& state)
    {
        QCoreApplication::processEvents();
        // QVERIFY in a helper returns only from the helper: a failed screenshot is recorded, but
        // the calling test goes on running.
        QVERIFY(!screentest::writeScreenshot(screen.get(), QStringLiteral("social"), state).isEmpty());
    }
};
} // namespace

// The composer sheet: thread, divider, failure, pill, chips, empty block, sending, height.
class TestWhisperComposerView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        // This sets the shared motion preference once, before any test in this class runs.
        MotionPreference::instance().setChoice(true);
    }

    void anEmptyThreadOffersThePhrasesAndTheFirstMessageReplacesThem()
    {
        ScreenFixture f;
        ScenePC mara;
        mara.name = QStringLiteral("Mara");
        f.world.otherPlayers = QList<ScenePC> {mara};
        WhisperComposerView* view = f.open(QStringLiteral("Mara"));
        QVERIFY(view);
        QCOMPARE(Sheet::containing(view)->title(), QStringLiteral("Mara"));
        QCOMPARE(f.child<QLabel>("whisper_thread_empty")->text(), QStringLiteral("Say hello — Mara will see it instantly."));
        QCOMPARE(f.child<QLabel>("whisper_status_line")->accessibleName(), QStringLiteral("Mara: In the room"));
        // With an empty thread, the four phrase chips sit in the empty block and there is no chip
        // row. The row appears only once the thread holds a message.
        QCOMPARE(view->findChildren<SocialChip*>().size(), 4);
        QVERIFY(!f.child("whisper_chip_row"));
        QVERIFY(!f.child<QAbstractButton>("whisper_composer_send")->isEnabled());
        f.shoot(QStringLiteral("composer_empty"));
        QVERIFY_ACCESSIBLE(f.screen.get());

        // The group chip sends its phrase as a tell to the peer. The empty block goes away through
        // deleteLater, so deferred deletions are flushed before checking that it is gone.
        f.child<QAbstractButton>("whisper_chip_group")->click();
        QCOMPARE(f.sent, QStringList {QStringLiteral("tell Mara Want to group?")});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.child("whisper_thread_empty"));
        QVERIFY(f.child("whisper_chip_row"));
        // Thread rows are named by message id, and threads are keyed by the lower-cased peer, so
        // the newest message in "mara" must have a row.
        QVERIFY(f.child(QStringLiteral("whisper_thread_row_%1").arg(f.thread("mara").last().id)));
    }

    void aConversationShowsHeadingsDividerAndFailures()
    {
        ScreenFixture f;
        Friend bob;
        bob.name = QStringLiteral("Bob");
        bob.online = true;
        bob.state = QStringLiteral("accepted");
        f.world.friends = QList<Friend> {bob};
        // Thread built here, in order: 0 incoming, 1 outgoing acknowledged with "Ok.", 2 outgoing
        // refused, 3 and 4 incoming. That gives three incoming messages and an unread count of 3.
        f.receive(QStringLiteral("Bob"), QStringLiteral("Meet me at the old mill?"));
        f.scheduler.advance(20s);
        f.world.recordOutgoingTell(QStringLiteral("Bob"), QStringLiteral("On my way. Bringing rope."));
        f.world.acknowledgeTell(QStringLiteral("Ok."));
        // A gap of 301 seconds is just over the 300 seconds that, per the threadItems test, still
        // shares a heading, so the refused line gets a new time heading.
        f.scheduler.advance(301s);
        f.world.recordOutgoingTell(QStringLiteral("Bob"), QStringLiteral("Where are you?"));
        // This acknowledgement counts as a refusal, so "Where are you?" is marked failed and its
        // row is named "not delivered".
        f.world.acknowledgeTell(QStringLiteral("Bob can't hear you."));
        f.scheduler.advance(5s);
        f.receive(QStringLiteral("Bob"), QStringLiteral("Sorry, was fighting a wolf."));
        f.receive(QStringLiteral("Bob"), QStringLiteral("By the wheel, north side."));
        QCOMPARE(f.world.tellUnread->value("bob"), 3);
        // Lowering the count to 2 moves the anchor to thread[3], the first of the last two
        // incoming messages, rather than the earlier "Meet me" line.
        f.world.tellUnread = QMap<QString, qint64> {{QStringLiteral("bob"), 2}};

        WhisperComposerView* view = f.open(QStringLiteral("bob"));
        const QList<TellMessage> thread = f.thread("bob");
        QCOMPARE(view->conversation().unreadAnchorId(), std::optional(thread[3].id));
        auto* failed = f.child(QStringLiteral("whisper_thread_row_%1").arg(thread[2].id));
        QCOMPARE(failed->accessibleName(), QStringLiteral("You: Where are you?, not delivered"));
        QVERIFY(f.child("whisper_unread_divider"));
        QCOMPARE(f.child<QLabel>("whisper_status_line")->accessibleName(), QStringLiteral("Bob: Online"));
        // At the large detent the whole thread is visible in the screenshot.
        Sheet::containing(view)->setDetent(SheetDetent::Large);
        f.scheduler.advance(1s);
        f.shoot(QStringLiteral("composer_conversation"));
        QVERIFY_ACCESSIBLE(f.screen.get());

        // Another peer writes: the pill offers the switch and takes the player there.
        f.receive(QStringLiteral("Ann"), QStringLiteral("psst"));
        // Two messages from a peer other than the one shown raise the switch pill, and its
        // accessible name carries the count of 2.
        f.receive(QStringLiteral("Ann"), QStringLiteral("over here"));
        auto* pill = f.child<QAbstractButton>("tell_switch_pill");
        QVERIFY(pill);
        QCOMPARE(pill->accessibleName(), QStringLiteral("New message from Ann, 2 unread. Switch conversation."));
        f.shoot(QStringLiteral("composer_switch_pill"));
        pill->click();
        // The pill is removed with deleteLater, so deferred deletions are flushed before checking
        // that it is gone and that the sheet now shows Ann.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Sheet::containing(view)->title(), QStringLiteral("Ann"));
        QVERIFY(!f.child("tell_switch_pill"));
    }

    void returnWithBlanksSendsNothingAndFocusGrowsTheSheet()
    {
        ScreenFixture f;
        WhisperComposerView* view = f.open(QStringLiteral("Ann"));
        Sheet* sheet = Sheet::containing(view);
        // A newly opened composer sits at the medium detent. Focus entering the input is what
        // grows it to large.
        QCOMPARE(sheet->detent(), SheetDetent::Medium);
        QLineEdit* input = view->input();
        // A synthetic focus event is sent straight to the input, so the test does not depend on
        // the window being active.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(input, &focusIn);
        QCOMPARE(sheet->detent(), SheetDetent::Large);
        QTest::keyClicks(input, QStringLiteral("   "));
        QVERIFY(!f.child<QAbstractButton>("whisper_composer_send")->isEnabled());
        // Return on an input holding only spaces sends nothing, matching the disabled send button.
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(f.sent.isEmpty());
        // keyClicks appends, so the input now holds "   hello". The sent line "tell Ann hello"
        // shows the leading blanks are trimmed.
        QTest::keyClicks(input, QStringLiteral("hello"));
        QVERIFY(f.child<QAbstractButton>("whisper_composer_send")->isEnabled());
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(f.sent, QStringList {QStringLiteral("tell Ann hello")});
        QCOMPARE(input->text(), QString());
        f.shoot(QStringLiteral("composer_quick_phrases"));
    }

    // Pasted text is cleaned as group and guild chat clean it, and a line the real
    // command processor refuses stays in the thread marked "Not delivered".
    void linesTheProcessorRefusesAreNotDelivered_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QStringList>("wire");
        QTest::addColumn<QString>("shown");
        // Each row gives the peer, the pasted text, what must reach the transport and the text
        // kept in the thread. Tabs, bells, line breaks and C1 controls all become single spaces.
        QTest::addRow("tab in the text") << "Bob" << "hi\tthere" << QStringList {"tell Bob hi there"} << "hi there";
        QTest::addRow("bell and line break") << "Bob" << "a\u0007b\nc" << QStringList {"tell Bob a b c"} << "a b c";
        QTest::addRow("C1 control") << "Bob" << QStringLiteral("x\u0085y") << QStringList {"tell Bob x y"} << "x y";
        // A control character in the peer's name makes the processor refuse the line, so nothing
        // reaches the wire. The message still stays in the thread.
        QTest::addRow("tab in the peer's name") << "Bo\tb" << "hi" << QStringList {} << "hi";
        QTest::addRow("escape in the peer's name") << "Bo\x1b" "b" << "hi" << QStringList {} << "hi";
    }
    void linesTheProcessorRefusesAreNotDelivered()
    {
        QFETCH(QString, peer);
        QFETCH(QString, pasted);
        QFETCH(QStringList, wire);
        QFETCH(QString, shown);
        ScreenFixture f;
        RecordingTransport transport;
        // A real processor over a RecordingTransport means transport.sent shows only the lines
        // that pass the processor's own checks, not just what the composer produced.
        CommandProcessor processor(&transport, &f.world, nullptr);
        Sheet* sheet = WhisperComposerView::present(*f.host, WhisperTarget::forName(peer), f.world,
                                                    [&processor](const QString& line) { processor.send(line); });
        f.scheduler.advance(1s);
        auto* view = qobject_cast<WhisperComposerView*>(sheet->content());
        QVERIFY(view);
        // Going through the clipboard and paste() exercises the input's paste path, where cleaning
        // happens, rather than typed keys.
        QApplication::clipboard()->setText(pasted);
        view->input()->paste();
        QTest::keyClick(view->input(), Qt::Key_Return);
        QCOMPARE(transport.sent, wire);
        // Threads are keyed by the lower-cased peer, so "Bo\tb" is looked up as "bo\tb".
        const QList<TellMessage> thread = f.thread(peer.toLower());
        QCOMPARE(thread.size(), 1);
        QCOMPARE(thread.constFirst().text, shown);
        // A message is failed exactly when the transport received nothing.
        QCOMPARE(thread.constFirst().failed, wire.isEmpty());
        QCOMPARE(view->input()->text(), QString());
        auto* row = f.child(QStringLiteral("whisper_thread_row_%1").arg(thread.constFirst().id));
        QVERIFY(row);
        // Only refused lines end their accessible name with ", not delivered"; delivered rows must
        // not.
        QCOMPARE(row->accessibleName().endsWith(QStringLiteral(", not delivered")), wire.isEmpty());
        if (wire.isEmpty())
            f.shoot(QStringLiteral("composer_refused_line"));
    }

    void storingATargetReplacesTheComposerAndNoneClosesIt()
    {
        ScreenFixture f;
        // A presenter keeps at most one composer: setting a target replaces the current sheet, and
        // nullopt closes it.
        WhisperSheetPresenter presenter(*f.host, f.world, f.sender());
        presenter.setTarget(WhisperTarget::forName(QStringLiteral("Ann")));
        f.scheduler.advance(1s);
        // Setting the same target twice still replaces the sheet. After the deferred deletions are
        // flushed, the host holds one sheet, not two.
        presenter.setTarget(WhisperTarget::forName(QStringLiteral("Ann")));
        f.scheduler.advance(1s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.host->count(), 1);
        // The open conversation claims its peer in the world under the lower-cased name.
        QCOMPARE(f.world.activeTellPeer(), std::optional(QStringLiteral("ann")));
        presenter.setTarget(std::nullopt);
        f.scheduler.advance(1s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With the sheet closed by the nullopt target, no peer stays claimed.
        QCOMPARE(f.world.activeTellPeer(), std::nullopt);
    }
};

QTEST_MAIN(TestWhisperComposerView)
#include "TestWhisperComposerView.moc"
