#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class Sheet;
class SheetHost;
class QStackedLayout;
class ThemedButton;

// The form for reporting a player to the staff: a reason, Send report, then a thank-you.
// It hands the cleaned one-line reason to its presenter, which sends the command; it
// never waits for the server's answer. Its state dies with the sheet.
class ReportPlayerSheet final : public QWidget {
    Q_OBJECT
public:
    ReportPlayerSheet(const QString& targetName, std::function<void(const QString& reason)> onSend,
                      QWidget* parent = nullptr);

    // Shows a new form for the player as a card of `host`, its title following the form.
    static Sheet* present(SheetHost& host, const QString& targetName,
                          std::function<void(const QString& reason)> onSend);

    // The sheet's title for its state: "Report Mira", then "Report sent".
    QString title() const;
    QString cleanedReason() const;
    bool isSent() const { return m_sent; }
    // Sends the cleaned reason unless it is empty, then shows the thank-you.
    void send();

Q_SIGNALS:
    void titleChanged(const QString& title);
    // Cancel or Done: the presenter's sheet closes.
    void dismissRequested();

private:
    QWidget* buildForm();
    QWidget* buildConfirmation();
    void refreshSendButton();

    QString m_targetName;
    std::function<void(const QString&)> m_onSend;
    bool m_sent = false;
    QStackedLayout* m_pages = nullptr;
    QPlainTextEdit* m_reason = nullptr;
    ThemedButton* m_send = nullptr;
};
