// A scripted game server for trying the client by hand: it listens on 127.0.0.1,
// greets and answers from a script file, prints what it receives, and takes commands
// and lines to send on standard input.
//
// Script file, one instruction per line ("#" starts a comment line):
//   greet <text>     sent to every new connection
//   answer <line>    the reply lines that follow answer a received line equal to <line>
//   reply <text>     one reply of the last answer
//
// Standard input: "/drop", "/close <code>", "/silent on|off", "/refuse on|off", or a
// line of text to send to the newest connection.

#include "support/ScriptedServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>
#include <optional>

namespace {

struct Script {
    QList<ScriptedMessage> greetings;
    QList<std::pair<QString, QList<ScriptedMessage>>> answers;
};

std::optional<Script> readScript(const QString& path, QTextStream& err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "cannot read " << path << ": " << file.errorString() << Qt::endl;
        return std::nullopt;
    }
    Script script;
    int number = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++number;
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype space = line.indexOf(u' ');
        const QString word = space < 0 ? line : line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1);
        if (word == QLatin1String("greet")) {
            script.greetings.append(ScriptedMessage::text(rest));
        } else if (word == QLatin1String("answer")) {
            script.answers.append({rest, {}});
        } else if (word == QLatin1String("reply") && !script.answers.isEmpty()) {
            script.answers.last().second.append(ScriptedMessage::text(rest));
        } else {
            err << path << ":" << number << ": unknown instruction" << Qt::endl;
            return std::nullopt;
        }
    }
    return script;
}

void runCommand(ScriptedServer& server, const QString& line, QTextStream& out)
{
    const bool on = line.endsWith(QLatin1String(" on"));
    if (line == QLatin1String("/drop")) {
        out << (server.dropConnection() ? "dropped" : "no connection") << Qt::endl;
    } else if (line.startsWith(QLatin1String("/close "))) {
        bool ok = false;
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Scripted WebSocket game server on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default 4280)."),
                                        QStringLiteral("port"), QStringLiteral("4280"));
    parser.addOption(portOption);
    parser.addPositionalArgument(QStringLiteral("script"), QStringLiteral("Script file (optional)."));
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "invalid port" << Qt::endl;
        return 2;
    }

    ScriptedServer server;
    if (!parser.positionalArguments().isEmpty()) {
        const std::optional<Script> script = readScript(parser.positionalArguments().first(), err);
        if (!script)
            return 2;
        server.greetWith(script->greetings);
        for (const auto& [line, replies] : script->answers)
            server.answer(line, replies);
    }
    if (!server.listen(static_cast<quint16>(port))) {
        err << "cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    out << "listening on " << server.url().toString() << Qt::endl;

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
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            runCommand(server, line, out);
        }
    });
    return app.exec();
}
