/*
 * Builds the Awards section as a header row (trophy symbol and count) above a SectionPages widget
 * that switches between a loading page and a list. setAchievements is the only way data gets in.
 * It skips a frame equal to the last one built. Otherwise it clears the list and the row cache,
 * then either hides the header and shows the loading page for an absent frame, or fills one card
 * with a row per achievement and shows the list. achievementRow picks each row's symbol, colours,
 * tag and fade from the unlocked flag alone.
 */
#include "ui/character/AchievementsSection.h"

#include "ui/character/CharacterSection.h"
#include "ui/kit/PanelGroup.h"
#include "ui/kit/PanelList.h"
#include "ui/kit/PanelRow.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SectionPages.h"
#include "ui/kit/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderSidePx = 18;
constexpr int kHeaderVerticalPx = 8;
constexpr int kTrophyPx = 20;

} // namespace

AchievementsSection::AchievementsSection(QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_pages(new SectionPages(CharacterSections::loadingCaption(CharacterSection::achievements), QString(),
                               CharacterSections::symbolName(CharacterSection::achievements), this, scheduler))
{
    setObjectName(QStringLiteral("achievements_section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    // Stretch factor 1 gives the pages all the height the header leaves.
    column->addWidget(m_pages, 1);
    // Hidden until a present frame arrives, because setAchievements is what makes the header
    // visible.
    m_header->hide();
}

QWidget* AchievementsSection::buildHeader()
{
    m_header = new QWidget(this);
    auto* row = new QHBoxLayout(m_header);
    // No bottom margin, so the count sits directly on top of the list.
    row->setContentsMargins(kHeaderSidePx, kHeaderVerticalPx, kHeaderSidePx, 0);
    row->setSpacing(10);
    row->addWidget(panelstyle::symbolLabel(QStringLiteral("trophy.fill"), kTrophyPx, Theme::gold(), 0, m_header));
    m_count = makePlainLabel(QString(), Theme::subheadlineFont(), Theme::textPrimary(), m_header,
                             Qt::AlignLeft | Qt::AlignVCenter);
    m_count->setObjectName(QStringLiteral("achievements_count"));
    row->addWidget(m_count, 1);
    return m_header;
}

QString AchievementsSection::countText(const CharacterAchievements& achievements)
{
    // Only the fixed words pass through tr, and both numbers are formatted by plainNumber.
    return paneltext::plainNumber(achievements.unlockedCount()) + tr(" of ")
        + paneltext::plainNumber(achievements.achievements.size()) + tr(" unlocked");
}

void AchievementsSection::setAchievements(const std::optional<CharacterAchievements>& achievements)
{
    // m_built stops the very first call from being skipped. An absent first frame equals the
    // initial empty m_achievements, so without it the loading page would never be shown.
    if (m_built && achievements == m_achievements)
        return;
    m_achievements = achievements;
    m_built = true;
    PanelList* list = m_pages->list();
    list->clear();
    // Emptied together with the list so that rows() holds only the rows added below.
    m_rows.clear();
    m_header->setVisible(m_achievements.has_value());
    if (!m_achievements) {
        m_pages->showPage(SectionPages::Page::loading);
        return;
    }
    m_count->setText(countText(*m_achievements));
    // The accessible name follows the visible count on every rebuild.
    m_count->setAccessibleName(m_count->text());
    // A present but empty list still shows the list page with "0 of 0 unlocked", but it adds no
    // card.
    if (!m_achievements->achievements.isEmpty()) {
        PanelGroup* card = list->addGroup();
        for (const Achievement& achievement : m_achievements->achievements) {
            PanelRow* row = achievementRow(achievement);
            m_rows.append(row);
            card->addRow(row);
        }
    }
    m_pages->showPage(SectionPages::Page::list);
}

PanelRow* AchievementsSection::achievementRow(const Achievement& achievement)
{
    auto* row = new PanelRow;
    const bool unlocked = achievement.unlocked;
    // The state is part of the spoken name, for example "First Blood, locked", so it does not rest
    // on the symbol alone.
    row->setAccessibleName(achievement.name + QStringLiteral(", ")
                           + (unlocked ? tr("unlocked") : tr("locked")));
    row->setAccessibleDescription(achievement.description);
    row->addSymbol(unlocked ? QStringLiteral("star.fill") : QStringLiteral("lock.fill"),
                   unlocked ? Theme::gold() : Theme::textTertiary(), kSymbolColumnPx);
    row->addTitle(achievement.name, Theme::subheadlineFont(), unlocked ? Theme::textPrimary() : Theme::textSecondary());
    if (!achievement.description.isEmpty())
        row->addDetail(achievement.description, Theme::captionFont(), Theme::textSecondary());
    if (unlocked) {
        // The tag must not wrap, so "Unlocked" stays on one line beside the title.
        QLabel* tag = row->addText(tr("Unlocked"), Theme::labelFont(), Theme::positive());
        tag->setWordWrap(false);
    } else {
        // The card behind stays bright; only the row's content fades.
        auto* fade = new QGraphicsOpacityEffect(row);
        // Locked rows draw at kLockedOpacity (0.65).
        fade->setOpacity(kLockedOpacity);
        row->setGraphicsEffect(fade);
    }
    return row;
}
