#pragma once

#include <QWidget>

class WorldState;

// What the scene area shows until the rendered scene takes its place: the room's title
// on the room background.
class SceneAreaPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit SceneAreaPlaceholder(WorldState& world, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};
