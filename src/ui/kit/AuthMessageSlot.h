#pragma once

#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;

// The error and notice lines under a sign-in screen's title: the error in red above the
// notice in muted text, both at once when both are set. A line fades in over 0.3 s when
// it appears or changes; with neither set the slot takes no room.
class AuthMessageSlot final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 4;
    static constexpr std::chrono::milliseconds kFadeDuration {300};

    explicit AuthMessageSlot(QWidget* parent = nullptr);

    const std::optional<QString>& errorMessage() const { return m_error; }
    const std::optional<QString>& noticeMessage() const { return m_notice; }
    void setErrorMessage(const std::optional<QString>& message);
    void setNoticeMessage(const std::optional<QString>& message);

    QLabel* errorLabel() const { return m_errorLabel; }
    QLabel* noticeLabel() const { return m_noticeLabel; }

private:
    void showLine(QLabel* label, const std::optional<QString>& message, bool changed);

    QLabel* m_errorLabel = nullptr;
    QLabel* m_noticeLabel = nullptr;
    std::optional<QString> m_error;
    std::optional<QString> m_notice;
};
