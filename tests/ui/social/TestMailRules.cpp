/*
 * Checks the mail rules and MailVisit without any widgets: the mailrules functions that clean a
 * compose into a "mail" command and build headers, names and titles, and a MailVisit's read
 * snapshot, single fetch, recipient hand-over and delete flow. Each case builds a fresh
 * TempSettings and WorldState in init, creates a MailVisit over the world with a sender that
 * appends to m_sent, and drives it by changing the world's mailbox and advancing the
 * FakeScheduler. Deletes are chosen by number, found again by content when confirmed, and held
 * behind a gate that opens after 2 s or on a real mailbox change.
 */
#include "ui/social/MailRules.h"
#include "ui/social/MailVisit.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "world/WorldState.h"

#include <QSignalSpy>
#include <QTest>

// QTest data columns and QFETCH need these optional types registered with the meta-type system.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qsizetype>)

namespace {

MailMessage note(const QString& from, double ts, const QString& body)
{
    return {from, ts, body};
}

// Three notes at times 900, 1100 and 1200; note 2 is the one most delete cases choose.
const QList<MailMessage> kMailbox {note("mira", 900, "see you at the well"), note("olaf stone", 1100, "bring rope"),
                                   note("tam", 1200, "thanks!")};

} // namespace

// The mail panel's decisions: compose cleaning, texts, and one visit's read snapshot,
// fetch, hand-over and deletes (by content, behind the 2 s gate) on a fake clock.
class TestMailRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Settings are rebuilt for every case, so a read mark stored by one case cannot show up in
        // the next.
        m_settings = std::make_unique<TempSettings>();
        m_world = std::make_unique<WorldState>(m_scheduler, m_settings->settings());
        m_sent.clear();
    }

    void composeCleaning_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("body");
        QTest::addColumn<std::optional<QString>>("command");
        using Line = std::optional<QString>;
        QTest::addRow("padded name, broken note") << "  olaf" << "hi\nthere  " << Line("mail olaf hi there");
        QTest::addRow("first word of the name, case kept") << "Mira stone" << "see you" << Line("mail Mira see you");
        // Each kind of line break becomes one space: CR LF counts as a single break, while
        // "a\n\nb" gives two spaces.
        QTest::addRow("CR LF is one break") << "mira" << "a\r\nb" << Line("mail mira a b");
        QTest::addRow("a lone CR breaks too") << "mira" << "a\rb" << Line("mail mira a b");
        QTest::addRow("two breaks, two spaces") << "mira" << "a\n\nb" << Line("mail mira a  b");
        QTest::addRow("inner runs of spaces stay") << "mira" << "a   b" << Line("mail mira a   b");
        QTest::addRow("line separator breaks") << "mira" << QString("a") + QChar(0x2028) + "b" << Line("mail mira a b");
        QTest::addRow("a tab would end the line") << "mira" << "a\tb" << Line("mail mira a b");
        // The name is the first word after trimming, so "\nolaf\nx" sends to "olaf".
        QTest::addRow("name broken by a newline") << "\nolaf\nx" << "hi" << Line("mail olaf hi");
        // Once its breaks become spaces, a note that is blank gives no command, and canSend is
        // false for it.
        QTest::addRow("only spaces and breaks") << "mira" << " \n \r\n " << Line();
        QTest::addRow("empty note") << "mira" << "" << Line();
        QTest::addRow("no name") << " \t " << "hi" << Line();
    }

    void composeCleaning()
    {
        QFETCH(QString, to);
        QFETCH(QString, body);
        QFETCH(std::optional<QString>, command);
        QCOMPARE(mailrules::sendCommand(to, body), command);
        // canSend must agree with sendCommand in every row.
        QCOMPARE(mailrules::canSend(to, body), command.has_value());
    }

    void texts()
    {
        QCOMPARE(mailrules::header(12), QStringLiteral("MAIL — 12"));
        QCOMPARE(mailrules::header(3), QStringLiteral("MAIL — 3"));
        QCOMPARE(mailrules::deleteCommand(2), QStringLiteral("mail delete 2"));
        QCOMPARE(mailrules::rowIdentifier(2, true), QStringLiteral("mail_row_unread_2"));
        QCOMPARE(mailrules::rowIdentifier(1, false), QStringLiteral("mail_row_1"));
        QCOMPARE(mailrules::rowAccessibleName(note("mira", 0, "see you at the well"), true, QStringLiteral("5m ago")),
                 QStringLiteral("New mail from Mira, 5m ago: see you at the well"));
        // A body containing "%1 %2" comes back unchanged; only the sender is capitalised word by
        // word.
        QCOMPARE(mailrules::rowAccessibleName(note("olaf stone", 0, "%1 %2"), false, QStringLiteral("just now")),
                 QStringLiteral("Mail from Olaf Stone, just now: %1 %2"));
        QCOMPARE(mailrules::replyAccessibleName(kMailbox.at(1)), QStringLiteral("Reply to Olaf Stone"));
        QCOMPARE(mailrules::deleteAccessibleName(kMailbox.at(0)), QStringLiteral("Delete mail from Mira"));
    }

    void noteFieldName_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("name");
        QTest::addRow("nobody") << "" << "Leave a note…";
        QTest::addRow("only spaces") << " \t " << "Leave a note…";
        QTest::addRow("a name") << "mira" << "Leave a note for Mira";
        // Leading spaces are dropped and only the first word is used, so "  olaf stone" gives
        // "Olaf".
        QTest::addRow("the word that is sent") << "  olaf stone" << "Leave a note for Olaf";
        QTest::addRow("mark-up stays words") << "<b>tam</b>" << "Leave a note for <b>tam</b>";
    }
    // The note field says whom the note goes to: the word the send command takes.
    void noteFieldName()
    {
        QFETCH(QString, to);
        QFETCH(QString, name);
        QCOMPARE(mailrules::noteFieldName(to), name);
    }

    void deleteTitle_data()
    {
        QTest::addColumn<std::optional<qsizetype>>("number");
        QTest::addColumn<QString>("title");
        using N = std::optional<qsizetype>;
        // Numbers are 1-based row positions; 0, one past the end or none fall back to the generic
        // title.
        QTest::addRow("first") << N(1) << "Delete the note from Mira?";
        QTest::addRow("last") << N(3) << "Delete the note from Tam?";
        QTest::addRow("past the end") << N(4) << "Delete this mail?";
        QTest::addRow("zero") << N(0) << "Delete this mail?";
        QTest::addRow("none") << N() << "Delete this mail?";
    }

    void deleteTitle()
    {
        QFETCH(std::optional<qsizetype>, number);
        QFETCH(QString, title);
        QCOMPARE(mailrules::deleteTitle(kMailbox, number), title);
    }

    // The read mark as it stood at opening decides what looks new for the whole visit;
    // the world's mark moves at once and is stored under the character's own key.
    void openingKeepsTheSnapshotAndStoresTheMark()
    {
        // The stored key is built from the host and the lowercased name, each percent-encoded: "/"
        // becomes %2F and "%" becomes %25.
        m_world->attach(QStringLiteral("play.example/a"), QStringLiteral("Ann%"));
        m_world->mailbox = QList<MailMessage> {note("mira", 900, "old"), note("olaf", 1100, "new")};
        m_world->mailLastReadTs = 1000;
        MailVisit visit(*m_world, sender(), m_scheduler);
        // Before open() there is no snapshot, so not even the note at 1100 counts as new.
        QVERIFY(!visit.isNew(m_world->mailbox->at(1))); // nothing is new before opening
        visit.open();
        QCOMPARE(visit.lastReadAtOpen(), 1000.0);
        QVERIFY(!visit.isNew(m_world->mailbox->at(0)));
        // The snapshot is 1000: the note at 900 is old and the one at 1100 new, while the world's
        // mark has already moved to 1100.
        QVERIFY(visit.isNew(m_world->mailbox->at(1)));
        QCOMPARE(m_world->mailLastReadTs.get(), 1100.0);
        QCOMPARE(m_world->unreadMailCount(), qint64(0));
        QCOMPARE(m_settings->settings().value(QStringLiteral("mud_mail_lastread_play.example%2Fa|ann%25")).toDouble(),
                 1100.0);

        // The answer to "mail" brings a newer note: new this visit, unread for the hub.
        m_world->mailbox = QList<MailMessage> {note("mira", 900, "old"), note("olaf", 1100, "new"),
                                               note("tam", 1300, "newer")};
        // 1300 is newer than both the snapshot 1000 and the world's mark 1100, so it is new in
        // this visit and also unread for the hub.
        QVERIFY(visit.isNew(m_world->mailbox->at(2)));
        QCOMPARE(m_world->unreadMailCount(), qint64(1));
        QCOMPARE(m_sent, QStringList {QStringLiteral("mail")});

        // The next visit asks again and starts from the moved mark.
        MailVisit next(*m_world, sender(), m_scheduler);
        next.open();
        QCOMPARE(m_sent, (QStringList {"mail", "mail"}));
        QVERIFY(!next.isNew(m_world->mailbox->at(1)));
        QVERIFY(next.isNew(m_world->mailbox->at(2)));
        QCOMPARE(m_world->mailLastReadTs.get(), 1300.0);

        // Shown again in the same visit (a rail switch): the visit's snapshot stays, so
        // what was new stays new, and no second request.
        visit.open();
        QCOMPARE(m_sent.size(), 2);
        QCOMPARE(visit.lastReadAtOpen(), 1000.0);
        QVERIFY(visit.isNew(m_world->mailbox->at(1)));
        QVERIFY(visit.isNew(m_world->mailbox->at(2)));
    }

    void pendingRecipientIsTakenOnce()
    {
        MailVisit visit(*m_world, sender(), m_scheduler);
        // Nothing pending gives nullopt; a pending name is returned once and cleared from the
        // world, and none of this sends a line.
        QCOMPARE(visit.takePendingRecipient(), std::nullopt);
        m_world->pendingMailRecipient = QStringLiteral("mira");
        QCOMPARE(visit.takePendingRecipient(), std::optional<QString>(QStringLiteral("mira")));
        QCOMPARE(m_world->pendingMailRecipient.get(), std::nullopt);
        QCOMPARE(visit.takePendingRecipient(), std::nullopt);
        QVERIFY(m_sent.isEmpty());
    }

    // The chosen note is found again by its content when the player confirms.
    void deleteFollowsTheChosenNote_data()
    {
        QTest::addColumn<QList<MailMessage>>("mailboxAtConfirm");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("gone");
        QTest::addRow("unchanged") << kMailbox << QStringList {"mail delete 2"} << false;
        QTest::addRow("moved up") << QList<MailMessage> {kMailbox.at(1), kMailbox.at(2)}
                                  << QStringList {"mail delete 1"} << false;
        // A newer note at the top pushes the chosen note from position 2 to position 3.
        QTest::addRow("moved down") << QList<MailMessage> {note("bo", 1300, "hey"), kMailbox.at(0), kMailbox.at(1)}
                                    << QStringList {"mail delete 3"} << false;
        // With duplicates, the first matching position is the one deleted.
        QTest::addRow("identical notes: the first") << QList<MailMessage> {kMailbox.at(1), kMailbox.at(1)}
                                                    << QStringList {"mail delete 1"} << false;
        QTest::addRow("gone") << QList<MailMessage> {kMailbox.at(0), kMailbox.at(2)} << QStringList {} << true;
        // A match needs the same body as well as the same sender and time, so this counts as gone.
        QTest::addRow("same sender and time, other body")
            << QList<MailMessage> {kMailbox.at(0), note("olaf stone", 1100, "bring two ropes")} << QStringList {}
            << true;
    }

    void deleteFollowsTheChosenNote()
    {
        QFETCH(QList<MailMessage>, mailboxAtConfirm);
        QFETCH(QStringList, sent);
        QFETCH(bool, gone);
        m_world->mailbox = kMailbox;
        MailVisit visit(*m_world, sender(), m_scheduler);
        QSignalSpy goneSpy(&visit, &MailVisit::chosenNoteGone);
        QVERIFY(visit.requestDelete(2));
        QCOMPARE(visit.deleteTitle(), QStringLiteral("Delete the note from Olaf Stone?"));
        m_world->mailbox = mailboxAtConfirm;
        // When the chosen note vanishes, chosenNoteGone fires once and the confirmation ends, so
        // the later confirm sends nothing.
        QCOMPARE(goneSpy.size(), gone ? 1 : 0);
        QCOMPARE(visit.isConfirmingDelete(), !gone);
        visit.confirmDelete();
        QCOMPARE(m_sent, sent);
        // The gate closes only when a command actually went out.
        QCOMPARE(visit.isDeleteInFlight(), !sent.isEmpty());
        QVERIFY(!visit.isConfirmingDelete());
    }

    void cancellingSendsNothing()
    {
        m_world->mailbox = kMailbox;
        MailVisit visit(*m_world, sender(), m_scheduler);
        // Numbers outside 1 to 3 are refused and open no confirmation.
        QVERIFY(!visit.requestDelete(0));
        QVERIFY(!visit.requestDelete(4));
        QVERIFY(!visit.isConfirmingDelete());
        QVERIFY(visit.requestDelete(1));
        visit.cancelDelete();
        QVERIFY(!visit.isConfirmingDelete());
        visit.confirmDelete(); // a stray confirmation after the cancel
        QVERIFY(m_sent.isEmpty());
    }

    // One delete per 2 s or per mailbox change, whichever comes first.
    void deleteGate()
    {
        m_world->mailbox = kMailbox;
        MailVisit visit(*m_world, sender(), m_scheduler);
        QSignalSpy inFlight(&visit, &MailVisit::deleteInFlightChanged);
        visit.requestDelete(2);
        visit.confirmDelete();
        QCOMPARE(m_sent, QStringList {"mail delete 2"});
        // A second confirm inside the gate sends nothing.
        visit.requestDelete(1);
        visit.confirmDelete();
        QCOMPARE(m_sent.size(), 1);
        m_scheduler.advance(std::chrono::milliseconds(1999));
        QVERIFY(visit.isDeleteInFlight());
        // Reassigning identical notes does not count as a change, so the gate stays closed.
        m_world->mailbox = kMailbox; // the same notes again are no change
        QVERIFY(visit.isDeleteInFlight());
        m_scheduler.advance(std::chrono::milliseconds(1));
        QVERIFY(!visit.isDeleteInFlight());
        // The gate signalled twice, closing and opening.
        QCOMPARE(inFlight.size(), 2);

        visit.requestDelete(1);
        visit.confirmDelete();
        QCOMPARE(m_sent.last(), QStringLiteral("mail delete 1"));
        // A real change of the mailbox opens the gate at once.
        m_world->mailbox = QList<MailMessage> {kMailbox.at(1), kMailbox.at(2)};
        QVERIFY(!visit.isDeleteInFlight());
        // The released gate's timer does not fire into the next delete.
        visit.requestDelete(2);
        visit.confirmDelete();
        QCOMPARE(m_sent.last(), QStringLiteral("mail delete 2"));
        // The new delete gets its own full 2 s: still held at 1500 ms and released at 2000 ms.
        m_scheduler.advance(std::chrono::milliseconds(1500));
        QVERIFY(visit.isDeleteInFlight());
        m_scheduler.advance(std::chrono::milliseconds(500));
        QVERIFY(!visit.isDeleteInFlight());
    }

private:
    std::function<void(const QString&)> sender()
    {
        // The lambda captures this, so it records into this object's m_sent.
        return [this](const QString& line) { m_sent << line; };
    }

    FakeScheduler m_scheduler;
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<WorldState> m_world;
    QStringList m_sent;
};

// MailVisit and mailrules need no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestMailRules)
#include "TestMailRules.moc"
