#pragma once

#include "ui/kit/ConfirmationDialog.h"
#include "ui/social/FriendRules.h"

#include <QColor>
#include <QIcon>
#include <QString>

class QLayout;
class QScrollArea;
class QToolButton;
class QWidget;
class SheetHost;

// Small pieces the social panels and sheets build alike: where their dialogs open, their
// list areas and icon buttons, and the question before a confirmed roster action.
namespace socialwidgets {

// The nearest sheet host covering the widget (a sheet's content finds its own host), or none.
SheetHost* sheetHostAbove(QWidget* widget);

// A social panel's own look: its identifier and name, the game palette, the dark fill.
void preparePanel(QWidget* panel, const QString& identifier, const QString& accessibleName);
// A panel's list: frameless, scrolling only up and down, with a slim scroll bar.
QScrollArea* listScrollArea(const QString& identifier, const QString& accessibleName, QWidget* parent);
// An icon-only button in a 44-pixel tap frame; its label is also its tooltip.
QToolButton* iconButton(const QString& symbolName, const QColor& tint, const QString& identifier,
                        const QString& label, int symbolPx, QWidget* parent);
// The symbol drawn alike whether its button is enabled or not: the tint says which.
QIcon fixedIcon(const QString& symbolName, int symbolPx, const QColor& tint, qreal devicePixelRatio);
// The question before an action that carries a confirmation title.
ConfirmationRequest rosterConfirmation(const FriendAction& action, const QString& identifier);
// Empties a layout; a button's own click may have led here, so widgets go on the next turn.
void clearLayoutLater(QLayout* layout);

} // namespace socialwidgets
