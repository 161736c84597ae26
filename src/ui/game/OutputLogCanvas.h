#pragma once

#include "ui/game/LogLinkFocus.h"
#include "ui/kit/AccessibleText.h"
#include "ui/sheets/RichTextEntryCache.h"

#include <QList>
#include <QWidget>

// The rows of the output log, painted straight from the rendered entry cache. Only the
// rows near the part in view are laid out, once the log has its width: the others take
// a height estimated from their characters, put right when they are laid out (the host
// keeps the view still meanwhile), and only a bounded number of layouts is kept. A
// change of the log renders only the new entries, and a paint draws only the rows in the
// exposed area. The log is a Tab stop: Tab enters at the first link in view (Shift+Tab
// at the last), or on the log itself when none is in view, never moving the view; it
// walks the links in reading order and leaves past the ends; Return, Enter or Space
// follows the focused link, which wears the gold focus ring and names itself to
// assistive tools; Page Up, Page Down, Home and End scroll. Assistive tools read the rows
// as text, one line each, with the place of every character on screen; they hear the
// entries that arrived, once per event-loop turn however many came in it (but those
// kept from them, see keepNewTextThrough), and the ones that left at the scrollback's
// cap.
class OutputLogCanvas final : public QWidget, public AccessibleTextSource {
    Q_OBJECT
public:
    static constexpr int kFontPx = 11;
    static constexpr int kInsetX = 8;
    static constexpr int kInsetY = 4;
    static constexpr int kRowGapPx = 1;
    // Rows this far beyond the part in view are laid out with it.
    static constexpr int kLayoutMarginPx = 48;
    // Rows in that margin longer than this are laid out only once they show.
    static constexpr qsizetype kMarginRowChars = 4096;
    // The characters of the layouts kept for rows away from the part in view.
    static constexpr qsizetype kLayoutBudgetChars = 160 * 1024;

    explicit OutputLogCanvas(QWidget* parent = nullptr);

    // The height of one line of the log's text, as the desktop's monospaced face sets it.
    static qreal lineHeight();
    // The view height that shows `lines` whole one-line rows at the bottom of the log.
    static int heightForLines(int lines);

    // The mark-up rendered in one go at most: a large scrollback (a new log view over a
    // full one) is rendered oldest first over a few turns, so that the window keeps
    // drawing meanwhile.
    static constexpr qsizetype kRenderBudgetChars = 1024 * 1024;

    // Follows the log, rendering up to the budget (none: all of it); returns how many
    // entries were rendered anew. The rows are then the log's first entries.
    qsizetype sync(const QList<OutputEntry>& log, qsizetype budgetChars = kRenderBudgetChars);
    // Whether entries of the log are still to be rendered.
    bool isBehind(const QList<OutputEntry>& log) const { return m_cache.size() < log.size(); }

    qsizetype rowCount() const { return m_cache.size(); }
    // The row of an entry id in canvas coordinates (estimated until the row is laid out);
    // empty when it is not in the log.
    QRect rowRect(qint64 id) const;
    // The text of a row as drawn, and its rendered runs (colours and links).
    QString rowText(qsizetype index) const;
    const RichText& rowRuns(qsizetype index) const { return m_cache.textAt(index); }
    // The id of the entry drawn in a row; ids grow with each entry the log gains.
    qint64 rowId(qsizetype index) const { return m_cache.idAt(index); }
    // The link under a point, empty when none.
    QString linkAt(const QPoint& point);

    // Lays out the rows reaching into [top, bottom] (canvas coordinates) and the rows of
    // no more than kMarginRowChars in a margin around them, at the current width; true
    // when a row's height changed, which moves the rows below it.
    bool layOutRows(int top, int bottom);
    // Drops the layouts of rows away from [top, bottom] beyond the budget, farthest first.
    // While the view moves to an entry, the rows that will be in view once it ends there
    // (its row at the bottom) keep theirs too: the next line's scroll needs them again.
    void keepLayoutsNear(int top, int bottom, std::optional<qint64> scrollTarget = std::nullopt);
    // Whether a row is laid out at the current width, and how many rows have a layout.
    bool isRowLaidOut(qsizetype index) const;
    qsizetype keptLayoutCount() const;
    // How many times a row was laid out since the canvas was made.
    qsizetype layoutsMade() const { return m_layoutsMade; }

    // What the view is held by while rows change height: a row and the distance from its
    // top to the view's top, or from its bottom to the view's bottom.
    struct Anchor {
        qint64 id = -1;
        int offset = 0;
        bool fromBottom = false;
    };
    Anchor anchorAt(int top, int viewHeight, bool atBottom) const;
    // The scroll position that puts the anchor back; none when its row left.
    std::optional<int> scrollValueFor(const Anchor& anchor, int viewHeight) const;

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
    // The part of the canvas its scroll area shows.
    QRect partInView() const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Called as entries arrive, up to the entry `newestId`, before the log tells tools of
    // them: while the log has the focus they are kept from listening tools for good, so a
    // screen reader never reads them there by itself (it still reads the log's text when
    // asked) and they are announced instead. Whether a reader reads a focused terminal's
    // new text depends on the last key it took; a key reaches the client only once the
    // reader has taken it, and the reader takes keys ahead of the changes it has queued,
    // so a line and a key that meet would be heard twice or not at all.
    void keepNewTextThrough(qint64 newestId);

    // Every row's text followed by a line break, oldest first.
    QString accessibleText() const override;
    QAccessible::Role accessibleTextRole() const override { return QAccessible::Terminal; }
    int accessibleTextLength() const override;
    QString accessibleTextPart(int start, int end) const override;
    QRect accessibleCharacterRect(int offset) override;
    // At the start of the newest entry: a player who comes to the log hears the latest
    // (the one newest as the keys came, until the next key).
    int accessibleCaret() const override;
    int accessibleOffsetAt(const QPoint& screenPoint) override;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void linkActivated(const QString& url);
    // The keyboard moved to a link drawn there (the host scrolls it into view).
    void linkFocusMoved(const QRect& rect);
    // Rows moved or need laying out (a new width, a row laid out while painting): the
    // host lays out what is in view and puts the view back on its anchor.
    void rowsNeedLayout();
    // The rows were placed again at a new width; the host lays out what is in view before
    // it is painted.
    void widthChanged();
    // Page Up, Page Down, Home or End pressed while the log has the focus.
    void scrollKeyPressed(int key);
    void focusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Sees every key while the log has the focus, whoever takes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A row's height: measured at a width once laid out, and the one its top was placed
    // with.
    struct Row {
        qint64 id = 0;
        qreal measured = 0.0;
        qreal measuredWidth = -1.0;
        qreal placed = 0.0;
    };

    qreal textWidth() const;
    void followRows();
    qreal estimatedHeight(qsizetype index, qreal width) const;
    qreal rowHeight(qsizetype index, qreal width) const;
    // Places every row at the current width; true when the total height changed.
    bool placeRows();
    // Lays a row out at the current width; true when its placed height was wrong.
    bool layOutRow(qsizetype index);
    RichTextLayout& laidOut(qsizetype index);
    // The first row whose bottom lies below y.
    qsizetype rowAtY(qreal y) const;
    QList<qsizetype> linksPerRow() const;
    std::optional<loglinks::Position> focusedPosition() const;
    // Moves the keyboard to a link (none: to the log itself); revealed, the host scrolls
    // the link into view.
    void focusLink(std::optional<loglinks::Position> position, bool reveal = true);
    // Where a link is drawn, in canvas coordinates; empty when its row is not placed.
    QRectF linkBox(const loglinks::Position& at);
    void noteNewRows(bool caughtUp);
    void noteLeftRows(const QList<std::pair<qint64, RichText>>& before);
    void scheduleAnnouncement();
    void announceChanges();
    // The row holding a character of the accessible text and the offset of its start.
    std::optional<std::pair<qsizetype, int>> rowAtOffset(int offset) const;

    RichTextEntryCache m_cache;
    QList<Row> m_rows;
    // Top of every row, and the total height after the last.
    QList<qreal> m_tops;
    qreal m_height = 0.0;
    qreal m_placedWidth = -1.0;
    qreal m_charWidth = 1.0;
    qreal m_lineHeight = 1.0;
    qsizetype m_layoutsMade = 0;
    QString m_pressedLink;
    std::optional<FocusedLink> m_focused;
    // The newest entry that listening tools were told of.
    std::optional<qint64> m_announcedId;
    // The text of rows that left since listening tools were last told.
    QString m_leftText;
    // The entry newest as the keys came, where the caret stays until the next key.
    std::optional<qint64> m_caretPin;
    // The newest entry kept from listening tools.
    std::optional<qint64> m_keptThrough;
    bool m_hasSynced = false;
    bool m_announcePending = false;
};
