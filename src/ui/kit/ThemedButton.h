#pragma once

#include "core/Clock.h"

#include <QAbstractButton>

class Tween;

// The game palette's text button: gold for the main action, red for a destructive one,
// a raised surface for the rest. Presses ease over 0.15 s; Return and Enter click it
// like Space does.
class ThemedButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Role { Primary, Secondary, Destructive };

    static constexpr int kHeightPx = 40;
    static constexpr int kCornerRadiusPx = 10;
    static constexpr int kHorizontalPaddingPx = 18;

    ThemedButton(const QString& text, Role role, QWidget* parent = nullptr,
                 Scheduler& scheduler = TimerScheduler::instance());

    Role role() const { return m_role; }
    void setRole(Role role);

    // Fill and text colours for a state; painting reads these.
    static QColor fillColour(Role role, bool enabled, qreal pressed);
    static QColor textColour(Role role, bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Role m_role;
    Tween* m_press = nullptr;
};
