#pragma once

#include "connection/SocialRecords.h"

#include <QWidget>

class QToolButton;

// One note of the mailbox, on a card: a gold dot and a bolder sender while it is new, the sender,
// its age and the body as received, with Reply and Delete at the trailing edge. It only
// signals; the panel decides what each button does.
class MailRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonSidePx = 44;

    MailRow(const MailMessage& message, qsizetype number, bool isNew, const QString& age, QWidget* parent = nullptr);

    // Dims and disables the trash button while a delete is on its way.
    void setDeleteEnabled(bool enabled);

Q_SIGNALS:
    void replyRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildTextBlock(const MailMessage& message, qsizetype number, bool isNew, const QString& age);

    QToolButton* m_delete = nullptr;
};
