#pragma once

#include "core/Clock.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class PatienceTimer;
class QGraphicsOpacityEffect;
class QLabel;
class QScrollArea;
class Tween;

// The help sheet of the creation menus: the server's help text once it has come, a
// spinner while it is awaited, and "Help isn't answering." once the patience has run
// out. Each sheet waits afresh from the moment it is built; the wait dies with it.
class HelpSheetView final : public QWidget {
    Q_OBJECT
public:
    enum class State { text, timedOut, loading };

    static constexpr std::chrono::seconds kPatience {5};
    static constexpr int kTextPaddingPx = 16;
    static constexpr int kMessageTopPx = 60;
    static constexpr int kMessageSidePx = 24;
    static constexpr int kTimedOutWidthPx = 320;
    static constexpr int kMinHeightPx = 240;
    static constexpr qreal kCornerRadius = 12;

    // Which state shows: text wins even after the wait ran out; an empty text is none.
    static State stateFor(const std::optional<QString>& helpText, bool timedOut);

    explicit HelpSheetView(const std::optional<QString>& helpText, std::chrono::milliseconds patience = kPatience,
                           Scheduler& scheduler = TimerScheduler::instance(), QWidget* parent = nullptr);

    State state() const { return stateFor(m_helpText, m_timedOut); }
    bool hasTimedOut() const { return m_timedOut; }
    bool isWaiting() const;
    void setHelpText(const std::optional<QString>& helpText);
    // Stops the wait for good: the sheet is closing.
    void stopWaiting();

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The timed-out state's Close button.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildLoading(Scheduler& scheduler);
    QWidget* buildTimedOut();
    void showState();

    std::optional<QString> m_helpText;
    bool m_timedOut = false;
    PatienceTimer* m_patience = nullptr;
    QScrollArea* m_textScroll = nullptr;
    QLabel* m_text = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_timedOutPanel = nullptr;
    QGraphicsOpacityEffect* m_timedOutOpacity = nullptr;
    Tween* m_fade = nullptr;
};
