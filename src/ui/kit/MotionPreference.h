#pragma once

#include <QObject>

#include <optional>

class QSettings;

// The one answer to "should this move?" for every view. Decorative motion (glows,
// slides, pulses) and timed transitions ask reducesMotion(); when it is true they show
// their end state at once. The answer is the player's (or a test's) choice when one is
// set, otherwise the desktop's animation setting, read once, otherwise motion on.
class MotionPreference final : public QObject {
    Q_OBJECT
public:
    // The settings key holding the player's choice (a Boolean: true reduces motion).
    static inline const QString kSettingsKey = QStringLiteral("interface/reduceMotion");

    static MotionPreference& instance();

    // Shorthand for instance().reducesMotion().
    static bool reduced() { return instance().reducesMotion(); }

    bool reducesMotion() const;

    // The choice that wins over the desktop; none returns to the desktop's setting.
    std::optional<bool> choice() const { return m_choice; }
    void setChoice(std::optional<bool> reduce);

    // Takes the player's choice from the settings (no key: the desktop decides).
    void loadChoice(const QSettings& settings);

    // The desktop's own setting, or none where it cannot be read.
    std::optional<bool> desktopSetting() const;

    // Holds a choice for the life of a test scope and restores the previous one.
    class ScopedChoice final {
    public:
        explicit ScopedChoice(bool reduce);
        ~ScopedChoice();
        ScopedChoice(const ScopedChoice&) = delete;
        ScopedChoice& operator=(const ScopedChoice&) = delete;

    private:
        std::optional<bool> m_previous;
    };

Q_SIGNALS:
    // The answer of reducesMotion() changed.
    void reducesMotionChanged(bool reduce);

private:
    MotionPreference() = default;

    std::optional<bool> m_choice;
    mutable std::optional<std::optional<bool>> m_desktop; // read once, on first need
};
