#include "ui/character/CharacterView.h"

#include "ui/character/EquipmentSection.h"
#include "ui/character/InventorySection.h"
#include "ui/help/HelpLinkButton.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SectionPages.h"
#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

CharacterView::CharacterView(WorldState* world, CommandProcessor* commands, HelpIntentRouter* router,
                             QWidget* parent, Scheduler& scheduler)
    : CharacterView(world, CharacterViewModel::senderFor(commands), router, parent, scheduler)
{
}

CharacterView::CharacterView(WorldState* world, CharacterViewModel::Sender sender, HelpIntentRouter* router,
                             QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_world(world)
    , m_picker(new MUDSegmentedControl(this, scheduler))
    , m_sections(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("character_view"));
    panelstyle::fillBackground(this, Theme::background());

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildHeader());
    buildPicker();
    auto* pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(kSideMarginPx, 0, kSideMarginPx, kPickerBottomPx);
    pickerRow->addWidget(m_picker);
    column->addLayout(pickerRow);
    buildSections(scheduler);
    column->addWidget(m_sections, 1);

    // The model may already pick a section here (a help request that came first).
    m_model = new CharacterViewModel(world, std::move(sender), router, this);
    connect(m_model, &CharacterViewModel::selectedSectionChanged, this, &CharacterView::showSection);
    showSection(m_model->selectedSection());
    bindWorld();
}

QWidget* CharacterView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kSideMarginPx, kHeaderTopPx, kSideMarginPx, kHeaderBottomPx);
    QLabel* title = makePlainLabel(tr("Character"), Theme::headlineFont(), Theme::textPrimary(), header,
                                   Qt::AlignLeft | Qt::AlignVCenter);
    title->setObjectName(QStringLiteral("character_title"));
    title->setAccessibleName(tr("Character"));
    row->addWidget(title);
    row->addStretch(1);

    // The help sheet's commands go out as the player's. The sheet belongs to its host
    // and may outlive this view, so the view is held weakly.
    const QPointer<CharacterView> self(this);
    m_help = new HelpLinkButton(
        kHelpArticle,
        [self](const QString& command) {
            if (self)
                self->m_model->sendAsPlayer(command);
        },
        header);
    row->addWidget(m_help);
    return header;
}

void CharacterView::buildPicker()
{
    QList<SegmentOption> options;
    for (const CharacterSection section : CharacterSections::all()) {
        options.append({static_cast<int>(section), CharacterSections::rawValue(section), QString(),
                        CharacterSections::symbolName(section)});
    }
    m_picker->setOptions(options);
    m_picker->setIdPrefix(QStringLiteral("char_section"));
    connect(m_picker, &MUDSegmentedControl::activated, this, [this](const QVariant& value) {
        m_model->select(static_cast<CharacterSection>(value.toInt()));
    });
}

void CharacterView::buildSections(Scheduler& scheduler)
{
    const auto send = [this](const QString& command) { m_model->sendAsPlayer(command); };
    m_inventory = new InventorySection(send, m_sections, scheduler);
    m_equipment = new EquipmentSection(send, m_sections, scheduler);
    // FIXME: the Score, Skills and Awards sections take these places when they are built.
    const auto upcoming = [&](CharacterSection section) {
        return new SectionPages(CharacterSections::loadingCaption(section), tr("Not available yet."),
                                CharacterSections::symbolName(section), m_sections, scheduler);
    };
    m_score = upcoming(CharacterSection::score);
    m_skills = upcoming(CharacterSection::skills);
    m_achievements = upcoming(CharacterSection::achievements);
    for (QWidget* page : {static_cast<QWidget*>(m_inventory), static_cast<QWidget*>(m_equipment),
                          static_cast<QWidget*>(m_score), static_cast<QWidget*>(m_skills),
                          static_cast<QWidget*>(m_achievements)})
        m_sections->addWidget(page);
}

void CharacterView::bindWorld()
{
    if (!m_world)
        return;
    WorldState& world = *m_world;
    ::bind(world.characterInventory, this, [this](const auto&) { showInventory(); });
    ::bind(world.characterProgress, this, [this](const auto&) { showInventory(); });
    ::bind(world.characterEquipment, this, [this](const std::optional<CharacterEquipment>& equipment) {
        showInventory();
        m_equipment->setEquipment(equipment);
    });
    ::bind(world.characterScore, this,
         [this](const auto& score) { showFrameState(CharacterSection::score, score.has_value()); });
    ::bind(world.characterSkills, this,
         [this](const auto& skills) { showFrameState(CharacterSection::skills, skills.has_value()); });
    ::bind(world.characterAchievements, this, [this](const auto& achievements) {
        showFrameState(CharacterSection::achievements, achievements.has_value());
    });
}

void CharacterView::showInventory()
{
    const std::optional<CharacterProgress>& progress = m_world->characterProgress.get();
    m_inventory->setContent(m_world->characterInventory, m_world->characterEquipment,
                            progress ? progress->moneyText() : std::nullopt);
}

void CharacterView::showFrameState(CharacterSection section, bool held)
{
    if (auto* pages = qobject_cast<SectionPages*>(sectionPage(section)))
        pages->showPage(held ? SectionPages::Page::empty : SectionPages::Page::loading);
}

QWidget* CharacterView::sectionPage(CharacterSection section) const
{
    return m_sections->widget(static_cast<int>(section));
}

void CharacterView::showSection(CharacterSection section)
{
    m_picker->setSelection(static_cast<int>(section));
    m_sections->setCurrentIndex(static_cast<int>(section));
}

void CharacterView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window restored from the dock is not the panel coming on screen anew.
    if (!event->spontaneous())
        m_model->setOnScreen(true);
}

void CharacterView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_model->setOnScreen(false);
}
