#pragma once

#include "ui/signin/ForkScreenState.h"
#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

class LinkButton;
class ProgressSpinner;
class QLabel;
class QuietButton;
class SheetHost;
class SpireButton;
class SpireRune;
class SpireThread;

// The start screen: the world's name under the breathing rune, and the fork between
// creating a character and signing in. It says plainly when the world cannot be reached
// (and offers Retry), shows reconnection progress, and opens the server settings sheet.
// The buttons call the coordinator; nothing is sent from here.
class ForkView final : public SignInPage {
    Q_OBJECT
public:
    static constexpr int kRuneSize = 54;
    static constexpr int kWorldNamePx = 46;
    static constexpr qreal kWorldNameMinScale = 0.6;
    static constexpr int kSidePaddingPx = 24;
    static constexpr int kHeaderSpacingPx = 12;
    static constexpr int kChoicesSpacingPx = 12;
    static constexpr int kChoicesMaxWidthPx = 560;
    static constexpr int kFlexibleMinPx = 32;
    static constexpr int kFooterFlexibleMinPx = 24;
    static constexpr int kBottomGapPx = 16;
    static constexpr int kStatusSpacingPx = 8;
    static constexpr int kStatusSpinnerPx = 16;

    explicit ForkView(const SignInScreenContext& context, QWidget* parent = nullptr);

    ConnectionState& connectionState() const { return m_context.connectionState; }
    const ForkScreenState& state() const { return m_state; }
    bool isShowingServerSettings() const { return m_showingServerSettings; }
    SheetHost* sheetHost() const { return m_sheets; }
    SpireRune* rune() const { return m_rune; }
    SpireThread* thread() const { return m_thread; }

    // Whether the window is in front: the rune and the glow breathe only then.
    void setSceneActive(bool active);

    void openServerSettings();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The keyboard starts on the first choice, so Enter or Space picks it at once.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildChoices();
    QWidget* buildStatusLine();
    void showState();

    SignInScreenContext m_context;
    ForkScreenState m_state;
    SpireThread* m_thread = nullptr;
    SpireRune* m_rune = nullptr;
    QWidget* m_status = nullptr;
    ProgressSpinner* m_statusSpinner = nullptr;
    QLabel* m_statusText = nullptr;
    SpireButton* m_create = nullptr;
    QuietButton* m_signIn = nullptr;
    LinkButton* m_retry = nullptr;
    LinkButton* m_settings = nullptr;
    SheetHost* m_sheets = nullptr;
    bool m_showingServerSettings = false;
};
