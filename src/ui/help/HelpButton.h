#pragma once

#include <QAbstractButton>

// The behaviour every painted help button shares: it takes the keyboard focus by Tab
// (not by a click), Return and Space press it, the pointer shows a hand, and it knows whether it is hovered so
// its face can light up. Subclasses paint.
class HelpButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HelpButton(QWidget* parent = nullptr);

protected:
    bool isHovered() const { return m_hovered; }
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};
