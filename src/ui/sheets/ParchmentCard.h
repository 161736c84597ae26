#pragma once

#include <QMargins>
#include <QWidget>

// The reading sheet's page: a parchment gradient with rounded corners, the edges of two
// more pages showing below and to the right, and a soft shadow. It holds one body
// widget, kept clear of the corners and the pages behind.
class ParchmentCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kCornerRadiusPx = 12.0;

    explicit ParchmentCard(QWidget* parent = nullptr);

    // Replaces the body; the old one leaves later (it may be the sender of the click that
    // asked for the change).
    void setBody(QWidget* body);
    QWidget* body() const { return m_body; }

    // The card itself, without the pages behind it and the shadow.
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QMargins cardMargins();

    QWidget* m_body = nullptr;
};
