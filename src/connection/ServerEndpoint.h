#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A game server's host and port as the client stores them, with the rules that turn
// them into the WebSocket URL. A port of 0 stands for the scheme's default port.
struct ServerEndpoint {
    QString host;
    int port = 0;

    friend bool operator==(const ServerEndpoint&, const ServerEndpoint&) = default;

    static constexpr int kRemotePort = 443;
    // The port of a local server, and of the retired server.
    static constexpr int kLocalPort = 4280;
    static constexpr int kMaxPort = 65535;

    // The public game server (a build setting).
    static QString defaultHost();
    // The address of an earlier server; endpoints stored with it are replaced.
    static QString retiredHost();
    static QString webSocketPath();

    // Loopback only: "localhost", 127.0.0.0/8 and "::1". Plain ws:// and http:// are
    // allowed for these hosts alone; "*.local" names are not local.
    static bool isLocalHost(const QString& host);

    // ws://host:port/echo for a local host, wss:// otherwise; a port of 0 becomes 4280
    // or 443. Nothing when the host or port cannot form a valid URL (ports outside
    // 0...65535 are errors, never wrapped into range).
    static std::optional<QUrl> webSocketUrl(const QString& host, int port);

    // Narrows a port read from text or settings to int without moving it into the
    // valid range: too large stays too large, negative stays negative.
    static int clampPort(qint64 port);
};
