#include "XDisplay.h"
#include "app/HeldInputWaker.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

// Longer than a handled close ever takes; a close set aside waits for ever.
constexpr int kCloseLimitMs = 3000;
constexpr const char* kMarkType = "_LARKSPIRE_TEST_MARK";

// Sees (and takes) the mark sent after the close: once a pass has handled it, that pass
// has met the close before it.
class MarkWatch final : public QAbstractNativeEventFilter {
public:
    explicit MarkWatch(xcb_atom_t mark)
        : m_mark(mark)
    {
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type != "xcb_generic_event_t" || (event->response_type & 0x7f) != XCB_CLIENT_MESSAGE
            || reinterpret_cast<const xcb_client_message_event_t*>(event)->type != m_mark)
            return false;
        m_seen = true;
        return true;
    }
    bool seen() const { return m_seen; }

private:
    xcb_atom_t m_mark;
    bool m_seen = false;
};

// Counts the window's close events.
class CloseCount final : public QObject {
public:
    int closes = 0;
    std::function<void()> onClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            ++closes;
            if (onClose)
                onClose();
        }
        return QObject::eventFilter(watched, event);
    }
};

// What a library may run inside an event handler: passes that leave user input out, here
// until the mark has been handled.
void passWithoutInput(const MarkWatch& watch)
{
    const QDeadlineTimer deadline(kCloseLimitMs);
    while (!watch.seen() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// A window manager's close request that reaches the window while a pass of the event loop
// leaves user input out is set aside by Qt's X11 layer; the waker has it handled as soon
// as the application's loop goes back to waiting, though nothing else wakes the loop.
class TestHeldInputWaker final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void closeSetAsideIsHandled();
};

void TestHeldInputWaker::initTestCase()
{
    if (!windowtest::hasRealWindows())
        LARKSPIRE_SKIP_OR_FAIL("needs the private X server of tests/support/with-xvfb.sh");
}

void TestHeldInputWaker::closeSetAsideIsHandled()
{
    HeldInputWaker::install();
    auto* waker = QAbstractEventDispatcher::instance()->findChild<HeldInputWaker*>();
    QVERIFY(waker);
    const int wakesBefore = waker->wakes();
    QWidget window;
    window.setWindowTitle(QStringLiteral("held input"));
    QVERIFY(windowtest::showActive(&window));
    XDisplay display;
    QVERIFY(display.isOpen());
    MarkWatch watch(display.atom(kMarkType));
    QCoreApplication::instance()->installNativeEventFilter(&watch);
    CloseCount closeCount;
    window.installEventFilter(&closeCount);

    // In the application's loop: an event handler's pass meets the close, then the loop
    // waits with nothing else to do until the limit.
    QEventLoop application;
    bool visibleAfterPass = false;
    QTimer::singleShot(0, &application, [&] {
        display.requestClose(window.winId());
        display.sendMessage(window.winId(), kMarkType);
        passWithoutInput(watch);
        visibleAfterPass = window.isVisible();
    });
    closeCount.onClose = [&] { application.quit(); };
    QTimer::singleShot(kCloseLimitMs, &application, &QEventLoop::quit);
    application.exec();
    QCoreApplication::instance()->removeNativeEventFilter(&watch);

    QVERIFY(watch.seen());
    QVERIFY2(visibleAfterPass, "the pass itself handled the close; nothing was set aside");
    QCOMPARE(closeCount.closes, 1);
    QVERIFY(!window.isVisible());
    // One turn more, not a loop that keeps waking itself.
    QVERIFY2(waker->wakes() - wakesBefore <= 2, qPrintable(QString::number(waker->wakes() - wakesBefore)));
}

QTEST_MAIN(TestHeldInputWaker)
#include "TestHeldInputWaker.moc"
