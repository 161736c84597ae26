#include "ui/kit/PanelList.h"

#include "ui/kit/MUDSectionHeader.h"
#include "ui/kit/PanelGroup.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"

#include <QScrollBar>
#include <QVBoxLayout>

PanelList::PanelList(QWidget* parent)
    : QScrollArea(parent)
    , m_body(new QWidget)
    , m_column(new QVBoxLayout(m_body))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setPalette(ThemePalette::game());
    panelstyle::fillBackground(viewport(), Theme::background());
    panelstyle::fillBackground(m_body, Theme::background());
    // The list itself is not a stop of the Tab chain; its rows are.
    setFocusPolicy(Qt::NoFocus);

    m_column->setSpacing(0);
    m_column->setContentsMargins(kSideMarginPx, kTopMarginPx, kSideMarginPx, kBottomMarginPx);
    m_column->addStretch(1);
    setWidget(m_body);
}

void PanelList::clear()
{
    // Rows may be clearing the list from inside their own signal: they leave the tree
    // now (no search finds them any more) and are deleted later.
    while (m_column->count() > 1) {
        QLayoutItem* item = m_column->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

PanelGroup* PanelList::addGroup(const QString& title)
{
    const int end = m_column->count() - 1; // before the closing stretch
    int at = end;
    const bool first = groups().isEmpty();
    if (!title.isEmpty()) {
        auto* header = new MUDSectionHeader(title, m_body);
        header->setContentsMargins(kHeaderIndentPx, first ? 0 : kGroupSpacingPx, 0, kHeaderGapPx);
        m_column->insertWidget(at++, header);
        header->show();
    } else if (!first) {
        m_column->insertSpacing(at++, kGroupSpacingPx);
    }
    auto* group = new PanelGroup(m_body);
    m_column->insertWidget(at, group);
    // Shown now, not on the layout's next turn: the list may be on screen already.
    group->show();
    return group;
}

QList<PanelGroup*> PanelList::groups() const
{
    QList<PanelGroup*> found;
    for (int i = 0; i < m_column->count(); ++i) {
        if (auto* group = qobject_cast<PanelGroup*>(m_column->itemAt(i)->widget()))
            found << group;
    }
    return found;
}
