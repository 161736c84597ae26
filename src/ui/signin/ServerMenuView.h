#pragma once

#include "ui/signin/ServerMenu.h"
#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

#include <QString>
#include <QWidget>

class AuthTextField;
class AuthenticationCoordinator;
class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ServerMenuRow;

// A menu of the server's that the sign-in does not know, as a terminal-like panel: the
// server's lines on black, each menu line a row that sends its key, and a field for any
// other answer. Rows and typed answers go straight through the connection, unlogged.
// More server text while the menu lasts scrolls the panel to its end; what the player
// typed stays.
class ServerMenuView final : public SignInPage {
    Q_OBJECT
public:
    static constexpr int kContentSpacingPx = 12;
    static constexpr int kRowSpacingPx = 10;
    static constexpr int kPaddingPx = 16;

    ServerMenuView(const SignInScreenContext& context, const QString& html, QWidget* parent = nullptr);

    const QString& html() const { return m_html; }
    // The rows follow in the next turn of the event loop, once for any number of
    // changes before it.
    void setHtml(const QString& html);
    // More server text: the typed answer and the focus stay.
    void showPhase(const AuthPhaseState& phase) override;

    // Sends a row's key as written.
    void choose(const ServerMenu::Item& item);
    // Sends the typed answer, trimmed, and empties the field.
    void submit();

    QScrollArea* scrollArea() const { return m_scroll; }
    AuthTextField* input() const { return m_input; }
    QLabel* preambleText() const { return m_preamble; }
    QList<QAbstractButton*> rows() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildInputBar();
    void rebuildPending();
    void rebuild();
    QList<ServerMenuRow*> menuRows() const;
    // Where the shown rows continue into the new items (0 when they do not): the rows
    // before it left with the oldest text.
    static qsizetype firstReusedRow(const QList<ServerMenuRow*>& shown, const QList<ServerMenu::Item>& items);
    void dropRow(ServerMenuRow* row);
    void scrollToEnd();
    void updateSend();

    AuthenticationCoordinator& m_coordinator;
    QString m_html;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_preamble = nullptr;
    QVBoxLayout* m_rows = nullptr;
    AuthTextField* m_input = nullptr;
    QPushButton* m_send = nullptr;
    bool m_focusedOnce = false;
    bool m_pinnedToEnd = false;
    bool m_rebuildPending = false;
};
