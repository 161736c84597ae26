#pragma once

#include "core/Clock.h"
#include "ui/social/SocialHubRules.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class HelpIntentRouter;
class MUDSegmentedControl;
class QVBoxLayout;
class Sheet;
class SheetHost;
class WorldState;

// The right rail's social pane: the "Social" header with the blocked-players and help
// buttons, the Friends / Guild / Mail control and the chosen section's panel, built anew
// each time a section is chosen. Besides the player's taps it follows the help router's
// section and blocked-list requests (clearing each at once, also one made before the hub
// existed) and the world model's pending mail recipient, which brings up the mail section
// (the mail panel takes the recipient over). Sheets open on the nearest sheet host.
class SocialHub final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& line)>;
    // Builds the mail section's panel in place of the mail panel (tests, other hosts).
    using MailFactory = std::function<QWidget*()>;

    static constexpr int kSideInsetPx = 16;
    static constexpr int kHeaderTopPx = 12;
    static constexpr int kHeaderBottomPx = 8;
    static constexpr int kControlBottomPx = 8;
    static constexpr int kHeaderSymbolPx = 18;

    SocialHub(WorldState& world, Send send, MailFactory mail, HelpIntentRouter& router,
              Scheduler& scheduler = TimerScheduler::instance(), QWidget* parent = nullptr);

    SocialSection section() const { return m_section; }
    // Shows the section; the same section again keeps its panel.
    void setSection(SocialSection section);
    // The panel of the section shown (none before the hub is first shown).
    QWidget* sectionPanel() const { return m_panel; }
    MUDSegmentedControl* sectionControl() const { return m_control; }

    bool isBlockedListOpen() const { return m_showBlocked; }
    void openBlockedList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void bindRequests(HelpIntentRouter& router);
    void rebuildPanel();
    void refreshLabels();
    void presentBlockedList();
    SheetHost* sheetHost();

    QPointer<WorldState> m_world;
    Send m_send;
    MailFactory m_mail;
    Scheduler& m_scheduler;
    SocialSection m_section = SocialSection::friends;
    bool m_showBlocked = false;
    MUDSegmentedControl* m_control = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPointer<QWidget> m_panel;
    QPointer<SheetHost> m_sheets;
    QPointer<Sheet> m_blockedSheet;
};
