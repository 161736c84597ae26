/*
 * Turns one paragraph's segments into a row of widgets laid out as running text. HelpPieces::build
 * splits the segments into pieces; words become secondary-coloured labels and everything else
 * becomes a link pill with its trailing punctuation. lookOf picks each pill's symbol, object name
 * and label from the piece's variant type. A pill's click handler dispatches on that same type,
 * either to the actions handed down or to the router. The router defaults to the shared one and is
 * held through a guarded pointer.
 */
#include "ui/help/HelpSegmentFlow.h"

#include "help/HelpPieces.h"
#include "ui/help/HelpFlowLayout.h"
#include "ui/help/HelpPillButton.h"
#include "ui/kit/Theme.h"
#include "world/HelpIntentRouter.h"

#include <QLabel>

namespace {

// The symbol name, object name and visible label of one link pill.
struct LinkLook {
    QString symbol;
    QString identifier;
    QString label;
};

LinkLook lookOf(const HelpPiece::Kind& kind)
{
    // Object names join a fixed prefix with the command, intent raw value, article id or seed. Any
    // kind not listed yields empty strings, giving an unnamed pill with no symbol.
    return std::visit(
        [](const auto& value) -> LinkLook {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, HelpChip>)
                return {QStringLiteral("hand.tap.fill"), QStringLiteral("help_chip_") + value.command, value.label};
            else if constexpr (std::is_same_v<T, HelpPanelLink>)
                return {HelpPieces::symbolName(value.intent),
                        QStringLiteral("help_ui_") + helpUIIntentRawValue(value.intent), value.label};
            else if constexpr (std::is_same_v<T, HelpArticleLink>)
                return {QStringLiteral("book.fill"), QStringLiteral("help_open_") + value.id, value.label};
            else if constexpr (std::is_same_v<T, HelpComposerLink>)
                return {QStringLiteral("keyboard.fill"), QStringLiteral("help_composer_") + value.seed, value.label};
            else
                return {};
        },
        kind);
}

} // namespace

HelpSegmentFlow::HelpSegmentFlow(const HelpSegments& segments, HelpLinkActions actions, HelpIntentRouter* router,
                                 QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_router(router ? router : &HelpIntentRouter::shared())
{
    auto* layout = new HelpFlowLayout(kSpacingPx, this);
    for (const HelpPiece& piece : HelpPieces::build(segments)) {
        // Every piece that is not a word is built as a link.
        if (const auto* word = std::get_if<HelpWord>(&piece.kind))
            layout->addWidget(wordView(word->word));
        else
            layout->addWidget(linkView(piece));
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width makes the parent layout ask the flow for its height at a given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QWidget* HelpSegmentFlow::wordView(const QString& word)
{
    // Each word is its own label, so the flow layout can break lines between words.
    auto* label = new QLabel(word, this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::bodyFont());
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Theme::textSecondary());
    label->setPalette(colours);
    return label;
}

QWidget* HelpSegmentFlow::linkView(const HelpPiece& piece)
{
    const LinkLook look = lookOf(piece.kind);
    auto* pill = new HelpPillButton(HelpPillButton::Look::link, look.label, look.symbol, this);
    pill->setObjectName(look.identifier);
    pill->setTrailing(piece.trailing);

    // Each handler copies what it needs first: closing the sheet may take this flow away.
    const HelpPiece::Kind kind = piece.kind;
    // Passing this as the context disconnects the handler once the flow is destroyed.
    connect(pill, &QAbstractButton::clicked, this, [this, kind] {
        // m_actions and m_router belong to this flow, which the first call below may destroy; only
        // the copies are used after that.
        const HelpLinkActions actions = m_actions;
        const QPointer<HelpIntentRouter> router = m_router;
        if (const auto* chip = std::get_if<HelpChip>(&kind)) {
            // A missing callback is skipped, so the pill then does nothing.
            if (actions.onCommand)
                actions.onCommand(chip->command);
        } else if (const auto* article = std::get_if<HelpArticleLink>(&kind)) {
            if (actions.onOpenArticle)
                actions.onOpenArticle(article->id);
        } else if (const auto* panel = std::get_if<HelpPanelLink>(&kind)) {
            // The sheet closes first; the copied router is a guarded pointer and is checked before
            // posting.
            if (actions.dismissForRouting)
                actions.dismissForRouting();
            if (router)
                router->setPendingIntent(panel->intent);
        } else if (const auto* composer = std::get_if<HelpComposerLink>(&kind)) {
            if (actions.dismissForRouting)
                actions.dismissForRouting();
            if (router)
                router->setComposerSeed(composer->seed);
        }
    });
    return pill;
}
