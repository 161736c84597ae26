#pragma once

#include "ui/kit/Sheet.h"
#include "ui/signin/CreationMenu.h"
#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

#include <QPointer>
#include <QWidget>

class AuthScreen;
class AuthenticationCoordinator;
class HelpSheetView;
class MenuOptionCard;
class QAbstractButton;
class QVBoxLayout;
class SheetHost;

// The screen of the four creation questions (gender, profession, race, personality): the
// menu's title and "Step n of 4" over one card per option. A card answers the server
// with the option's number, straight through the connection and never logged; the help
// button asks the server for help and shows the answer in a sheet. The screen follows
// the coordinator: the next menu replaces the cards, an open help sheet stays open.
class CreationMenuView final : public SignInPage {
    Q_OBJECT
public:
    static constexpr int kCardSpacingPx = 12;
    static constexpr int kSectionSpacingPx = 16;
    static constexpr int kHelpHeightPx = 44;

    CreationMenuView(const SignInScreenContext& context, const CreationMenu& menu, QWidget* parent = nullptr);

    const CreationMenu& menu() const { return m_menu; }
    void setMenu(const CreationMenu& menu);
    // The next question: new cards, an open help sheet stays open.
    void showPhase(const AuthPhaseState& phase) override;

    // The option's number as the answer, through the connection only; nothing without one.
    void choose(const MenuOption& option);
    // Asks the server for help, then opens the sheet.
    void openHelp();

    AuthScreen* frame() const { return m_frame; }
    SheetHost* sheetHost() const { return m_sheets; }
    // The open help sheet and its content, or none.
    Sheet* helpSheet() const { return m_helpSheet; }
    HelpSheetView* helpView() const;
    QList<MenuOptionCard*> cards() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QAbstractButton* buildHelpButton();
    void rebuildCards();
    void showHelpText();

    AuthenticationCoordinator& m_coordinator;
    Scheduler& m_scheduler;
    CreationMenu m_menu;
    AuthScreen* m_frame = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QWidget* m_cardColumn = nullptr;
    SheetHost* m_sheets = nullptr;
    QPointer<Sheet> m_helpSheet;
};
