#pragma once

#include <QWidget>

// What the mini-map shows before it knows where the player is: a map symbol and two
// short lines inviting the player to walk around. One accessibility element.
class MiniMapEmptyState final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSymbolPx = 32;
    static constexpr int kSpacingPx = 8;

    explicit MiniMapEmptyState(QWidget* parent);
};
