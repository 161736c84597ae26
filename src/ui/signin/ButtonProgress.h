#pragma once

#include "core/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ProgressSpinner;
class QAbstractButton;

// Swaps a sign-in button's label for a turning progress indicator while a submission is
// out, and back. The indicator sits centred in the button and follows its size; the
// button keeps its identifier and its spoken name says it is busy.
class ButtonProgress final : public QObject {
    Q_OBJECT
public:
    ButtonProgress(QAbstractButton* button, const QString& label, Scheduler& scheduler);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    ProgressSpinner* indicator() const { return m_indicator; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QAbstractButton> m_button;
    ProgressSpinner* m_indicator = nullptr;
    QString m_label;
    bool m_busy = false;
};
