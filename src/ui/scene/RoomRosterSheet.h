#pragma once

#include "ui/scene/RoomRoster.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

// The content of the sheet that lists everything in the room under "In this room":
// players, characters and objects, each row examining what it names, and "Done". It asks
// its sheet to close (dismissRequested) and hands taps out (examineRequested); the scene
// closes the sheet before the examine goes out.
class RoomRosterSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthPx = 360;
    static constexpr int kRowHeightPx = 40;
    static constexpr int kIconPx = 16;

    explicit RoomRosterSheet(QWidget* parent = nullptr);

    void setRoster(const QList<RoomRoster::Section>& sections);
    const QList<RoomRoster::Section>& roster() const { return m_sections; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void examineRequested(const QString& keyword);
    void dismissRequested();

private:
    QPushButton* makeRow(const RoomRoster::Row& row, QWidget* parent);

    QList<RoomRoster::Section> m_sections;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QPushButton* m_done = nullptr;
};
