/*
 * Turns the latest skills frame into the Skills section's list. setSkills keeps the frame, skips a
 * repeat, clears the list and then picks one of three pages: loading without a frame, empty when
 * no skills are known, or the rebuilt list. rebuildList puts the spend button first while points
 * wait, then adds one titled card per category group in the order groupedByCategory returns, and
 * entryRow builds each skill's two lines: name, practice mark and percent above, bar and rating
 * below. m_spend is reset on every clear so it only ever points at a button in the current list.
 */
#include "ui/character/SkillsSection.h"

#include "ui/character/CharacterSection.h"
#include "ui/character/ScoreRules.h"
#include "ui/character/SkillRules.h"
#include "ui/character/SpendPointsButton.h"
#include "ui/character/StatBar.h"
#include "ui/kit/PanelGroup.h"
#include "ui/kit/PanelList.h"
#include "ui/kit/PanelRow.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SectionPages.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Vertical gap between a row's name line and its bar line.
constexpr int kLineGapPx = 6;
// Side of the "can practice" mark in pixels.
constexpr int kMarkPx = 14;
// Short ratings share one column so the bars of a group end together.
constexpr int kRatingColumnPx = 52;

} // namespace

SkillsSection::SkillsSection(Send send, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_send(std::move(send))
    , m_pages(new SectionPages(CharacterSections::loadingCaption(CharacterSection::skills),
                               tr("You haven't learned any skills yet.\nVisit a teacher to practice."),
                               QStringLiteral("book.closed"), this, scheduler))
{
    setObjectName(QStringLiteral("skills_section"));
    // Object and accessible names go on the inner list so it can be found and announced apart from
    // the pages around it.
    m_pages->list()->setObjectName(QStringLiteral("skills_list"));
    m_pages->list()->setAccessibleName(tr("Skills"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);
}

void SkillsSection::setSkills(const std::optional<CharacterSkills>& skills)
{
    // m_built makes the first call always build, even for an empty frame equal to the default.
    if (m_built && skills == m_skills)
        return;
    m_skills = skills;
    m_built = true;
    // The list is cleared before choosing a page, so the loading and empty pages never leave old
    // rows or a stale spend button behind.
    m_pages->list()->clear();
    m_spend = nullptr;
    if (!m_skills) {
        m_pages->showPage(SectionPages::Page::loading);
    } else if (m_skills->skills.isEmpty()) {
        m_pages->showPage(SectionPages::Page::empty);
    } else {
        rebuildList();
        m_pages->showPage(SectionPages::Page::list);
    }
}

void SkillsSection::rebuildList()
{
    PanelList* list = m_pages->list();
    if (ScoreRules::showsCallToAction(m_skills->skillPoints, m_skills->abilityPoints)) {
        // Counts are clamped at 0 because the button shows once either count is above 0; a
        // negative other count is shown as 0.
        m_spend = new SpendPointsButton(std::max<qint64>(m_skills->skillPoints, 0),
                                        std::max<qint64>(m_skills->abilityPoints, 0), m_send);
        m_spend->setObjectName(QStringLiteral("skills_points_banner"));
        list->addGroup()->addRow(m_spend);
    }
    for (const SkillGroup& group : m_skills->groupedByCategory()) {
        PanelGroup* card = list->addGroup(SkillRules::categoryTitle(group.category));
        for (const SkillEntry& entry : group.entries)
            card->addRow(entryRow(entry));
    }
}

QWidget* SkillsSection::entryRow(const SkillEntry& entry)
{
    auto* row = new QWidget;
    // Each row's object name carries the entry's id, so rows can be told apart.
    row->setObjectName(QStringLiteral("skill_row_") + entry.id());
    const QString name = paneltext::capitalized(entry.name);
    const QString percent = SkillRules::percentText(entry.percent);
    // The spoken description joins the parts with commas, e.g. "Kick, 75%, can practice" for an
    // entry with no rating.
    QString description = name + QStringLiteral(", ") + percent;
    if (!entry.rating.isEmpty())
        description += QStringLiteral(", ") + entry.rating;
    if (entry.canPractice)
        description += QStringLiteral(", ") + tr("can practice");
    row->setAccessibleName(description);

    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(PanelRow::kHorizontalPaddingPx, PanelRow::kVerticalPaddingPx,
                               PanelRow::kHorizontalPaddingPx, PanelRow::kVerticalPaddingPx);
    column->setSpacing(kLineGapPx);
    auto* first = new QHBoxLayout;
    // First line: name, the optional mark beside it, a stretch, then the percent at the trailing
    // edge.
    first->setSpacing(6);
    first->addWidget(makePlainLabel(name, Theme::bodyFont(), Theme::textPrimary(), row, Qt::AlignLeft | Qt::AlignVCenter),
                     0, Qt::AlignVCenter);
    if (entry.canPractice) {
        // The mark is icon-only, so its accessible name and tooltip both carry the "can practice"
        // text.
        QLabel* mark = panelstyle::symbolLabel(QStringLiteral("arrow.up.circle"), kMarkPx, Theme::gold(), 0, row);
        mark->setObjectName(QStringLiteral("skill_practice_mark"));
        mark->setAccessibleName(tr("can practice"));
        PlainToolTip::set(mark, tr("can practice"));
        first->addWidget(mark, 0, Qt::AlignVCenter);
    }
    first->addStretch(1);
    first->addWidget(makePlainLabel(percent, Theme::monoStrongFont(), Theme::textPrimary(), row,
                                    Qt::AlignRight | Qt::AlignVCenter),
                     0, Qt::AlignVCenter);
    column->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(PanelRow::kSpacingPx);
    // The bar takes stretch 1, filling whatever width the rating leaves.
    second->addWidget(new StatBar(SkillRules::barFraction(entry.percent), SkillRules::barTint(entry.percent), row), 1,
                      Qt::AlignVCenter);
    if (!entry.rating.isEmpty()) {
        QLabel* rating = makePlainLabel(entry.rating, Theme::labelFont(), Theme::textSecondary(), row,
                                        Qt::AlignRight | Qt::AlignVCenter);
        rating->setWordWrap(false);
        // A shared minimum width makes rated rows' bars end at the same place; rows without a
        // rating let the bar run the full width.
        rating->setMinimumWidth(kRatingColumnPx);
        second->addWidget(rating, 0, Qt::AlignVCenter);
    }
    column->addLayout(second);
    return row;
}
