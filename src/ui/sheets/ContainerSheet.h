#pragma once

#include "ui/kit/Sheet.h"
#include "ui/sheets/ContainerRules.h"
#include "ui/sheets/SheetEnvironment.h"
#include "world/Sessions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ContainerStowPicker;
class QAbstractButton;
class KeyedRow;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SheetActionButton;
class SubjectPicture;
class WorldState;

// What lies inside one container the player looked into: its picture and name, then the
// closed state with Open, or the items with Take per takeable item, Take all, and Put
// something in, which opens the stow picker inside this sheet. It owns no game state:
// every button calls the world model, and the server's next frame redraws the sheet.
// A redraw keeps the rows that stay, so the keyboard stays on the Take it pressed.
class ContainerSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureSidePx = 64;

    ContainerSheet(ContainerSession session, WorldState& world, SheetEnvironment environment = {},
                   QWidget* parent = nullptr);
    ~ContainerSheet() override;

    // How a host presents it: the medium height, the sheet's own Done in place of the cross.
    static SheetOptions sheetOptions();

    const ContainerSession& session() const { return m_session; }
    // A refresh of the same session, drawn in place (the stow picker stays open).
    void setSession(ContainerSession session);
    ContainerRules::View view() const { return ContainerRules::view(m_session.frame); }
    // What a screen reader says as the sheet opens (SheetOptions::spokenTitle and text).
    QString spokenTitle() const { return ContainerRules::headerTitle(m_session.frame); }
    QString spokenText() const { return ContainerRules::spokenText(m_session.frame, m_session.inFlight); }

    void showStowPicker();
    void showContents();
    ContainerStowPicker* stowPicker() const;

private:
    void buildChrome();
    void updateHeader();
    void rebuildContents();
    QWidget* buildContents();
    QWidget* closedState(QWidget* parent);
    // Brings the item rows and Take all to the session in place.
    void updateItems();
    void updateTakeAll();
    QWidget* itemRow(const ContainerRules::Row& row, QWidget* parent);
    void refreshRow(QWidget* widget, const ContainerRules::Row& row);
    void orderTabStops();
    // Take all and Put something in after the rows among the page's children.
    void orderReading();
    // Where the control with the keys showed in the list, and the top of its row.
    struct KeysShown {
        QRect keys;
        int rowTop = 0;
    };
    // After a refresh, the row with the keys where it was shown, or in view.
    void keepKeysInView(QWidget* keysBefore, const KeysShown& shownBefore);
    // The row, or button, of the list that holds `widget`.
    QWidget* rowOf(QWidget* widget) const;
    // A click on the button calls the world model, while there is one.
    void callsWorld(QAbstractButton* button, std::function<void(WorldState& world)> action);

    ContainerSession m_session;
    QPointer<WorldState> m_world;
    SheetEnvironment m_environment;
    QStackedWidget* m_headers = nullptr;
    QStackedWidget* m_pages = nullptr;
    SubjectPicture* m_picture = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_pickerTitle = nullptr;
    SheetActionButton* m_back = nullptr;
    SheetActionButton* m_done = nullptr;
    QScrollArea* m_contents = nullptr;
    // What the contents page was built for, and its parts that follow each refresh.
    ContainerRules::View m_shown = ContainerRules::View::closed;
    QVBoxLayout* m_items = nullptr;
    std::unique_ptr<KeyedRow> m_rows;
    QPointer<SheetActionButton> m_takeAll;
    QPointer<SheetActionButton> m_stow;
    QPointer<ContainerStowPicker> m_picker;
};
