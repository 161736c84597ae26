#pragma once

#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/social/WhisperConversation.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class RoundIconButton;
class SocialChip;

// The private-message composer: status line, switch pill, the thread with its unread
// divider and time headings (or the empty block), quick phrases, the field and the send
// button. Shown as a two-height sheet; the sheet's title follows the peer.
class WhisperComposerView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSheetIdentifier = QStringLiteral("whisper_composer");

    WhisperComposerView(const WhisperTarget& target, WorldState& world, WhisperConversation::Sender onSend,
                        QWidget* parent = nullptr);

    // Presents a composer on the host (medium height, growing to large on focus).
    static Sheet* present(SheetHost& host, const WhisperTarget& target, WorldState& world,
                          WhisperConversation::Sender onSend);

    WhisperConversation& conversation() { return *m_conversation; }
    QLineEdit* input() const { return m_input; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildComposerRow(QVBoxLayout* column);
    void refresh();
    void refreshStatus();
    void refreshSwitchPill();
    void refreshThread();
    QWidget* buildThreadList();
    QWidget* buildEmptyBlock();
    QWidget* buildChipRow();
    QWidget* buildMessageRow(const WhisperThreadItem& item);
    void scrollToTarget();

    WhisperConversation* m_conversation = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_statusRow = nullptr;
    QWidget* m_statusDot = nullptr;
    QVBoxLayout* m_pillSlot = nullptr;
    QVBoxLayout* m_threadSlot = nullptr;
    QScrollArea* m_threadScroll = nullptr;
    QLineEdit* m_input = nullptr;
    RoundIconButton* m_send = nullptr;
    QList<TellMessage> m_shownThread;
    std::optional<qint64> m_shownAnchor;
    bool m_shownOnce = false;
};

// The optional whisper target a presenter keeps as view state: storing a target opens a
// composer (replacing an open one), storing none closes it.
class WhisperSheetPresenter final : public QObject {
    Q_OBJECT
public:
    WhisperSheetPresenter(SheetHost& host, WorldState& world, WhisperConversation::Sender onSend,
                          QObject* parent = nullptr);

    void setTarget(const std::optional<WhisperTarget>& target);
    const std::optional<WhisperTarget>& target() const { return m_target; }
    Sheet* sheet() const { return m_sheet; }

private:
    QPointer<SheetHost> m_host;
    QPointer<WorldState> m_world;
    WhisperConversation::Sender m_onSend;
    std::optional<WhisperTarget> m_target;
    QPointer<Sheet> m_sheet;
};
