#include "ScreenFixture.h"
#include "connection/ConnectionState.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedButton.h"
#include "ui/signin/ServerSettingsSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// The sheet on a stand-in screen over a connection state with its own settings file.
struct Settings {
    TempSettings settings;
    FakeScheduler scheduler;
    std::unique_ptr<ConnectionState> state;
    QWidget screen;
    // Declared after screen and scheduler, so both already exist when the host is constructed from
    // them.
    SheetHost host {&screen, scheduler};
    // A QPointer becomes null once the sheet is deleted, and form() then returns null.
    QPointer<Sheet> sheet;

    explicit Settings(std::optional<ServerEndpoint> launchOverride = std::nullopt)
    {
        // Seeded before the state is constructed, since the state reads its starting host and port
        // from these keys.
        settings->setValue(ConnectionState::kHostKey, QStringLiteral("127.0.0.1"));
        settings->setValue(ConnectionState::kPortKey, 4280);
        state = std::make_unique<ConnectionState>(settings.settings(), launchOverride);
        // The sign-in background the sheet opens over.
        QPalette colours = screen.palette();
        colours.setColor(QPalette::Window, Theme::signInBackground());
        screen.setPalette(colours);
        screen.setAutoFillBackground(true);
        screen.resize(ScreenFixture::kWindow);
        screen.show();
    }

    void open() { sheet = ServerSettingsSheet::present(host, *state); }
    // The card at rest, its entrance over.
    bool shootAt(const QString& state)
    {
        scheduler.advance(std::chrono::seconds(1));
        return shoot(&screen, state);
    }
    // hostField() and portField() call through form() without a check, so use them only while the
    // sheet is open.
    ServerSettingsSheet* form() const { return sheet ? sheet->findChild<ServerSettingsSheet*>() : nullptr; }
    QLineEdit* hostField() const { return form()->hostField(); }
    QLineEdit* portField() const { return form()->portField(); }
    QVariant stored(QLatin1StringView key) { return settings.settings().value(key); }

    // Replaces the port field's text as the player would, then presses Return.
    void typePort(const QString& text, bool pressReturn = true)
    {
        // Select-all and Backspace go through key events, as the player's edits would, where a
        // direct clear would not.
        portField()->selectAll();
        QTest::keyClick(portField(), Qt::Key_Backspace);
        QTest::keyClicks(portField(), text);
        if (pressReturn)
            QTest::keyClick(portField(), Qt::Key_Return);
    }
};

} // namespace

// The server settings sheet edits the shared connection state in place: the host on
// every keystroke, the port when a port is committed.
class TestServerSettingsSheet final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    // portIsWrittenWhenCommitted sets a grouping locale, so the default is reset to C after every
    // test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void hostIsWrittenOnEveryKeystroke();
    void portIsWrittenWhenCommitted();
    void portTextThatIsNoNumberKeepsThePort();
    void portOutOfRangeIsRefused_data();
    void portOutOfRangeIsRefused();
    void portTypedWithoutReturnIsKeptOnClose();
    void portZeroMeansTheSchemeDefault();
    void launchOverrideSavesNothing();
    void reopeningShowsTheLastValues();
};

void TestServerSettingsSheet::hostIsWrittenOnEveryKeystroke()
{
    Settings s;
    s.open();
    QCOMPARE(s.hostField()->objectName(), QStringLiteral("login_server_host"));
    s.hostField()->selectAll();
    QTest::keyClick(s.hostField(), Qt::Key_Backspace);
    QCOMPARE(s.state->host(), QString());
    for (const QChar c : QStringLiteral("play.example.org")) {
        // The host is plain ASCII, so toLatin1 gives each character's key.
        QTest::keyClick(s.hostField(), c.toLatin1());
        QCOMPARE(s.state->host(), s.hostField()->text());
        QCOMPARE(s.stored(ConnectionState::kHostKey).toString(), s.hostField()->text());
    }
    QCOMPARE(s.state->host(), QStringLiteral("play.example.org"));
    // Nothing reconnects from here.
    QCOMPARE(s.state->status(), ConnectionStatus::disconnected);
    QTest::mouseClick(s.form()->doneButton(), Qt::LeftButton);
    // Done either deletes the sheet already or leaves it closed. Either way the host stays
    // written.
    QVERIFY(s.sheet.isNull() || s.sheet->isClosed());
    QCOMPARE(s.stored(ConnectionState::kHostKey).toString(), QStringLiteral("play.example.org"));
}

void TestServerSettingsSheet::portIsWrittenWhenCommitted()
{
    // A locale that groups digits still shows the port plainly.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Settings s;
    s.open();
    QCOMPARE(s.portField()->text(), QStringLiteral("4280"));
    s.typePort(QStringLiteral("5000"), false);
    // Typing alone does not commit the port: it changes only on Return.
    QCOMPARE(s.state->port(), 4280);
    QTest::keyClick(s.portField(), Qt::Key_Return);
    QCOMPARE(s.state->port(), 5000);
    QCOMPARE(s.stored(ConnectionState::kPortKey).toInt(), 5000);

    s.typePort(QStringLiteral("12,345"));
    // Under the United States locale "12,345" reads as 12345, and the field is rewritten without
    // the group separator.
    QCOMPARE(s.state->port(), 12345);
    QCOMPARE(s.portField()->text(), QStringLiteral("12345"));
    QVERIFY_ACCESSIBLE(s.sheet.data());
    QVERIFY(s.shootAt(QStringLiteral("server_settings")));
}

void TestServerSettingsSheet::portTextThatIsNoNumberKeepsThePort()
{
    Settings s;
    s.open();
    s.typePort(QStringLiteral("abc"));
    QCOMPARE(s.state->port(), 4280);
    QCOMPARE(s.stored(ConnectionState::kPortKey).toInt(), 4280);
    // Text that is not a number puts the old port back into the field and shows no error.
    QCOMPARE(s.portField()->text(), QStringLiteral("4280"));
    QVERIFY(!s.form()->portError()->isVisibleTo(s.form()));
}

void TestServerSettingsSheet::portOutOfRangeIsRefused_data()
{
    QTest::addColumn<QString>("text");
    // 65536 is one past the highest 16-bit port. 4294967297 is 2^32 + 1, past a 32-bit unsigned
    // integer.
    QTest::addRow("past the highest port") << QStringLiteral("65536");
    QTest::addRow("negative") << QStringLiteral("-1");
    QTest::addRow("past any integer") << QStringLiteral("4294967297");
}

void TestServerSettingsSheet::portOutOfRangeIsRefused()
{
    QFETCH(QString, text);
    Settings s;
    s.open();
    s.typePort(text);
    QCOMPARE(s.state->port(), 4280);
    QCOMPARE(s.stored(ConnectionState::kPortKey).toInt(), 4280);
    // Kept for the player to mend, with the reason under it.
    QCOMPARE(s.portField()->text(), text);
    QVERIFY(s.form()->portError()->isVisibleTo(s.form()));
    QVERIFY(!s.form()->portError()->accessibleName().isEmpty());
    if (QTest::currentDataTag() == QByteArray("past the highest port"))
        QVERIFY(s.shootAt(QStringLiteral("server_settings_port_refused")));
    // Closing does not sneak it in either.
    s.sheet->close(SheetCloseReason::Escape);
    QCOMPARE(s.state->port(), 4280);

    s.open();
    s.typePort(text, false);
    // Committing the refused text again still changes nothing. A valid port then commits and
    // clears the error.
    QTest::keyClick(s.portField(), Qt::Key_Return);
    s.typePort(QStringLiteral("443"));
    QCOMPARE(s.state->port(), 443);
    QVERIFY(!s.form()->portError()->isVisibleTo(s.form()));
}

void TestServerSettingsSheet::portTypedWithoutReturnIsKeptOnClose()
{
    Settings s;
    s.open();
    s.typePort(QStringLiteral("6000"), false);
    // Closing with Escape commits a port that was typed but never confirmed with Return.
    s.sheet->close(SheetCloseReason::Escape);
    QCOMPARE(s.state->port(), 6000);
    QCOMPARE(s.stored(ConnectionState::kPortKey).toInt(), 6000);
}

void TestServerSettingsSheet::portZeroMeansTheSchemeDefault()
{
    Settings s;
    s.open();
    s.typePort(QStringLiteral("0"));
    QCOMPARE(s.state->port(), 0);
    QCOMPARE(s.stored(ConnectionState::kPortKey).toInt(), 0);
    QCOMPARE(s.state->url()->port(), 4280);
    s.hostField()->selectAll();
    QTest::keyClicks(s.hostField(), QStringLiteral("play.example.org"));
    QCOMPARE(s.state->url()->port(), 443);
    QCOMPARE(s.state->url()->scheme(), QStringLiteral("wss"));
}

void TestServerSettingsSheet::launchOverrideSavesNothing()
{
    Settings s(ServerEndpoint {QStringLiteral("localhost"), 5555});
    s.open();
    // With a launch override the sheet shows a note, and edits change only the state, never the
    // settings file.
    QVERIFY(s.form()->findChild<QLabel*>(QStringLiteral("login_server_override_note")));
    s.hostField()->selectAll();
    QTest::keyClicks(s.hostField(), QStringLiteral("play.example.org"));
    s.typePort(QStringLiteral("7000"));
    QCOMPARE(s.state->host(), QStringLiteral("play.example.org"));
    QCOMPARE(s.state->port(), 7000);
    QCOMPARE(s.stored(ConnectionState::kHostKey).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(s.stored(ConnectionState::kPortKey).toInt(), 4280);
    QVERIFY(s.shootAt(QStringLiteral("server_settings_launch_override")));
}

void TestServerSettingsSheet::reopeningShowsTheLastValues()
{
    Settings s;
    s.open();
    s.hostField()->selectAll();
    QTest::keyClicks(s.hostField(), QStringLiteral("mud.example.net"));
    // Typed without Return, so the close from Done must be what commits it.
    s.typePort(QStringLiteral("5001"), false);
    QTest::mouseClick(s.form()->doneButton(), Qt::LeftButton);
    // Runs the pending deleteLater so the closed sheet is really gone from the host before it is
    // opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(s.host.count(), 0);

    s.open();
    QCOMPARE(s.hostField()->text(), QStringLiteral("mud.example.net"));
    QCOMPARE(s.portField()->text(), QStringLiteral("5001"));
}

QTEST_MAIN(TestServerSettingsSheet)
#include "TestServerSettingsSheet.moc"
