#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class SpriteView;

// A player's round picture: the race's idle sprite on the field colour, or a person
// symbol when the catalogue has no picture; drawn dimmed while the player is offline.
class FriendAvatar final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kOfflineOpacity = 0.65;
    static constexpr int kSpriteInsetPx = 6;

    FriendAvatar(std::optional<qint64> raceIndex, bool online, int sizePx, QWidget* parent = nullptr);

    bool hasPicture() const { return m_sprite != nullptr; }
    qreal drawnOpacity() const { return m_online ? 1.0 : kOfflineOpacity; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_online;
    int m_size;
    SpriteView* m_sprite = nullptr;
};
