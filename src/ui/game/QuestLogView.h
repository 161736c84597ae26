#pragma once

#include "world/CommandProcessor.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;
class Sheet;
class SheetHost;
class WorldState;

// The quest log sheet's content: the daily goal, open and finished quests from the world
// model, redrawn whenever either frame arrives. On appearing it asks the server for both
// again ("quests" as an automatic refresh, "daily" as the player's).
class QuestLogView final : public QWidget {
    Q_OBJECT
public:
    using Sender = std::function<void(const QString& command, CommandOrigin origin)>;

    static constexpr int kRowSpacingPx = 10;
    static constexpr int kSymbolFramePx = 22;
    static constexpr int kSymbolPx = 18;

    QuestLogView(WorldState* world, Sender sender, QWidget* parent = nullptr);

    // Presents the log in the host as the "quest_log" sheet.
    static Sheet* present(SheetHost* host, WorldState* world, Sender sender);

    bool showsEmptyState() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* buildEmptyState();
    QWidget* buildList();

    QPointer<WorldState> m_world;
    Sender m_sender;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    bool m_refreshed = false;
};
