#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// Every kind of control shows where the keyboard is, in a real window (run on a private
// X server) reached with real Tab presses. Each control sits flush in a container of its
// own, as on the screens, so a ring that the container would cut shows as one.
namespace {

// A dark patch with one row per control; each control fills a margin-less holder.
class Gallery final : public QWidget {
public:
    explicit Gallery(const QColor& background)
    {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, background);
        setPalette(colours);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(24, 24, 24, 24);
        m_column->setSpacing(18);
        // Something to start from: Tab moves from here to the control under test.
        m_start = new QLineEdit(this);
        m_start->setObjectName(QStringLiteral("start"));
        m_start->setFixedHeight(1);
        m_column->addWidget(m_start);
    }

    QWidget* start() const { return m_start; }

    template <typename T>
    T* add(T* control)
    {
        auto* holder = new QWidget(this);
        auto* flush = new QVBoxLayout(holder);
        flush->setContentsMargins(0, 0, 0, 0);
        flush->addWidget(control);
        m_column->addWidget(holder);
        return control;
    }

private:
    QVBoxLayout* m_column = nullptr;
    QLineEdit* m_start = nullptr;
};

QImage shot(QWidget* window)
{
    QCoreApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels that changed in a band a few pixels wide around the control's edge.
int changedAround(const QImage& before, const QImage& after, const QRect& control, qreal ratio)
{
    const int dpr = static_cast<int>(ratio);
    const QRect outer = control.adjusted(-6, -6, 6, 6);
    const QRect inner = control.adjusted(4, 4, -4, -4);
    int changed = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (inner.contains(x, y) || !before.rect().contains(x * dpr, y * dpr))
                continue;
            if (before.pixel(x * dpr, y * dpr) != after.pixel(x * dpr, y * dpr))
                ++changed;
        }
    return changed;
}

} // namespace


class TestFocusRings final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
        FocusRing::watchApplication();
    }
    void init()
    {
        if (!windowtest::hasRealWindows())
            LARKSPIRE_SKIP_OR_FAIL("needs a window system (runs under Xvfb)");
    }

    void ringOnEveryKind_data();
    void ringOnEveryKind();
    void ringAtAPaneEdgeStaysInThePane();
};

void TestFocusRings::ringOnEveryKind_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"primary", "secondary", "destructive", "sign-in primary", "sign-in quiet", "tool button",
                             "text field", "sign-in text field"})
        QTest::addRow("%s", kind) << QString::fromLatin1(kind);
}

void TestFocusRings::ringOnEveryKind()
{
    QFETCH(QString, kind);
    const bool signIn = kind.startsWith(QLatin1String("sign-in"));
    Gallery window(signIn ? Theme::signInBackground() : Theme::surface());
    QWidget* control = nullptr;
    if (kind == QLatin1String("primary"))
        control = window.add(new ThemedButton(QStringLiteral("Deposit"), ThemedButton::Role::Primary));
    else if (kind == QLatin1String("secondary"))
        control = window.add(new ThemedButton(QStringLiteral("Cancel"), ThemedButton::Role::Secondary));
    else if (kind == QLatin1String("destructive"))
        control = window.add(new ThemedButton(QStringLiteral("Leave guild"), ThemedButton::Role::Destructive));
    else if (kind == QLatin1String("sign-in primary"))
        control = window.add(new SpireButton(QStringLiteral("Sign in")));
    else if (kind == QLatin1String("sign-in quiet"))
        control = window.add(new QuietButton(QStringLiteral("Create a character")));
    else if (kind == QLatin1String("tool button")) {
        auto* help = new QToolButton;
        help->setIcon(SymbolIcon::icon(QStringLiteral("questionmark.circle"), Theme::textSecondary()));
        help->setAutoRaise(true);
        help->setFixedSize(30, 30);
        control = window.add(help);
    } else if (kind == QLatin1String("text field")) {
        auto* field = new QLineEdit;
        field->setPlaceholderText(QStringLiteral("Search"));
        control = window.add(field);
    } else {
        control = window.add(new AuthTextField(QStringLiteral("Name"), QStringLiteral("name_field")));
    }
    QVERIFY(windowtest::showActive(&window, QSize(360, 140)));
    window.start()->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), window.start());
    const QImage before = shot(&window);

    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    // The control, or the field inside the sign-in box (the box itself never reports it).
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && (focused == control || control->isAncestorOf(focused)));
    const QImage after = shot(&window);
    const QRect where(control->mapTo(&window, QPoint(0, 0)), control->size());
    // The ring runs all the way round: most of the perimeter changed, not two arcs.
    const int perimeter = 2 * (where.width() + where.height());
    const int changed = changedAround(before, after, where, window.devicePixelRatioF());
    QVERIFY2(changed >= perimeter * 8 / 10,
             qPrintable(QStringLiteral("%1 of %2 edge pixels changed").arg(changed).arg(perimeter)));
    QString state = kind;
    state.replace(QLatin1Char(' '), QLatin1Char('-'));
    screentest::writeImage(after, QStringLiteral("kit_focus"), state);
}

// A field flush against the edge of a splitter's pane: its ring does not fit the pane,
// and the splitter must not take it for a pane of its own while it lays the panes out.
void TestFocusRings::ringAtAPaneEdgeStaysInThePane()
{
    QSplitter window(Qt::Horizontal);
    auto* pane = new QWidget(&window);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    auto* start = new QLineEdit(pane);
    column->addWidget(start);
    column->addStretch(1);
    auto* field = new QLineEdit(pane);
    field->setObjectName(QStringLiteral("flush_field"));
    column->addWidget(field);
    window.addWidget(pane);
    window.addWidget(new QWidget(&window));
    QVERIFY(windowtest::showActive(&window, QSize(360, 140)));
    start->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    for (const QSize size : {QSize(300, 120), QSize(420, 180), QSize(360, 140)}) {
        window.resize(size);
        QCoreApplication::processEvents();
    }
    QCOMPARE(window.count(), 2);
    const QList<FocusRing*> rings = window.findChildren<FocusRing*>();
    QVERIFY(!rings.isEmpty());
    for (const FocusRing* ring : rings)
        QVERIFY(ring->parentWidget() != &window);
}

QTEST_MAIN(TestFocusRings)
#include "TestFocusRings.moc"
