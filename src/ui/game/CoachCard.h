#pragma once

#include <QPointer>
#include <QWidget>

class OnboardingCoach;
class QLabel;
class QPushButton;
class QHBoxLayout;

// The first-run tour's card: the coach's symbol and instruction, progress dots, "Skip"
// and, on the first and last local step, the primary button. It only shows the coach's
// state and turns the two buttons into coach operations; it hides while the coach is
// inactive.
class CoachCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotPx = 6;
    static constexpr int kDotGapPx = 4;
    static constexpr int kCornerRadiusPx = 10;

    explicit CoachCard(OnboardingCoach* coach, QWidget* parent = nullptr);

    // The coach's operations behind the two buttons.
    static void skip(OnboardingCoach& coach);
    static void primary(OnboardingCoach& coach);
    // How many dots and how many of them lit (count below 1: none).
    static int dotCount(const OnboardingCoach& coach);
    static int litDots(const OnboardingCoach& coach);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<OnboardingCoach> m_coach;
    QLabel* m_icon = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_dots = nullptr;
    QPushButton* m_skip = nullptr;
    QPushButton* m_primary = nullptr;
};
