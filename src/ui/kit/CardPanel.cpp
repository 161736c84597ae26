/*
 * A panel painted in the theme background, rounded only once presentIn has put it in a sheet.
 * dismiss emits dismissRequested once, guarded by m_dismissed, and then asks the card, if there is
 * one, to dismiss. m_card is a QPointer, so it reads null once the sheet is gone.
 */
#include "ui/kit/CardPanel.h"

#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

CardPanel::CardPanel(QWidget* parent)
    : QWidget(parent)
{
}

void CardPanel::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    Q_EMIT dismissRequested();
    // The card deletes itself and this panel later, never inside this call.
    if (m_card)
        m_card->dismiss();
}

Sheet* CardPanel::presentIn(SheetHost& host, CardPanel* panel, const SheetOptions& options)
{
    if (!panel)
        return nullptr;
    Sheet* card = host.present(panel, options);
    panel->m_card = card;
    // This repaints so that the corners round as soon as the card is known.
    panel->update();
    return card;
}

void CardPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    const qreal radius = m_card ? kCardRadiusPx : 0.0;
    panel.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(panel, Theme::background());
}
