/*
 * Checks the social block and report sheets on fake time. It covers the block confirmation's
 * wording and the command it passes on, the blocked list following world.blockedPlayers, closing
 * that list from a sheet host, the report form's cleaning and single send, and avatar dimming.
 * Each test collects the commands a sheet emits into a local list through the callback it gave,
 * and writes screenshots of the states players see. initTestCase fixes fonts and the motion choice
 * once for the whole run.
 */
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/social/BlockConfirmation.h"
#include "ui/social/BlockedListSheet.h"
#include "ui/social/FriendAvatar.h"
#include "ui/social/ReportPlayerSheet.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// A dark card-sized backdrop so the pictures show the sheets as players see them.
QWidget* darkFrame(QWidget* content, const QSize& size)
{
    // The frame has no parent and the caller takes ownership; the layout makes the frame the
    // parent of content.
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("frame"));
    frame->setAccessibleName(QStringLiteral("Sheet"));
    QPalette colours = frame->palette();
    colours.setColor(QPalette::Window, Theme::background());
    colours.setColor(QPalette::WindowText, Theme::textPrimary());
    frame->setPalette(colours);
    frame->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    frame->resize(size);
    return frame;
}

} // namespace

class TestBlockingAndReporting final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    // Runs the block test twice, once confirming and once cancelling.
    void blockDialogSendsTheNameUnchanged_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addRow("confirmed") << true;
        QTest::addRow("cancelled") << false;
    }

    void blockDialogSendsTheNameUnchanged()
    {
        QFETCH(bool, confirm);
        FakeScheduler scheduler;
        QWidget screen;
        screen.resize(720, 520);
        QPalette colours = screen.palette();
        colours.setColor(QPalette::Window, Theme::roomBackground());
        screen.setPalette(colours);
        screen.setAutoFillBackground(true);
        // Parented to the screen, so the host goes when the screen does at the end of the test.
        auto* host = new SheetHost(&screen, scheduler);
        screen.show();
        QStringList sent;
        blockconfirmation::ask(*host, QStringLiteral("mira"), &screen,
                               [&sent](const QString& name) { sent << QStringLiteral("block ") + name; });
        // request builds the same text ask shows; Mira is capitalised for display while the
        // command keeps mira as given.
        const ConfirmationRequest request = blockconfirmation::request(QStringLiteral("mira"));
        QCOMPARE(request.title, QStringLiteral("Block Mira?"));
        QCOMPARE(request.confirmLabel, QStringLiteral("Block Mira"));
        QVERIFY(request.destructive);
        // Only the confirmed row writes the picture, so it is written once per run.
        if (confirm)
            screentest::writeScreenshot(&screen, QStringLiteral("social"), QStringLiteral("block_dialog"));
        auto* button = screen.findChild<QAbstractButton*>(confirm ? QStringLiteral("block_confirm_confirm")
                                                                  : QStringLiteral("block_confirm_cancel"));
        QVERIFY(button);
        button->click();
        // Cancelling sends nothing at all.
        QCOMPARE(sent, confirm ? QStringList {QStringLiteral("block mira")} : QStringList {});
    }

    void blockedSheetFollowsTheWorldList()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};
        QStringList sent;
        auto* sheet = new BlockedListSheet(world, [&sent](const QString& line) { sent << line; });
        std::unique_ptr<QWidget> frame(darkFrame(sheet, {420, 420}));
        frame->show();
        // Showing the sheet asks the server once with block list and stays in loading until the
        // world's list is set.
        QCOMPARE(sheet->content(), BlockedListSheet::Content::loading);
        QCOMPARE(sent, QStringList {QStringLiteral("block list")});
        screentest::writeScreenshot(frame.get(), QStringLiteral("social"), QStringLiteral("blocked_loading"));

        // An empty list differs from no list yet and switches the sheet to its empty state.
        world.blockedPlayers = QStringList {};
        QCOMPARE(sheet->content(), BlockedListSheet::Content::empty);
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("blocked_empty_state"))->isVisible());
        screentest::writeScreenshot(frame.get(), QStringLiteral("social"), QStringLiteral("blocked_empty"));

        world.blockedPlayers = QStringList {QStringLiteral("mira"), QStringLiteral("olaf stone")};
        QCOMPARE(sheet->content(), BlockedListSheet::Content::list);
        // New rows show on the next turn of the event loop.
        QTRY_VERIFY(sheet->findChild<QWidget*>(QStringLiteral("blocked_row_mira"))->isVisible());
        // Rows are found by name prefix: mira and olaf stone give two, and the second's accessible
        // name is title-cased per word.
        const auto rows = sheet->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^blocked_row_")));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1)->accessibleName(), QStringLiteral("Olaf Stone, blocked"));
        sheet->findChild<QAbstractButton*>(QStringLiteral("blocked_unblock_mira"))->click();
        QCOMPARE(sent.last(), QStringLiteral("unblock mira"));
        // Unblocking only sends the command; the row stays until the world's list changes.
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("blocked_row_mira")));
        screentest::writeScreenshot(frame.get(), QStringLiteral("social"), QStringLiteral("blocked_list"));
        QVERIFY_ACCESSIBLE(frame.get());

        // Each show asks for the list again, which brings the count of block list to 2.
        frame->hide();
        frame->show();
        QCOMPARE(sent.count(QStringLiteral("block list")), 2);
    }

    // On the social pane's sheet host: the list's own Done closes the card, which asks
    // for the list again when it next opens.
    void blockedSheetClosesWithDone()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};
        world.blockedPlayers = QStringList {QStringLiteral("mira")};
        QStringList sent;
        // The window's own content is an empty widget; the sheet host lays its card over it.
        std::unique_ptr<QWidget> window(darkFrame(new QWidget, {460, 560}));
        auto* host = new SheetHost(window.get(), scheduler);
        window->show();
        Sheet* sheet = BlockedListSheet::present(*host, world, [&sent](const QString& line) { sent << line; });
        QVERIFY(sheet);
        // Presented on a host, the card has no close control of its own, leaving the list's Done
        // as the way out.
        QVERIFY(!sheet->findChild<QWidget*>(BlockedListSheet::kSheetIdentifier + QStringLiteral("_close")));
        auto* list = qobject_cast<BlockedListSheet*>(sheet->content());
        QVERIFY(list);
        QTRY_VERIFY(list->findChild<QWidget*>(QStringLiteral("blocked_row_mira"))->isVisible());
        QCOMPARE(sent, QStringList {QStringLiteral("block list")});
        screentest::writeScreenshot(window.get(), QStringLiteral("social"), QStringLiteral("blocked_sheet_card"));
        QVERIFY_ACCESSIBLE(window.get());
        // The spy is attached before the click so the single dismiss request is counted.
        QSignalSpy dismissed(list, &BlockedListSheet::dismissRequested);
        list->findChild<QAbstractButton*>(QStringLiteral("blocked_done"))->click();
        QCOMPARE(dismissed.size(), 1);
        QVERIFY(sheet->isClosed());
        QVERIFY(host->sheets().isEmpty());
    }

    void reportSheetSendsOnceCleaned()
    {
        QStringList sent;
        auto* sheet = new ReportPlayerSheet(QStringLiteral("mira"), [&sent](const QString& reason) {
            sent << QStringLiteral("flag mira ") + reason;
        });
        std::unique_ptr<QWidget> frame(darkFrame(sheet, {420, 360}));
        frame->show();
        QCOMPARE(sheet->title(), QStringLiteral("Report Mira"));
        auto* input = sheet->findChild<QPlainTextEdit*>(QStringLiteral("report_reason_input"));
        auto* sendButton = sheet->findChild<QAbstractButton*>(QStringLiteral("report_send"));
        // Only whitespace: the button is disabled, and calling send directly sends nothing either.
        input->setPlainText(QStringLiteral(" \n\t \n"));
        QVERIFY(!sendButton->isEnabled());
        sheet->send();
        QVERIFY(sent.isEmpty());
        screentest::writeScreenshot(frame.get(), QStringLiteral("social"), QStringLiteral("report_empty"));

        // Runs of spaces and newlines collapse to one space and the ends are trimmed, so "  spam
        // \n\n  bot  " goes out as "spam bot".
        input->setPlainText(QStringLiteral("  spam \n\n  bot  "));
        QVERIFY(sendButton->isEnabled());
        screentest::writeScreenshot(frame.get(), QStringLiteral("social"), QStringLiteral("report_form"));
        QVERIFY_ACCESSIBLE(frame.get());
        // Attached before the click so the title change to Report sent is caught.
        QSignalSpy titles(sheet, &ReportPlayerSheet::titleChanged);
        sendButton->click();
        QCOMPARE(sent, QStringList {QStringLiteral("flag mira spam bot")});
        QVERIFY(sheet->isSent());
        QCOMPARE(titles.value(0).value(0).toString(), QStringLiteral("Report sent"));
        QVERIFY(!sheet->findChild<QWidget*>(QStringLiteral("report_cancel"))->isVisible());
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("report_done"))->isVisible());
        // A second send after success is ignored; sent stays at one line.
        sheet->send();
        QCOMPARE(sent.size(), 1);
        screentest::writeScreenshot(frame.get(), QStringLiteral("social"), QStringLiteral("report_sent"));
        QVERIFY_ACCESSIBLE(frame.get());
    }

    void avatarDimsOffline()
    {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        auto* online = new FriendAvatar(1, true, 44, &row);
        auto* offline = new FriendAvatar(5, false, 44, &row);
        auto* unknown = new FriendAvatar(std::nullopt, false, 44, &row);
        // The casts give the braced list a single element type to iterate.
        for (QWidget* avatar : {static_cast<QWidget*>(online), static_cast<QWidget*>(offline),
                                static_cast<QWidget*>(unknown)})
            layout->addWidget(avatar);
        // An online avatar draws at full opacity and an offline one at kOfflineOpacity.
        QCOMPARE(online->drawnOpacity(), 1.0);
        QCOMPARE(offline->drawnOpacity(), FriendAvatar::kOfflineOpacity);
        QCOMPARE(online->size(), QSize(44, 44));
        std::unique_ptr<QWidget> frame(darkFrame(&row, {200, 70}));
        // Detaching row lets the picture show it alone; since frame is destroyed first, row is no
        // longer its child and is not deleted with it.
        row.setParent(nullptr);
        screentest::writeScreenshot(&row, QStringLiteral("social"), QStringLiteral("avatars"));
    }
};

// QTEST_MAIN creates the application and runs each private slot, the data-driven one once per row.
QTEST_MAIN(TestBlockingAndReporting)
#include "TestBlockingAndReporting.moc"
