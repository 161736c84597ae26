/*
 * Pushes the reduce-motion setting to each SpireThread and SignInButton under a root widget.
 */
#include "ui/signin/SignInMotion.h"

#include "ui/kit/MotionPreference.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/SpireThread.h"

#include <QWidget>

namespace {

void applyMotion(QWidget* root, bool reduce)
{
    for (SpireThread* thread : root->findChildren<SpireThread*>())
        thread->setReduceMotion(reduce);
    for (SignInButton* button : root->findChildren<SignInButton*>())
        button->setReduceMotion(reduce);
}

} // namespace

void followMotionPreference(QWidget* root)
{
    applyMotion(root, MotionPreference::reduced());
    // Each change searches root again, so decorations added later also follow.
    QObject::connect(&MotionPreference::instance(), &MotionPreference::reducesMotionChanged, root,
                     [root](bool reduce) { applyMotion(root, reduce); });
}
