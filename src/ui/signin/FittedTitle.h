#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A title that always stays on one line: in a narrow window it shrinks, down to a least
// share of its size, and only past that is it cut short with an ellipsis. Assistive
// technology reads it as a heading.
class FittedTitle final : public QWidget {
    Q_OBJECT
public:
    FittedTitle(const QString& text, const QFont& font, qreal minScale, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& colour);
    const QFont& titleFont() const { return m_font; }
    qreal minScale() const { return m_minScale; }

    // The pixel size at which the text fits `width` on one line, never below minScale.
    static int fittedPixelSize(const QString& text, const QFont& font, qreal minScale, int width);
    // The font drawn at the current width.
    QFont shownFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_colour;
    qreal m_minScale;
};
