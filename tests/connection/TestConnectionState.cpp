/*
 * Tests how ConnectionState settles on a server endpoint from stored settings and an optional
 * override, builds the socket URL from it, names its statuses, saves edits, tells observers about
 * changes and moves the retired server's credentials when it is created. Most tests write host and
 * port keys into a TempSettings store, reopen it so the values come back through the settings
 * file, then build a ConnectionState and compare what it reports. The static helpers
 * resolveEndpoint and currentEndpoint are tested on their own, without building a state. Data
 * tables hold the cases, and each row is one combination of stored values, override and expected
 * result.
 */
#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/MemorySecretStore.h"
#include "support/TempSettings.h"

#include <QTest>

namespace {
// Taken from ServerEndpoint, not written out, so the tables follow whatever the retired and
// default hosts are.
const QString kRetired = ServerEndpoint::retiredHost();
const QString kDefault = ServerEndpoint::defaultHost();
} // namespace

class TestConnectionState final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Stored values are remapped: a missing or retired host becomes the default host on 443, a
    // stored port 0 becomes 443, and the default host's 4280 becomes 443 while its 8080 stays. An
    // override is never remapped and never written back.
    void resolveEndpoint_data()
    {
        QTest::addColumn<std::optional<QString>>("storedHost");
        QTest::addColumn<int>("storedPort");
        QTest::addColumn<std::optional<QString>>("overrideHost");
        QTest::addColumn<int>("overridePort");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("writeBack");

        // An empty optional means nothing stored. An optional holding an empty string counts as a
        // stored host.
        const std::optional<QString> none;
        QTest::addRow("nothing stored") << none << 0 << none << 0 << kDefault << 443 << true;
        // A stored port with no host is dropped along with the missing host, so the row ends on
        // the default host and 443, not 8000.
        QTest::addRow("no host, a port") << none << 8000 << none << 0 << kDefault << 443 << true;
        QTest::addRow("retired address, 4280") << std::optional(kRetired) << 4280 << none << 0 << kDefault << 443 << true;
        QTest::addRow("retired address, other port")
            << std::optional(kRetired) << 9999 << none << 0 << kDefault << 443 << true;
        QTest::addRow("port 0 becomes 443")
            << std::optional(QStringLiteral("game.example.org")) << 0 << none << 0
            << QStringLiteral("game.example.org") << 443 << true;
        QTest::addRow("default host with 4280") << std::optional(kDefault) << 4280 << none << 0 << kDefault << 443 << true;
        QTest::addRow("default host with 8080") << std::optional(kDefault) << 8080 << none << 0 << kDefault << 8080 << true;
        // Only the default host has its 4280 replaced, so localhost keeps it.
        QTest::addRow("other host keeps 4280")
            << std::optional(QStringLiteral("localhost")) << 4280 << none << 0 << QStringLiteral("localhost") << 4280
            << true;
        // Only nullopt falls back to the default host. An empty string is kept as the host, with
        // its port 5.
        QTest::addRow("empty stored host is a host")
            << std::optional(QString()) << 5 << none << 0 << QString() << 5 << true;
        QTest::addRow("override wins")
            << std::optional(QStringLiteral("stored.example.org")) << 80 << std::optional(QStringLiteral("over"))
            << 5000 << QStringLiteral("over") << 5000 << false;
        // Even the retired host and port 0 pass through untouched when they come as an override.
        QTest::addRow("override kept as given")
            << none << 0 << std::optional(kRetired) << 0 << kRetired << 0 << false;
    }
    void resolveEndpoint()
    {
        QFETCH(std::optional<QString>, storedHost);
        QFETCH(int, storedPort);
        QFETCH(std::optional<QString>, overrideHost);
        QFETCH(int, overridePort);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, writeBack);
        // A static call that works on the four arguments alone, with no settings store, returning
        // the endpoint and whether it should be saved.
        const ResolvedEndpoint resolved =
            ConnectionState::resolveEndpoint(storedHost, storedPort, overrideHost, overridePort);
        QCOMPARE(resolved.endpoint.host, host);
        QCOMPARE(resolved.endpoint.port, port);
        QCOMPARE(resolved.writeBack, writeBack);
    }

    void url_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("url"); // empty: no URL

        QTest::addRow("localhost, port 0") << QStringLiteral("localhost") << 0 << QStringLiteral("ws://localhost:4280/echo");
        QTest::addRow("localhost, own port") << QStringLiteral("localhost") << 4000 << QStringLiteral("ws://localhost:4000/echo");
        QTest::addRow("loopback address") << QStringLiteral("127.0.0.1") << 0 << QStringLiteral("ws://127.0.0.1:4280/echo");
        // Every address in 127/8 counts as loopback, not just 127.0.0.1.
        QTest::addRow("any 127/8 address") << QStringLiteral("127.8.9.10") << 99 << QStringLiteral("ws://127.8.9.10:99/echo");
        QTest::addRow("IPv6 loopback") << QStringLiteral("::1") << 0 << QStringLiteral("ws://[::1]:4280/echo");
        QTest::addRow("remote, 443 written out")
            << QStringLiteral("play.example.org") << 443 << QStringLiteral("wss://play.example.org:443/echo");
        QTest::addRow("remote, port 0") << QStringLiteral("play.example.org") << 0 << QStringLiteral("wss://play.example.org:443/echo");
        QTest::addRow("remote, 4280 kept") << QStringLiteral("10.0.0.2") << 4280 << QStringLiteral("wss://10.0.0.2:4280/echo");
        QTest::addRow(".local is not local") << QStringLiteral("mybox.local") << 0 << QStringLiteral("wss://mybox.local:443/echo");
        // QUrl writes the host in lower case, but the check for local hosts ran on the capitals,
        // so the scheme is still wss.
        QTest::addRow("localhost in capitals is not local")
            << QStringLiteral("LOCALHOST") << 0 << QStringLiteral("wss://localhost:443/echo");
        QTest::addRow("lookalike of loopback") << QStringLiteral("127.0.0.1.example.org") << 0
                                               << QStringLiteral("wss://127.0.0.1.example.org:443/echo");
        QTest::addRow("highest port") << QStringLiteral("localhost") << 65535 << QStringLiteral("ws://localhost:65535/echo");
        // 65535 is the highest port accepted. Both 65536 and -1 give no URL.
        QTest::addRow("port above range") << QStringLiteral("localhost") << 65536 << QString();
        QTest::addRow("negative port") << QStringLiteral("play.example.org") << -1 << QString();
        // A space, a path or user info in the host makes the URL invalid, so none is built.
        QTest::addRow("space in host") << QStringLiteral("bad host") << 443 << QString();
        QTest::addRow("path in host") << QStringLiteral("evil.example.org/x") << 443 << QString();
        QTest::addRow("user in host") << QStringLiteral("me@evil.example.org") << 443 << QString();
        QTest::addRow("empty host") << QString() << 443 << QString();
    }
    void url()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, url);
        TempSettings settings;
        ConnectionState state(settings.settings(), ServerEndpoint {host, port});
        const std::optional<QUrl> built = state.url();
        // A missing URL is compared as an empty string, the same marker the table uses.
        QCOMPARE(built ? built->toString() : QString(), url);
        // isLocalHost must agree with the scheme, but only when a URL was built.
        if (built)
            QCOMPARE(state.isLocalHost(), url.startsWith(QLatin1String("ws:")));
    }

    void statusNames()
    {
        // Each status must survive being turned into a name and back.
        for (const ConnectionStatus status : {ConnectionStatus::disconnected, ConnectionStatus::connecting,
                                              ConnectionStatus::connected, ConnectionStatus::reconnecting})
            QCOMPARE(connectionStatusFromName(connectionStatusName(status)), std::optional(status));
        QCOMPARE(connectionStatusName(ConnectionStatus::reconnecting), QStringLiteral("reconnecting"));
        // Names are matched by exact case, so "Connected" is refused, and an empty string is
        // refused too.
        QCOMPARE(connectionStatusFromName(QStringLiteral("Connected")), std::nullopt);
        QCOMPARE(connectionStatusFromName(QString()), std::nullopt);
    }

    // The retired host with 4280 resolves to the default host on 443, and creation saves that to
    // the store. Reopening the store shows it was written, not just held in memory.
    void creationWritesTheResolvedEndpoint()
    {
        TempSettings settings;
        settings->setValue(ConnectionState::kHostKey, kRetired);
        settings->setValue(ConnectionState::kPortKey, 4280);
        ConnectionState state(settings.settings(), std::nullopt);
        QCOMPARE(state.host(), kDefault);
        QCOMPARE(state.port(), 443);
        QCOMPARE(state.status(), ConnectionStatus::disconnected);
        QCOMPARE(state.lastError(), std::nullopt);
        QCOMPARE(state.lastRecoveredAt(), std::nullopt);
        const auto reopened = settings.reopen();
        QCOMPARE(reopened->value(ConnectionState::kHostKey).toString(), kDefault);
        QCOMPARE(reopened->value(ConnectionState::kPortKey).toInt(), 443);
    }

    // A stored string of digits is parsed, text that is not a number falls back to 443, and
    // "99999999999" reads as 2147483647 and is kept as it is.
    void storedPortIsReadAsAnInteger_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("port");
        QTest::addRow("integer") << QVariant(8080) << 8080;
        QTest::addRow("text of an integer") << QVariant(QStringLiteral("8080")) << 8080;
        QTest::addRow("not a number") << QVariant(QStringLiteral("http")) << 443;
        QTest::addRow("out of range stays out of range") << QVariant(QStringLiteral("99999999999")) << 2147483647;
    }
    void storedPortIsReadAsAnInteger()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, port);
        TempSettings settings;
        settings->setValue(ConnectionState::kHostKey, QStringLiteral("game.example.org"));
        settings->setValue(ConnectionState::kPortKey, stored);
        // Reopening makes the port come back from the settings file rather than from the value
        // just set.
        const auto reopened = settings.reopen();
        ConnectionState state(*reopened, std::nullopt);
        QCOMPARE(state.port(), port);
    }

    // The generated-content service is on the game host; a stored service port (the
    // demo's local service) joins it, read from the file as the setting is written.
    void serviceHost_data()
    {
        // The service host is the game host with ":port" added only when a service port from 1 to
        // 65535 is stored. An IPv6 host gets brackets.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addRow("no port stored") << "127.0.0.1" << QVariant() << "127.0.0.1";
        QTest::addRow("port stored") << "127.0.0.1" << QVariant(8123) << "127.0.0.1:8123";
        QTest::addRow("port as text") << "localhost" << QVariant(QStringLiteral("8123")) << "localhost:8123";
        QTest::addRow("ipv6 in brackets") << "::1" << QVariant(8123) << "[::1]:8123";
        // Port 0, a port above 65535 and words all leave the bare host.
        QTest::addRow("port 0 ignored") << "127.0.0.1" << QVariant(0) << "127.0.0.1";
        QTest::addRow("port past 65535 ignored") << "127.0.0.1" << QVariant(70000) << "127.0.0.1";
        QTest::addRow("words ignored") << "127.0.0.1" << QVariant(QStringLiteral("soon")) << "127.0.0.1";
    }
    void serviceHost()
    {
        QFETCH(QString, host);
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        TempSettings settings;
        settings->setValue(ConnectionState::kHostKey, host);
        // A game port of 4280 on a host other than the default is kept as stored, so the host
        // compared below is unchanged.
        settings->setValue(ConnectionState::kPortKey, 4280);
        if (stored.isValid())
            settings->setValue(ConnectionState::kServicePortKey, stored);
        const auto reopened = settings.reopen();
        ConnectionState state(*reopened, std::nullopt);
        QCOMPARE(state.host(), host);
        QCOMPARE(state.serviceHost(), expected);
    }

    void editsArePersisted()
    {
        TempSettings settings;
        ConnectionState state(settings.settings(), std::nullopt);
        state.setHost(QStringLiteral("localhost"));
        // This 443 was written when the state was created from an empty store, not by setHost.
        QCOMPARE(settings->value(ConnectionState::kPortKey).toInt(), 443);
        state.setPort(0);
        // Port 0 on localhost builds the URL with 4280.
        QCOMPARE(state.url()->toString(), QStringLiteral("ws://localhost:4280/echo"));
        const auto reopened = settings.reopen();
        QCOMPARE(reopened->value(ConnectionState::kHostKey).toString(), QStringLiteral("localhost"));
        // The port is saved as 0, exactly as set.
        QCOMPARE(reopened->value(ConnectionState::kPortKey).toInt(), 0);
        // A fresh start over the same store maps the saved port 0 to 443.
        ConnectionState restarted(*reopened, std::nullopt);
        QCOMPARE(restarted.port(), 443);
    }

    // With an override in place, edits and an explicit persist() leave the stored keys as they
    // were.
    void overrideIsNeverWritten()
    {
        TempSettings settings;
        settings->setValue(ConnectionState::kHostKey, QStringLiteral("stored.example.org"));
        settings->setValue(ConnectionState::kPortKey, 7000);
        ConnectionState state(settings.settings(), ServerEndpoint {QStringLiteral("127.0.0.1"), 5555});
        QCOMPARE(state.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(state.port(), 5555);
        state.setHost(QStringLiteral("edited.example.org"));
        state.setPort(1);
        state.persist();
        const auto reopened = settings.reopen();
        QCOMPARE(reopened->value(ConnectionState::kHostKey).toString(), QStringLiteral("stored.example.org"));
        QCOMPARE(reopened->value(ConnectionState::kPortKey).toInt(), 7000);
    }

    // currentEndpoint works out the endpoint without saving anything. An empty store gives the
    // default host on 443, and a forced endpoint comes back unchanged, port 0 included.
    void currentEndpointWritesNothing()
    {
        TempSettings settings;
        QCOMPARE(ConnectionState::currentEndpoint(settings.settings(), std::nullopt), (ServerEndpoint {kDefault, 443}));
        QVERIFY(settings->allKeys().isEmpty());
        const ServerEndpoint forced {QStringLiteral("localhost"), 0};
        QCOMPARE(ConnectionState::currentEndpoint(settings.settings(), forced), forced);
    }

    // Setting the status it already has still calls the observer once and emits willChange once.
    void everyAssignmentNotifies()
    {
        TempSettings settings;
        ConnectionState state(settings.settings(), std::nullopt);
        QObject context;
        QList<ConnectionStatus> seen;
        int willChange = 0;
        connect(&state, &ObservableObject::willChange, &context, [&] { ++willChange; });
        state.observeStatus(&context, [&](const ConnectionStatus& status) {
            // Observers run before the value is stored.
            QCOMPARE(state.status(), ConnectionStatus::disconnected);
            seen << status;
        });
        state.setStatus(ConnectionStatus::disconnected);
        QCOMPARE(seen, QList<ConnectionStatus> {ConnectionStatus::disconnected});
        QCOMPARE(willChange, 1);
    }

    // Moving the retired server's credentials at creation.
    void credentialMigration_data()
    {
        // standardStore says whether the startup context points at the same store the state uses.
        // saveFails makes the secret store's writes fail from then on. oldKept says whether the
        // retired entry should still exist afterwards.
        QTest::addColumn<bool>("standardStore");
        QTest::addColumn<bool>("freshLogin");
        QTest::addColumn<bool>("defaultHasEntry");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("oldKept");
        QTest::addColumn<QString>("defaultUser"); // empty: no entry

        QTest::addRow("moved") << true << false << false << false << false << QStringLiteral("old");
        // When the default host already has an entry, that entry wins and the retired one is still
        // removed.
        QTest::addRow("default entry wins, old removed") << true << false << true << false << false << QStringLiteral("new");
        QTest::addRow("failed save keeps the old entry") << true << false << false << true << true << QString();
        // Migration runs only for the standard store and not on a fresh login. In those rows both
        // entries are left as they were.
        QTest::addRow("other settings store") << false << false << false << false << true << QString();
        QTest::addRow("fresh login") << true << true << false << false << true << QString();
    }
    void credentialMigration()
    {
        QFETCH(bool, standardStore);
        QFETCH(bool, freshLogin);
        QFETCH(bool, defaultHasEntry);
        QFETCH(bool, saveFails);
        QFETCH(bool, oldKept);
        QFETCH(QString, defaultUser);

        MemorySecretStore secrets;
        CredentialManager credentials(CredentialManager::applicationPrefix(), secrets);
        // These saves happen before setStoreFails, so only the migration's own save can fail.
        QVERIFY(credentials.save(QStringLiteral("old"), QStringLiteral("pw1"), kRetired, 4280));
        if (defaultHasEntry)
            QVERIFY(credentials.save(QStringLiteral("new"), QStringLiteral("pw2"), kDefault, 443));
        secrets.setStoreFails(saveFails);

        TempSettings settings;
        TempSettings other;
        const ConnectionStartupContext context {standardStore ? &settings.settings() : &other.settings(), &secrets,
                                                freshLogin};
        // Migration happens inside the constructor, so everything checked below follows from
        // creation alone.
        ConnectionState state(settings.settings(), std::nullopt, context);

        QCOMPARE(credentials.exists(kRetired, 4280), oldKept);
        const std::optional<Credentials> moved = credentials.load(kDefault, 443);
        QCOMPARE(moved ? moved->username : QString(), defaultUser);
        // A moved entry keeps the retired entry's password as well as its user name.
        if (defaultUser == QLatin1String("old"))
            QCOMPARE(moved->password, QStringLiteral("pw1"));
    }

    // With no keyring available, creation still finishes and resolves the default host.
    void migrationWithoutKeyringIsSilent()
    {
        MemorySecretStore secrets;
        secrets.setAvailable(false);
        TempSettings settings;
        ConnectionState state(settings.settings(), std::nullopt, {&settings.settings(), &secrets, false});
        QCOMPARE(state.host(), kDefault);
    }
};

// Runs every private slot with a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(TestConnectionState)
#include "TestConnectionState.moc"
