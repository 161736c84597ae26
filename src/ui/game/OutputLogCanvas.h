#pragma once

#include "ui/sheets/RichTextEntryCache.h"

#include <QList>
#include <QWidget>

// The rows of the output log, painted straight from the rendered entry cache: each
// entry keeps its rendering and layout, a change of the log renders only the new
// entries, and a paint draws only the rows in the exposed area.
class OutputLogCanvas final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFontPx = 11;
    static constexpr int kInsetX = 8;
    static constexpr int kInsetY = 4;
    static constexpr int kRowGapPx = 1;

    explicit OutputLogCanvas(QWidget* parent = nullptr);

    // Follows the log; returns how many entries were rendered anew.
    qsizetype sync(const QList<OutputEntry>& log);

    qsizetype rowCount() const { return m_cache.size(); }
    // The row of an entry id in canvas coordinates; empty when it is not in the log.
    QRect rowRect(qint64 id) const;
    // The text of a row as drawn.
    QString rowText(qsizetype index);
    // The link under a point, empty when none.
    QString linkAt(const QPoint& point);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void linkActivated(const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();
    qreal textWidth() const;
    // The first row whose bottom lies below y.
    qsizetype rowAtY(qreal y) const;

    RichTextEntryCache m_cache;
    // Top of every row, and the total height after the last.
    QList<qreal> m_tops;
    qreal m_height = 0.0;
    qreal m_laidOutWidth = -1.0;
    QString m_pressedLink;
};
