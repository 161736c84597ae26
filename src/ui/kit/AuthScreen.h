#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class AuthIconButton;
class AuthMessageSlot;
class AuthTitle;
class QLabel;
class QLayout;
class QScrollArea;
class QScrollBar;
class QVBoxLayout;
class Scheduler;
class SceneClock;
class SpireThread;

// The frame every pre-game screen shares: the warm dark background with the breathing
// glow along the bottom, and a centred column of limited width holding the back chevron,
// the title, an optional subtitle, the error and notice lines, then the screen's own
// controls. The screen decides what they do; the frame only lays them out.
class AuthScreen final : public QWidget {
    Q_OBJECT
public:
    // The brand face for the client's own titles, the monospaced face for the world's.
    enum class TitleFace { brand, world };

    struct Options {
        // The column sits in a vertical scroll area.
        bool scrolls = false;
        int columnWidth = 560;
        // The timers and time of the glow and the message fades; the application's
        // own when none.
        Scheduler* scheduler = nullptr;
        SceneClock* sceneClock = nullptr;
    };

    static constexpr int kColumnSpacingPx = 16;
    static constexpr int kColumnSidePaddingPx = 24;
    static constexpr int kColumnTopPaddingPx = 16;
    static constexpr int kTopBarHeightPx = 44;
    static constexpr int kTitleSpacingPx = 8;
    static constexpr int kBrandTitlePx = 28;
    static constexpr int kBackSymbolPx = 18;

    AuthScreen(const QString& title, TitleFace face, const Options& options, QWidget* parent = nullptr);
    explicit AuthScreen(const QString& title, TitleFace face = TitleFace::brand, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    TitleFace titleFace() const { return m_face; }
    void setTitleFace(TitleFace face);
    void setSubtitle(const std::optional<QString>& subtitle);
    void setErrorMessage(const std::optional<QString>& message);
    void setNoticeMessage(const std::optional<QString>& message);

    // Shows the back chevron; its clicks arrive as backRequested(). Without it the top
    // bar keeps its height, so the title does not jump.
    void setShowsBack(bool shows);
    bool showsBack() const;

    // The screen's controls, appended in order under the message lines.
    void addContent(QWidget* widget);
    void addContentLayout(QLayout* layout);

    // Whether the window is in front; the glow stands still while it is not. Follows the
    // application's state by itself.
    void setSceneActive(bool active);

    SpireThread* thread() const { return m_thread; }
    AuthMessageSlot* messageSlot() const { return m_messages; }
    AuthTitle* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    AuthIconButton* backButton() const { return m_back; }
    QWidget* topBar() const { return m_topBar; }
    QWidget* column() const { return m_column; }
    // The scroll area around the column, or none.
    QScrollArea* scrollArea() const { return m_scroll; }

    // The thin translucent bar of the sign-in screens, for any scroll area on them.
    static void styleScrollBar(QScrollBar* bar);

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildColumn(int columnWidth, Scheduler& scheduler);
    QWidget* buildTopBar();
    void applyPalette();

    TitleFace m_face;
    SpireThread* m_thread = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    QWidget* m_topBar = nullptr;
    AuthIconButton* m_back = nullptr;
    AuthTitle* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    AuthMessageSlot* m_messages = nullptr;
};
