/*
 * Holds helpers the creation screens share. They build frame options from the context, mirror the
 * coordinator's error and notice into a frame, make an edge-to-edge column, empty a layout with
 * deferred deletion, and rest the focus on a screen.
 */
#include "ui/signin/ScreenParts.h"

#include "ui/kit/AuthScreen.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/SignInScreenContext.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

namespace screenparts {

AuthScreen::Options frameOptions(const SignInScreenContext& context, bool scrolls)
{
    AuthScreen::Options options;
    options.scrolls = scrolls;
    options.scheduler = &context.scheduler;
    options.sceneClock = &context.sceneClock;
    return options;
}

void followMessages(AuthenticationCoordinator& coordinator, AuthScreen* frame)
{
    // The current messages are shown first; the observers then cover every later change, bound to
    // the frame's lifetime.
    frame->setErrorMessage(coordinator.errorMessage());
    frame->setNoticeMessage(coordinator.noticeMessage());
    coordinator.observeErrorMessageStored(frame, [frame](const std::optional<QString>& message) {
        frame->setErrorMessage(message);
    });
    coordinator.observeNoticeMessageStored(frame, [frame](const std::optional<QString>& message) {
        frame->setNoticeMessage(message);
    });
}

QVBoxLayout* column(QWidget* page, int spacing)
{
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

void clearLayout(QLayout* layout)
{
    // takeAt(0) is called until it returns null, so the loop ends once the layout is empty.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The widget is hidden and unparented at once, so it vanishes now; deleteLater defers
            // destruction so a widget still handling its click is not destroyed under it.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // Only the layout item is deleted here, never its widget.
        delete item;
    }
}

void restFocus(QWidget* screen)
{
    if (screen)
        screen->setFocus(Qt::OtherFocusReason);
}

void restFocusIfInside(QWidget* screen, const QWidget* leaving)
{
    const QWidget* focused = QApplication::focusWidget();
    // Focus moves only when it sits in leaving or one of its descendants.
    if (leaving && focused && (focused == leaving || leaving->isAncestorOf(focused)))
        restFocus(screen);
}

} // namespace screenparts
