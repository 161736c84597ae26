/*
 * Matches a character figure by lower-casing its keyword and title before a substring test.
 */
#include "world/SceneFigures.h"

#include "core/Text.h"

bool SceneNPC::matches(const QString& query) const
{
    return text::lowercased(keyword).contains(query) || text::lowercased(title).contains(query);
}
