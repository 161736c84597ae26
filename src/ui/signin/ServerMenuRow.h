#pragma once

#include "ui/signin/ServerMenu.h"

#include <QAbstractButton>
#include <QStringList>

// One line of a server menu as a row: its icon in its colour, then the label in white,
// wrapped onto as many lines as it needs. The menu screen keeps a row while its line
// stays the same and hands it a new item when the line changes.
class ServerMenuRow final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kPaddingPx = 14;
    static constexpr int kSpacingPx = 14;
    static constexpr int kIconFramePx = 36;

    ServerMenuRow(const ServerMenu::Item& item, QWidget* parent = nullptr);

    const ServerMenu::Item& item() const { return m_item; }
    // A new item for the row; one with the same key and label only moves its place.
    void setItem(const ServerMenu::Item& item);
    bool shows(const ServerMenu::Item& item) const;
    // The label as the row shows it at its current width, one entry per line.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showItem(const ServerMenu::Item& item);
    int labelWidth(int rowWidth) const;
    int naturalLabelWidth() const;
    int oneLineHeight() const;
    QStringList linesAt(int rowWidth) const;

    ServerMenu::Item m_item;
    // Measures of the label, kept until the label or the font changes.
    mutable int m_naturalLabelWidth = -1;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};
