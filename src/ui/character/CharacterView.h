#pragma once

#include "core/Clock.h"
#include "ui/character/CharacterViewModel.h"

#include <QPointer>
#include <QWidget>

class AchievementsSection;
class CommandProcessor;
class EquipmentSection;
class HelpIntentRouter;
class HelpLinkButton;
class InventorySection;
class MUDSegmentedControl;
class QStackedWidget;
class ScoreSection;
class SkillsSection;
class WorldState;

// The character panel of the game layout's right rail: a header with the help link, a
// picker of five sections (Inventory, Equipment, Score, Skills, Awards) and the chosen
// section, drawn from the world model's frames. The help link opens the help sheet at
// "score-and-stats" over the nearest sheet host. It asks for a section's frame only when
// the world model lacks it (CharacterViewModel) and sends every action through the one
// command processor.
class CharacterView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kHelpArticle = QStringLiteral("score-and-stats");
    static constexpr int kSideMarginPx = 16;
    static constexpr int kHeaderTopPx = 12;
    static constexpr int kHeaderBottomPx = 8;
    static constexpr int kPickerBottomPx = 8;

    // The rail's view over the one world model, command processor and help router.
    CharacterView(WorldState* world, CommandProcessor* commands, HelpIntentRouter* router = &HelpIntentRouter::shared(),
                  QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());
    // The same with its own way of sending (tests record what would be sent).
    CharacterView(WorldState* world, CharacterViewModel::Sender sender, HelpIntentRouter* router,
                  QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    CharacterViewModel& model() { return *m_model; }
    CharacterSection selectedSection() const { return m_model->selectedSection(); }
    void selectSection(CharacterSection section) { m_model->select(section); }

    HelpLinkButton* helpButton() const { return m_help; }
    InventorySection* inventorySection() const { return m_inventory; }
    EquipmentSection* equipmentSection() const { return m_equipment; }
    ScoreSection* scoreSection() const { return m_score; }
    SkillsSection* skillsSection() const { return m_skills; }
    AchievementsSection* achievementsSection() const { return m_achievements; }
    // The page on show for a section.
    QWidget* sectionPage(CharacterSection section) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    void buildPicker();
    void buildSections(Scheduler& scheduler);
    void bindWorld();
    void showSection(CharacterSection section);
    void showInventory();
    void showScore();
    void styleScrollBar(CharacterSection section);

    QPointer<WorldState> m_world;
    CharacterViewModel* m_model = nullptr;
    HelpLinkButton* m_help = nullptr;
    MUDSegmentedControl* m_picker = nullptr;
    QStackedWidget* m_sections = nullptr;
    InventorySection* m_inventory = nullptr;
    EquipmentSection* m_equipment = nullptr;
    ScoreSection* m_score = nullptr;
    SkillsSection* m_skills = nullptr;
    AchievementsSection* m_achievements = nullptr;
};
