/*
 * Builds the destructive confirmation shown before blocking a player and connects it to a
 * callback. request fills the title, message and button texts with the capitalised name. ask hands
 * that request to ConfirmationDialog and calls back with the name exactly as it was passed.
 */
#include "ui/social/BlockConfirmation.h"

#include "ui/kit/PanelText.h"

#include <QCoreApplication>

namespace blockconfirmation {

ConfirmationRequest request(const QString& name)
{
    const QString shown = paneltext::capitalized(name);
    ConfirmationRequest ask;
    ask.identifier = QStringLiteral("block_confirm");
    ask.title = QCoreApplication::translate("BlockConfirmation", "Block %1?").arg(shown);
    ask.message = QCoreApplication::translate(
        "BlockConfirmation", "They won't be able to whisper, mail, or friend you, and any friendship between you "
                             "ends. They are never told they've been blocked.");
    ask.confirmLabel = QCoreApplication::translate("BlockConfirmation", "Block %1").arg(shown);
    ask.cancelLabel = QCoreApplication::translate("BlockConfirmation", "Cancel");
    ask.destructive = true;
    return ask;
}

ConfirmationDialog* ask(SheetHost& host, const QString& name, QObject* context,
                        std::function<void(const QString&)> onConfirm)
{
    // The lambda captures the raw name by value, so onConfirm gets the original spelling rather
    // than the capitalised one on screen. A cancel, or an empty onConfirm, does nothing.
    return ConfirmationDialog::ask(host, request(name), context, [name, onConfirm](bool confirmed) {
        if (confirmed && onConfirm)
            onConfirm(name);
    });
}

} // namespace blockconfirmation
