#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;
class QVBoxLayout;
class Sheet;
class SheetHost;
class WorldState;

// The list of blocked players with an Unblock on each row. It asks for a fresh list each
// time it shows and redraws from the world model's list; Unblock only sends the command,
// so a row goes when the server's next list leaves it out.
class BlockedListSheet final : public QWidget {
    Q_OBJECT
public:
    BlockedListSheet(WorldState& world, std::function<void(const QString& command)> onCommand,
                     QWidget* parent = nullptr);

    static inline const QString kSheetIdentifier = QStringLiteral("blocked_card");

    // The sheet as the social pane opens it: the content's own header holds the title
    // and Done, so the card adds no close button.
    static Sheet* present(SheetHost& host, WorldState& world, std::function<void(const QString& command)> onCommand);

    enum class Content { loading, empty, list };
    Content content() const { return m_content; }

Q_SIGNALS:
    // Done was pressed; the sheet holding the list has been asked to close.
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void done();
    void rebuild();
    QWidget* makeRow(const QString& name);

    QPointer<WorldState> m_world;
    std::function<void(const QString&)> m_onCommand;
    Content m_content = Content::loading;
    QStackedLayout* m_pages = nullptr;
    QVBoxLayout* m_rows = nullptr;
};
