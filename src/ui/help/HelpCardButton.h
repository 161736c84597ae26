#pragma once

#include "ui/help/HelpButton.h"

#include <QColor>

// A button whose face is a layout of labels on a rounded card: the home page's article
// rows and its featured card. It paints the card, a light wash on hover and press, and
// a gold ring while it has the keyboard focus; Return and Space press it.
class HelpCardButton final : public HelpButton {
    Q_OBJECT
public:
    explicit HelpCardButton(QWidget* parent = nullptr);

    // The card behind the content; a transparent fill draws nothing but the states.
    void setCard(const QColor& fill, const QColor& border, qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    QColor m_fill = Qt::transparent;
    QColor m_border = Qt::transparent;
    qreal m_radius = 0.0;
};
