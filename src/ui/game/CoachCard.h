#pragma once

#include "core/Clock.h"
#include "ui/kit/TighteningRow.h"

#include <QPointer>
#include <QWidget>

class OnboardingCoach;
class QGraphicsOpacityEffect;
class Tween;
class QLabel;
class QVBoxLayout;
class QPushButton;
class QHBoxLayout;

// The first-run tour's card: the coach's symbol and instruction, progress dots, "Skip"
// and, on the first and last local step, the primary button. It only shows the coach's
// state and turns the two buttons into coach operations; it hides while the coach is
// inactive. Given a motion scheduler it enters and leaves with a fade and a drop from
// its top edge and cross-fades a new message (all at once under reduced motion);
// without one it shows and hides at once.
class CoachCard final : public QWidget, public TighteningRow {
    Q_OBJECT
public:
    static constexpr int kDotPx = 6;
    static constexpr int kDotGapPx = 4;
    static constexpr int kCornerRadiusPx = 10;

    static constexpr std::chrono::milliseconds kMotion {300};

    explicit CoachCard(OnboardingCoach* coach, QWidget* parent = nullptr, Scheduler* motion = nullptr);

    // The coach's operations behind the two buttons.
    static void skip(OnboardingCoach& coach);
    static void primary(OnboardingCoach& coach);
    // How many dots and how many of them lit (count below 1: none).
    static int dotCount(const OnboardingCoach& coach);
    static int litDots(const OnboardingCoach& coach);

    // Short of room, the card gives up part of its insets above and below, and then
    // puts its dots and buttons beside its words instead of under them.
    int tighteningPx() const override;
    int givenPx() const override { return m_givenPx; }
    void setGivenPx(int px) override;
    int compactingPx() const override;
    bool isCompact() const override { return m_compact; }
    void setCompact(bool compact) override;
    // The card's height at a width, at its ease or giving all, and compact or not.
    int heightAt(int width, bool tight, bool compact) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // How far the card has entered (0 gone, 1 in full).
    qreal presence() const;
    bool isCrossFading() const { return m_ghost != nullptr; }

Q_SIGNALS:
    // The card began to enter (true) or has finished leaving (false): its host keeps the
    // card's row open in between.
    void presenceChanged(bool present);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void setPresent(bool present);
    void followPresence(qreal value);
    void setMessage(const QString& text);
    void followCrossFade(qreal value);

    QPointer<OnboardingCoach> m_coach;
    QLabel* m_icon = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_dots = nullptr;
    QPushButton* m_skip = nullptr;
    QPushButton* m_primary = nullptr;
    Tween* m_presence = nullptr;
    Tween* m_messageFade = nullptr;
    QLabel* m_ghost = nullptr;
    QVBoxLayout* m_column = nullptr;
    // The dots and the buttons: under the words, or beside them while compact.
    QHBoxLayout* m_controls = nullptr;
    bool m_present = false;
    int m_givenPx = 0;
    bool m_compact = false;
};
