#pragma once

#include <QString>

// Tests on server text that decide whether a sheet takes it or lets it through.

// The reply to a reading that found nothing to read: "You do not see that here." or
// "You see nothing special." anywhere in the text without its tags.
bool isLookFailure(const QString& html);

// The server's own text listing of a container ("(here):", "(carried):", "(worn):" or
// "It is closed."), matched case-sensitively on the mark-up as it came.
bool isContainerListingText(const QString& html);

// What such a text says before the listing begins: the server's answer to a take or a put
// that came with the listing ("You take a copper coin…"), without the breaks that end
// it. Empty when the listing is all there is; the text itself when it holds no listing.
QString textBeforeContainerListing(const QString& html);
