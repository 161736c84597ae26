/*
 * Tests the onboarding coach. It runs a four-step local tour (welcome, move, talk, done) that is
 * marked finished in settings, and a server tutorial step can take it over. Local move and talk
 * steps advance only on their matching event, noteMoved and noteTalked. A server step replaces the
 * card's text, icon, progress and count on any step after welcome. A done server step finishes the
 * tour, and an absent one falls back to the local step.
 */
#include "world/OnboardingCoach.h"

#include "support/TempSettings.h"

#include <QTest>

namespace {

// The instruction embeds the kind, so a test can see which server step the card is showing.
TutorialStep serverStep(const QString& kind, qint64 index, qint64 count, bool done = false)
{
    TutorialStep step;
    step.step = kind;
    step.index = index;
    step.count = count;
    step.instruction = QStringLiteral("Do the %1 thing").arg(kind);
    step.done = done;
    return step;
}

} // namespace

class TestOnboardingCoach final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshInstallStartsOnWelcome();
    void localTour();
    void stepRawValues();
    void skipIgnoresLaterServerSteps();
    void serverStepReopensAFinishedTour();
    void serverStepCards_data();
    void serverStepCards();
    void doneServerStepFinishes();
    void doneServerStepOnInactiveCoachWritesNothing();
    void absentServerStepOnlyClears();
    void highlightIsNoneWhenInactive();
};

void TestOnboardingCoach::freshInstallStartsOnWelcome()
{
    // A fresh settings store has no done flag, so the coach starts active on welcome, at progress
    // 0 of 4.
    TempSettings settings;
    OnboardingCoach coach(settings.settings());
    QVERIFY(coach.isActive());
    QCOMPARE(coach.step(), OnboardingCoach::Step::welcome);
    QCOMPARE(coach.progressIndex(), 0);
    QCOMPARE(coach.stepCount(), 4);
    QCOMPARE(coach.buttonTitle(), std::optional<QString>("Got it"));
    QCOMPARE(coach.iconName(), "sparkles");
    QCOMPARE(coach.message(), QString::fromUtf8("Welcome to Larkspire! A quick tour of the basics — just a few seconds."));
    QCOMPARE(coach.highlight(), OnboardingHighlight::none);
    QVERIFY(!coach.isServerDriven());
}

// welcome → (button) move → (room change) talk → (talk) done → (button) finished, and
// a later run starts inactive.
void TestOnboardingCoach::localTour()
{
    TempSettings settings;
    OnboardingCoach coach(settings.settings());
    // On welcome, move and talk events are both ignored.
    coach.noteMoved();
    coach.noteTalked();
    QCOMPARE(coach.step(), OnboardingCoach::Step::welcome);

    coach.setStep(OnboardingCoach::Step::move);
    QCOMPARE(coach.highlight(), OnboardingHighlight::exits);
    QCOMPARE(coach.buttonTitle(), std::nullopt);
    QCOMPARE(coach.message(), "Tap a glowing green arrow to travel to a new room.");
    QCOMPARE(coach.iconName(), "figure.walk");
    // noteTalked does nothing while the step is move; only the matching event advances.
    coach.noteTalked();
    QCOMPARE(coach.step(), OnboardingCoach::Step::move);

    coach.noteMoved();
    QCOMPARE(coach.step(), OnboardingCoach::Step::talk);
    QCOMPARE(coach.highlight(), OnboardingHighlight::talkBadge);
    // progressIndex counts from 0, so talk shows 2.
    QCOMPARE(coach.progressIndex(), 2);
    QCOMPARE(coach.iconName(), "bubble.left.and.bubble.right.fill");
    QCOMPARE(coach.message(), "See a character in the scene? Tap the blue chat bubble on them to talk.");

    coach.noteTalked();
    QCOMPARE(coach.step(), OnboardingCoach::Step::done);
    QCOMPARE(coach.buttonTitle(), std::optional<QString>("Start playing"));
    QCOMPARE(coach.iconName(), "checkmark.seal.fill");
    QCOMPARE(coach.message(), "That's the basics. Explore, fight, trade, and chat with anyone. Have fun!");
    QCOMPARE(coach.highlight(), OnboardingHighlight::none);

    coach.finish();
    QVERIFY(!coach.isActive());
    // finish writes mud_onboarding_done, and a coach built on the reopened store reads it and
    // starts inactive.
    QCOMPARE(settings->value("mud_onboarding_done").toBool(), true);

    const auto reopened = settings.reopen();
    OnboardingCoach nextRun(*reopened);
    QVERIFY(!nextRun.isActive());
}

void TestOnboardingCoach::stepRawValues()
{
    // Raw values 0 to 3 map to the steps in order, while -1 and 4 are out of range.
    QCOMPARE(OnboardingCoach::allSteps().size(), size_t(4));
    for (qint64 raw = 0; raw < 4; ++raw)
        QCOMPARE(int(*OnboardingCoach::stepFromRawValue(raw)), int(raw));
    QCOMPARE(OnboardingCoach::stepFromRawValue(-1), std::nullopt);
    QCOMPARE(OnboardingCoach::stepFromRawValue(4), std::nullopt);
}

void TestOnboardingCoach::skipIgnoresLaterServerSteps()
{
    TempSettings settings;
    OnboardingCoach coach(settings.settings());
    // The dismissed flag separates this case from serverStepReopensAFinishedTour: with it set,
    // later server steps are neither applied nor stored.
    coach.setDismissed(true);
    coach.finish();
    QVERIFY(!coach.isActive());

    coach.applyServerStep(serverStep("move", 1, 3));
    QVERIFY(!coach.isActive());
    QCOMPARE(coach.serverStep(), std::nullopt);
}

void TestOnboardingCoach::serverStepReopensAFinishedTour()
{
    TempSettings settings;
    settings->setValue("mud_onboarding_done", true);
    OnboardingCoach coach(settings.settings());
    QVERIFY(!coach.isActive());
    QCOMPARE(coach.highlight(), OnboardingHighlight::none);

    // A server step reactivates a tour finished in an earlier run, but the welcome card is still
    // shown first.
    coach.applyServerStep(serverStep("examine", 2, 5));
    QVERIFY(coach.isActive());
    // The welcome card still comes first.
    QVERIFY(!coach.isServerDriven());
    QCOMPARE(coach.message().startsWith("Welcome to Larkspire!"), true);

    coach.setStep(OnboardingCoach::Step::move);
    QVERIFY(coach.isServerDriven());
    // Past welcome the server step drives the card: its instruction is the message, progress is
    // its index minus one (2 gives 1), the count is the server's, and no button shows.
    QCOMPARE(coach.message(), "Do the examine thing");
    QCOMPARE(coach.progressIndex(), 1);
    QCOMPARE(coach.stepCount(), 5);
    QCOMPARE(coach.buttonTitle(), std::nullopt);
    // Only a move kind lights the exits, so examine gets no highlight.
    QCOMPARE(coach.highlight(), OnboardingHighlight::none);
}

void TestOnboardingCoach::serverStepCards_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<qint64>("progress");
    QTest::addColumn<bool>("exitsGlow");

    // Progress is the index minus one, floored at 0 (1 gives 0, 6 gives 5, and 0 or the smallest
    // qint64 give 0). Icons are chosen by the exact lowercase kind, falling back to the seal, and
    // only an exact move lights the exits.
    QTest::addRow("move") << "move" << qint64(1) << "figure.walk" << qint64(0) << true;
    QTest::addRow("examine") << "examine" << qint64(2) << "magnifyingglass" << qint64(1) << false;
    QTest::addRow("get") << "get" << qint64(3) << "hand.tap.fill" << qint64(2) << false;
    QTest::addRow("kill") << "kill" << qint64(4) << "bolt.fill" << qint64(3) << false;
    QTest::addRow("quest") << "quest" << qint64(5) << "exclamationmark.circle.fill" << qint64(4) << false;
    QTest::addRow("other kind") << "rest" << qint64(6) << "checkmark.seal.fill" << qint64(5) << false;
    QTest::addRow("kind in capitals") << "Move" << qint64(1) << "checkmark.seal.fill" << qint64(0) << false;
    QTest::addRow("index zero") << "move" << qint64(0) << "figure.walk" << qint64(0) << true;
    QTest::addRow("smallest index") << "move" << std::numeric_limits<qint64>::min() << "figure.walk" << qint64(0)
                                    << true;
}

void TestOnboardingCoach::serverStepCards()
{
    QFETCH(QString, kind);
    QFETCH(qint64, index);
    QFETCH(QString, icon);
    QFETCH(qint64, progress);
    QFETCH(bool, exitsGlow);

    TempSettings settings;
    OnboardingCoach coach(settings.settings());
    // Starting on talk shows that a server step overrides any local step past welcome.
    coach.setStep(OnboardingCoach::Step::talk);
    coach.applyServerStep(serverStep(kind, index, 6));
    QVERIFY(coach.isServerDriven());
    QCOMPARE(coach.iconName(), icon);
    QCOMPARE(coach.progressIndex(), progress);
    QCOMPARE(coach.stepCount(), 6);
    QCOMPARE(coach.highlight(), exitsGlow ? OnboardingHighlight::exits : OnboardingHighlight::none);
}

void TestOnboardingCoach::doneServerStepFinishes()
{
    TempSettings settings;
    OnboardingCoach coach(settings.settings());
    // On an active coach a done step is stored, ends the tour and writes the done flag.
    const TutorialStep last = serverStep("quest", 5, 5, true);
    coach.applyServerStep(last);
    QCOMPARE(coach.serverStep(), std::optional(last));
    QVERIFY(!coach.isActive());
    QCOMPARE(settings->value("mud_onboarding_done").toBool(), true);
}

void TestOnboardingCoach::doneServerStepOnInactiveCoachWritesNothing()
{
    TempSettings settings;
    settings->setValue("mud_onboarding_done", false);
    OnboardingCoach coach(settings.settings());
    // An inactive coach ignores the done step, so the false written above stays as it is.
    coach.setActive(false);
    coach.applyServerStep(serverStep("quest", 5, 5, true));
    QCOMPARE(settings->value("mud_onboarding_done").toBool(), false);
}

void TestOnboardingCoach::absentServerStepOnlyClears()
{
    TempSettings settings;
    OnboardingCoach coach(settings.settings());
    coach.setStep(OnboardingCoach::Step::move);
    coach.applyServerStep(serverStep("get", 1, 2));
    QVERIFY(coach.isServerDriven());
    // Clearing the server step keeps the coach active on its local move step, no longer
    // server-driven.
    coach.applyServerStep(std::nullopt);
    QCOMPARE(coach.serverStep(), std::nullopt);
    QVERIFY(coach.isActive());
    QCOMPARE(coach.step(), OnboardingCoach::Step::move);
    QVERIFY(!coach.isServerDriven());
}

void TestOnboardingCoach::highlightIsNoneWhenInactive()
{
    TempSettings settings;
    OnboardingCoach coach(settings.settings());
    coach.setStep(OnboardingCoach::Step::move);
    coach.applyServerStep(serverStep("move", 1, 2));
    // The highlight is none whenever the coach is inactive, with or without a server step.
    coach.setActive(false);
    QCOMPARE(coach.highlight(), OnboardingHighlight::none);
    coach.applyServerStep(std::nullopt);
    coach.setStep(OnboardingCoach::Step::talk);
    QCOMPARE(coach.highlight(), OnboardingHighlight::none);
}

QTEST_GUILESS_MAIN(TestOnboardingCoach)
#include "TestOnboardingCoach.moc"
