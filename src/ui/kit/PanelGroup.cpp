/*
 * Builds a rounded card whose rows stack in a zero-spacing vertical layout. addRow reparents each
 * row into that layout and records it in m_rows, and paintEvent reads the same list to fill the
 * card and draw a hairline under each visible row except the last. setRaised only switches the
 * fill colour and asks for a repaint.
 */
#include "ui/kit/PanelGroup.h"

#include "ui/kit/PanelRow.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

PanelGroup::PanelGroup(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setSpacing(0);
    m_column->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void PanelGroup::addRow(QWidget* row)
{
    row->setParent(this);
    m_column->addWidget(row);
    m_rows.append(row);
    row->show();
}

void PanelGroup::setRaised(bool raised)
{
    m_raised = raised;
    update();
}

void PanelGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px stroke on whole pixels, so the outline is not clipped
    // at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(card, kCornerRadiusPx, kCornerRadiusPx);
    painter.fillPath(outline, m_raised ? Theme::surfaceRaised() : Theme::surface());
    painter.strokePath(outline, QPen(Theme::hairline(), 1));

    // Separators start where the rows' text does, as in a plain list.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Theme::hairline(), 1));
    // The `i + 1` bound skips the last row, because the card's own edge lies under it.
    for (qsizetype i = 0; i + 1 < m_rows.size(); ++i) {
        const QWidget* row = m_rows.at(i);
        if (!row->isVisibleTo(this))
            continue;
        const int y = row->geometry().bottom();
        painter.drawLine(PanelRow::kHorizontalPaddingPx, y, width() - 1, y);
    }
}
