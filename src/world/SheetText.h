#pragma once

#include <QString>

// Tests on server text that decide whether a sheet takes it or lets it through.

// The reply to a reading that found nothing to read: "You do not see that here." or
// "You see nothing special." anywhere in the text without its tags.
bool isLookFailure(const QString& html);

// The server's own text listing of a container ("(here):", "(carried):", "(worn):" or
// "It is closed."), matched case-sensitively on the mark-up as it came.
bool isContainerListingText(const QString& html);
