/*
 * Turns the latest score frame and purse text into the Score section's list. setContent keeps
 * both, skips a repeat of the same pair, and then either shows the loading page or rebuilds the
 * list. rebuildList puts the spend button first while points wait, then adds one titled card per
 * ScoreRules group, and rowWidget draws each row by its RowKind, adding a StatBar under vitals and
 * attributes. m_spend points at the button only while the current list holds it, so every path
 * that clears the list also resets it.
 */
#include "ui/character/ScoreSection.h"

#include "ui/character/CharacterSection.h"
#include "ui/character/SpendPointsButton.h"
#include "ui/character/StatBar.h"
#include "ui/kit/PanelGroup.h"
#include "ui/kit/PanelList.h"
#include "ui/kit/PanelRow.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SectionPages.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Vertical gap between a row's text line and the bar beneath it.
constexpr int kBarGapPx = 6;

using Kind = ScoreRules::RowKind;

const QFont& labelFontFor(Kind kind)
{
    // Only the "To next level" label uses the callout font; every other kind labels in the body
    // font.
    return kind == Kind::nextLevel ? Theme::calloutFont() : Theme::bodyFont();
}

const QFont& valueFontFor(Kind kind)
{
    switch (kind) {
    case Kind::text: return Theme::bodyFont();
    case Kind::conditions: return Theme::labelFont();
    case Kind::ready: return Theme::calloutFont();
    // figures, nextLevel, vital and attribute all fall here and share the strong figures font.
    default: return Theme::monoStrongFont();
    }
}

} // namespace

ScoreSection::ScoreSection(Send send, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_send(std::move(send))
    , m_pages(new SectionPages(CharacterSections::loadingCaption(CharacterSection::score), QString(),
                               CharacterSections::symbolName(CharacterSection::score), this, scheduler))
{
    setObjectName(QStringLiteral("score_section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);
}

void ScoreSection::setContent(const std::optional<CharacterScore>& score, const std::optional<QString>& purse)
{
    // m_built makes the first call always build, even when both arguments equal the empty
    // defaults, so a first call with no score still switches to the loading page.
    if (m_built && score == m_score && purse == m_purse)
        return;
    m_score = score;
    m_purse = purse;
    m_built = true;
    if (!m_score) {
        // Clearing the list and dropping m_spend keeps spendButton from returning a button that
        // belonged to the discarded rows.
        m_pages->list()->clear();
        m_spend = nullptr;
        m_pages->showPage(SectionPages::Page::loading);
        return;
    }
    rebuildList();
    m_pages->showPage(SectionPages::Page::list);
}

void ScoreSection::rebuildList()
{
    PanelList* list = m_pages->list();
    list->clear();
    m_spend = nullptr;
    // The call to action appears once either count is present and above 0, so the other count may
    // be absent or negative; value_or(0) and the clamp turn it into 0, e.g. skill 3 and ability
    // absent give a button for 3 and 0.
    if (ScoreRules::showsCallToAction(m_score->skillPoints, m_score->abilityPoints)) {
        m_spend = new SpendPointsButton(std::max<qint64>(m_score->skillPoints.value_or(0), 0),
                                        std::max<qint64>(m_score->abilityPoints.value_or(0), 0), m_send);
        m_spend->setObjectName(QStringLiteral("score_points_cta"));
        // The call to action's card has no title, which is how Group's empty title is kept for it
        // alone.
        list->addGroup()->addRow(m_spend);
    }
    for (const ScoreRules::Group& group : ScoreRules::groups(*m_score, m_purse)) {
        PanelGroup* card = list->addGroup(group.title);
        for (const ScoreRules::Row& row : group.rows)
            card->addRow(rowWidget(row));
    }
}

QWidget* ScoreSection::rowWidget(const ScoreRules::Row& row)
{
    auto* widget = new QWidget;
    widget->setObjectName(row.identifier);
    // Spoken as "Label: value", or the value alone for rows with no label such as the ready row.
    widget->setAccessibleName(row.label.isEmpty() ? row.value : row.label + QStringLiteral(": ") + row.value);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(PanelRow::kHorizontalPaddingPx, PanelRow::kVerticalPaddingPx,
                               PanelRow::kHorizontalPaddingPx, PanelRow::kVerticalPaddingPx);
    column->setSpacing(kBarGapPx);
    auto* line = new QHBoxLayout;
    line->setSpacing(PanelRow::kSpacingPx);
    column->addLayout(line);
    // A ready row shows only its value in gold: no label, no second column and no bar.
    if (row.kind == Kind::ready) {
        line->addWidget(makePlainLabel(row.value, Theme::calloutFont(), Theme::gold(), widget, Qt::AlignLeft));
        return widget;
    }
    QLabel* label = makePlainLabel(row.label, labelFontFor(row.kind), Theme::textSecondary(), widget,
                                   Qt::AlignLeft | Qt::AlignVCenter);
    // The label stays on one line and takes no stretch, so the value (stretch 1) gets all the
    // width left over.
    label->setWordWrap(false);
    line->addWidget(label, 0, Qt::AlignVCenter);
    const bool conditions = row.kind == Kind::conditions;
    // Conditions text is gold and starts at the leading edge; every other value is primary text
    // pushed to the trailing edge.
    const QColor& colour = conditions ? Theme::gold() : Theme::textPrimary();
    QLabel* value = makePlainLabel(row.value, valueFontFor(row.kind), colour, widget,
                                   (conditions ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    line->addWidget(value, 1, Qt::AlignVCenter);
    // Only vital and attribute rows get a bar, drawn with the row's own fraction and tint.
    if (row.kind == Kind::vital || row.kind == Kind::attribute)
        column->addWidget(new StatBar(row.fraction, row.tint, widget));
    return widget;
}
