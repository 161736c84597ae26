// A scripted game server for trying the client by hand: it listens on 127.0.0.1,
// greets and answers from a script file (its format is described in
// tests/support/ServerScript.h), prints what it receives, and takes commands and lines
// to send on standard input.
//
// Standard input: "/drop", "/close <code>", "/silent on|off", "/refuse on|off", or a
// line of text to send to the newest connection.

#include "support/FakeHttpService.h"
#include "support/ScriptedServer.h"
#include "support/ServerScript.h"
#include "support/ServiceScript.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>
#include <optional>

namespace {

// Handles one line from standard input. An exact "/drop" or one of the known prefixes is a
// command; everything else, including an unknown slash command, goes to the newest connection as
// text.
void runCommand(ScriptedServer& server, const QString& line, QTextStream& out)
{
    // Only "/silent" and "/refuse" use this; any ending other than " on", such as "off" or a typo,
    // turns the setting off.
    const bool on = line.endsWith(QLatin1String(" on"));
    if (line == QLatin1String("/drop")) {
        out << (server.dropConnection() ? "dropped" : "no connection") << Qt::endl;
    } else if (line.startsWith(QLatin1String("/close "))) {
        bool ok = false;
        // mid(7) skips "/close "; a non-number or a value above 65535 leaves ok false, and the &&
        // then skips sendClose.
        const quint16 code = line.mid(7).toUShort(&ok);
        out << (ok && server.sendClose(code) ? "close sent" : "no connection or bad code") << Qt::endl;
    } else if (line.startsWith(QLatin1String("/silent "))) {
        server.setSilent(on);
        out << "silent " << (on ? "on" : "off") << Qt::endl;
    } else if (line.startsWith(QLatin1String("/refuse "))) {
        server.setRefusing(on);
        out << "refusing " << (on ? "on" : "off") << Qt::endl;
    } else if (!server.sendText(line)) {
        out << "no connection" << Qt::endl;
    }
}

} // namespace

// Exits with 2 for a bad port or a script or service file that will not load, and with 1 when a
// listener cannot start, all before the event loop runs. The server script is applied before the
// server listens.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Scripted WebSocket game server on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (default 4280; 0 picks a free one)."),
                                        QStringLiteral("port"), QStringLiteral("4280"));
    parser.addOption(portOption);
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Print only where it listens: nothing received (a demo's "
                                                        "password stays off the terminal)."));
    parser.addOption(quietOption);
    const QCommandLineOption serviceOption(QStringLiteral("service"),
                                           QStringLiteral("Also answer as the generated-content service, on a free "
                                                          "loopback port, from this JSON file."),
                                           QStringLiteral("file"));
    parser.addOption(serviceOption);
    parser.addPositionalArgument(QStringLiteral("script"), QStringLiteral("Script file (optional)."));
    // process() handles --help and rejects unknown options by printing a message and exiting.
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // toUInt accepts values up to 4294967295, so the range check must come before the narrowing
    // cast to quint16 below.
    if (!portOk || port > 65535) {
        err << "invalid port" << Qt::endl;
        return 2;
    }

    ScriptedServer server;
    if (!parser.positionalArguments().isEmpty()) {
        if (const std::optional<QString> error = serverscript::apply(parser.positionalArguments().first(), server)) {
            err << *error << Qt::endl;
            return 2;
        }
    }
    if (!server.listen(static_cast<quint16>(port))) {
        err << "cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    out << "listening on " << server.url().toString() << Qt::endl;

    FakeHttpService service;
    service.setRecording(false);
    if (parser.isSet(serviceOption)) {
        if (const std::optional<QString> error = servicescript::apply(parser.value(serviceOption), service)) {
            err << *error << Qt::endl;
            return 2;
        }
        if (!service.listen()) {
            err << "cannot listen for the service on 127.0.0.1" << Qt::endl;
            return 1;
        }
        out << "service on " << service.baseUrl().toString() << Qt::endl;
    }

    // In quiet mode nothing below is connected: received traffic is not printed and standard input
    // is never read, so no commands can be given.
    if (parser.isSet(quietOption))
        return app.exec();
    // These lambdas capture out and the other locals by reference; they stay valid because main
    // does not return until exec does.
    QObject::connect(&server, &ScriptedServer::clientConnected, &app, [&] { out << "connected" << Qt::endl; });
    QObject::connect(&server, &ScriptedServer::textReceived, &app,
                     [&](const QString& text) { out << "< " << text << Qt::endl; });
    QObject::connect(&server, &ScriptedServer::binaryReceived, &app,
                     [&](const QByteArray& bytes) { out << "< binary " << bytes.toHex() << Qt::endl; });
    QObject::connect(&server, &ScriptedServer::pingReceived, &app, [&] { out << "ping" << Qt::endl; });
    QObject::connect(&server, &ScriptedServer::closeReceived, &app,
                     [&](quint16 code) { out << "close " << code << Qt::endl; });
    QObject::connect(&server, &ScriptedServer::clientDisconnected, &app,
                     [&] { out << "disconnected" << Qt::endl; });

    // Raw reads: a buffered stream could hold lines the notifier never reports again.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Bytes after the last newline wait here for the rest of their line.
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        // One read per activation, of at most 4096 bytes; a longer burst is taken over several
        // activations.
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // End of input or a read error disables the notifier so that it stops firing. The server
        // keeps running, and a final line without a newline is never run.
        if (count <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, count);
        qsizetype end;
        // A chunk may hold several lines. A chunk of "/drop", newline, "hi", newline, "/si" runs
        // /drop, sends hi and keeps "/si" for later.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            runCommand(server, line, out);
        }
    });
    return app.exec();
}
