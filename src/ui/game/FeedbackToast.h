#pragma once

#include "core/Clock.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class GoldSweepOverlay;
class QAbstractButton;
class DisplayTimer;
class Tween;

// One feedback toast at the top of the game screen: an icon and one to three lines of
// text on a card or capsule, one accessibility element, and a display time. It calls
// onDone exactly once: when its time is up, or at once when it is taken off the screen
// earlier (leave()). Only the hunger toast has an action (a button beside the text);
// the others let every click through. The feedback overlays decide when toasts come
// and go; FeedbackToasts.h builds each kind.
class FeedbackToast final : public QWidget {
    Q_OBJECT
public:
    enum class Shape { card, capsule };

    // One line of text: an optional dimmer lead-in, then the text; wrapped up to maxLines
    // (the last one cut with an ellipsis).
    struct Line {
        QString lead;
        QColor leadColour;
        QString text;
        QFont font;
        QColor colour;
        int maxLines = 1;
    };

    struct Action {
        QString title;
        QString accessibleName;
        std::function<void()> onPress;
    };

    struct Content {
        QString identifier;
        QString accessibleName;
        QString symbol;
        QColor accent;
        Shape shape = Shape::card;
        QList<Line> lines;
        QColor outline;
        // The card's glow colour, or a soft black shadow when invalid.
        QColor glow;
        std::chrono::milliseconds displayTime {0};
        bool pulsesSymbol = false;
        bool sweeps = false;
        std::optional<Action> action;
    };

    static constexpr int kShadowPx = 10;
    // The gold sweep's corners, so the shimmer follows the card's outline.
    static constexpr int kCardRadiusPx = 10;
    static constexpr int kMinimumCardWidthPx = 300;
    static constexpr int kSlidePx = 28;
    static constexpr qreal kPulseScale = 1.12;
    static constexpr std::chrono::milliseconds kPulseHalf {700};

    FeedbackToast(Content content, std::function<void()> onDone, Scheduler& scheduler = TimerScheduler::instance(),
                  QWidget* parent = nullptr);
    ~FeedbackToast() override;

    const Content& content() const { return m_content; }
    QAbstractButton* actionButton() const { return m_button; }
    // Gives the toast its button, or takes it away (what is carried changed).
    void setAction(const std::optional<Action>& action);
    GoldSweepOverlay* sweep() const { return m_sweep; }
    bool isDone() const;
    // The toast is taken off the screen before its time: onDone now.
    void leave();
    // 0…1 of the entrance (the button follows it).
    qreal appearance() const;
    // The icon's pulse scale (1 at rest).
    qreal symbolScale() const;
    // The lines as drawn at a width, after wrapping and cutting.
    QStringList laidOutLines(int width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF shapeRect() const;
    int symbolSide() const;
    int inset() const;
    int gap() const;
    int textWidthFor(int width) const;
    int textHeight(int textWidth) const;
    int buttonWidth() const;
    void startPulse(bool growing);

    Content m_content;
    Scheduler& m_scheduler;
    DisplayTimer* m_timer = nullptr;
    Tween* m_appear = nullptr;
    Tween* m_pulse = nullptr;
    GoldSweepOverlay* m_sweep = nullptr;
    QAbstractButton* m_button = nullptr;
};
