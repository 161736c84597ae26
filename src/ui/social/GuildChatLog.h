#pragma once

#include "core/Clock.h"
#include "world/SocialEvents.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class WorldState;

// The guild's chat log: blank space until the first guild-chat frame of the game, then
// "Guild chat appears here as members speak." or the lines, each with its age, and the
// "since you were away" divider where the world model put it. Rows follow the list by
// item id (only new items get a row), and every change brings the last item into view.
class GuildChatLog final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInsetH = 16;
    static constexpr int kInsetV = 8;
    static constexpr int kRowSpacingPx = 4;
    static constexpr int kPartSpacingPx = 8;

    GuildChatLog(WorldState& world, const Clock& clock, QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return m_scroll; }
    // The id of the item the log was last brought to; none for an empty list.
    std::optional<qint64> scrollTarget() const { return m_scrollTarget; }
    // The least height that shows something whole at the log's width: the last line
    // with the list's insets, the empty text, or nothing before the first frame.
    int leastUsefulHeight() const;
    // The same at a width of its own: what a log out of sight needs at the width it
    // would have.
    int leastUsefulHeightAt(int width) const;

private:
    void refresh();
    void syncRows(const QList<GuildChatItem>& items);
    QWidget* makeRow(const GuildChatItem& item);
    void scrollToEnd();

    QPointer<WorldState> m_world;
    const Clock& m_clock;
    QStackedLayout* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_emptyPage = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QHash<qint64, QWidget*> m_rowById;
    QHash<qint64, QLabel*> m_ageById;
    QHash<qint64, double> m_tsById;
    std::optional<qint64> m_scrollTarget;
};
