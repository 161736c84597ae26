/*
 * Tests StartupCleanup::run against a temporary settings store and an in-memory secret store. Each
 * row first seeds seven settings keys and credentials for four endpoints, then runs the clean-up
 * with one set of launch flags. It then checks, key by key and endpoint by endpoint, that exactly
 * the listed items are gone and every other one is still there. A second test runs all three flags
 * over empty stores.
 */
#include "app/StartupCleanup.h"

#include "connection/CredentialManager.h"
#include "connection/LaunchFlags.h"
#include "connection/MemorySecretStore.h"
#include "connection/ServerEndpoint.h"
#include "support/TempSettings.h"

#include <QTest>

namespace {

// The fixture account's keys end in the harness host and the character quester; the uitesting flag
// is expected to remove these three.
const QString kFixtureRecentlyMet = QStringLiteral("mud_recently_met_uitest-harness|quester");
const QString kFixtureMailRead = QStringLiteral("mud_mail_lastread_uitest-harness|quester");
const QString kFixtureDisconnect = QStringLiteral("mud_last_disconnect_uitest-harness|quester");
const QString kOnboarding = QStringLiteral("mud_onboarding_done");
const QString kSocialTip = QStringLiteral("mud_social_tip_done");
// Keys the clean-up must leave alone.
const QString kOtherCharacter = QStringLiteral("mud_last_disconnect_uitest-harness|questor");
// Shares the mail-read prefix and character with a fixture key but names another host, so it must
// survive.
const QString kOtherHost = QStringLiteral("mud_mail_lastread_play.example.net|quester");

// Every key is seeded with a value, and the check walks this same list.
const QStringList kAllKeys {kFixtureRecentlyMet, kFixtureMailRead, kFixtureDisconnect, kOnboarding,
                            kSocialTip,          kOtherCharacter,  kOtherHost};

// Endpoints with stored credentials, as "host:port".
const QString kStored = QStringLiteral("play.example.net:443");
// The retired server's host comes from ServerEndpoint, paired here with port 4280.
const QString kRetired = ServerEndpoint::retiredHost() + QStringLiteral(":4280");
// Matches the host and port passed by the override row.
const QString kOverride = QStringLiteral("127.0.0.1:5000");
const QString kUnrelated = QStringLiteral("other.example.net:443");
const QStringList kAllEndpoints {kStored, kRetired, kOverride, kUnrelated};

} // namespace

// What the launch flags make the application forget before anything reads it: exactly
// the fixture account's keys, the onboarding marks and the credentials of the endpoint
// in force and of the retired server, each by its own flag.
class TestStartupCleanup final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void removesExactlyItsOwn_data()
    {
        // Flags are appended after a program name before parsing.
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("removedKeys");
        QTest::addColumn<QStringList>("removedCredentials");

        QTest::addRow("no flags") << QStringList {} << QStringList {} << QStringList {};
        QTest::addRow("uitesting: the fixture account's keys")
            << QStringList {"--uitesting"} << QStringList {kFixtureRecentlyMet, kFixtureMailRead, kFixtureDisconnect}
            << QStringList {};
        QTest::addRow("fresh onboarding: the two marks")
            << QStringList {"--uitest-fresh-onboarding"} << QStringList {kOnboarding, kSocialTip} << QStringList {};
        // The stored endpoint is the one the mud_host and mud_port settings name, which is why it
        // is removed here.
        QTest::addRow("fresh login: the stored endpoint and the retired server")
            << QStringList {"--uitest-fresh-login"} << QStringList {} << QStringList {kStored, kRetired};
        // The override takes the place of the stored endpoint, while the retired server is still
        // removed.
        QTest::addRow("fresh login under an override: the override's endpoint")
            << QStringList {"--uitest-fresh-login", "--uitest-host", "127.0.0.1", "--uitest-port", "5000"}
            << QStringList {} << QStringList {kOverride, kRetired};
        QTest::addRow("all three")
            << QStringList {"--uitesting", "--uitest-fresh-onboarding", "--uitest-fresh-login"}
            << QStringList {kFixtureRecentlyMet, kFixtureMailRead, kFixtureDisconnect, kOnboarding, kSocialTip}
            << QStringList {kStored, kRetired};
        // Flags must match exactly: a value suffix, upper case or a shortened form triggers
        // nothing.
        QTest::addRow("flags that only look alike")
            << QStringList {"--uitesting=1", "--UITEST-FRESH-LOGIN", "--uitest-fresh"} << QStringList {}
            << QStringList {};
    }
    void removesExactlyItsOwn()
    {
        QFETCH(QStringList, flags);
        QFETCH(QStringList, removedKeys);
        QFETCH(QStringList, removedCredentials);

        TempSettings settings;
        settings->setValue(QStringLiteral("mud_host"), QStringLiteral("play.example.net"));
        settings->setValue(QStringLiteral("mud_port"), 443);
        // Only presence is checked later, so the value is arbitrary.
        for (const QString& key : kAllKeys)
            settings->setValue(key, 1.0);
        MemorySecretStore secrets;
        CredentialManager credentials(CredentialManager::applicationPrefix(), secrets);
        // Splits at the last colon, leaving the host whole and parsing the port as an int.
        const auto split = [](const QString& endpoint) {
            const qsizetype colon = endpoint.lastIndexOf(u':');
            return std::pair(endpoint.left(colon), endpoint.mid(colon + 1).toInt());
        };
        for (const QString& endpoint : kAllEndpoints) {
            const auto [host, port] = split(endpoint);
            QVERIFY(credentials.save(QStringLiteral("Ann"), QStringLiteral("pw"), host, port));
        }

        // The clean-up gets the secret store directly, and the credential manager reads that same
        // store afterwards.
        StartupCleanup::run(LaunchFlags(QStringList {QStringLiteral("larkspire")} + flags), settings.settings(),
                            secrets);

        // Each key must be present exactly when it is not listed as removed, which checks both
        // removal and survival; for example kOtherCharacter is in no list and must remain.
        for (const QString& key : kAllKeys)
            QVERIFY2(settings->contains(key) != removedKeys.contains(key), qPrintable(key));
        for (const QString& endpoint : kAllEndpoints) {
            const auto [host, port] = split(endpoint);
            QVERIFY2(credentials.exists(host, port) != removedCredentials.contains(endpoint), qPrintable(endpoint));
        }
        // The endpoint settings themselves are never removed by any flag.
        QCOMPARE(settings->value(QStringLiteral("mud_host")).toString(), QStringLiteral("play.example.net"));
    }

    // With nothing stored, running every flag must neither fail nor write anything.
    void missingItemsAreHarmless()
    {
        TempSettings settings;
        MemorySecretStore secrets;
        StartupCleanup::run(LaunchFlags({QStringLiteral("larkspire"), QStringLiteral("--uitesting"),
                                         QStringLiteral("--uitest-fresh-onboarding"),
                                         QStringLiteral("--uitest-fresh-login")}),
                            settings.settings(), secrets);
        QVERIFY(settings->allKeys().isEmpty());
        QCOMPARE(secrets.itemCount(), 0);
    }
};

// Runs with a core application only, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestStartupCleanup)
#include "TestStartupCleanup.moc"
