/*
 * Drives a MailPanel on a 420 by 640 screen widget, with a SheetHost stacked above it, over a
 * WorldState built on a fake scheduler, and checks what the panel shows, what it tells a screen
 * reader and what it sends. Most slots fill the world's mailbox, read mark, friends or pending
 * recipient, call show(), then find widgets by object name and compare the lines that the panel's
 * send callback appended to m_sent. init builds the world, screen, host and panel fresh for every
 * case, and cleanup tears them down in order. settle() and m_scheduler.advance move fake time, so
 * sheets and the two-second delete gate act without real waiting.
 */
#include "ui/social/MailPanel.h"

#include "FriendFixture.h"
#include "core/FakeClock.h"
#include "SocialScreen.h"
#include "support/ScreenTest.h"
#include "support/TextReadsWhole.h"
#include "support/TempSettings.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/NameSuggestRow.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/social/MailVisit.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr double kNow = 1767268800; // the fake clock's start, 2026-01-01 12:00 UTC

// Builds a mailbox entry from sender, timestamp in seconds and body, in the order MailMessage's
// aggregate fields take them.
MailMessage note(const QString& from, double ts, const QString& body)
{
    return {from, ts, body};
}

} // namespace

// The mail panel over a world model on a fake clock, on a real sheet host.
class TestMailPanel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    // The host is made before the panel and both are parented to the screen, so the screen owns
    // them and m_host and m_panel are never deleted here.
    void init()
    {
        m_world = std::make_unique<WorldState>(m_scheduler, m_settings.settings());
        m_screen = socialscreen::makeScreen(420, 640);
        m_host = new SheetHost(m_screen.get(), m_scheduler);
        // The send callback only records each outgoing line, so every check on what went to the
        // server reads m_sent.
        m_panel = new MailPanel(*m_world, [this](const QString& line) { m_sent << line; }, m_host, m_scheduler,
                                m_screen.get());
        m_panel->resize(m_screen->size());
        // The panel was created after the host and would otherwise stack above it; raising keeps
        // confirmation sheets drawn over the mail list.
        m_host->raise();
        // Clears m_sent after construction, so a case counts only the lines sent from here on.
        m_sent.clear();
    }

    void cleanup()
    {
        // The screen goes first, taking the panel and host with it, so the panel never outlives
        // the world it was built on; the posted deferred deletes are then flushed so nothing from
        // this case reaches the next.
        m_screen.reset();
        m_world.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An empty mailbox still asks the server once with "mail", shows the empty state instead of a
    // header, and keeps Send disabled while both fields are empty.
    void emptyMailboxAsksOnce()
    {
        show();
        QCOMPARE(m_sent, QStringList {QStringLiteral("mail")});
        QVERIFY(child("mail_empty_state")->isVisible());
        QVERIFY(!child("mail_header"));
        QVERIFY(!button("mail_compose_send")->isEnabled());
        shoot(QStringLiteral("mail_empty"));
    }

    // What was new at opening keeps its look for the visit while the mark moves at once.
    void newNotesKeepTheirLookForTheVisit()
    {
        // The mark sits between the two notes: mira at kNow - 7200 is older and reads as row 1,
        // olaf at kNow - 1800 is newer and becomes the unread row 2.
        m_world->mailLastReadTs = kNow - 3000;
        m_world->mailbox = QList<MailMessage> {note("mira", kNow - 7200, "The well is dry again. Meet me at the mill "
                                                                          "before dusk and bring a lantern."),
                                               note("olaf stone", kNow - 1800, "bring rope")};
        show();
        QVERIFY(child("mail_row_1"));
        QWidget* unread = child("mail_row_unread_2");
        QVERIFY(unread);
        QVERIFY(unread->findChild<QWidget*>(QStringLiteral("mail_new_dot")));
        QVERIFY(!child("mail_row_1")->findChild<QWidget*>(QStringLiteral("mail_new_dot")));
        QCOMPARE(unread->findChild<QLabel*>(QStringLiteral("mail_sender"))->font().weight(), QFont::DemiBold);
        // Opening moves the world's mark to the newest note at once (kNow - 1800), so the hub's
        // unread count drops to 0 while the row keeps its new look.
        QCOMPARE(m_world->mailLastReadTs.get(), kNow - 1800);
        QCOMPARE(m_world->unreadMailCount(), qint64(0));

        // The answer to "mail" redraws; the note new at opening is still new.
        QList<MailMessage> answered = m_world->mailbox;
        // A note 300 s old arrives after opening; it is newer than the snapshot kNow - 3000, so
        // row 3 is unread and its age reads "5m ago".
        answered << note("tam", kNow - 300, "see you at the well");
        m_world->mailbox = answered;
        settle();
        QVERIFY(child("mail_row_unread_2"));
        QCOMPARE(child("mail_row_unread_3")->accessibleName(),
                 QStringLiteral("New mail from Tam, 5m ago: see you at the well"));
        QCOMPARE(headerTitle(), QStringLiteral("MAIL — 3"));
        shoot(QStringLiteral("mail_list"));
    }

    // Tab reaches each note before its Reply and Delete, and the note says its sender,
    // age and words (as received: marks and line breaks are not read as markup) to a
    // screen reader; Reply still works from the keyboard.
    void theKeyboardReachesEveryLetter()
    {
        m_world->mailLastReadTs = kNow - 3000;
        const QString marked = QStringLiteral("The well is <b>dry</b>\nagain.");
        m_world->mailbox = QList<MailMessage> {note("mira", kNow - 7200, marked), note("olaf stone", kNow - 1800, "bring rope")};
        show();
        // Collects only the focus stops that belong to mail rows, Reply or Delete, in the order
        // Tab reaches them.
        QStringList stops;
        m_screen->setFocus(Qt::OtherFocusReason);
        // Stops once the last Delete is reached, with a cap of 12 presses so a broken tab chain
        // fails the comparison below instead of looping forever.
        for (int tab = 0; tab < 12 && !stops.contains(QStringLiteral("mail_delete_2")); ++tab) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_screen.get(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget());
            const QString stop = QApplication::focusWidget()->objectName();
            if (stop.startsWith(QLatin1String("mail_row")) || stop.startsWith(QLatin1String("mail_reply"))
                || stop.startsWith(QLatin1String("mail_delete")))
                stops << stop;
        }
        QCOMPARE(stops, (QStringList {"mail_row_1", "mail_reply_1", "mail_delete_1", "mail_row_unread_2", "mail_reply_2",
                                      "mail_delete_2"}));
        // The ages follow from the fake clock: 7200 s reads "2h ago" and 1800 s "30m ago"; the
        // first body is expected verbatim, tags and newline included.
        const QList<std::pair<const char*, QString>> letters {
            {"mail_row_1", QStringLiteral("Mail from Mira, 2h ago: ") + marked},
            {"mail_row_unread_2", QStringLiteral("New mail from Olaf Stone, 30m ago: bring rope")},
        };
        for (const auto& [identifier, spoken] : letters) {
            QAccessibleInterface* letter = QAccessible::queryAccessibleInterface(child(identifier));
            QVERIFY(letter);
            QCOMPARE(letter->role(), QAccessible::ListItem);
            QCOMPARE(letter->text(QAccessible::Name), spoken);
            QVERIFY(letter->state().focusable);
        }
        child("mail_row_unread_2")->setFocus(Qt::TabFocusReason);
        settle();
        shoot(QStringLiteral("mail_letter_focused"));
        // From a focused note, one Tab lands on that note's Reply, and Space presses it like a
        // click, filling To with the sender as received.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("mail_reply_2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(toField()->text(), QStringLiteral("olaf stone"));
    }

    // Switching the rail away and back hides and shows the same panel: still one visit,
    // so its new marks stay and it asks for the mail only once.
    void hidingAndShowingKeepsTheMarks()
    {
        m_world->mailLastReadTs = kNow - 3000;
        m_world->mailbox = QList<MailMessage> {note("mira", kNow - 7200, "old news"),
                                               note("olaf stone", kNow - 1800, "bring rope")};
        show();
        QVERIFY(child("mail_row_unread_2"));
        // Hiding and showing the same panel keeps the same MailVisit, so its snapshot stays kNow -
        // 3000 and only one "mail" request is ever sent.
        m_panel->hide();
        settle();
        m_panel->show();
        settle();
        QCOMPARE(m_panel->visit().lastReadAtOpen(), kNow - 3000);
        QVERIFY(child("mail_row_unread_2"));
        QVERIFY(child("mail_row_unread_2")->isVisible());
        QVERIFY(!child("mail_row_unread_1"));
        QCOMPARE(m_sent, QStringList {QStringLiteral("mail")});
        QCOMPARE(m_world->unreadMailCount(), qint64(0));
        shoot(QStringLiteral("mail_list_shown_again"));
    }

    // The rail is 280 to 440 wide: every note keeps Reply and Delete in view, long
    // senders and unbroken words included, and the compose bar its Send.
    void everyRowFitsTheRail_data()
    {
        // Adds one row per rail width, in the "width" column fetched below.
        screentest::addRailWidthRows();
    }
    void everyRowFitsTheRail()
    {
        QFETCH(int, width);
        // The panel is resized with the screen, because it is a child that does not follow its
        // parent's size on its own.
        m_screen->resize(width, 640);
        m_panel->resize(m_screen->size());
        m_world->mailLastReadTs = kNow - 3000;
        m_world->mailbox = QList<MailMessage> {
            note("Maximiliana Featherstonehaugh", kNow - 7200, "The well is dry again. Meet me at the mill."),
            note("Wilhelminastormcrowfeatherstone", kNow - 60, "Averyveryverylongwordwithoutanyspacesatallreally")};
        show();
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("mail_rail_%1").arg(width));
        QVERIFY_INSIDE_VIEW(m_screen.get());
        QVERIFY_ACCESSIBLE(m_screen.get());
    }

    // In a rail of any width, a new note's sender and age read whole on one line beside
    // Reply and Delete, as a read note's do; a sender sent with mark-up and a line break
    // shows them as written, on that one line.
    void senderAndAgeReadWholeOnOneLine_data()
    {
        screentest::addRailWidthRows();
    }
    void senderAndAgeReadWholeOnOneLine()
    {
        QFETCH(int, width);
        m_screen->resize(width, 640);
        m_panel->resize(m_screen->size());
        m_world->mailLastReadTs = kNow - 3000;
        // Ages of 540 s and 600 s are both newer than the mark kNow - 3000, so the first two rows
        // are unread; the note 7200 s old is row 3 and read.
        m_world->mailbox = QList<MailMessage> {note("hanne", kNow - 540, "The cellar rats are back."),
                                               note("<b>osric</b>\nthe banker", kNow - 600, "Your account is open."),
                                               note("hanne", kNow - 7200, "Supper is at the seventh bell.")};
        show();
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("mail_new_notes_rail_%1").arg(width));
        QStringList problems;
        for (const char* row : {"mail_row_unread_1", "mail_row_unread_2", "mail_row_3"}) {
            QWidget* block = child(row);
            QVERIFY2(block, row);
            // Every row's age must read whole on one line; the marked-up sender in row 2 is left
            // out here because it may be elided, and it is checked on its own below.
            problems << textcheck::textsReadWhole(block, {QStringLiteral("mail_age")}, textcheck::Lines::one);
            if (qstrcmp(row, "mail_row_unread_2") != 0)
                problems << textcheck::textsReadWhole(block, {QStringLiteral("mail_sender")}, textcheck::Lines::one);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(child("mail_row_unread_1")->findChild<QLabel*>(QStringLiteral("mail_sender"))->text(), QStringLiteral("Hanne"));
        // 540 s rounds down to whole minutes as "9m ago".
        QCOMPARE(child("mail_row_unread_1")->findChild<QLabel*>(QStringLiteral("mail_age"))->text(), QStringLiteral("9m ago"));
        QCOMPARE(child("mail_row_3")->findChild<QLabel*>(QStringLiteral("mail_sender"))->text(), QStringLiteral("Hanne"));
        // Marks stay letters, and the line break a space: the name keeps one line, whole
        // where the rail is wide enough and cut short with an ellipsis where it is not.
        auto* marked = child("mail_row_unread_2")->findChild<ElidedLabel*>(QStringLiteral("mail_sender"));
        QVERIFY(marked);
        QCOMPARE(marked->textFormat(), Qt::PlainText);
        QVERIFY2(marked->fullText().startsWith(QLatin1String("<b>")) && !marked->fullText().contains(QLatin1Char('\n')),
                 qPrintable(marked->fullText()));
        // One line of text: the label is exactly one font line high, even at the narrowest rail.
        QCOMPARE(marked->height(), QFontMetrics(marked->font()).height());
        QVERIFY(marked->width() > 0);
        QVERIFY_INSIDE_VIEW(m_screen.get());
        QVERIFY_ACCESSIBLE(m_screen.get());
    }

    void headerCountsEveryNote()
    {
        QList<MailMessage> box;
        // Twelve notes, with senders reused in turn, spaced by i squared hours so that the ages
        // spread out.
        const QStringList senders {"mira", "olaf stone", "tam", "bo", "ravi", "zed"};
        for (int i = 0; i < 12; ++i)
            box << note(senders.at(i % senders.size()), kNow - 3600.0 * i * i, QStringLiteral("note %1").arg(i + 1));
        m_world->mailbox = box;
        // The mark is kNow - 36000; note i is kNow - 3600·i², so i = 3 (kNow - 32400) is still
        // newer and is row 4, unread, while i = 4 (kNow - 57600) is older and makes row 5 read.
        m_world->mailLastReadTs = kNow - 3600 * 10;
        show();
        QCOMPARE(headerTitle(), QStringLiteral("MAIL — 12"));
        QVERIFY(child("mail_row_unread_4"));
        QVERIFY(child("mail_row_5"));
        QVERIFY(child("mail_row_12"));
        shoot(QStringLiteral("mail_twelve"));
    }

    void pendingRecipientIsTakenBeforeAndWhileShown()
    {
        // The recipient is set while the panel is hidden; the To field stays empty until show()
        // takes it.
        m_world->pendingMailRecipient = QStringLiteral("mira");
        QCOMPARE(toField()->text(), QString()); // not on screen yet
        show();
        QCOMPARE(toField()->text(), QStringLiteral("mira"));
        // Taking a handed-over recipient clears it from the world and puts focus in the note
        // field, ready to type.
        QCOMPARE(m_screen->focusWidget(), noteField());
        QCOMPARE(m_world->pendingMailRecipient.get(), std::nullopt);
        // While shown, a new hand-over is taken at once, replacing the earlier name.
        m_world->pendingMailRecipient = QStringLiteral("olaf");
        QCOMPARE(toField()->text(), QStringLiteral("olaf"));
        QCOMPARE(m_world->pendingMailRecipient.get(), std::nullopt);
        QTest::keyClicks(noteField(), QStringLiteral("meet at the mill"));
        shoot(QStringLiteral("mail_compose"));
    }

    void replyAddressesTheSenderAsReceived()
    {
        m_world->mailbox = QList<MailMessage> {note("mira stone", kNow - 60, "see you at the well")};
        show();
        // Reply must fill only the To field; a note already typed is kept and the caret moves to
        // it.
        noteField()->setText(QStringLiteral("on my way"));
        button("mail_reply_1")->click();
        QCOMPARE(toField()->text(), QStringLiteral("mira stone"));
        QCOMPARE(noteField()->text(), QStringLiteral("on my way"));
        QCOMPARE(m_screen->focusWidget(), noteField());
        button("mail_compose_send")->click();
        // The send command takes only the first word of the To field, so "mira stone" goes out as
        // "mira".
        QCOMPARE(m_sent.last(), QStringLiteral("mail mira on my way"));
    }

    // A screen reader names the note field with its recipient by the time the keyboard
    // arrives there: after Reply, a handed-over name, a picked or typed one.
    void theNoteFieldSaysWhomItGoesTo()
    {
        m_world->mailbox = QList<MailMessage> {note("hanne", kNow - 60, "the cellar rats are back")};
        show();
        // Reads the note field's accessible name fresh each time, or an empty string if no
        // accessible interface is found.
        const auto spokenName = [this] {
            QAccessibleInterface* field = QAccessible::queryAccessibleInterface(noteField());
            return field ? field->text(QAccessible::Name) : QString();
        };
        QCOMPARE(spokenName(), QStringLiteral("Leave a note…"));
        QString nameOnArrival;
        // Records the name at the moment focus arrives in the note field, so a name updated only
        // after the focus change would fail the comparison.
        const QMetaObject::Connection arrival =
            connect(qApp, &QApplication::focusChanged, this, [&](QWidget*, QWidget* now) {
                if (now == noteField())
                    nameOnArrival = spokenName();
            });
        button("mail_reply_1")->click();
        QCOMPARE(m_screen->focusWidget(), noteField());
        QCOMPARE(nameOnArrival, QStringLiteral("Leave a note for Hanne"));
        m_world->pendingMailRecipient = QStringLiteral("olaf stone");
        // Only the first word of the recipient is spoken, capitalised, matching the word the send
        // command takes.
        QCOMPARE(spokenName(), QStringLiteral("Leave a note for Olaf"));
        toField()->clear();
        QCOMPARE(spokenName(), QStringLiteral("Leave a note…"));
        toField()->setFocus();
        QTest::keyClicks(toField(), QStringLiteral("mira"));
        QCOMPARE(spokenName(), QStringLiteral("Leave a note for Mira"));
        // The lambda holds a reference to the local nameOnArrival; disconnecting before the
        // function returns stops later focus changes writing to it.
        disconnect(arrival);
        QVERIFY_ACCESSIBLE(m_panel);
    }

    void sendingCleansTheNoteAndKeepsTheName()
    {
        show();
        toField()->setText(QStringLiteral("  olaf"));
        // A note of only spaces and a tab counts as empty: Send is disabled and Return in the note
        // field sends nothing.
        noteField()->setText(QStringLiteral(" \t "));
        QVERIFY(!button("mail_compose_send")->isEnabled());
        QTest::keyClick(noteField(), Qt::Key_Return);
        QCOMPARE(m_sent, QStringList {"mail"});
        // The newline becomes a space and trailing spaces are trimmed, and the leading spaces of
        // the name are dropped in the command ("mail olaf hi there").
        noteField()->setText(QStringLiteral("hi\nthere  "));
        QVERIFY(button("mail_compose_send")->isEnabled());
        noteField()->setFocus();
        QTest::keyClick(noteField(), Qt::Key_Return);
        QCOMPARE(m_sent, (QStringList {"mail", "mail olaf hi there"}));
        QCOMPARE(noteField()->text(), QString());
        QVERIFY(m_screen->focusWidget() != noteField());
        // After sending, the note field is cleared and loses focus, while the To field keeps its
        // text as typed, padding included.
        QCOMPARE(toField()->text(), QStringLiteral("  olaf"));
        QTest::keyClick(toField(), Qt::Key_Return); // Return in the To field sends nothing
        QCOMPARE(m_sent.size(), 2);
    }

    void deleteConfirmsThenWaits()
    {
        // The note 90000 s old is row 2.
        m_world->mailbox = QList<MailMessage> {note("mira", kNow - 7200, "old news"),
                                               note("olaf", kNow - 90000, "bring rope")};
        show();
        button("mail_delete_2")->click();
        settle();
        QCOMPARE(titleOfTopSheet(), QStringLiteral("Delete the note from Olaf?"));
        shoot(QStringLiteral("mail_delete_confirm"));
        button("mail_delete_dialog_confirm")->click();
        QCOMPARE(m_sent.last(), QStringLiteral("mail delete 2"));
        // After a confirmed delete, every Delete stays disabled until the gate opens, so the click
        // on the disabled row 1 opens no sheet.
        QVERIFY(!button("mail_delete_1")->isEnabled());
        button("mail_delete_1")->click();
        QCoreApplication::processEvents();
        QCOMPARE(m_host->count(), 0);
        screentest::writeScreenshot(m_screen.get(), QStringLiteral("social"), QStringLiteral("mail_delete_in_flight"));
        // The gate lasts 2000 ms of fake time: still closed at 1999 ms and open after 1 ms more.
        m_scheduler.advance(1999ms);
        QVERIFY(!button("mail_delete_1")->isEnabled());
        m_scheduler.advance(1ms);
        QVERIFY(button("mail_delete_1")->isEnabled());

        button("mail_delete_1")->click();
        settle();
        // Cancelling closes the sheet and sends nothing; the last line is still the earlier
        // delete.
        button("mail_delete_dialog_cancel")->click();
        settle();
        QCOMPARE(m_sent.last(), QStringLiteral("mail delete 2"));
        QVERIFY(!m_panel->visit().isConfirmingDelete());
    }

    // The dialog goes when its note does; a delete in flight ends with the new mailbox.
    void mailboxChangesReachTheDialogAndTheGate()
    {
        const MailMessage first = note("mira", kNow - 60, "a");
        const MailMessage second = note("olaf", kNow - 30, "b");
        m_world->mailbox = QList<MailMessage> {first, second};
        show();
        button("mail_delete_1")->click();
        settle();
        QCOMPARE(m_host->count(), 1);
        // The note chosen for deletion leaves the mailbox, so the open dialog is closed and no
        // delete is sent.
        m_world->mailbox = QList<MailMessage> {second};
        settle();
        QCOMPARE(m_host->count(), 0);
        QCOMPARE(m_sent, QStringList {"mail"});

        // Row 1 is now olaf's note, so its delete is sent as number 1.
        button("mail_delete_1")->click();
        settle();
        button("mail_delete_dialog_confirm")->click();
        QCOMPARE(m_sent.last(), QStringLiteral("mail delete 1"));
        // A mailbox change ends the delete in flight without waiting out the 2 s.
        m_world->mailbox = QList<MailMessage> {};
        settle();
        QVERIFY(child("mail_empty_state")->isVisible());
        QVERIFY(!m_panel->visit().isDeleteInFlight());
    }

    void suggestionsFollowTheToField()
    {
        // Both friends start with "mi", but mirabel is blocked, so only one candidate should
        // remain.
        m_world->friends = QList<Friend> {friendfixture::entry("mira", "accepted", true),
                                          friendfixture::entry("mirabel", "accepted", false)};
        m_world->blockedPlayers = QStringList {"mirabel"};
        show();
        toField()->setFocus();
        QTest::keyClicks(toField(), QStringLiteral("mi"));
        auto* row = m_panel->findChild<NameSuggestRow*>();
        // QTRY_COMPARE polls, so the suggestion row may update after an event-loop turn.
        QTRY_COMPARE(row->candidates().size(), 1);
        shoot(QStringLiteral("mail_suggestions"));
        // A pick fills the To field, moves focus to the note field and empties the suggestions.
        Q_EMIT row->pickRequested(QStringLiteral("mira"));
        QCOMPARE(toField()->text(), QStringLiteral("mira"));
        QCOMPARE(m_screen->focusWidget(), noteField());
        QVERIFY(row->candidates().isEmpty());
    }

private:
    // The window must be exposed and active before the focus checks work; settle() then lets
    // scheduled work run on the fake scheduler.
    void show()
    {
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        m_screen->activateWindow();
        settle();
    }

    void settle() { socialscreen::settle(m_scheduler); }

    void shoot(const QString& state) { socialscreen::shoot(m_scheduler, m_screen.get(), state); }

    // Searches the whole screen tree by object name and returns nullptr when nothing matches,
    // which many checks rely on to prove a row is absent.
    QWidget* child(const char* identifier) const
    {
        return m_screen->findChild<QWidget*>(QString::fromLatin1(identifier));
    }

    QAbstractButton* button(const char* identifier) const
    {
        return m_screen->findChild<QAbstractButton*>(QString::fromLatin1(identifier));
    }

    // Returns an empty string when there is no header, as with an empty mailbox.
    QString headerTitle() const
    {
        auto* header = m_screen->findChild<MUDSectionHeader*>(QStringLiteral("mail_header"));
        return header ? header->title() : QString();
    }

    QLineEdit* toField() const { return m_panel->toField(); }
    QLineEdit* noteField() const { return m_panel->noteField(); }

    // Takes the first QLabel found in the top sheet as its title, or an empty string if the sheet
    // has no labels.
    QString titleOfTopSheet() const
    {
        const auto labels = m_host->topSheet()->findChildren<QLabel*>();
        return labels.isEmpty() ? QString() : labels.first()->text();
    }

    FakeScheduler m_scheduler;
    TempSettings m_settings;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<QWidget> m_screen;
    SheetHost* m_host = nullptr;
    MailPanel* m_panel = nullptr;
    QStringList m_sent;
};

QTEST_MAIN(TestMailPanel)
#include "TestMailPanel.moc"
