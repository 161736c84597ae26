#pragma once

#include "help/HelpContent.h"
#include "ui/help/HelpLinkActions.h"

#include <QPointer>
#include <QWidget>

class HelpIntentRouter;
struct HelpPiece;

// One paragraph or list item of a help article: its words and links laid out like
// running text. Chips hand their command on, article links open the article, and panel
// and composer links close the sheet and then post their target to the help router.
class HelpSegmentFlow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 4;

    // The router defaults to the application's; tests pass their own.
    HelpSegmentFlow(const HelpSegments& segments, HelpLinkActions actions, HelpIntentRouter* router = nullptr,
                    QWidget* parent = nullptr);

private:
    QWidget* wordView(const QString& word);
    QWidget* linkView(const HelpPiece& piece);

    HelpLinkActions m_actions;
    QPointer<HelpIntentRouter> m_router;
};
