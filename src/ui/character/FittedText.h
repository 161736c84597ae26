#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

// Text that keeps to its lines: on one line it first shrinks (down to a smallest
// scale) and then ends in an ellipsis; over several lines it wraps and ends the last
// one in an ellipsis. Stretches of it may take their own colours ("12gp" in gold, then
// "  ·  Can't afford" in red). Outside text is drawn as it is, never as mark-up.
class FittedText final : public QWidget {
    Q_OBJECT
public:
    struct Run {
        QString text;
        QColor colour;
        friend bool operator==(const Run&, const Run&) = default;
    };

    FittedText(const QFont& font, qreal minScale, QWidget* parent = nullptr);

    void setText(const QString& text, const QColor& colour);
    void setRuns(const QList<Run>& runs);
    const QList<Run>& runs() const { return m_runs; }
    // The whole text, every run in order.
    QString text() const;
    // Up to this many wrapped lines; 1 shrinks instead of wrapping.
    void setMaxLines(int lines);
    void setAlignment(Qt::Alignment alignment);

    // The font scale used at a width (1 when the text fits).
    qreal scaleAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont scaledFont(qreal scale) const;
    int naturalWidth(const QFont& font) const;
    QStringList wrappedLines(int width) const;

    QFont m_font;
    qreal m_minScale;
    QList<Run> m_runs;
    int m_maxLines = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
