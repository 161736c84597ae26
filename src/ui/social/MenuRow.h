#pragma once

#include <QWidget>

// A list row that may carry a menu: a right click anywhere on it, or the menu key while
// it has the keyboard focus, asks for the menu; the panel decides what it holds. The
// group and guild member rows build on it.
class MenuRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kFocusCornerPx = 8;

    explicit MenuRow(QWidget* parent = nullptr);

    // The row has a menu: it takes the keyboard focus and shows a ring while it has it.
    void offerMenu();

Q_SIGNALS:
    void menuRequested(const QPoint& globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
