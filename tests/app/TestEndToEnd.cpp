#include "RealClient.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr int kStartTimeoutMs = 30000;
using realclient::kHost;
const QString kWindowTitle = QStringLiteral("Larkspire");

// Closes a top-level window the way a window manager does: a WM_DELETE_WINDOW message.
class XDisplay final {
public:
    XDisplay()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~XDisplay() { xcb_disconnect(m_connection); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool isOpen() const { return xcb_connection_has_error(m_connection) == 0; }

    // A mapped window directly under the root whose name is `title`.
    std::optional<xcb_window_t> findWindow(const QString& title)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr), &std::free);
        if (!tree)
            return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (isViewable(children[i]) && nameOf(children[i]) == title)
                return children[i];
        }
        return std::nullopt;
    }

    void requestClose(xcb_window_t window)
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    bool isViewable(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QString nameOf(xcb_window_t window)
    {
        constexpr uint32_t kMaxNameWords = 256;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY,
                                                    0, kMaxNameWords),
                                   nullptr),
            &std::free);
        if (!property)
            return {};
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(property.get()));
        return QString::fromUtf8(bytes, xcb_get_property_value_length(property.get()));
    }

    xcb_connection_t* m_connection;
};

} // namespace

// The real client, started as a player starts it, against the demo world of the scripted
// server, with its own settings folder and the private keyring: it signs in with the
// stored password, reaches the game layout, and quits cleanly when its window is closed.
class TestEndToEnd final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void signsInPlaysAndQuitsWhenTheWindowCloses();
};

void TestEndToEnd::initTestCase()
{
    if (const std::optional<const char*> missing = realclient::missingDesktop())
        QSKIP(*missing);
}

void TestEndToEnd::signsInPlaysAndQuitsWhenTheWindowCloses()
{
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    KeyringSecretStore keyring;
    CredentialManager credentials(CredentialManager::applicationPrefix(), keyring);

    QTemporaryDir config;
    QProcess client;
    realclient::start(client, QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(), server.port());
    QVERIFY(client.waitForStarted());
    const auto finishClient = qScopeGuard([&client] {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished();
        }
    });

    // Signed in with the stored password, in the game: the block list is asked for.
    QTRY_VERIFY_WITH_TIMEOUT(server.receivedTexts().contains(QStringLiteral("block list")), kStartTimeoutMs);
    QStringList lines = server.receivedTexts();
    lines.removeAll(QString()); // the opening frame
    QCOMPARE(lines.mid(0, 3), (QStringList {QStringLiteral("Ann"), QStringLiteral("pw"), QStringLiteral("block list")}));
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += client.readAllStandardError()).contains("[App] screen=game"), kStartTimeoutMs);
    QVERIFY(!errors.contains("pw")); // nothing logs the password
    const QByteArray output = client.readAllStandardOutput();
    QVERIFY2(output.contains("Loaded oskvale zone: 10 rooms"), output.constData());

    XDisplay display;
    QVERIFY(display.isOpen());
    std::optional<xcb_window_t> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = display.findWindow(kWindowTitle)).has_value(), kStartTimeoutMs);
    display.requestClose(*window);

    QVERIFY(client.waitForFinished(kStartTimeoutMs));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    QTRY_COMPARE(server.openConnectionCount(), 0);
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(server.lastCloseCode(), std::optional<quint16>(1001)); // going away, said before leaving
    // The password was kept for the next start; no settings were written under the override.
    QCOMPARE(credentials.load(kHost, server.port()), (Credentials {QStringLiteral("Ann"), QStringLiteral("pw")}));
    const QString settings = QDir(config.path()).filePath(QStringLiteral("Larkspire/Larkspire.conf"));
    QFile file(settings);
    if (file.open(QIODevice::ReadOnly))
        QVERIFY(!file.readAll().contains("mud_host"));
}

QTEST_MAIN(TestEndToEnd)
#include "TestEndToEnd.moc"
