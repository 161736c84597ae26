#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <optional>

// A tappable capsule or rounded card of the social screens: an optional leading symbol,
// the text, an optional trailing symbol, tinted in one accent colour.
class SocialChip final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { outlinedCapsule, filledCapsule, card };

    struct Style {
        Shape shape = Shape::outlinedCapsule;
        QColor accent;
        QFont font;
        QString leadingSymbol;
        QString trailingSymbol;
        int leadingSize = 12;
        int trailingSize = 12;
        qreal trailingOpacity = 0.6;
        int minimumHeight = 44;
        // The text and symbols' colour; none: the accent.
        std::optional<QColor> contentColor;
        // The accent wash inside an outlined capsule, and its extra under the pointer.
        qreal fillOpacity = 0.06;
        qreal hoverOpacity = 0.0;
    };

    SocialChip(const QString& text, Style style, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};
