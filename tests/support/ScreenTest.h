#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QImage;
class QWidget;

// Shared checks for every screen's tests: stable fonts, a PNG of each state the test sets
// up, and the accessibility walk.
namespace screentest {

// Makes pictures stable across machines: the application font becomes DejaVu Sans
// (fonts-dejavu-core). Call once, before building widgets (initTestCase).
void useStableFonts();

// Lays the widget out at its size hint (or `width` × its height-for-width when width > 0,
// or the size it already has when it was resized) and writes
// <build>/screenshots/<area>/<state>.png. Returns the file written, empty on failure.
QString writeScreenshot(QWidget* widget, const QString& area, const QString& state, int width = 0);
// Writes a picture taken some other way (a window of another process) the same way.
QString writeImage(const QImage& image, const QString& area, const QString& state);

// Every interactive widget under root (buttons, fields, lists, sliders, combo boxes,
// anything that takes focus) that is visible to root and lacks an objectName or an
// accessibleName; one line each, naming the class and the identifier.
QStringList accessibilityProblems(const QWidget* root);

// Every widget with an identifier under root, visible to root, whose left or right edge
// lies outside what can show of it: root's own rectangle, narrowed by the viewport of
// every scroll area it sits in (rails and sheets never scroll sideways). Upward and
// downward overruns are left alone, since those areas scroll. One line each.
QStringList widgetsOutsideView(const QWidget* root);

// The rail's narrowest width, a common one and a wide one: panels are tried at each.
inline constexpr int kRailWidths[] {280, 320, 420};

// Adds the int column "width" with one row per rail width, for a test's _data().
void addRailWidthRows();

// The accessibility tree under root as assistive tools walk it: one line per element
// that is not invisible, its name followed by the text of its text interface, if any.
QStringList accessibleTree(QWidget* root);

// One control assistive tools reach under a root.
struct ExposedControl {
    QPointer<QObject> object;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
};

// Every control that assistive tools reach from root, walking the accessibility tree as
// they do (each interface's children, not the widgets' children) and skipping what is
// invisible: buttons, fields, lists, sliders, tabs, links and anything focusable.
QList<ExposedControl> exposedControls(QWidget* root);

// Those of exposedControls(root) that do not lie inside `inside`, one line each naming
// the role, the name and the identifier; empty when the tools reach only what is inside.
QStringList exposedOutside(QWidget* root, const QWidget* inside);

} // namespace screentest

// Fails the test with every control the tools reach under root outside `inside` (the
// game behind an open sheet).
#define QVERIFY_ONLY_EXPOSED(root, inside)                                                       \
    do {                                                                                         \
        const QStringList outside_ = screentest::exposedOutside(root, inside);                   \
        QVERIFY2(outside_.isEmpty(), qPrintable(outside_.join(QLatin1Char('\n'))));              \
    } while (false)

// Fails the test with every widget that sticks out sideways (a control the player
// cannot see or reach).
#define QVERIFY_INSIDE_VIEW(root)                                                        \
    do {                                                                                 \
        const QStringList outside_ = screentest::widgetsOutsideView(root);               \
        QVERIFY2(outside_.isEmpty(), qPrintable(outside_.join(QLatin1Char('\n'))));     \
    } while (false)

// Fails the test with the list of problems when the walk finds any.
#define QVERIFY_ACCESSIBLE(root)                                                        \
    do {                                                                                \
        const QStringList problems_ = screentest::accessibilityProblems(root);         \
        QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(QLatin1Char('\n')))); \
    } while (false)
