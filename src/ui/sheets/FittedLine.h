#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// One line of outside text that never wraps: when it is too wide it shrinks down to a
// share of its face's size, and only past that is it cut with an ellipsis.
class FittedLine final : public QWidget {
    Q_OBJECT
public:
    FittedLine(const QFont& font, const QColor& colour, qreal minimumScale, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The face the text is drawn in at the current width.
    QFont fittedFont() const;
    // The text as drawn at the current width (elided when even the smallest face is too wide).
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont m_font;
    QColor m_colour;
    qreal m_minimumScale;
    QString m_text;
};
