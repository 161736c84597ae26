/*
 * Sorts a link string three ways: command-scheme links are decoded and handed to the command sink;
 * http and https URLs with a host go to the browser opener; all others are logged by scheme and
 * ignored. Both handlers are std::functions given at construction. The static factories build the
 * ones that send through a CommandProcessor and open the desktop browser.
 */
#include "ui/sheets/LinkRouter.h"

#include "connection/CommandLink.h"
#include "core/Logging.h"
#include "world/CommandProcessor.h"

#include <QDesktopServices>
#include <QPointer>

namespace {

// The scheme as written before the first ":", for the log only.
QString schemeOf(const QString& link)
{
    // No colon, or a colon first, has no scheme to show.
    const qsizetype colon = link.indexOf(u':');
    if (colon <= 0)
        return QStringLiteral("<none>");
    // The logged scheme is capped at 32 characters and unprintable characters become "?", so
    // server text cannot flood or garble the log.
    constexpr qsizetype kMaxLoggedScheme = 32;
    QString scheme = link.first(std::min(colon, kMaxLoggedScheme));
    for (QChar& c : scheme) {
        if (!c.isPrint())
            c = u'?';
    }
    return scheme;
}

} // namespace

LinkRouter::LinkRouter(CommandSink commands, BrowserOpener browser)
    : m_commands(std::move(commands))
    , m_browser(std::move(browser))
{
}

LinkRouter::Outcome LinkRouter::open(const QString& link) const
{
    // The prefix must be followed directly by ":"; a longer word that merely starts with
    // kCommandLinkScheme is not a command link. The match is case-sensitive.
    const bool commandScheme = link.startsWith(kCommandLinkScheme) && link.size() > kCommandLinkScheme.size()
        && link[kCommandLinkScheme.size()] == u':';
    if (commandScheme) {
        const std::optional<QString> command = commandFromURL(link);
        if (!command) {
            qCInfo(lcUi).noquote() << "[UI] ignored a malformed command link";
            return Outcome::ignored;
        }
        // The outcome is command even when no sink was given.
        if (m_commands)
            m_commands(*command);
        return Outcome::command;
    }
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host check rejects forms such as "http:page" that have no host. The scheme is lowered
    // first, so "HTTPS" passes.
    if (url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https")) {
        if (m_browser)
            m_browser(url);
        return Outcome::browser;
    }
    qCInfo(lcUi).noquote() << "[UI] ignored a link with scheme" << schemeOf(link);
    return Outcome::ignored;
}

LinkRouter::CommandSink LinkRouter::sendingThrough(CommandProcessor* processor)
{
    // The QPointer turns the sink into a no-op once the processor is deleted.
    return [target = QPointer<CommandProcessor>(processor)](const QString& command) {
        if (target)
            target->send(command, false, CommandOrigin::player);
    };
}

LinkRouter::BrowserOpener LinkRouter::desktopBrowser()
{
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}
