#pragma once

#include "DemoWorld.h"
#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/KeyringSecretStore.h"
#include "support/FakeHttpService.h"
#include "support/PrivateKeyring.h"
#include "support/ServiceScript.h"
#include "support/ShownWindow.h"
#include "support/SourceTree.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QString>

#include <optional>

// The real client as a player starts it, for the end-to-end tests: against the demo
// world of the scripted server on 127.0.0.1, signed in as Ann by the password stored in
// the private keyring, with a settings folder of its own.
namespace realclient {

inline const QString kHost = QStringLiteral("127.0.0.1");

// Why the tests cannot run here, or nothing: they need the private keyring and X server.
inline std::optional<const char*> missingDesktop()
{
    if (!runsWithPrivateKeyring())
        return "needs the private keyring of tests/support/with-keyring.sh";
    if (!windowtest::hasRealWindows())
        return "needs the private X server of tests/support/with-xvfb.sh";
    return std::nullopt;
}

// Ends the client if it still runs: asked to quit first, then made to.
inline void stop(QProcess& client)
{
    if (client.state() == QProcess::NotRunning)
        return;
    client.terminate();
    if (!client.waitForFinished(5000))
        client.kill();
    client.waitForFinished();
}

// Serves the demo world (or the world of `script`) and stores Ann's password for it;
// the error, or nothing.
inline std::optional<QString> serveAndRemember(ScriptedServer& server, const QString& script = {})
{
    if (std::optional<QString> error = serveDemoWorld(server, script))
        return error;
    KeyringSecretStore keyring;
    CredentialManager credentials(CredentialManager::applicationPrefix(), keyring);
    if (!credentials.save(QStringLiteral("Ann"), QStringLiteral("pw"), kHost, server.port()))
        return QStringLiteral("cannot store the password");
    return std::nullopt;
}

// Has `service` answer the characters' conversations as the demo does
// (tools/demo/demo-service.json) and points the client of `configFolder` at it; the
// error, or nothing.
inline std::optional<QString> serveConversations(FakeHttpService& service, const QString& configFolder)
{
    if (std::optional<QString> error =
            servicescript::apply(sourcetree::path(QStringLiteral("tools/demo/demo-service.json")), service))
        return error;
    if (!service.listen())
        return QStringLiteral("the service cannot listen");
    QSettings settings(QDir(configFolder).filePath(QStringLiteral("Larkspire/Larkspire.conf")), QSettings::IniFormat);
    settings.setValue(ConnectionState::kServicePortKey, service.port());
    return std::nullopt;
}

// Starts `executable` on the server's port with XDG_CONFIG_HOME at `configFolder` and
// the given variables added to this process's environment.
inline void start(QProcess& client, const QString& executable, const QString& configFolder, quint16 port,
                  const QProcessEnvironment& extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    environment.insert(extra);
    client.setProcessEnvironment(environment);
    client.start(executable, {QStringLiteral("--uitest-host"), kHost, QStringLiteral("--uitest-port"), QString::number(port)});
}

// Starts the client with its screen probe writing pictures to a fresh folder `name` under
// the screenshot folder; returns that folder.
inline QString startProbed(QProcess& client, const QString& executable, const QString& configFolder, quint16 port,
                           const QString& name)
{
    const QString pictures = QDir(qEnvironmentVariable("LARKSPIRE_SCREENSHOT_DIR", QDir::tempPath())).filePath(name);
    QDir(pictures).removeRecursively();
    QProcessEnvironment probing;
    probing.insert(QStringLiteral("LARKSPIRE_SCREEN_PROBE"), pictures);
    start(client, executable, configFolder, port, probing);
    return pictures;
}

} // namespace realclient
