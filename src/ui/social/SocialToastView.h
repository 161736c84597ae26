#pragma once

#include "core/Clock.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>

class SocialToastTimer;
class Tween;

// One social toast: a tell, a friend online or a befriend moment. Tapping a tappable
// toast calls onTap and then onDone; holding the pointer on a tell or friend toast
// pauses its time. A toast without a tap lets clicks through (its overlay item is
// click-through and the widget ignores the mouse).
class SocialToastView final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { card, capsule };

    struct Content {
        QString identifier;
        QString caption; // empty for a moment
        QString title;   // the name line, or the moment's sentence
        QString detail;  // the tell's preview
        QString symbol;
        int symbolSize = 22;
        QColor accent;
        Shape shape = Shape::card;
        QString accessibleName;
        QString hint;
        bool fixedWidth = false; // the tell toast: 320, or narrower when the layout is
    };

    static constexpr int kTellWidthPx = 320;

    SocialToastView(Content content, Scheduler& scheduler, std::function<void()> onTap, QWidget* parent = nullptr);

    // Starts counting; onDone is called once when the time is up or after a tap.
    void startTimer(int mode, std::function<void()> onDone);
    SocialToastTimer* timer() const { return m_timer; }
    bool isTappable() const { return bool(m_onTap); }
    // Stops the time without onDone: the toast is being taken away.
    void withdraw();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void tap();
    QRectF shapeRect() const;

    Content m_content;
    Scheduler& m_scheduler;
    std::function<void()> m_onTap;
    std::function<void()> m_onDone;
    QPointer<SocialToastTimer> m_timer;
    Tween* m_appear = nullptr;
};
