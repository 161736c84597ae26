#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;
class QVBoxLayout;
class WorldState;

// The list of blocked players with an Unblock on each row. It asks for a fresh list each
// time it shows and redraws from the world model's list; Unblock only sends the command,
// so a row goes when the server's next list leaves it out.
class BlockedListSheet final : public QWidget {
    Q_OBJECT
public:
    BlockedListSheet(WorldState& world, std::function<void(const QString& command)> onCommand,
                     QWidget* parent = nullptr);

    enum class Content { loading, empty, list };
    Content content() const { return m_content; }

Q_SIGNALS:
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* makeRow(const QString& name);

    QPointer<WorldState> m_world;
    std::function<void(const QString&)> m_onCommand;
    Content m_content = Content::loading;
    QStackedLayout* m_pages = nullptr;
    QVBoxLayout* m_rows = nullptr;
};
