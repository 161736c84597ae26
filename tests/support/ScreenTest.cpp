/*
 * Helpers shared by screen tests: a fixed application font, PNG grabs under one screenshot folder,
 * and checks over a widget tree. Two checks go through findChildren: one flags interactive widgets
 * without an objectName or accessibleName, the other compares each named widget's horizontal span
 * with the band that root and its enclosing scroll viewports can show. The accessibility helpers
 * instead follow QAccessibleInterface children, as assistive tools do, bounded in depth and
 * pruning invisible subtrees. exposedOutside() filters exposedControls() down to what lies outside
 * a given widget. writeScreenshot() sizes, polishes and lays out the widget before grabbing, then
 * hands the image to writeImage().
 */
#include "ScreenTest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace screentest {

namespace {

QString screenshotRoot()
{
    // A set, non-empty LARKSPIRE_SCREENSHOT_DIR wins; otherwise pictures go under screenshots/ in
    // the current working directory.
    const QByteArray configured = qgetenv("LARKSPIRE_SCREENSHOT_DIR");
    if (!configured.isEmpty())
        return QString::fromLocal8Bit(configured);
    return QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
}

bool isInteractive(const QWidget* widget)
{
    // Standard control classes count whatever their focus policy.
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget))
        return true;
    // Text views count only when editable; a read-only QTextEdit or QPlainTextEdit is treated as
    // display text.
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    // Custom controls that take keyboard focus count too; viewports of the above do not.
    return widget->focusPolicy() != Qt::NoFocus && widget->isEnabled()
        && !qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
}

void walkAccessible(QAccessibleInterface* node, int depth, QStringList& lines)
{
    // Deep enough for any screen; a cycle in a broken tree cannot hang the test.
    constexpr int kMaxDepth = 64;
    // An invisible node is cut off with its whole subtree, and a null or invalid child is skipped
    // rather than followed.
    if (!node || !node->isValid() || depth > kMaxDepth || node->state().invisible)
        return;
    QString line = node->text(QAccessible::Name);
    // Each line is the name, then " | " and the full text when the node has a text interface; a
    // field named Name holding abc gives "Name | abc".
    if (QAccessibleTextInterface* text = node->textInterface())
        line += QStringLiteral(" | ") + text->text(0, text->characterCount());
    lines << line;
    for (int i = 0; i < node->childCount(); ++i)
        walkAccessible(node->child(i), depth + 1, lines);
}

// Roles a user can act on; other roles are kept by walkControls only when the node is focusable.
bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ScrollBar:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// Items of a list or table have no object of their own: they count as their owner's.
void walkControls(QAccessibleInterface* node, int depth, QObject* owner, QList<ExposedControl>& found)
{
    constexpr int kMaxDepth = 64;
    if (!node || !node->isValid() || depth > kMaxDepth || node->state().invisible)
        return;
    // A node without an object of its own takes the nearest ancestor's, and that object is passed
    // down so deeper items keep it too.
    QObject* object = node->object() ? node->object() : owner;
    // Kept for its role or for being focusable, so a focusable custom widget with a generic role
    // still counts.
    if (isControlRole(node->role()) || node->state().focusable)
        found.append({object, node->role(), node->text(QAccessible::Name)});
    for (int i = 0; i < node->childCount(); ++i)
        walkControls(node->child(i), depth + 1, object, found);
}

} // namespace

void useStableFonts()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size rather than points, so text size does not follow the screen's DPI.
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::PreferAntialias);
    QApplication::setFont(font);
}

QString writeScreenshot(QWidget* widget, const QString& area, const QString& state, int width)
{
    if (!widget)
        return {};
    if (width > 0) {
        // The height follows height-for-width when the widget has it, else the size hint's, and
        // never drops below the minimum size hint; a height of 40 with a minimum of 60 gives 60.
        const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
        widget->resize(width, qMax(height, widget->minimumSizeHint().height()));
    } else if (!widget->testAttribute(Qt::WA_Resized)) {
        widget->adjustSize();
    }
    // Polishing and activating the layout before grab() make the picture show the laid-out
    // geometry.
    widget->ensurePolished();
    if (QLayout* layout = widget->layout())
        layout->activate();
    return writeImage(widget->grab().toImage(), area, state);
}

QString writeImage(const QImage& image, const QString& area, const QString& state)
{
    const QString folder = QDir(screenshotRoot()).filePath(area);
    // A null image or a folder that cannot be made yields an empty path, as a failed save does.
    if (image.isNull() || !QDir().mkpath(folder))
        return {};
    const QString file = QDir(folder).filePath(state + QStringLiteral(".png"));
    return image.save(file, "PNG") ? file : QString();
}

QStringList accessibilityProblems(const QWidget* root)
{
    QStringList problems;
    if (!root)
        return problems;
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        // isVisibleTo(root) judges visibility relative to root, so the check also works before
        // root itself is shown.
        if (!widget->isVisibleTo(root) || !isInteractive(widget))
            continue;
        const QString id = widget->objectName();
        // A widget lacking both is reported once, for the missing identifier.
        if (id.isEmpty() || widget->accessibleName().isEmpty()) {
            problems << QStringLiteral("%1 '%2' lacks %3")
                            .arg(QString::fromLatin1(widget->metaObject()->className()), id,
                                 id.isEmpty() ? QStringLiteral("an identifier") : QStringLiteral("an accessible name"));
        }
    }
    return problems;
}

QStringList widgetsOutsideView(const QWidget* root)
{
    QStringList problems;
    if (!root)
        return problems;
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (widget->objectName().isEmpty() || !widget->isVisibleTo(root) || widget->width() <= 0)
            continue;
        // Scroll bars and the like belong to the frame around a viewport, not to it.
        if (widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The widget's rectangle in root's coordinates.
        const QRect rect(widget->mapTo(root, QPoint(0, 0)), widget->size());
        int left = 0;
        // The visible band starts as root's full width and can only narrow.
        int right = root->width();
        for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
            const auto* area = qobject_cast<const QAbstractScrollArea*>(up);
            // A scroll area narrows the band only when its viewport contains the widget; a widget
            // in the area's frame is measured against the wider band.
            if (!area || !area->viewport()->isAncestorOf(widget))
                continue;
            const int viewportLeft = area->viewport()->mapTo(root, QPoint(0, 0)).x();
            left = std::max(left, viewportLeft);
            right = std::min(right, viewportLeft + area->viewport()->width());
        }
        // Root 320 wide, a viewport from x 10 to 310 and a widget at x 20 that is 300 wide: it
        // spans 20 to 320, past 310, so it is reported.
        if (rect.left() < left || rect.left() + rect.width() > right) {
            problems << QStringLiteral("%1 '%2' spans x %3…%4, the view shows %5…%6")
                            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                            .arg(rect.left())
                            .arg(rect.left() + rect.width())
                            .arg(left)
                            .arg(right);
        }
    }
    return problems;
}

void addRailWidthRows()
{
    QTest::addColumn<int>("width");
    // Rows are named by the width, such as "280", so a failure shows which width it came from.
    for (const int width : kRailWidths)
        QTest::addRow("%d", width) << width;
}

QList<ExposedControl> exposedControls(QWidget* root)
{
    QList<ExposedControl> found;
    // root is passed as the owner, so object-less items near the top count as root's.
    walkControls(QAccessible::queryAccessibleInterface(root), 0, root, found);
    return found;
}

QStringList exposedOutside(QWidget* root, const QWidget* inside)
{
    QStringList lines;
    for (const ExposedControl& control : exposedControls(root)) {
        const auto* widget = qobject_cast<const QWidget*>(control.object.data());
        // A control whose object is gone or is not a widget is never counted as inside, so it is
        // always listed.
        if (widget && inside && (widget == inside || inside->isAncestorOf(widget)))
            continue;
        // The role prints as its integer value, and a destroyed object prints as "gone".
        lines << QStringLiteral("role %1 '%2' (%3)")
                     .arg(int(control.role))
                     .arg(control.name, control.object ? control.object->objectName() : QStringLiteral("gone"));
    }
    return lines;
}

QStringList accessibleTree(QWidget* root)
{
    QStringList lines;
    walkAccessible(QAccessible::queryAccessibleInterface(root), 0, lines);
    return lines;
}

} // namespace screentest
