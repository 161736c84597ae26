#pragma once

#include "ui/kit/TighteningRow.h"

#include <QList>
#include <QWidget>

class QGridLayout;

// Lines of the lower panel, each on its own from the top, of which the last can join the
// nearest line above it that shows (its content then sits at that line's trailing end)
// where the window is short: the players' chips beside the party bar or the action chips,
// the connection banner beside the room's description. Lines only move within the grid:
// their parents, and so the keyboard's order, stay as they are.
class JoiningLines final : public QWidget {
    Q_OBJECT
public:
    // How much of its width the line above keeps once joined.
    enum class HostWidth {
        // All it asks for: chips are never cut.
        whole,
        // At least half the width: a line that elides its text.
        half,
    };

    explicit JoiningLines(const QString& id, HostWidth hostWidth, QWidget* parent = nullptr);

    // How a line can make room for the last one beside it.
    enum class LineGive {
        // As the lines' host width says.
        asHostWidth,
        // Its content scrolls and shows only what fits whole: it keeps its least width.
        toLeast,
    };

    // A new line at the bottom, with this identifier; its content goes in its layout.
    QWidget* addLine(const QString& id, LineGive give = LineGive::asHostWidth);

    // The width the lines are fitted to: the panel's, which the lines take once laid out.
    void setAvailableWidth(int px) { m_availableWidthPx = px; }

    // Whether the last line can join another: it shows, a line above it shows, the two fit
    // side by side (the last at all it asks for, the other down to its least where it
    // gives so), and that line is about as short as the joining one (a room description
    // opened in full is not).
    bool canJoin(int joinedPx) const;
    // What joining saves beyond all the paddings of the two lines, for a last line that is
    // `joinedPx` tall having given all its padding: the shorter of the two. 0 where it
    // cannot join.
    int joiningSavesPx(int joinedPx) const;
    // What the last line's row asks of its lines, answered for as long as these live.
    LineJoining::Hooks joining();
    // Joins the last line to the nearest shown one above, or gives it its own line again.
    void setJoined(bool joined);

    // Summed from the lines themselves: the grid keeps what it measured until its next
    // pass, so a line that has just changed would not count yet.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* host() const;
    // The row of the line the last would join, when that line can give: joined, it gives all.
    TighteningRow* hostRow() const;
    void arrange();

    HostWidth m_hostWidth;
    QGridLayout* m_grid = nullptr;
    QList<QWidget*> m_lines;
    // The lines that give to their least width.
    QList<const QWidget*> m_givingLines;
    bool m_joined = false;
    int m_availableWidthPx = 0;
    // The line the last one sits beside now; none while on its own.
    QWidget* m_hostNow = nullptr;
};
