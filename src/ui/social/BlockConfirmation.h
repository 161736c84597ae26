#pragma once

#include "ui/kit/ConfirmationDialog.h"

#include <functional>

class SheetHost;

// The block question every social surface asks before "block <name>": the titles show the
// name capitalised, the command carries it unchanged.
namespace blockconfirmation {

ConfirmationRequest request(const QString& name);
// Asks on `host`; on confirm calls `onConfirm` with the name as given.
ConfirmationDialog* ask(SheetHost& host, const QString& name, QObject* context,
                        std::function<void(const QString& name)> onConfirm);

} // namespace blockconfirmation
