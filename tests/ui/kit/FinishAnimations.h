#pragma once

#include <QAbstractAnimation>
#include <QObject>

// Brings every running animation under root to its end at once, as if its time had
// passed, so a test reads and pictures the settled state without waiting.
inline void finishAnimations(QObject* root)
{
    for (QAbstractAnimation* animation : root->findChildren<QAbstractAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }
}
