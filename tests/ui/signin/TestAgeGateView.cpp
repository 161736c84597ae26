/*
 * Tests the age-gate screen over a coordinator driven by a recording transport, a fake scheduler
 * and an in-memory keyring. Each Screen moves the coordinator to the date-of-birth question, and
 * optionally on to the terms question. It then builds the view, forwards later phases of that same
 * kind to it, and shows it. Tests click the view's buttons or call its methods, then compare what
 * the transport recorded, the coordinator's phase and age-gate error, and the date field's limits.
 * Some also write screenshots. The static helpers AgeGate::startDate and AgeGate::answer are
 * checked on their own, without a view.
 */
#include "CreationFixture.h"
#include "support/LogCapture.h"
#include "ui/kit/AuthScreen.h"
#include "ui/signin/AgeGate.h"
#include "ui/signin/AgeGateView.h"
#include "ui/signin/DateField.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QTest>

using authtest::Setup;

namespace {

struct Screen : screentest::SignInScreenFixture {
    std::unique_ptr<AgeGateView> view;

    explicit Screen(AgeGateStep step = AgeGateStep::dob)
    {
        setUp(Setup::ageGateDob);
        if (step == AgeGateStep::tos)
            coordinator.intercept(QStringLiteral("Read the rules.<br>Type ACCEPT to agree:"));
        // setUp already cleared the events, but the terms question intercepted above may have
        // added more; clearing again means each test's take() sees only what the view itself
        // sends.
        transport.events.clear();
        view = std::make_unique<AgeGateView>(context, step);
        // The phase kind is captured now, while it is the age gate, so later age-gate payloads
        // such as a step change reach the view, while phases of any other kind are not forwarded.
        forwardPhases(view.get());
        show(view.get());
    }

    QAbstractButton* button(const char* identifier) const
    {
        return view->findChild<QAbstractButton*>(QString::fromLatin1(identifier));
    }
    // Reads the date from the fake clock in local time, so expectations follow the scheduler
    // rather than the wall clock and move when a test advances it.
    QDate today() const { return scheduler.clock().now().toLocalTime().date(); }
    // Settles first so posted layouts and fades of up to 0.4 s are finished before the picture is
    // taken.
    void picture(const QString& state)
    {
        settle();
        screentest::writeScreenshot(view.get(), QStringLiteral("signin_agegate"), state);
    }
};

} // namespace

// The age gate: where the date starts, how it is sent, and the terms' two answers.
class TestAgeGateView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void startDate_data();
    void startDate();
    void answerIsYearMonthDayInAnyLanguage();

    void continueSendsTheDateTwentyFiveYearsBack();
    void continueClearsTheErrorBeforeSending();
    void futureDatesCannotBePicked();
    void acceptSendsTheWord();
    void notNowDeclines();
    void stepChangeKeepsThePickedDate();
    void withoutConnectionNothingIsSent();
    void backRestartsAtTheName();
};

void TestAgeGateView::startDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("start");
    // The start is today minus 25 years. In the leap-day row 1999 has no 29 February, so the
    // expected start is the 28th, the same day QDate::addYears gives.
    QTest::addRow("ordinary") << QDate(2026, 5, 17) << QDate(2001, 5, 17);
    QTest::addRow("leap day") << QDate(2024, 2, 29) << QDate(1999, 2, 28);
    QTest::addRow("new year") << QDate(2026, 1, 1) << QDate(2001, 1, 1);
}

void TestAgeGateView::startDate()
{
    QFETCH(QDate, today);
    QFETCH(QDate, start);
    // Midday local time, so the local date is `today` in any time zone.
    QCOMPARE(AgeGate::startDate(QDateTime(today, QTime(12, 0))), start);
}

void TestAgeGateView::answerIsYearMonthDayInAnyLanguage()
{
    // The default locale is saved so it can be restored. The Egyptian Arabic locale writes digits
    // in another script, yet the answer must stay ASCII year-month-day, with the year 987 padded
    // to four digits as 0987.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    QCOMPARE(AgeGate::answer(QDate(1999, 3, 7)), QStringLiteral("1999-03-07"));
    QCOMPARE(AgeGate::answer(QDate(987, 11, 23)), QStringLiteral("0987-11-23"));
    QLocale::setDefault(before);
}

void TestAgeGateView::continueSendsTheDateTwentyFiveYearsBack()
{
    Screen s;
    QCOMPARE(s.view->frame()->title(), QStringLiteral("One quick thing before you enter."));
    QCOMPARE(s.view->frame()->subtitleLabel()->text(), QStringLiteral("When were you born?"));
    QVERIFY(!s.view->frame()->scrollArea());
    // The field starts at the same date startDate computes, and that is also the date the click
    // below sends.
    QCOMPARE(s.view->dateField()->date(), s.today().addYears(-25));
    LogCapture log;
    QTest::mouseClick(s.button("agegate_dob_submit"), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {QStringLiteral("send:") + AgeGate::answer(s.today().addYears(-25))});
    // A plain submit writes nothing to the log.
    QVERIFY(log.lines().isEmpty());
    // The server's answer moves the phase; the button marks nothing itself.
    QVERIFY(!s.coordinator.isSubmitting());
    QCOMPARE(s.coordinator.phase(), AuthPhaseState::ageGate(AgeGateStep::dob));
    s.picture(QStringLiteral("date_of_birth"));
    QVERIFY_ACCESSIBLE(s.view.get());
    // The calendar that drops down.
    QDateEdit* edit = s.view->dateField()->dateEdit();
    // Clicks 10 pixels in from the right edge, where the date edit's drop-down control sits, and
    // QTRY_VERIFY waits until the calendar popup is shown.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 10, edit->height() / 2));
    QCalendarWidget* calendar = s.view->dateField()->dateEdit()->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    screentest::writeScreenshot(calendar->window(), QStringLiteral("signin_agegate"), QStringLiteral("calendar"));
    QVERIFY_ACCESSIBLE(calendar->window());
    // Closes the popup before the Screen and its view are destroyed.
    QTest::keyClick(calendar, Qt::Key_Escape);
}

void TestAgeGateView::continueClearsTheErrorBeforeSending()
{
    Screen s;
    s.coordinator.setAgeGateError(QStringLiteral("That date doesn't look right. Try YYYY-MM-DD."));
    // Both errors are set, but the label checked below shows only the age-gate error.
    s.coordinator.setErrorMessage(QStringLiteral("A general error this screen does not show."));
    s.settle();
    auto* error = s.view->findChild<QLabel*>(QStringLiteral("auth_error"));
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("That date doesn't look right. Try YYYY-MM-DD."));
    s.picture(QStringLiteral("date_of_birth_error"));

    s.view->dateField()->setDate(QDate(1990, 4, 12));
    QObject context;
    // The observer appends to the transport's event list, so the error reset and the send land in
    // one ordered list; the expected order proves the error is cleared before the date goes out.
    // The local QObject ends the observation with this test.
    s.coordinator.observeAgeGateErrorStored(&context, [&s](const std::optional<QString>& value) {
        s.transport.events.append(QStringLiteral("error=") + value.value_or(QStringLiteral("none")));
    });
    QTest::mouseClick(s.button("agegate_dob_submit"), Qt::LeftButton);
    QCOMPARE(s.transport.take(), (QStringList {"error=none", "send:1990-04-12"}));
    QVERIFY(!error->isVisible());
}

void TestAgeGateView::futureDatesCannotBePicked()
{
    Screen s;
    QCOMPARE(s.view->dateField()->dateEdit()->maximumDate(), s.today());
    // A date three days ahead is clamped to the maximum, which is today.
    s.view->dateField()->setDate(s.today().addDays(3));
    QCOMPARE(s.view->dateField()->date(), s.today());
    QCOMPARE(s.view->dateField()->dateEdit()->minimumDate().year(), 100);
    // The limit follows the clock.
    s.scheduler.fakeClock().advance(std::chrono::hours(48));
    // After the clock moves 48 hours, a submit leaves the maximum at the new today.
    s.view->submitDate();
    QCOMPARE(s.view->dateField()->dateEdit()->maximumDate(), s.today());
}

void TestAgeGateView::acceptSendsTheWord()
{
    Screen s(AgeGateStep::tos);
    QCOMPARE(s.view->frame()->title(), QStringLiteral("Larkspire is a world for adults."));
    QVERIFY(!s.view->frame()->subtitleLabel()->isVisible());
    QCOMPARE(s.button("agegate_accept")->text(), QStringLiteral("I'm 18 or older — enter"));
    QTest::mouseClick(s.button("agegate_accept"), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:ACCEPT"});
    s.picture(QStringLiteral("terms"));
    QVERIFY_ACCESSIBLE(s.view.get());
}

void TestAgeGateView::notNowDeclines()
{
    Screen s(AgeGateStep::tos);
    QTest::mouseClick(s.button("agegate_decline"), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:decline"});
    QCOMPARE(s.coordinator.phase(), AuthPhaseState::of(AuthPhase::fork));
}

void TestAgeGateView::stepChangeKeepsThePickedDate()
{
    Screen s;
    s.view->dateField()->setDate(QDate(1985, 6, 30));
    // The terms question arrives while the view is open; the forwarded phase switches the view's
    // step, and the picked date survives the round trip back to the date step.
    s.coordinator.intercept(QStringLiteral("Read the rules.<br>Type ACCEPT to agree:"));
    QCOMPARE(s.view->step(), AgeGateStep::tos);
    QVERIFY(s.button("agegate_accept")->isVisible());
    QVERIFY(!s.button("agegate_dob_submit")->isVisible());
    s.view->setStep(AgeGateStep::dob);
    QCOMPARE(s.view->dateField()->date(), QDate(1985, 6, 30));
}

void TestAgeGateView::withoutConnectionNothingIsSent()
{
    Screen s;
    // With no connection, submitting still clears the age-gate error and accepting sends nothing,
    // because the transport is no longer reachable from the coordinator.
    s.coordinator.setConnection(nullptr);
    s.coordinator.setAgeGateError(QStringLiteral("Too young."));
    s.view->submitDate();
    QCOMPARE(s.coordinator.ageGateError(), std::nullopt);
    s.view->setStep(AgeGateStep::tos);
    s.view->accept();
    QVERIFY(s.transport.take().isEmpty());
    // Declining still resets the sign-in.
    s.view->decline();
    QCOMPARE(s.coordinator.phase(), AuthPhaseState::of(AuthPhase::fork));
}

void TestAgeGateView::backRestartsAtTheName()
{
    Screen s;
    // The fixture is in a creation, so Back leads to the name screen.
    QTest::mouseClick(s.button("auth_back"), Qt::LeftButton);
    QCOMPARE(s.coordinator.phase(), AuthPhaseState::of(AuthPhase::name));
}

QTEST_MAIN(TestAgeGateView)
#include "TestAgeGateView.moc"
