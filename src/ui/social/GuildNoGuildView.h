#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class WorldState;

// What the guild section shows without a guild: the invitation card with Accept and
// Decline while a guild's invitation waits, else "No guild" and the form that founds one
// (letters-only names). It only sends commands; the next guild frame changes the screen.
class GuildNoGuildView final : public QWidget {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& line)>;

    static constexpr int kSpacingPx = 12;
    static constexpr int kSideInsetPx = 24;
    static constexpr int kCardInsetPx = 16;
    static constexpr int kEmptySymbolPx = 44;
    static constexpr int kBannerSymbolPx = 36;
    static constexpr int kFormSpacingPx = 8;
    static constexpr int kFormInsetH = 12;
    // The 44-pixel tap frame of the create button gives the form its height.
    static constexpr int kFormInsetV = 0;
    static constexpr int kTapHeightPx = 44;
    static constexpr int kButtonSymbolPx = 20;
    static constexpr int kBannerButtonSpacingPx = 16;

    GuildNoGuildView(WorldState& world, Send send, QWidget* parent = nullptr);

    bool showsInvitation() const;
    QLineEdit* createField() const { return m_createField; }
    void createGuild();
    void acceptInvitation();
    void declineInvitation();

private:
    QWidget* buildBanner();
    QWidget* buildEmptyAndCreate();
    void refresh();
    void refreshCreateButton();
    void sendAll(const QStringList& lines);

    QPointer<WorldState> m_world;
    Send m_send;
    QWidget* m_banner = nullptr;
    QWidget* m_bannerMessage = nullptr;
    QPushButton* m_accept = nullptr;
    QPushButton* m_decline = nullptr;
    QLabel* m_bannerText = nullptr;
    QWidget* m_emptyAndCreate = nullptr;
    QLineEdit* m_createField = nullptr;
    QToolButton* m_createButton = nullptr;
};
