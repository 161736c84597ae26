#include "connection/LaunchFlags.h"

#include <QTest>

class TestLaunchFlags final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serverOverride_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("host"); // empty: no override
        QTest::addColumn<int>("port");

        const QString exe = QStringLiteral("/usr/bin/larkspire");
        QTest::addRow("no flags") << QStringList {exe} << QString() << 0;
        QTest::addRow("host as last argument") << QStringList {exe, QStringLiteral("--uitest-host")} << QString() << 0;
        QTest::addRow("host followed by the port flag")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("--uitest-port"), QStringLiteral("5000")}
            << QString() << 0;
        QTest::addRow("host without port")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("localhost")} << QStringLiteral("localhost")
            << 4280;
        QTest::addRow("host and port, any order")
            << QStringList {exe, QStringLiteral("--uitest-port"), QStringLiteral("5000"), QStringLiteral("--uitest-host"),
                            QStringLiteral("127.0.0.1")}
            << QStringLiteral("127.0.0.1") << 5000;
        QTest::addRow("port not a number")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port"),
                            QStringLiteral("80a")}
            << QStringLiteral("h") << 4280;
        QTest::addRow("port flag last")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port")}
            << QStringLiteral("h") << 4280;
        QTest::addRow("negative port passed on")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port"),
                            QStringLiteral("-3")}
            << QStringLiteral("h") << -3;
        QTest::addRow("plus sign")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port"),
                            QStringLiteral("+7")}
            << QStringLiteral("h") << 7;
        QTest::addRow("beyond 64 bits")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port"),
                            QStringLiteral("99999999999999999999")}
            << QStringLiteral("h") << 4280;
        QTest::addRow("out of port range is kept, not wrapped")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port"),
                            QStringLiteral("70000")}
            << QStringLiteral("h") << 70000;
        QTest::addRow("first occurrence wins")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("a"), QStringLiteral("--uitest-host"),
                            QStringLiteral("b")}
            << QStringLiteral("a") << 4280;
        QTest::addRow("equals form is not the flag")
            << QStringList {exe, QStringLiteral("--uitest-host=h")} << QString() << 0;
    }
    void serverOverride()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, host);
        QFETCH(int, port);
        const LaunchFlags flags(arguments);
        if (host.isEmpty()) {
            QCOMPARE(flags.serverOverride(), std::nullopt);
            return;
        }
        QCOMPARE(flags.serverOverride(), std::optional(ServerEndpoint {host, port}));
    }

    void freshLogin_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("set");
        QTest::addRow("exact") << QStringLiteral("--uitest-fresh-login") << true;
        QTest::addRow("capitals") << QStringLiteral("--UITEST-FRESH-LOGIN") << false;
        QTest::addRow("with a value") << QStringLiteral("--uitest-fresh-login=1") << false;
        QTest::addRow("prefix") << QStringLiteral("--uitest-fresh") << false;
    }
    void freshLogin()
    {
        QFETCH(QString, argument);
        QFETCH(bool, set);
        QCOMPARE(LaunchFlags({QStringLiteral("larkspire"), argument}).isFreshLogin(), set);
    }
};

QTEST_GUILESS_MAIN(TestLaunchFlags)
#include "TestLaunchFlags.moc"
