/*
 * Tests ConfirmationDialog shown as a sheet through a SheetHost on a fixture screen. Every way of
 * closing must deliver exactly one answer to the callback, and the dialog must be deleted along
 * with its sheet. A callback whose context object is gone is not called, and a standalone dialog
 * reports false when it is deleted. Titles are plain text, and empty labels fall back to defaults.
 * init builds a fresh screen and host for each test, and cleanup deletes the screen and flushes
 * deferred deletions so nothing outlives its test.
 */
#include "SheetFixture.h"

#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/ThemedButton.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// The identifier prefixes the child names the tests look up: "mail_delete_confirm",
// "mail_delete_cancel" and "mail_delete_title". destructive is left at its default, which
// screenshots shows gives the Destructive role.
ConfirmationRequest deleteNote()
{
    ConfirmationRequest request;
    request.identifier = QStringLiteral("mail_delete");
    request.title = QStringLiteral("Delete this note?");
    request.message = QStringLiteral("The note from Anna will be gone for good. This cannot be undone.");
    request.confirmLabel = QStringLiteral("Delete");
    request.cancelLabel = QStringLiteral("Keep");
    return request;
}

} // namespace

class TestConfirmationDialog final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void init()
    {
        m_screen = sheetfixture::makeScreen();
        m_screen->resize(800, 600);
        // m_host is a QPointer, so it reads null once the host is deleted, as the "host destroyed"
        // row does.
        m_host = new SheetHost(m_screen, m_scheduler);
        m_screen->show();
        m_answers.clear();
    }

    void cleanup()
    {
        delete m_screen;
        // Flushing deferred deletions here destroys dialogs and sheets released with deleteLater
        // before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void everyWayOfClosingAnswersOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("confirmed");
        QTest::addRow("confirm button") << QStringLiteral("confirm") << true;
        QTest::addRow("cancel button") << QStringLiteral("cancel") << false;
        QTest::addRow("return on the focused cancel") << QStringLiteral("return") << false;
        QTest::addRow("escape") << QStringLiteral("escape") << false;
        QTest::addRow("backdrop") << QStringLiteral("backdrop") << false;
        QTest::addRow("sheet dismissed") << QStringLiteral("dismiss") << false;
        QTest::addRow("host destroyed") << QStringLiteral("host") << false;
        // "answered twice" calls finish(true), then finish(false), then presses Escape; only the
        // first answer, true, may be recorded.
        QTest::addRow("answered twice") << QStringLiteral("twice") << true;
    }

    void everyWayOfClosingAnswersOnce()
    {
        QFETCH(QString, way);
        QFETCH(bool, confirmed);
        ConfirmationDialog* dialog = ask();
        // Goes null when the dialog is destroyed, which the check after the flush relies on.
        const QPointer<ConfirmationDialog> watch(dialog);
        Sheet* sheet = m_host->topSheet();
        if (way == QLatin1String("confirm")) {
            QTest::mouseClick(button(QStringLiteral("mail_delete_confirm")), Qt::LeftButton);
        } else if (way == QLatin1String("cancel")) {
            QTest::mouseClick(button(QStringLiteral("mail_delete_cancel")), Qt::LeftButton);
        } else if (way == QLatin1String("return")) {
            QCOMPARE(sheet->focusTarget(), button(QStringLiteral("mail_delete_cancel")));
            QTest::keyClick(sheet->focusTarget(), Qt::Key_Return);
        } else if (way == QLatin1String("escape")) {
            QTest::keyClick(sheet, Qt::Key_Escape);
        } else if (way == QLatin1String("backdrop")) {
            // A click at (10, 10) on the sheet's parent lands on the backdrop outside the sheet.
            QTest::mouseClick(sheet->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
        } else if (way == QLatin1String("dismiss")) {
            sheet->dismiss();
        } else if (way == QLatin1String("host")) {
            delete m_host;
        } else {
            dialog->finish(true);
            dialog->finish(false);
            QTest::keyClick(sheet, Qt::Key_Escape);
        }
        // The dialog may leave through deleteLater, so deferred deletions are flushed before
        // checking that watch is null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_answers, QList<bool>{confirmed});
        QVERIFY2(!watch, "the dialog leaves with its sheet");
        // In the "host" row the host itself is gone and the QPointer is null, so there is no count
        // to check.
        if (m_host)
            QCOMPARE(m_host->count(), 0);
    }

    void goneContextHearsNothing()
    {
        auto* context = new QObject;
        bool heard = false;
        // The context is deleted before the answer, so clicking confirm still closes the sheet but
        // never calls the callback.
        ConfirmationDialog::ask(*m_host, deleteNote(), context, [&heard](bool) { heard = true; });
        delete context;
        QTest::mouseClick(button(QStringLiteral("mail_delete_confirm")), Qt::LeftButton);
        QVERIFY(!heard);
        QCOMPARE(m_host->count(), 0);
    }

    void standaloneDialogAnswersWhenDeleted()
    {
        auto* dialog = new ConfirmationDialog(deleteNote());
        connect(dialog, &ConfirmationDialog::finished, this, [this](bool answer) { m_answers << answer; });
        // Deleting an unanswered standalone dialog emits finished(false) exactly once.
        delete dialog;
        QCOMPARE(m_answers, QList<bool>{false});
    }

    void textsArePlainAndNamed()
    {
        ConfirmationRequest request = deleteNote();
        request.title = QStringLiteral("<b>Drop</b> the sword?");
        // Empty labels fall back to "Confirm" and "Cancel", and a non-destructive request gives
        // the confirm button the Primary role.
        request.confirmLabel.clear();
        request.cancelLabel.clear();
        request.destructive = false;
        ConfirmationDialog::ask(*m_host, request, this, [](bool) {});
        auto* title = m_screen->findChild<QLabel*>(QStringLiteral("mail_delete_title"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->text(), request.title);
        QCOMPARE(m_host->topSheet()->accessibleName(), request.title);
        QCOMPARE(button(QStringLiteral("mail_delete_confirm"))->text(), QStringLiteral("Confirm"));
        QCOMPARE(button(QStringLiteral("mail_delete_cancel"))->text(), QStringLiteral("Cancel"));
        QCOMPARE(button(QStringLiteral("mail_delete_confirm"))->role(), ThemedButton::Role::Primary);
        QVERIFY_ACCESSIBLE(m_screen);
    }

    void screenshots()
    {
        ask();
        QCOMPARE(button(QStringLiteral("mail_delete_confirm"))->role(), ThemedButton::Role::Destructive);
        QVERIFY_ACCESSIBLE(m_screen);
        screentest::writeScreenshot(m_screen, QStringLiteral("kit_confirmation"), QStringLiteral("destructive"));
        // Closes the first dialog so the second screenshot shows only the plain request with no
        // message.
        m_host->dismissAll();
        ConfirmationRequest request;
        request.title = QStringLiteral("Leave the guild?");
        request.confirmLabel = QStringLiteral("Leave");
        request.destructive = false;
        ConfirmationDialog::ask(*m_host, request, this, [](bool) {});
        screentest::writeScreenshot(m_screen, QStringLiteral("kit_confirmation"), QStringLiteral("plain_no_message"));
    }

private:
    ConfirmationDialog* ask()
    {
        return ConfirmationDialog::ask(*m_host, deleteNote(), this, [this](bool answer) { m_answers << answer; });
    }

    ThemedButton* button(const QString& name) const { return m_screen->findChild<ThemedButton*>(name); }

    FakeScheduler m_scheduler;
    QWidget* m_screen = nullptr;
    // A QPointer because one row deletes the host in the middle of a test.
    QPointer<SheetHost> m_host;
    QList<bool> m_answers;
};

QTEST_MAIN(TestConfirmationDialog)
#include "TestConfirmationDialog.moc"
