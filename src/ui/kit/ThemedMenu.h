#pragma once

#include <QMenu>
#include <QString>

// The game's pop-up menu of actions: a dark raised card with symbol and label per
// action, a gold wash behind the hovered one, and destructive actions in red. Entries
// are ordinary QActions, so the keyboard, the accessibility tree and tests reach them as
// usual; each may carry an identifier as its objectName.
class ThemedMenu final : public QMenu {
    Q_OBJECT
public:
    static constexpr int kSymbolPx = 16;
    static constexpr int kItemExtraHeightPx = 10;
    static constexpr int kPanelMarginPx = 6;
    static constexpr int kMinimumWidthPx = 168;

    explicit ThemedMenu(QWidget* parent = nullptr);

    // Appends an action; a destructive one draws its label and symbol in red.
    QAction* addEntry(const QString& label, const QString& symbolName, bool destructive = false,
                      const QString& identifier = QString());

    static bool isDestructive(const QAction* action);
};
