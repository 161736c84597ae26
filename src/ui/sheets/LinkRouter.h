#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class CommandProcessor;

// Follows a link the player activated in rendered server text. A "mud-cmd:" link runs
// its command through the command sink, once; an http or https link opens in the
// desktop's browser; anything else (another scheme, a malformed command link) is
// ignored and logged. Nothing from the server reaches the system's default handler.
class LinkRouter final {
public:
    using CommandSink = std::function<void(const QString& command)>;
    using BrowserOpener = std::function<void(const QUrl& url)>;

    enum class Outcome { command, browser, ignored };

    explicit LinkRouter(CommandSink commands, BrowserOpener browser = desktopBrowser());

    Outcome open(const QString& link) const;

    // Sends through the processor as the player's command; nothing once it is gone.
    static CommandSink sendingThrough(CommandProcessor* processor);
    // QDesktopServices::openUrl.
    static BrowserOpener desktopBrowser();

private:
    CommandSink m_commands;
    BrowserOpener m_browser;
};
