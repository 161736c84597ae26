#pragma once

#include "core/Clock.h"

#include <QWidget>

#include <optional>

class QLabel;
class Tween;

// The error and notice lines under a sign-in screen's title: the error in red above the
// notice in muted text, both at once when both are set. A line fades in over 0.3 s when
// it appears or changes; with neither set the slot takes no room.
class AuthMessageSlot final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 4;

    explicit AuthMessageSlot(QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    const std::optional<QString>& errorMessage() const { return m_error; }
    const std::optional<QString>& noticeMessage() const { return m_notice; }
    void setErrorMessage(const std::optional<QString>& message);
    void setNoticeMessage(const std::optional<QString>& message);

    QLabel* errorLabel() const { return m_errorLabel; }
    QLabel* noticeLabel() const { return m_noticeLabel; }
    // How far a line has faded in (1: fully shown).
    qreal errorOpacity() const;
    qreal noticeOpacity() const;

private:
    void showLine(QLabel* label, Tween* fade, const std::optional<QString>& message, bool changed);

    QLabel* m_errorLabel = nullptr;
    QLabel* m_noticeLabel = nullptr;
    Tween* m_errorFade = nullptr;
    Tween* m_noticeFade = nullptr;
    std::optional<QString> m_error;
    std::optional<QString> m_notice;
};
