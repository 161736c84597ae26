#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class SheetHost;
class ThemedButton;

// What a confirmation asks. Texts are shown plain; the buttons are "<identifier>_confirm"
// and "<identifier>_cancel".
struct ConfirmationRequest {
    QString identifier = QStringLiteral("confirm");
    QString title;
    QString message;
    QString confirmLabel;
    QString cancelLabel;
    // A destructive action gets the red button; otherwise the gold one.
    bool destructive = true;
    // When set, a one-line field "<identifier>_input" with this placeholder sits above
    // the buttons (a typed confirmation); the answer's reader takes fieldText().
    QString fieldPlaceholder;
};

// A small centred card asking the player to confirm an action. It reports its answer
// exactly once, however it closes: the confirm button gives true; the cancel button,
// Escape, a click on the backdrop, its sheet or host going away give false.
//
//     ConfirmationDialog::ask(*sheetHost, {QStringLiteral("mail_delete"), tr("Delete note?"), …},
//                             this, [this](bool confirmed) { if (confirmed) … });
class ConfirmationDialog final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthPx = 400;

    explicit ConfirmationDialog(const ConfirmationRequest& request, QWidget* parent = nullptr);
    ~ConfirmationDialog() override;

    // Shows the dialog on `host` and calls `onFinished` once with the answer, unless
    // `context` is gone by then.
    static ConfirmationDialog* ask(SheetHost& host, const ConfirmationRequest& request, QObject* context,
                                   std::function<void(bool confirmed)> onFinished);

    bool isFinished() const { return m_finished; }
    // What the player typed into the field; empty without one.
    QString fieldText() const;
    // Answers now (if not yet answered) and closes the sheet it sits in.
    void finish(bool confirmed);

Q_SIGNALS:
    // Exactly once.
    void finished(bool confirmed);

private:
    bool m_finished = false;
    QLineEdit* m_field = nullptr;
};
