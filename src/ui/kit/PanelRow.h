#pragma once

#include <QWidget>

class CapsuleBadge;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;

// One row of a panel list: a horizontal line of symbol, texts and badges, built with
// the add… helpers in the panel's fonts and colours. A row with actions takes keyboard
// focus, shows a gold wash while hovered and a gold ring while focused, and asks for
// its action menu on a right click, the Menu key, Shift+F10, Return, Enter or Space;
// the panel owning the row builds and shows the menu.
class PanelRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHorizontalPaddingPx = 14;
    static constexpr int kVerticalPaddingPx = 10;
    static constexpr int kSpacingPx = 12;
    static constexpr int kSymbolFramePx = 24;
    static constexpr int kSymbolPx = 18;
    static constexpr int kHighlightInsetPx = 3;
    static constexpr int kHighlightRadiusPx = 7;
    static constexpr int kDetailSpacingPx = 2;

    explicit PanelRow(QWidget* parent = nullptr);

    // A symbol centred in a column `frameWidth` wide.
    QLabel* addSymbol(const QString& symbolName, const QColor& tint, int frameWidth = kSymbolFramePx,
                      int side = kSymbolPx);
    // Plain text that wraps when the row is narrow; `stretch` lets it take spare width.
    QLabel* addText(const QString& text, const QFont& font, const QColor& colour, int stretch = 0);
    // Plain text in a column of exactly `width`, wrapping inside it.
    QLabel* addFixedText(const QString& text, const QFont& font, const QColor& colour, int width);
    // The row's main text in a column that takes the spare width; addDetail() puts
    // further lines (markers, a preview) under it in that column.
    QLabel* addTitle(const QString& text, const QFont& font, const QColor& colour);
    QLabel* addDetail(const QString& text, const QFont& font, const QColor& colour);
    CapsuleBadge* addBadge(const QString& text);
    // Flexible space pushing what follows to the trailing edge.
    void addStretch();
    QHBoxLayout* content() const { return m_content; }

    bool hasActions() const { return m_hasActions; }
    void setHasActions(bool hasActions);
    bool isHovered() const { return m_hovered; }

Q_SIGNALS:
    // The player asked for this row's actions; the menu opens at `globalPosition`.
    void actionsRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void requestActions(const QPoint& globalPosition);

    QHBoxLayout* m_content = nullptr;
    QVBoxLayout* m_titleColumn = nullptr;
    bool m_hasActions = false;
    bool m_hovered = false;
};
