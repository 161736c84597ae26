/*
 * Gives widgets that implement AccessibleTextSource an accessible text interface whose reads all
 * go back to that source, and sends the text change events screen readers need. enable() installs
 * the factory once per process. enable(widget) also throws away an interface Qt had already made
 * without text, so the next query goes through the factory. The announce functions turn a change
 * into an insert, remove or update event. They send nothing when accessibility is inactive or
 * nothing changed.
 */
#include "ui/kit/AccessibleText.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <algorithm>

namespace {

// The widget's text as one read-only text: a caret where the widget says, no selection; where characters are
// drawn as far as the widget knows.
class TextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    TextAccessible(QWidget* widget, AccessibleTextSource* source)
        : QAccessibleWidget(widget, source->accessibleTextRole())
        , m_source(source)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return whole();
        return QAccessibleWidget::text(kind);
    }

    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override
    {
        // The source's caret is clamped into the text. For example, a caret of 12 on a text of
        // length 10 gives 10, and a caret of -3 gives 0.
        return isValid() ? std::clamp(m_source->accessibleCaret(), 0, m_source->accessibleTextLength()) : 0;
    }
    void setCursorPosition(int) override { }

    QString text(int startOffset, int endOffset) const override
    {
        const int length = characterCount();
        const int start = std::clamp(startOffset, 0, length);
        // A negative end means up to the end of the text, so (3, -1) on length 10 asks the source
        // for (3, 10). The end is clamped to at least the start, so the source never gets a
        // reversed range.
        const int end = endOffset < 0 ? length : std::clamp(endOffset, start, length);
        // The source is the widget itself, so it is read only while the interface is still valid.
        return isValid() ? m_source->accessibleTextPart(start, end) : QString();
    }
    int characterCount() const override { return isValid() ? m_source->accessibleTextLength() : 0; }
    QRect characterRect(int offset) const override
    {
        return isValid() ? m_source->accessibleCharacterRect(offset) : QRect();
    }
    int offsetAtPoint(const QPoint& point) const override { return isValid() ? m_source->accessibleOffsetAt(point) : -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

private:
    QString whole() const { return isValid() ? m_source->accessibleText() : QString(); }

    AccessibleTextSource* m_source;
};

QAccessibleInterface* textAccessible(const QString&, QObject* object)
{
    // Qt asks this factory about every object it needs an interface for. Returning null leaves the
    // object to Qt's other factories.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* source = dynamic_cast<AccessibleTextSource*>(widget))
        return new TextAccessible(widget, source);
    return nullptr;
}

} // namespace

namespace accessibletext {

void enable()
{
    // The static initializer runs once, so calling enable() again never installs the factory a
    // second time.
    static const bool s_installed = [] {
        QAccessible::installFactory(textAccessible);
        return true;
    }();
    Q_UNUSED(s_installed);
}

void enable(QWidget* widget)
{
    enable();
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    // Qt keeps one interface per object. One made before the factory was installed has no text
    // interface and would be reused, so it is deleted.
    if (made && !made->textInterface())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void announceInserted(QWidget* widget, int position, const QString& text)
{
    if (!widget || text.isEmpty() || !QAccessible::isActive())
        return;
    QAccessibleTextInsertEvent event(widget, position, text);
    QAccessible::updateAccessibility(&event);
}

void announceReplaced(QWidget* widget, const QString& before, const QString& after)
{
    if (!widget || before == after || !QAccessible::isActive())
        return;
    // An empty before is told as an insertion at 0, and an empty after as a removal of the whole
    // text.
    if (before.isEmpty()) {
        announceInserted(widget, 0, after);
        return;
    }
    if (after.isEmpty()) {
        QAccessibleTextRemoveEvent event(widget, 0, before);
        QAccessible::updateAccessibility(&event);
        return;
    }
    // The whole text is replaced from offset 0, with no diff of the two strings.
    QAccessibleTextUpdateEvent event(widget, 0, before, after);
    QAccessible::updateAccessibility(&event);
}

void announceRemoved(QWidget* widget, int position, const QString& text)
{
    if (!widget || text.isEmpty() || !QAccessible::isActive())
        return;
    QAccessibleTextRemoveEvent event(widget, position, text);
    QAccessible::updateAccessibility(&event);
}

} // namespace accessibletext
