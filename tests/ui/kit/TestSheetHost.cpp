/*
 * Qt Test cases for SheetHost, the layer that presents Sheet cards over a screen widget. Each test
 * gets a fresh screen from sheetfixture and a SheetHost built on it with the shared FakeScheduler
 * in init. cleanup deletes the screen, then flushes deferred deletes before the next test. Tests
 * present content through the host and drive it with simulated keys and clicks or direct calls.
 * They check stacking, close reasons, detent heights, focus, what the accessibility tools can
 * reach, and the entrance slide stepped on the fake clock. The screenshots case writes reference
 * images of the fitted, medium, large, stacked and centred layouts.
 */
#include "SheetFixture.h"

#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/RoundIconButton.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SheetLayer.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Screen size each test starts from; the expected heights in heights, contentMayOwnTheHeightToggle
// and fittedCardFollowsItsContent are computed from this value, not from the live widget.
constexpr QSize kScreenSize(800, 600);

// Builds SheetOptions with only identifier, title and heights set, so every other field keeps its
// default and tests change dismiss flags or placement on the returned value. The tests look up
// controls by names that begin with the identifier, e.g. "bag" gives "bag_close" and
// "bag_field_1".
SheetOptions options(const QString& identifier, const QString& title, SheetHeights heights = SheetHeights::Fitted)
{
    SheetOptions result;
    result.identifier = identifier;
    result.title = title;
    result.heights = heights;
    return result;
}

// Records every close a sheet reports.
struct CloseLog {
    // One entry per closed emission, in arrival order; tests compare the whole list, so a second
    // emission for the same sheet shows up as an extra entry.
    QList<SheetCloseReason> reasons;
    void watch(Sheet* sheet, QObject* context)
    {
        // The context argument scopes the connection, which Qt drops when context is destroyed;
        // the lambda reaches the list through the captured this pointer.
        QObject::connect(sheet, &Sheet::closed, context, [this](SheetCloseReason reason) { reasons << reason; });
    }
};

// Runs objects queued with deleteLater now, so QPointer checks and scheduler counts see them gone
// without returning to the event loop.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the test of the
// same name without the suffix.
class TestSheetHost final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests: stable fonts keep layout sizes and screenshots steady, and the
    // process-wide motion choice set here is what each test starts with unless it replaces it for
    // its scope with a ScopedChoice.
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    // The screen is sized before the host is built and shown, so the host starts out matching the
    // screen; the first test checks that geometry while the host is still hidden.
    void init()
    {
        m_screen = sheetfixture::makeScreen();
        m_screen->resize(kScreenSize);
        // m_host is a QPointer, so it reads null once the host is destroyed, as in the host
        // destroyed row.
        m_host = new SheetHost(m_screen, m_scheduler);
        m_screen->show();
    }

    // Deleting the screen tears down whatever the test left open; the flush then runs the deletes
    // that teardown queued, before the next init builds a new screen.
    void cleanup()
    {
        delete m_screen;
        flushDeletes();
    }

    // Checks that the host stays hidden but sized to the screen until a sheet opens, follows later
    // screen resizes, and hides again once the last sheet closes.
    void coversItsScreenOnlyWhileASheetIsOpen()
    {
        QVERIFY(m_host->isHidden());
        QCOMPARE(m_host->geometry(), QRect(QPoint(), kScreenSize));
        Sheet* sheet = m_host->present(sheetfixture::makeContent(QStringLiteral("bag")),
                                       options(QStringLiteral("bag"), QStringLiteral("Satchel")));
        QVERIFY(sheet);
        QVERIFY(m_host->isVisibleTo(m_screen));
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(m_host->topSheet(), sheet);
        // The sheet takes the identifier as its object name; Fitted heights has a single detent,
        // so no bag_detent button is built.
        QCOMPARE(m_screen->findChild<Sheet*>(QStringLiteral("bag")), sheet);
        QVERIFY(m_screen->findChild<RoundIconButton*>(QStringLiteral("bag_close")));
        QVERIFY(!m_screen->findChild<RoundIconButton*>(QStringLiteral("bag_detent")));
        // containing walks up from a widget inside the content to its sheet; the screen lies
        // outside every sheet, so it gives null.
        QCOMPARE(Sheet::containing(m_screen->findChild<QLineEdit*>(QStringLiteral("bag_field_1"))), sheet);
        QCOMPARE(Sheet::containing(m_screen), nullptr);
        QVERIFY(SheetHost::isSheetOpenIn(m_screen));

        // Resizing the screen resizes the host to match, and the card has to stay inside the new
        // bounds.
        m_screen->resize(640, 480);
        QCOMPARE(m_host->geometry(), QRect(0, 0, 640, 480));
        QVERIFY(QRect(0, 0, 640, 480).contains(sheet->geometry()));

        sheet->dismiss();
        QVERIFY(m_host->isHidden());
        QVERIFY(!SheetHost::isSheetOpenIn(m_screen));
        // Presenting with no content is refused: the call returns null instead of opening an empty
        // sheet.
        QCOMPARE(m_host->present(nullptr, {}), nullptr);
    }

    // Escape closes the top sheet only; the sheet below stays until its own Escape.
    void escapeClosesOnlyTheTopSheet()
    {
        CloseLog log;
        Sheet* first = m_host->present(sheetfixture::makeContent(QStringLiteral("first")),
                                       options(QStringLiteral("first"), QStringLiteral("First")));
        Sheet* second = m_host->present(sheetfixture::makeContent(QStringLiteral("second")),
                                        options(QStringLiteral("second"), QStringLiteral("Second")));
        log.watch(first, this);
        log.watch(second, this);
        QSignalSpy hostClosed(m_host, &SheetHost::sheetClosed);
        // The second present stacks on top, so only it reports isOnTop.
        QVERIFY(!first->isOnTop());
        QVERIFY(second->isOnTop());

        // A stray Escape reaching the lower card does nothing.
        QTest::keyClick(first, Qt::Key_Escape);
        QCOMPARE(m_host->count(), 2);

        // Escape sent to a field inside the top card reaches its sheet and closes it with reason
        // Escape; the first card becomes the top again.
        QTest::keyClick(m_screen->findChild<QLineEdit*>(QStringLiteral("second_field_1")), Qt::Key_Escape);
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(m_host->topSheet(), first);
        QVERIFY(first->isOnTop());
        QCOMPARE(log.reasons, QList<SheetCloseReason>{SheetCloseReason::Escape});
        QCOMPARE(hostClosed.count(), 1);
        // sheetClosed carries the closed Sheet as its first argument.
        QCOMPARE(hostClosed.constFirst().at(0).value<Sheet*>(), second);

        QTest::keyClick(m_screen->findChild<QLineEdit*>(QStringLiteral("first_field_1")), Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
        QCOMPARE(log.reasons, (QList<SheetCloseReason>{SheetCloseReason::Escape, SheetCloseReason::Escape}));
    }

    // Each row pairs the way of closing, the integer switched on below, with the reason the closed
    // signal must carry, stored as an int.
    void everyWayOfClosingReportsOnce_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("expected");
        QTest::addRow("close button") << 0 << int(SheetCloseReason::CloseButton);
        QTest::addRow("backdrop") << 1 << int(SheetCloseReason::Backdrop);
        QTest::addRow("escape") << 2 << int(SheetCloseReason::Escape);
        QTest::addRow("dismiss") << 3 << int(SheetCloseReason::Dismissed);
        QTest::addRow("content asks") << 4 << int(SheetCloseReason::Dismissed);
        QTest::addRow("content deleted") << 5 << int(SheetCloseReason::Dismissed);
        QTest::addRow("host destroyed") << 6 << int(SheetCloseReason::HostDestroyed);
    }

    // Closes the note sheet one way, then tries two more closes, and expects exactly one closed
    // signal with the row's reason and the content destroyed. Row 4 closes from inside the content
    // through a Done button that finds its sheet with Sheet::containing.
    void everyWayOfClosingReportsOnce()
    {
        QFETCH(int, way);
        QFETCH(int, expected);
        QWidget* content = sheetfixture::makeContent(QStringLiteral("note"));
        auto* done = new QPushButton(QStringLiteral("Done"), content);
        done->setObjectName(QStringLiteral("note_done"));
        // The connection's context is content, so it goes away with the content; the button finds
        // its sheet at click time, not at connect time.
        connect(done, &QPushButton::clicked, content, [done] { Sheet::containing(done)->dismiss(); });
        content->layout()->addWidget(done);
        Sheet* sheet = m_host->present(content, options(QStringLiteral("note"), QStringLiteral("Note")));
        CloseLog log;
        log.watch(sheet, this);
        // QPointer turns null when the content is destroyed, which is how the final check proves
        // that closing deletes the content.
        const QPointer<QWidget> watched(content);
        // Card geometry is read before closing; the backdrop click uses its centre x at y 10, near
        // the top of the host and away from the card.
        const QRect card = sheet->geometry();

        switch (way) {
        case 0:
            QTest::mouseClick(m_screen->findChild<RoundIconButton*>(QStringLiteral("note_close")), Qt::LeftButton);
            break;
        case 1:
            // The sheet's parent widget takes the backdrop click; the card's geometry is in that
            // parent's coordinates, so the point needs no mapping.
            QTest::mouseClick(sheet->parentWidget(), Qt::LeftButton, {}, QPoint(card.center().x(), 10));
            break;
        case 2:
            QTest::keyClick(sheet, Qt::Key_Escape);
            break;
        case 3:
            sheet->dismiss();
            break;
        case 4:
            QTest::mouseClick(done, Qt::LeftButton);
            break;
        case 5:
            // Deleting the content directly still closes the sheet and reports Dismissed.
            delete content;
            break;
        case 6:
            // Destroying the host closes its sheet with HostDestroyed and nulls m_host, which is
            // why the later calls and the count check are skipped for this row.
            delete m_host;
            break;
        }
        // Any second way of closing afterwards is ignored.
        if (way != 6) {
            // These calls come after the sheet has already closed and must neither emit closed
            // again nor change the recorded reason.
            sheet->dismiss();
            sheet->close(SheetCloseReason::Escape);
        }
        // The content may be deleted through deleteLater, so flush before checking watched.
        flushDeletes();
        // SheetCloseReason(expected) turns the row's int back into the enum.
        QCOMPARE(log.reasons, QList<SheetCloseReason>{SheetCloseReason(expected)});
        QVERIFY2(!watched, "closing a sheet destroys its content");
        if (way != 6)
            QCOMPARE(m_host->count(), 0);
    }

    // Turns off backdrop dismissal, Escape dismissal and the close button, then checks that
    // neither a backdrop click nor Escape closes the sheet and that no close button is built.
    void backdropAndEscapeCanBeRefused()
    {
        SheetOptions firm = options(QStringLiteral("firm"), QStringLiteral("Firm"));
        firm.dismissOnBackdrop = false;
        firm.dismissOnEscape = false;
        firm.showsCloseButton = false;
        Sheet* sheet = m_host->present(sheetfixture::makeContent(QStringLiteral("firm")), firm);
        // (5, 5) is near the host's top-left corner, away from the card.
        QTest::mouseClick(sheet->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCOMPARE(m_host->count(), 1);
        QVERIFY(!m_screen->findChild<RoundIconButton*>(QStringLiteral("firm_close")));
        // A click on the card itself never counts as the backdrop.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, sheet->height() - 4));
        QCOMPARE(m_host->count(), 1);
    }

    // S9: a timer bound to the content of a closed sheet never fires.
    void closedSheetWithPendingTimerDoesNothing()
    {
        QWidget* content = sheetfixture::makeContent(QStringLiteral("timed"));
        int fired = 0;
        // Both timers use content as their context object; once the sheet closes and the content
        // is deleted, the scheduler must drop them instead of firing them.
        m_scheduler.schedule(500ms, content, [&fired] { ++fired; });
        m_scheduler.scheduleRepeating(100ms, content, [&fired] { ++fired; });
        Sheet* sheet = m_host->present(content, options(QStringLiteral("timed"), QStringLiteral("Timed")));
        sheet->dismiss();
        // processEvents, then flushDeletes, lets a close that finishes through queued events and
        // deleteLater complete before the clock moves.
        QCoreApplication::processEvents();
        flushDeletes();
        // 2 s is four times the one-shot delay and twenty times the repeat interval, so any
        // surviving timer would have raised fired.
        m_scheduler.advance(2s);
        QCOMPARE(fired, 0);
        // The bound timers must be removed, not just kept from running.
        QCOMPARE(m_scheduler.pendingCount(), 0);
    }

    // Rows list the heights modes other than Fitted; toggle says whether the mode has two detents
    // and so a detent button.
    void heights_data()
    {
        QTest::addColumn<int>("heights");
        QTest::addColumn<bool>("toggle");
        QTest::addRow("medium") << int(SheetHeights::Medium) << false;
        QTest::addRow("large") << int(SheetHeights::Large) << false;
        QTest::addRow("medium and large") << int(SheetHeights::MediumAndLarge) << true;
    }

    // Medium and MediumAndLarge open at the medium detent and Large at the large one. Expected
    // heights come from SheetLayer's constants: large is 600 - kTopGapPx - kBottomMarginPx and
    // medium is 600 * kMediumShare rounded.
    void heights()
    {
        QFETCH(int, heights);
        QFETCH(bool, toggle);
        Sheet* sheet = m_host->present(sheetfixture::makeContent(QStringLiteral("tall")),
                                       options(QStringLiteral("tall"), QStringLiteral("Tall"), SheetHeights(heights)));
        auto* button = m_screen->findChild<RoundIconButton*>(QStringLiteral("tall_detent"));
        QCOMPARE(button != nullptr, toggle);
        QCOMPARE(sheet->hasTwoDetents(), toggle);
        const int medium = qRound(kScreenSize.height() * SheetLayer::kMediumShare);
        const int large = kScreenSize.height() - SheetLayer::kTopGapPx - SheetLayer::kBottomMarginPx;
        const bool startsLarge = SheetHeights(heights) == SheetHeights::Large;
        QCOMPARE(sheet->height(), startsLarge ? large : medium);
        // bottom() is the last pixel row, so +1 gives the card's lower edge, which must sit
        // kBottomMarginPx above the screen's bottom.
        QCOMPARE(sheet->geometry().bottom() + 1, kScreenSize.height() - SheetLayer::kBottomMarginPx);
        if (!toggle) {
            // With a single detent, toggleDetent leaves the height unchanged.
            sheet->toggleDetent();
            QCOMPARE(sheet->height(), startsLarge ? large : medium);
            return;
        }
        // The button's accessible name tells what a press will do: Expand at medium, Collapse at
        // large.
        QCOMPARE(button->accessibleName(), QStringLiteral("Expand"));
        QSignalSpy changed(sheet, &Sheet::detentChanged);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(sheet->detent(), SheetDetent::Large);
        QCOMPARE(sheet->height(), large);
        QCOMPARE(button->accessibleName(), QStringLiteral("Collapse"));
        // The grabber toggles too.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->grabberRect().center());
        QCOMPARE(sheet->detent(), SheetDetent::Medium);
        QCOMPARE(sheet->height(), medium);
        // One detentChanged per change: one for the button press and one for the grabber click.
        QCOMPARE(changed.count(), 2);
    }

    // Content with its own height toggle takes the place of the header's.
    void contentMayOwnTheHeightToggle()
    {
        // Empty title and no header buttons; the sheet still has two detents, and toggleDetent
        // called from code takes the place of the content's own control.
        SheetOptions own = options(QStringLiteral("own"), QString(), SheetHeights::MediumAndLarge);
        own.showsCloseButton = false;
        own.showsDetentButton = false;
        Sheet* sheet = m_host->present(sheetfixture::makeContent(QStringLiteral("own")), own);
        QVERIFY(!m_screen->findChild<RoundIconButton*>(QStringLiteral("own_detent")));
        QVERIFY(sheet->hasTwoDetents());
        sheet->toggleDetent();
        QCOMPARE(sheet->detent(), SheetDetent::Large);
        QCOMPARE(sheet->height(), kScreenSize.height() - SheetLayer::kTopGapPx - SheetLayer::kBottomMarginPx);
    }

    // A Fitted card sizes to its content's height, grows when rows are added, and is capped at the
    // large height.
    void fittedCardFollowsItsContent()
    {
        QWidget* content = sheetfixture::makeContent(QStringLiteral("fit"), 1);
        Sheet* sheet = m_host->present(content, options(QStringLiteral("fit"), QStringLiteral("Fit")));
        const int before = sheet->height();
        QVERIFY(before < kScreenSize.height() / 2);
        for (int n = 0; n < 4; ++n)
            content->layout()->addWidget(new QLabel(QStringLiteral("Another line"), content));
        // QTRY_VERIFY retries while processing events, because layout changes take effect through
        // posted events.
        QTRY_VERIFY(sheet->height() > before);
        // Never taller than the large height, however much the content wants.
        auto* huge = new QWidget(content);
        huge->setMinimumHeight(5000);
        content->layout()->addWidget(huge);
        // 400 shows that the card grew well past its start; the next check shows the 5000 px
        // minimum does not push it past the large height.
        QTRY_VERIFY(sheet->height() >= 400);
        QVERIFY(sheet->height() <= kScreenSize.height() - SheetLayer::kTopGapPx - SheetLayer::kBottomMarginPx);
    }

    // Under this ScopedChoice the sheet opens below its resting place and reaches it only as the
    // fake scheduler advances.
    void entranceSlidesOnTheClock()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        Sheet* sheet = m_host->present(sheetfixture::makeContent(QStringLiteral("slide")),
                                       options(QStringLiteral("slide"), QStringLiteral("Slide")));
        // restingCardRect is where the card ends once its entrance is over.
        const QRect resting = m_host->restingCardRect(sheet);
        QVERIFY(sheet->geometry().top() > resting.top());
        // 2 s is past the end of the entrance, so the card must sit exactly at rest.
        m_scheduler.advance(2s);
        QCOMPARE(sheet->geometry(), resting);
    }

    // Writes the reference screenshots, with an accessibility check before most pictures;
    // dismissAll between groups empties the stack so each image shows only the sheets meant for
    // it.
    void screenshots()
    {
        m_host->present(sheetfixture::makeContent(QStringLiteral("bag"), 1),
                        options(QStringLiteral("bag"), QStringLiteral("Worn Satchel")));
        QVERIFY_ACCESSIBLE(m_screen);
        screentest::writeScreenshot(m_screen, QStringLiteral("kit_sheet"), QStringLiteral("fitted"));

        m_host->dismissAll();
        m_host->present(sheetfixture::makeContent(QStringLiteral("book"), 0, longText()),
                        options(QStringLiteral("book"), QStringLiteral("A Treatise on Mills"),
                                SheetHeights::MediumAndLarge));
        QVERIFY_ACCESSIBLE(m_screen);
        screentest::writeScreenshot(m_screen, QStringLiteral("kit_sheet"), QStringLiteral("medium"));
        // Switches to large for the second picture; the stacked picture below shows the page sheet
        // over the book sheet, which is back at medium.
        m_host->topSheet()->setDetent(SheetDetent::Large);
        screentest::writeScreenshot(m_screen, QStringLiteral("kit_sheet"), QStringLiteral("large"));

        m_host->topSheet()->setDetent(SheetDetent::Medium);
        m_host->present(sheetfixture::makeContent(QStringLiteral("page"), 1, QStringLiteral("Name this page.")),
                        options(QStringLiteral("page"), QStringLiteral("Bookmark")));
        QVERIFY_ACCESSIBLE(m_screen);
        screentest::writeScreenshot(m_screen, QStringLiteral("kit_sheet"), QStringLiteral("stacked"));

        m_host->dismissAll();
        SheetOptions bare = options(QStringLiteral("bare"), QString());
        // Centre placement, with no title and no close button, gives the header-less centred
        // layout.
        bare.placement = SheetPlacement::Centre;
        bare.showsCloseButton = false;
        m_host->present(sheetfixture::makeContent(QStringLiteral("bare"), 0), bare);
        screentest::writeScreenshot(m_screen, QStringLiteral("kit_sheet"), QStringLiteral("centred_untitled"));
    }

    // A sheet is a dialog named by its title, and while it is open the tools reach only
    // its controls: the screen behind and a sheet below it are out of the tree, also when
    // the tools asked about the screen before it had a host.
    void toolsReachOnlyTheTopSheet_data()
    {
        // True makes the tools query the window's controls before any host exists, covering a
        // screen the tools already know about.
        QTest::addColumn<bool>("askedBeforeTheHost");
        QTest::addRow("host made first") << false;
        QTest::addRow("screen known to the tools first") << true;
    }

    void toolsReachOnlyTheTopSheet()
    {
        QFETCH(bool, askedBeforeTheHost);
        QWidget window;
        // Its own window and screen, so the tools see a top-level window; three buttons give a
        // known count of controls outside any sheet.
        auto* screen = sheetfixture::makeScreen(&window);
        screen->resize(kScreenSize);
        for (const char* name : {"north", "south", "look"}) {
            auto* button = new QPushButton(QString::fromLatin1(name), screen);
            button->setObjectName(QString::fromLatin1(name));
            screen->layout()->addWidget(button);
        }
        window.resize(kScreenSize);
        window.show();
        if (askedBeforeTheHost)
            QCOMPARE(screentest::exposedControls(&window).size(), 3);
        auto* host = new SheetHost(screen, m_scheduler);
        // A host with no open sheet hides nothing: all three buttons stay reachable.
        QCOMPARE(screentest::exposedOutside(&window, nullptr).size(), 3);

        Sheet* first = host->present(sheetfixture::makeContent(QStringLiteral("bag"), 1),
                                     options(QStringLiteral("bag"), QStringLiteral("Satchel")));
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(first);
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QCOMPARE(dialog->text(QAccessible::Name), "Satchel");
        QVERIFY_ONLY_EXPOSED(&window, first);
        QStringList names;
        for (const screentest::ExposedControl& control : screentest::exposedControls(&window))
            names << control.object->objectName();
        // Only the close button and the single field of the one-row content are exposed, in that
        // order.
        QCOMPARE(names, (QStringList {QStringLiteral("bag_close"), QStringLiteral("bag_field_1")}));

        Sheet* second = host->present(sheetfixture::makeContent(QStringLiteral("note"), 1),
                                      options(QStringLiteral("note"), QStringLiteral("A note")));
        // The second sheet hides the first from the tools; dismissing it exposes the first again.
        QVERIFY_ONLY_EXPOSED(&window, second);
        second->dismiss();
        QVERIFY_ONLY_EXPOSED(&window, first);
        first->dismiss();
        // With no sheet open, the three screen buttons are reachable again.
        QCOMPARE(screentest::exposedOutside(&window, nullptr).size(), 3);
    }

    // A sheet whose content scrolls starts at its first control, not at the scroll area.
    void focusStartsAtTheFirstControlInsideAScrollArea()
    {
        // The scroll area is the content handed to the sheet, and its inner widget holds the
        // fields, so focusTarget has to look past the scroll area into it.
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("long_content"));
        scroll->setWidgetResizable(true);
        QWidget* inner = sheetfixture::makeContent(QStringLiteral("long"), 2);
        scroll->setWidget(inner);
        Sheet* sheet = m_host->present(scroll, options(QStringLiteral("long"), QStringLiteral("Long")));
        QCOMPARE(sheet->focusTarget(), inner->findChild<QWidget*>(QStringLiteral("long_field_1")));
    }

    // A content that draws its own title names the dialog; the empty title row reads
    // nothing.
    void untitledSheetIsNamedByItsContent()
    {
        QWidget* content = sheetfixture::makeContent(QStringLiteral("settings"), 1);
        // With an empty title, the sheet's accessible name must come from the content's accessible
        // name.
        content->setAccessibleName(QStringLiteral("Settings"));
        Sheet* sheet = m_host->present(content, options(QStringLiteral("settings"), QString()));
        QCOMPARE(QAccessible::queryAccessibleInterface(sheet)->text(QAccessible::Name), "Settings");
        auto* title = sheet->findChild<QWidget*>(QStringLiteral("settings_title"));
        // The title row may be missing or hidden; either way the tree gets no entry with an empty
        // name.
        QVERIFY(!title || !title->isVisibleTo(sheet));
        QVERIFY(!screentest::accessibleTree(sheet).contains(QString()));
    }

private:
    // Multi-sentence text for the book content in the medium and large screenshots.
    static QString longText()
    {
        return QStringLiteral("The mill wheel turns on a shaft of black oak. Each turn lifts the great stone a "
                              "finger's width, and the grain beneath is crushed to a fine white flour. The miller "
                              "keeps the gears greased with tallow and sings to them, for he believes they run "
                              "truer for it.");
    }

    // Fake clock shared by every host and sheet the tests make; tests move it with advance, so
    // motion and timers step at known times.
    FakeScheduler m_scheduler;
    QWidget* m_screen = nullptr;
    // Guarded pointer: it reads null after the host is destroyed, as in the host destroyed row.
    QPointer<SheetHost> m_host;
};

QTEST_MAIN(TestSheetHost)
#include "TestSheetHost.moc"
