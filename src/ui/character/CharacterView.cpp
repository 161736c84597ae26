/*
 * Builds the character panel: a header with the title and help link, a segmented picker and a
 * stacked widget that holds one page per section in the enum's order, so a section's integer value
 * is both its picker id and its page index. A CharacterViewModel owns the choice of section. Its
 * selectedSectionChanged signal drives showSection, and picker activations go back to the model's
 * select. bindWorld ties each world frame to the page that draws it. The inventory and score pages
 * also show money from the progress frame, so more than one frame redraws them. Show and hide
 * events that are not spontaneous tell the model whether the panel is on screen.
 */
#include "ui/character/CharacterView.h"

#include "ui/character/AchievementsSection.h"
#include "ui/character/EquipmentSection.h"
#include "ui/character/InventorySection.h"
#include "ui/character/ScoreSection.h"
#include "ui/character/SkillsSection.h"
#include "ui/help/HelpLinkButton.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/PanelList.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ScrollBarStyle.h"
#include "ui/kit/SectionPages.h"
#include "ui/kit/Theme.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

// Delegates to the Sender constructor, turning the processor into a sender through senderFor.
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
    // The background is filled here so the panel is opaque over whatever lies behind it in the
    // rail.
    setObjectName(QStringLiteral("character_view"));
    panelstyle::fillBackground(this, Theme::background());

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildHeader());
    // The picker widget already exists from the initializer list; this only fills in its options
    // and wiring.
    buildPicker();
    auto* pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(kSideMarginPx, 0, kSideMarginPx, kPickerBottomPx);
    pickerRow->addWidget(m_picker);
    column->addLayout(pickerRow);
    // The pages must exist before the model is made, because showSection below indexes the stack
    // by section value.
    buildSections(scheduler);
    column->addWidget(m_sections, 1);

    // The model may already pick a section here (a help request that came first).
    m_model = new CharacterViewModel(world, std::move(sender), router, this);
    // Connected only after construction, so a selection the model made inside its own constructor
    // emitted nothing this view could catch.
    connect(m_model, &CharacterViewModel::selectedSectionChanged, this, &CharacterView::showSection);
    // Brings the picker and stack in line with whatever the model already holds, including a
    // section picked by an earlier help request.
    showSection(m_model->selectedSection());
    // Bound last, because the binding lambdas draw into pages that buildSections created.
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
    // The button is the header's child, but its callback still reaches the model through the weak
    // self.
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
    // Each option's id is the section's enum value, for example Score gives 2, and that is the
    // value activated hands back.
    for (const CharacterSection section : CharacterSections::all()) {
        options.append({static_cast<int>(section), CharacterSections::rawValue(section), QString(),
                        CharacterSections::symbolName(section)});
    }
    m_picker->setOptions(options);
    m_picker->setIdPrefix(QStringLiteral("char_section"));
    m_picker->setPresentsTabs(true);
    // The picker never switches pages itself; the model's select emits selectedSectionChanged, and
    // that signal calls showSection.
    connect(m_picker, &MUDSegmentedControl::activated, this, [this](const QVariant& value) {
        m_model->select(static_cast<CharacterSection>(value.toInt()));
    });
}

void CharacterView::buildSections(Scheduler& scheduler)
{
    // Every section page's command goes through the model as the player's. The achievements page
    // is built without one.
    const auto send = [this](const QString& command) { m_model->sendAsPlayer(command); };
    m_inventory = new InventorySection(send, m_sections, scheduler);
    m_equipment = new EquipmentSection(send, m_sections, scheduler);
    m_score = new ScoreSection(send, m_sections, scheduler);
    m_skills = new SkillsSection(send, m_sections, scheduler);
    m_achievements = new AchievementsSection(m_sections, scheduler);
    // The order of insertion must match the enum, since sectionPage and showSection use the enum
    // value as the stack index: Score is 2 and therefore the third page.
    for (QWidget* page : {static_cast<QWidget*>(m_inventory), static_cast<QWidget*>(m_equipment),
                          static_cast<QWidget*>(m_score), static_cast<QWidget*>(m_skills),
                          static_cast<QWidget*>(m_achievements)})
        m_sections->addWidget(page);
    // Run after every page is in the stack, because styleScrollBar finds each page through
    // sectionPage.
    for (const CharacterSection section : CharacterSections::all())
        styleScrollBar(section);
}

void CharacterView::bindWorld()
{
    // Without a world there are no bindings, and the pages keep their initial content.
    if (!m_world)
        return;
    WorldState& world = *m_world;
    ::bind(world.characterInventory, this, [this](const auto&) { showInventory(); });
    ::bind(world.characterProgress, this, [this](const auto&) {
        // The progress frame carries the money text that both the inventory and the score pages
        // show.
        showInventory();
        showScore();
    });
    ::bind(world.characterEquipment, this, [this](const std::optional<CharacterEquipment>& equipment) {
        // Inventory also takes the equipment frame in its content, so an equipment change redraws
        // both pages.
        showInventory();
        m_equipment->setEquipment(equipment);
    });
    ::bind(world.characterScore, this, [this](const auto&) { showScore(); });
    ::bind(world.characterSkills, this, [this](const auto& skills) { m_skills->setSkills(skills); });
    ::bind(world.characterAchievements, this,
           [this](const auto& achievements) { m_achievements->setAchievements(achievements); });
}

void CharacterView::showInventory()
{
    // This is called only from the bindWorld lambdas, which exist only when a world was given.
    // When there is no progress frame, the page gets no money text.
    const std::optional<CharacterProgress>& progress = m_world->characterProgress.get();
    m_inventory->setContent(m_world->characterInventory, m_world->characterEquipment,
                            progress ? progress->moneyText() : std::nullopt);
}

void CharacterView::showScore()
{
    const std::optional<CharacterProgress>& progress = m_world->characterProgress.get();
    m_score->setContent(m_world->characterScore, progress ? progress->moneyText() : std::nullopt);
}

void CharacterView::styleScrollBar(CharacterSection section)
{
    // Thin and dark like the help pages', and named for the accessibility walk.
    const auto* pages = sectionPage(section)->findChild<SectionPages*>();
    // A page without a SectionPages child keeps its default scroll bar.
    if (!pages)
        return;
    QScrollBar* bar = pages->list()->verticalScrollBar();
    // For Awards this gives "char_scroll_awards", and its spoken name is "Scroll Awards".
    bar->setObjectName(QStringLiteral("char_scroll_") + CharacterSections::rawValue(section).toLower());
    bar->setAccessibleName(tr("Scroll %1").arg(CharacterSections::rawValue(section)));
    scrollbarstyle::apply(bar);
}

QWidget* CharacterView::sectionPage(CharacterSection section) const
{
    // The enum value is the page's index in the stack.
    return m_sections->widget(static_cast<int>(section));
}

void CharacterView::showSection(CharacterSection section)
{
    // Both picker and stack follow the model. This is called from its signal and once during
    // construction.
    m_picker->setSelection(static_cast<int>(section));
    m_sections->setCurrentIndex(static_cast<int>(section));
}

void CharacterView::showEvent(QShowEvent* event)
{
    // The base handler runs first, and then the model is told.
    QWidget::showEvent(event);
    // A window restored from the dock is not the panel coming on screen anew.
    if (!event->spontaneous())
        m_model->setOnScreen(true);
}

void CharacterView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide, such as the window being minimised, leaves the model on screen, so
    // restoring the window sends no catch-up request.
    if (!event->spontaneous())
        m_model->setOnScreen(false);
}
