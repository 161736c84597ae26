/*
 * Tests the onboarding card against a real OnboardingCoach whose state lives in temporary
 * settings. It covers the local tour's steps, button text and progress dots, the lasting effect of
 * Skip, and how a server step's index and count turn into dots. Fixture builds the coach, a themed
 * frame and the card as the frame's child. shoot sizes the card to its wrapped height at 440
 * pixels and saves a screenshot. Each test makes its own Fixture, so no tour state carries from
 * one test to the next.
 */
#include "ui/game/CoachCard.h"

#include "GameBackdrop.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/kit/Theme.h"
#include "world/OnboardingCoach.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Builds a TutorialStep shaped like one sent by the server. Only index, count and instruction vary
// across these tests.
TutorialStep serverStep(qint64 index, qint64 count, const QString& instruction = QStringLiteral("Type 'look' to look around."))
{
    TutorialStep step;
    step.step = QStringLiteral("look");
    step.index = index;
    step.count = count;
    step.instruction = instruction;
    return step;
}

struct Fixture {
    TempSettings settings;
    // settings is declared above coach, so it is constructed first and the coach reads a live
    // settings object.
    OnboardingCoach coach {settings.settings()};
    QWidget frame;
    CoachCard* card = nullptr;

    Fixture()
    {
        fillWithGameBackground(frame, Theme::background());
        // The frame is the card's parent and deletes it, so the raw pointer needs no cleanup.
        card = new CoachCard(&coach, &frame);
        frame.resize(440, 10);
    }
    QPushButton* button(const char* identifier) const { return card->findChild<QPushButton*>(identifier); }
    // isVisibleTo(card) asks about visibility relative to the card, so it answers without the
    // frame ever being shown.
    bool primaryShown() const { return button("onboarding_primary")->isVisibleTo(card); }
    void shoot(const QString& state)
    {
        // heightForWidth gives the wrapped height. Resizing the frame to match makes the
        // screenshot hold the whole card with nothing cut off.
        card->setGeometry(0, 0, 440, card->heightForWidth(440));
        frame.resize(440, card->height());
        QVERIFY(!screentest::writeScreenshot(&frame, "game_coach", state).isEmpty());
    }
};

} // namespace

class TestCoachCard final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void localTour();
    void skipIsForGood();
    void serverDots_data();
    void serverDots();
};

void TestCoachCard::localTour()
{
    Fixture f;
    QVERIFY(f.card->isVisibleTo(&f.frame));
    // The local tour has four dots, and only the first is lit at the welcome step.
    QCOMPARE(CoachCard::dotCount(f.coach), 4);
    QCOMPARE(CoachCard::litDots(f.coach), 1);
    QCOMPARE(f.button("onboarding_primary")->text(), QStringLiteral("Got it"));
    QCOMPARE(f.card->findChild<QLabel*>("onboarding_instruction")->text(), f.coach.message());
    f.shoot("welcome");
    QVERIFY_ACCESSIBLE(&f.frame);

    // At welcome the primary button advances to move. In move it is hidden because the step waits
    // for the player to act, not for a click.
    f.button("onboarding_primary")->click();
    QCOMPARE(f.coach.step(), OnboardingCoach::Step::move);
    QVERIFY(!f.primaryShown());
    QCOMPARE(CoachCard::litDots(f.coach), 2);
    f.shoot("move");
    // noteMoved is what ends the move step. The following screenshot is stored as the talk state.
    f.coach.noteMoved();
    f.shoot("talk");
    f.coach.setStep(OnboardingCoach::Step::done);
    QCOMPARE(f.button("onboarding_primary")->text(), QStringLiteral("Start playing"));
    f.shoot("done");
    QVERIFY_ACCESSIBLE(&f.frame);

    f.button("onboarding_primary")->click();
    QVERIFY(!f.coach.isActive());
    QVERIFY(!f.card->isVisibleTo(&f.frame));
    // The next start remembers the tour is over.
    OnboardingCoach again(f.settings.settings());
    QVERIFY(!again.isActive());
}

void TestCoachCard::skipIsForGood()
{
    Fixture f;
    f.coach.setStep(OnboardingCoach::Step::move);
    // A server step, here index 2 of 5, switches the coach to server-driven mode even in the
    // middle of the local tour.
    f.coach.applyServerStep(serverStep(2, 5));
    QVERIFY(f.coach.isServerDriven());
    QVERIFY(!f.primaryShown()); // server mode: Skip only
    f.shoot("server_step");
    f.button("onboarding_skip")->click();
    QVERIFY(f.coach.dismissed());
    QVERIFY(!f.coach.isActive());
    QVERIFY(!f.card->isVisibleTo(&f.frame));
    // After a skip, a later server step does not bring the card back.
    f.coach.applyServerStep(serverStep(3, 5));
    QVERIFY(!f.coach.isActive());
    QVERIFY(!f.card->isVisibleTo(&f.frame));

    // The primary button does nothing outside welcome and done.
    TempSettings other;
    // Fresh settings keep this coach clear of the dismissal stored above.
    OnboardingCoach talk(other.settings());
    talk.setStep(OnboardingCoach::Step::talk);
    CoachCard::primary(talk);
    QCOMPARE(talk.step(), OnboardingCoach::Step::talk);
    QVERIFY(talk.isActive());
}

void TestCoachCard::serverDots_data()
{
    QTest::addColumn<qint64>("index");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("dots");
    QTest::addColumn<int>("lit");
    // Worked rows: index 3 of 5 lights 3 of 5 dots. Index 0 still lights one. A count of 0 shows
    // no dots. A count of a million is capped at 64 dots, and index 900 lights all 64.
    QTest::newRow("3 of 5") << qint64(3) << qint64(5) << 5 << 3;
    QTest::newRow("index 1") << qint64(1) << qint64(5) << 5 << 1;
    QTest::newRow("index 0") << qint64(0) << qint64(5) << 5 << 1;
    QTest::newRow("no count") << qint64(2) << qint64(0) << 0 << 0;
    QTest::newRow("absurd count") << qint64(900) << qint64(1000000) << 64 << 64;
}

void TestCoachCard::serverDots()
{
    QFETCH(qint64, index);
    QFETCH(qint64, count);
    QFETCH(int, dots);
    QFETCH(int, lit);
    Fixture f;
    f.coach.setStep(OnboardingCoach::Step::move);
    f.coach.applyServerStep(serverStep(index, count,
                                       QStringLiteral("A long instruction from the server that has to wrap over "
                                                      "several lines of the card and must never be cut off.")));
    QCOMPARE(CoachCard::dotCount(f.coach), dots);
    QCOMPARE(CoachCard::litDots(f.coach), lit);
    QVERIFY(f.card->findChild<QLabel*>("onboarding_instruction")->wordWrap());
    // Only one row saves a picture, so the long wrapped instruction is captured once.
    if (QByteArray(QTest::currentDataTag()) == "3 of 5")
        f.shoot("server_long_instruction");
}

QTEST_MAIN(TestCoachCard)
#include "TestCoachCard.moc"
