/*
 * Builds the header help button and opens the help sheet from it. The constructor names the button
 * after the article's title from the shared store's metadata. A click calls openHelp only when no
 * earlier sheet is alive; m_sheet is a guarded pointer that clears itself when that sheet is
 * deleted. openHelp builds a sheet over the shared store and presents it in the host that hostFor
 * finds by walking up from the button's parents.
 */
#include "ui/help/HelpLinkButton.h"

#include "help/HelpStore.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

HelpLinkButton::HelpLinkButton(const QString& articleId, std::function<void(const QString&)> onCommand,
                               QWidget* parent)
    : QToolButton(parent)
    , m_articleId(articleId)
    , m_onCommand(std::move(onCommand))
{
    setObjectName(QStringLiteral("help_link_") + articleId);
    // Several panels carry one: the name says which help it opens.
    const std::optional<HelpArticleMeta> meta = HelpStore::shared().meta(articleId);
    // When the store has no metadata, or an empty title, the name falls back to plain "Help".
    const QString name = meta && !meta->title.isEmpty() ? tr("Help: %1").arg(meta->title) : tr("Help");
    setAccessibleName(name);
    PlainToolTip::set(this, name);
    setIcon(SymbolIcon::icon(QStringLiteral("questionmark.circle"), Theme::textSecondary()));
    setIconSize(QSize(kSymbolPx, kSymbolPx));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(kMinSidePx, kMinSidePx);
    connect(this, &QToolButton::clicked, this, &HelpLinkButton::showHelp);
}

QSize HelpLinkButton::sizeHint() const
{
    return QToolButton::sizeHint().expandedTo(QSize(kMinSidePx, kMinSidePx));
}

void HelpLinkButton::showHelp()
{
    if (!m_sheet)
        m_sheet = openHelp(this, m_articleId, m_onCommand);
}

HelpSheet* HelpLinkButton::openHelp(QWidget* from, const QString& articleId,
                                    std::function<void(const QString&)> onCommand)
{
    // A null origin opens nothing and returns null, so hostFor never sees a null widget.
    if (!from)
        return nullptr;
    auto* sheet = new HelpSheet(&HelpStore::shared(), articleId, std::move(onCommand));
    HelpSheet::presentIn(hostFor(from), sheet);
    return sheet;
}

SheetHost& HelpLinkButton::hostFor(QWidget* widget)
{
    // The nearest host covering the button: hosts are children of what they cover.
    for (QWidget* walk = widget; walk; walk = walk->parentWidget()) {
        if (auto* host = qobject_cast<SheetHost*>(walk))
            return *host;
        // Each ancestor is tested itself, then for a direct child host, so a host placed beside
        // the panel inside a shared parent is found.
        if (auto* host = walk->findChild<SheetHost*>(QString(), Qt::FindDirectChildrenOnly))
            return *host;
    }
    // A panel shown without a host of its own gets one over its window.
    return *new SheetHost(widget->window());
}
