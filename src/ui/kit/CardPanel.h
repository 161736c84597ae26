#pragma once

#include "ui/kit/Sheet.h"

#include <QPointer>
#include <QWidget>

class SheetHost;

// The base of the panels that open as sheets (the bank, the shop, the help browser): a
// dark panel with rounded corners inside a card, which closes that card when the player
// or the panel itself asks to. Standing alone (a fixture's root screen), it only
// reports the wish.
class CardPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kCardRadiusPx = 12.0;

    explicit CardPanel(QWidget* parent = nullptr);

    // The card that shows the panel, if any.
    Sheet* card() const { return m_card; }
    // Reports dismissRequested() once and closes the card.
    void dismiss();
    bool isDismissed() const { return m_dismissed; }

Q_SIGNALS:
    // The player or the panel asked to close; a host that is not a sheet decides.
    void dismissRequested();

protected:
    // Shows the panel in a new card of the host, which owns it from then on.
    static Sheet* presentIn(SheetHost& host, CardPanel* panel, const SheetOptions& options);
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<Sheet> m_card;
    bool m_dismissed = false;
};
