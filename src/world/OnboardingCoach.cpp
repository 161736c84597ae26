/*
 * Runs the first-session tour from three published values: the local step, the active flag and the
 * server's tutorial step. The card getters derive the text, icon, highlight, progress and button
 * from these values, and they prefer the server step once the local step is past welcome.
 * applyServerStep takes in server steps, noteMoved and noteTalked advance the local steps, and
 * finish stores the done flag in the settings. The constructor reads that flag to decide whether
 * the tour starts active.
 */
#include "world/OnboardingCoach.h"

#include "core/Settings.h"

#include <QSettings>

#include <algorithm>

namespace {

// The order matches the enum's raw values 0 to 3, so stepFromRawValue indexes this array directly.
constexpr std::array<OnboardingCoach::Step, 4> kAllSteps {
    OnboardingCoach::Step::welcome,
    OnboardingCoach::Step::move,
    OnboardingCoach::Step::talk,
    OnboardingCoach::Step::done,
};

// Unknown kinds, including the empty string, fall back to the checkmark seal.
QString serverStepIcon(const QString& kind)
{
    if (kind == QLatin1String("move"))
        return QStringLiteral("figure.walk");
    if (kind == QLatin1String("examine"))
        return QStringLiteral("magnifyingglass");
    if (kind == QLatin1String("get"))
        return QStringLiteral("hand.tap.fill");
    if (kind == QLatin1String("kill"))
        return QStringLiteral("bolt.fill");
    if (kind == QLatin1String("quest"))
        return QStringLiteral("exclamationmark.circle.fill");
    return QStringLiteral("checkmark.seal.fill");
}

} // namespace

const std::array<OnboardingCoach::Step, 4>& OnboardingCoach::allSteps()
{
    return kAllSteps;
}

std::optional<OnboardingCoach::Step> OnboardingCoach::stepFromRawValue(qint64 raw)
{
    // For example, -1 or 4 give no step, and 2 gives talk.
    if (raw < 0 || raw >= static_cast<qint64>(kAllSteps.size()))
        return std::nullopt;
    return kAllSteps[static_cast<size_t>(raw)];
}

// The member starts as true and is then replaced by the inverse of the stored flag, so a missing
// key leaves the tour active.
OnboardingCoach::OnboardingCoach(QSettings& settings, QObject* parent)
    : ObservableObject(parent)
    , m_settings(settings)
{
    // Assigned before anyone can observe, so no observer sees it.
    m_isActive = !m_settings.value(QString(kDoneKey), false).toBool();
}

OnboardingCoach::OnboardingCoach(QObject* parent)
    : OnboardingCoach(settings::userSettings(), parent)
{
}

void OnboardingCoach::observeStep(QObject* context, std::function<void(const Step&)> observer)
{
    m_step.observe(context, std::move(observer));
}

void OnboardingCoach::observeActive(QObject* context, std::function<void(const bool&)> observer)
{
    m_isActive.observe(context, std::move(observer));
}

void OnboardingCoach::observeServerStep(QObject* context,
                                        std::function<void(const std::optional<TutorialStep>&)> observer)
{
    m_serverStep.observe(context, std::move(observer));
}

void OnboardingCoach::observeStepStored(QObject* context, std::function<void(const Step&)> observer)
{
    m_step.observeStored(context, std::move(observer));
}

void OnboardingCoach::observeActiveStored(QObject* context, std::function<void(const bool&)> observer)
{
    m_isActive.observeStored(context, std::move(observer));
}

void OnboardingCoach::observeServerStepStored(QObject* context,
                                              std::function<void(const std::optional<TutorialStep>&)> observer)
{
    m_serverStep.observeStored(context, std::move(observer));
}

bool OnboardingCoach::isServerDriven() const
{
    // The welcome card always comes first: a server step that arrives earlier waits until the
    // local step moves on.
    return m_serverStep->has_value() && m_step.get() != Step::welcome;
}

OnboardingHighlight OnboardingCoach::highlight() const
{
    // An inactive coach never highlights anything, whatever the step.
    if (!m_isActive)
        return OnboardingHighlight::none;
    // Of the server's step kinds, only "move" lights the exits.
    if (isServerDriven())
        return m_serverStep.get()->step == QLatin1String("move") ? OnboardingHighlight::exits
                                                                    : OnboardingHighlight::none;
    switch (m_step.get()) {
    case Step::move: return OnboardingHighlight::exits;
    case Step::talk: return OnboardingHighlight::talkBadge;
    case Step::welcome:
    case Step::done: return OnboardingHighlight::none;
    }
    return OnboardingHighlight::none;
}

QString OnboardingCoach::message() const
{
    if (isServerDriven())
        return m_serverStep.get()->instruction;
    switch (m_step.get()) {
    case Step::welcome:
        return tr("Welcome to Larkspire! A quick tour of the basics \u2014 just a few seconds.");
    case Step::move: return tr("Tap a glowing green arrow to travel to a new room.");
    case Step::talk: return tr("See a character in the scene? Tap the blue chat bubble on them to talk.");
    case Step::done: return tr("That's the basics. Explore, fight, trade, and chat with anyone. Have fun!");
    }
    return {};
}

QString OnboardingCoach::iconName() const
{
    if (isServerDriven())
        return serverStepIcon(m_serverStep.get()->step);
    switch (m_step.get()) {
    case Step::welcome: return QStringLiteral("sparkles");
    case Step::move: return QStringLiteral("figure.walk");
    case Step::talk: return QStringLiteral("bubble.left.and.bubble.right.fill");
    case Step::done: return QStringLiteral("checkmark.seal.fill");
    }
    return {};
}

qint64 OnboardingCoach::progressIndex() const
{
    if (isServerDriven()) {
        // Saturating: a server index of the smallest integer must not wrap.
        const qint64 index = m_serverStep.get()->index;
        // The server's index counts from 1 and the card counts from 0: for example, 3 becomes 2,
        // and 0 or less becomes 0.
        return index > 0 ? index - 1 : 0;
    }
    // The enum value is the position, so talk shows as 2 of kLocalStepCount.
    return static_cast<qint64>(m_step.get());
}

qint64 OnboardingCoach::stepCount() const
{
    if (isServerDriven())
        return m_serverStep.get()->count;
    return kLocalStepCount;
}

std::optional<QString> OnboardingCoach::buttonTitle() const
{
    // Server steps have no button, and neither do move and talk, which advance through noteMoved
    // and noteTalked.
    if (isServerDriven())
        return std::nullopt;
    switch (m_step.get()) {
    case Step::welcome: return tr("Got it");
    case Step::done: return tr("Start playing");
    case Step::move:
    case Step::talk: return std::nullopt;
    }
    return std::nullopt;
}

void OnboardingCoach::applyServerStep(const std::optional<TutorialStep>& step)
{
    // Clearing the server step leaves the active flag alone, so the local steps drive the card
    // again.
    if (!step) {
        m_serverStep = std::nullopt;
        return;
    }
    // A done step is stored and ends the tour even after a dismissal.
    if (step->done) {
        m_serverStep = step;
        finish();
        return;
    }
    // Once dismissed, unfinished server steps are ignored, so the card does not reopen.
    if (m_dismissed)
        return;
    // A new unfinished step turns the card back on even after an earlier finish, and the stored
    // done flag stays set.
    m_isActive = true;
    m_serverStep = step;
}

void OnboardingCoach::finish()
{
    // The flag is written once per active spell, not on every call.
    if (!m_isActive)
        return;
    m_isActive = false;
    m_settings.setValue(QString(kDoneKey), true);
}

void OnboardingCoach::noteMoved()
{
    // A move counts only while the move step is shown.
    if (m_isActive && m_step.get() == Step::move)
        m_step = Step::talk;
}

void OnboardingCoach::noteTalked()
{
    if (m_isActive && m_step.get() == Step::talk)
        m_step = Step::done;
}
