#include "world/SheetText.h"

#include "connection/Markup.h"
#include "core/Text.h"

#include <array>

bool isLookFailure(const QString& html)
{
    const QString plain = text::trimmed(stripHTMLTags(html, false, false));
    return plain.contains(QLatin1StringView("You do not see that here."))
        || plain.contains(QLatin1StringView("You see nothing special."));
}

bool isContainerListingText(const QString& html)
{
    static constexpr std::array kMarkers {
        QLatin1StringView("(here):"),
        QLatin1StringView("(carried):"),
        QLatin1StringView("(worn):"),
        QLatin1StringView("It is closed."),
    };
    for (QLatin1StringView marker : kMarkers) {
        if (html.contains(marker))
            return true;
    }
    return false;
}
