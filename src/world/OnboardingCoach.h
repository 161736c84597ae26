#pragma once

#include "connection/QuestRecords.h"
#include "core/Observable.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class QSettings;

// What the scene should make glow while the coach's card is on.
enum class OnboardingHighlight { none, exits, talkBadge };

// The first-session tour: a welcome card, a walk through an exit, a talk with a
// character and a goodbye; once past the welcome card, the server's own tutorial steps
// take the card over. The game screen shows the card and reports the player's moves;
// the scene draws the highlight. Finishing is remembered application-wide.
class OnboardingCoach final : public ObservableObject {
    Q_OBJECT
public:
    enum class Step { welcome = 0, move = 1, talk = 2, done = 3 };

    static constexpr QLatin1StringView kDoneKey {"mud_onboarding_done"};
    static constexpr int kLocalStepCount = 4;

    static const std::array<Step, 4>& allSteps();
    // 0…3; anything else is no step.
    static std::optional<Step> stepFromRawValue(qint64 raw);

    // Reads the finished flag from the store, which must outlive the coach.
    explicit OnboardingCoach(QSettings& settings, QObject* parent = nullptr);
    // Over the application's settings.
    explicit OnboardingCoach(QObject* parent = nullptr);

    Step step() const { return m_step; }
    bool isActive() const { return m_isActive; }
    const std::optional<TutorialStep>& serverStep() const { return m_serverStep; }
    bool dismissed() const { return m_dismissed; }

    void setStep(Step step) { m_step = step; }
    void setActive(bool active) { m_isActive = active; }
    void setServerStep(std::optional<TutorialStep> step) { m_serverStep = std::move(step); }
    // The game screen's Skip sets it, then calls finish().
    void setDismissed(bool dismissed) { m_dismissed = dismissed; }

    // Before the store, for the model's own rules; views use the Stored variants, which
    // run once the new value is stored.
    void observeStep(QObject* context, std::function<void(const Step&)> observer);
    void observeActive(QObject* context, std::function<void(const bool&)> observer);
    void observeServerStep(QObject* context, std::function<void(const std::optional<TutorialStep>&)> observer);
    void observeStepStored(QObject* context, std::function<void(const Step&)> observer);
    void observeActiveStored(QObject* context, std::function<void(const bool&)> observer);
    void observeServerStepStored(QObject* context, std::function<void(const std::optional<TutorialStep>&)> observer);

    bool isServerDriven() const;
    OnboardingHighlight highlight() const;
    QString message() const;
    QString iconName() const;
    qint64 progressIndex() const;
    qint64 stepCount() const;
    std::optional<QString> buttonTitle() const;

    // Called with every new value of the world model's tutorial step.
    void applyServerStep(const std::optional<TutorialStep>& step);
    // Ends the tour and remembers it; nothing when the coach is already inactive.
    void finish();
    void noteMoved();
    void noteTalked();

private:
    Published<Step> m_step {this, Step::welcome};
    Published<bool> m_isActive {this, true};
    Published<std::optional<TutorialStep>> m_serverStep {this, std::nullopt};
    bool m_dismissed = false;
    QSettings& m_settings;
};
