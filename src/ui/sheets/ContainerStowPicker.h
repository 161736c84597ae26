#pragma once

#include "core/Clock.h"
#include "ui/sheets/ContainerRules.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class KeyedRow;
class QScrollArea;
class QVBoxLayout;
class WorldState;

// The list the player picks from to put one carried item into the open container. It
// lists the carried objects that can go in (never the container itself), asks the server
// for the inventory when none is known yet, and turns a tap on a row into the world
// model's put. It decides nothing else: the server's next frames show the result. A
// redraw keeps the rows that stay, so the keyboard stays on the row it pressed.
class ContainerStowPicker final : public QWidget {
    Q_OBJECT
public:
    ContainerStowPicker(WorldState& world, const QString& containerKeyword, const QString& containerTitle,
                        QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());
    ~ContainerStowPicker() override;

    const QString& containerKeyword() const { return m_keyword; }
    const QString& containerTitle() const { return m_title; }
    // "Put in the chest".
    QString title() const;
    ContainerRules::StowView view() const { return m_view; }
    // Where the keyboard goes when the row it was on leaves and no other row is left.
    void setFallbackFocus(QWidget* widget) { m_fallbackFocus = widget; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* buildList();
    void updateRows();
    QWidget* itemRow(const InventoryItem& item, QWidget* parent);
    void refreshRow(QWidget* row, const InventoryItem& item, bool inFlight);

    QPointer<WorldState> m_world;
    QString m_keyword;
    QString m_title;
    Scheduler& m_scheduler;
    QScrollArea* m_area = nullptr;
    QVBoxLayout* m_list = nullptr;
    std::unique_ptr<KeyedRow> m_rows;
    QPointer<QWidget> m_fallbackFocus;
    ContainerRules::StowView m_view = ContainerRules::StowView::loading;
    // Whether a list was built at all.
    bool m_built = false;
    // The inventory is asked for once per appearance.
    bool m_appeared = false;
};
