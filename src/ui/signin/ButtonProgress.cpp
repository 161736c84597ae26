/*
 * Adds a busy state to an existing button: a spinner is created as a child of the button, and an
 * event filter on the button re-centres it on every resize. setBusy swaps the button's text and
 * spoken name, then places the spinner and shows or hides it. The helper is parented to the button
 * and is deleted with it. m_button is a QPointer, so once the button is gone setBusy and place do
 * nothing.
 */
#include "ui/signin/ButtonProgress.h"

#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/Theme.h"

#include <QAbstractButton>
#include <QEvent>

namespace {

constexpr int kIndicatorPx = 22;

} // namespace

ButtonProgress::ButtonProgress(QAbstractButton* button, const QString& label, Scheduler& scheduler)
    : QObject(button)
    , m_button(button)
    , m_label(label)
{
    // As a child of the button, the spinner is drawn on top of the button's face.
    m_indicator = new ProgressSpinner(Theme::signInText(), kIndicatorPx, button, scheduler);
    // Not in a layout: it takes its own size and is centred by hand.
    m_indicator->resize(m_indicator->sizeHint());
    m_indicator->hide();
    button->setText(label);
    button->setAccessibleName(label);
    button->installEventFilter(this);
}

void ButtonProgress::setBusy(bool busy)
{
    // Repeating the current state returns early, so ", in progress" is never added to the spoken
    // name twice.
    if (!m_button || busy == m_busy)
        return;
    m_busy = busy;
    m_button->setText(busy ? QString() : m_label);
    m_button->setAccessibleName(busy ? m_label + tr(", in progress") : m_label);
    // The spinner is placed before it is shown, so it never appears at a stale position.
    place();
    m_indicator->setVisible(busy);
}

bool ButtonProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void ButtonProgress::place()
{
    if (!m_button)
        return;
    const QSize side = m_indicator->size();
    // Integer centring: with a 200×44 button and a 22×22 indicator, the indicator lands at (89,
    // 11).
    m_indicator->move((m_button->width() - side.width()) / 2, (m_button->height() - side.height()) / 2);
}
