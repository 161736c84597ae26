#pragma once

#include "ui/game/LogLinkFocus.h"
#include "ui/kit/AccessibleText.h"
#include "ui/sheets/RichTextEntryCache.h"

#include <QList>
#include <QWidget>

// The rows of the output log, painted straight from the rendered entry cache: each
// entry keeps its rendering and layout, a change of the log renders only the new
// entries, and a paint draws only the rows in the exposed area. The keyboard reaches
// its links: Tab enters at the first link in view (Shift+Tab at the last), walks the
// links in reading order and leaves past the ends; Return, Enter or Space follows the
// focused link, which wears the gold focus ring and names itself to assistive tools.
// Assistive tools read the rows as text, one line each, and hear the entries that
// arrived, once per event-loop turn however many came in it.
class OutputLogCanvas final : public QWidget, public AccessibleTextSource {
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
    // The text of a row as drawn, and its rendered runs (colours and links).
    QString rowText(qsizetype index);
    const RichText& rowRuns(qsizetype index) const { return m_cache.textAt(index); }
    // The id of the entry drawn in a row; ids grow with each entry the log gains.
    qint64 rowId(qsizetype index) const { return m_cache.idAt(index); }
    // The link under a point, empty when none.
    QString linkAt(const QPoint& point);

    // The link the keyboard is on: its entry id and index in that entry; none when the
    // log does not have the focus.
    struct FocusedLink {
        qint64 entryId = 0;
        qsizetype link = 0;
        friend bool operator==(const FocusedLink&, const FocusedLink&) = default;
    };
    std::optional<FocusedLink> focusedLink() const { return m_focused; }
    QString focusedLinkUrl();
    // Where the focused link is drawn, in canvas coordinates; empty without one.
    QRect focusedLinkRect();

    // Every row's text followed by a line break, oldest first.
    QString accessibleText() const override;
    QAccessible::Role accessibleTextRole() const override { return QAccessible::Terminal; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void linkActivated(const QString& url);
    // The keyboard moved to a link drawn there (the host scrolls it into view).
    void linkFocusMoved(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void relayout();
    qreal textWidth() const;
    // The first row whose bottom lies below y.
    qsizetype rowAtY(qreal y) const;
    QList<qsizetype> linksPerRow();
    std::optional<loglinks::Position> focusedPosition() const;
    void focusLink(std::optional<loglinks::Position> position);
    void noteNewRows();
    void announceNewRows();

    RichTextEntryCache m_cache;
    // Top of every row, and the total height after the last.
    QList<qreal> m_tops;
    qreal m_height = 0.0;
    qreal m_laidOutWidth = -1.0;
    QString m_pressedLink;
    std::optional<FocusedLink> m_focused;
    // The newest entry that listening tools were told of.
    std::optional<qint64> m_announcedId;
    bool m_hasSynced = false;
    bool m_announcePending = false;
};
