#pragma once

#include <QString>

#include <functional>

// What the links of a help page do, handed down from the sheet to each page and flow:
// run a game command (the sheet closes first), open another article (the sheet pushes
// it), and close the sheet before a link hands its target to the help router.
struct HelpLinkActions {
    std::function<void(const QString& command)> onCommand;
    std::function<void(const QString& articleId)> onOpenArticle;
    std::function<void()> dismissForRouting;
};
