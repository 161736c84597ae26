#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

// The large title of a sign-in screen: centred, wrapped to at most two lines, shrinking
// down to 70 % of its size before the second line is cut short. Assistive technology
// reads it as the screen's heading.
class AuthTitle final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 2;
    static constexpr qreal kMinScale = 0.7;

    explicit AuthTitle(const QString& text = QString(), QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setTitleFont(const QFont& font);
    const QFont& titleFont() const { return m_font; }
    void setColor(const QColor& colour);

    // The largest pixel size, down to kMinScale of the font's, at which the text wraps
    // to at most kMaxLines lines of `width`; the smallest size when none does.
    static int fittedPixelSize(const QString& text, const QFont& font, int width);
    // Lines the text takes at `width`, wrapped at words (long words anywhere).
    static int lineCount(const QString& text, const QFont& font, int width);

    // The font drawn at the current width.
    QFont shownFont() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontFor(int width) const;

    QString m_text;
    QFont m_font;
    QColor m_colour;
};
