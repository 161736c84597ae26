#include "app/HeldInputWaker.h"

#include <QAbstractEventDispatcher>
#include <QThread>

HeldInputWaker::HeldInputWaker(QAbstractEventDispatcher& dispatcher)
    : QObject(&dispatcher)
    , m_dispatcher(dispatcher)
{
    // A waiting pass tells it is about to sleep, then that it woke; a pass that does not
    // wait only that it woke.
    connect(&dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &HeldInputWaker::aboutToBlock);
    connect(&dispatcher, &QAbstractEventDispatcher::awake, this, &HeldInputWaker::awake);
}

void HeldInputWaker::install()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (dispatcher && !dispatcher->findChild<HeldInputWaker*>(QString(), Qt::FindDirectChildrenOnly))
        new HeldInputWaker(*dispatcher);
}

void HeldInputWaker::aboutToBlock()
{
    if (m_waiting > 0) {
        m_passedInside = true;
    } else if (m_passedInside) {
        // The outermost loop is about to sleep after another pass: one more turn first.
        m_passedInside = false;
        ++m_wakes;
        m_dispatcher.wakeUp();
    }
    ++m_waiting;
}

void HeldInputWaker::awake()
{
    if (m_waiting > 0)
        --m_waiting;
    else
        m_passedInside = true;
}
