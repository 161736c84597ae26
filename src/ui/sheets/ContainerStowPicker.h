#pragma once

#include "core/Clock.h"
#include "ui/sheets/ContainerRules.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class WorldState;

// The list the player picks from to put one carried item into the open container. It
// lists the carried objects that can go in (never the container itself), asks the server
// for the inventory when none is known yet, and turns a tap on a row into the world
// model's put. It decides nothing else: the server's next frames show the result.
class ContainerStowPicker final : public QWidget {
    Q_OBJECT
public:
    ContainerStowPicker(WorldState& world, const QString& containerKeyword, const QString& containerTitle,
                        QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    const QString& containerKeyword() const { return m_keyword; }
    const QString& containerTitle() const { return m_title; }
    // "Put in the chest".
    QString title() const;
    ContainerRules::StowView view() const { return m_view; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* buildList();
    QWidget* itemRow(const InventoryItem& item, bool inFlight, QWidget* parent);

    QPointer<WorldState> m_world;
    QString m_keyword;
    QString m_title;
    Scheduler& m_scheduler;
    QScrollArea* m_area = nullptr;
    ContainerRules::StowView m_view = ContainerRules::StowView::loading;
    // The inventory is asked for once per appearance.
    bool m_appeared = false;
};
