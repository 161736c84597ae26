#pragma once

#include "core/Clock.h"
#include "ui/signin/CreationMenu.h"

#include <QAbstractButton>

class QLabel;
class Tween;

// One answer of a creation menu as a card: the option's icon in its colour, the label,
// the alignment subtitle and a one-line description, and a "Recommended" or "Not
// Recommended" badge where the server marked one. The whole card is the click target;
// an option that cannot be chosen is drawn faint and does not react. What a click
// sends is the screen's business.
class MenuOptionCard final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kPaddingPx = 16;
    static constexpr int kSpacingPx = 12;
    static constexpr int kTextSpacingPx = 4;
    static constexpr int kIconFramePx = 36;
    static constexpr int kIconPx = 22;
    static constexpr int kMinHeightPx = 44;
    static constexpr qreal kCornerRadius = 10;
    static constexpr qreal kDisabledOpacity = 0.4;

    MenuOptionCard(const MenuOption& option, CreationMenuType menuType, QWidget* parent = nullptr,
                   Scheduler& scheduler = TimerScheduler::instance());

    const MenuOption& option() const { return m_option; }
    CreationMenuType menuType() const { return m_menuType; }
    // "menu_option_" and the option's number.
    static QString identifier(const MenuOption& option);

    QLabel* labelText() const { return m_label; }
    QLabel* subtitleText() const { return m_subtitle; }
    QLabel* blurbText() const { return m_blurb; }
    QLabel* badgeText() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* addText(const QString& text, const QFont& font, const QColor& colour, const QString& name);
    QWidget* buildIcon();
    QLabel* buildBadge();

    MenuOption m_option;
    CreationMenuType m_menuType;
    QLabel* m_label = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_blurb = nullptr;
    QLabel* m_badge = nullptr;
    Tween* m_press = nullptr;
};
