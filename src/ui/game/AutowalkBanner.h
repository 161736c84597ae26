#pragma once

#include "world/AutowalkController.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QToolButton;

// The capsule that shows what autowalk is doing: where it walks and how far, that it
// arrived, why it stopped, or that the route needs swimming. Its buttons cancel a walk
// and answer the swim question on the controller; it keeps no state of its own and is
// hidden while the controller is idle.
class AutowalkBanner final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowSpacingPx = 8;
    static constexpr int kRowHorizontalPaddingPx = 12;
    static constexpr int kRowVerticalPaddingPx = 8;
    static constexpr int kTopPaddingPx = 8;
    static constexpr int kShadowRadiusPx = 4;
    static constexpr int kShadowOffsetYPx = 2;
    static constexpr int kStateIconPx = 14;
    static constexpr int kCloseIconPx = 16;
    static constexpr std::chrono::milliseconds kTransition {150};

    explicit AutowalkBanner(AutowalkController* autowalk, QWidget* parent = nullptr);

    // The fade-in of a new row; off for reduced motion.
    void setAnimated(bool animated) { m_animated = animated; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyStatus(const AutowalkController::Status& status);
    void cancelWalk();

    QPointer<AutowalkController> m_autowalk;
    QWidget* m_capsule = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_firstLine = nullptr;
    QLabel* m_secondLine = nullptr;
    QPushButton* m_swim = nullptr;
    QToolButton* m_decline = nullptr;
    QToolButton* m_cancel = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    // The kind of row on show, so that only a change of row fades in.
    std::optional<AutowalkController::Status::Kind> m_shownKind;
    bool m_animated = true;
};
