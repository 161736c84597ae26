#pragma once

#include <QAccessible>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

// A painted widget whose words assistive tools should read: it hands out its whole text
// (plain, one line per row) and the role it plays, and gets an accessible text
// interface over that text. Widgets inherit it next to QWidget and call
// accessibletext::enable() once. A widget that knows where its characters are drawn
// says so, so that tools can show and follow what they read.
class AccessibleTextSource {
public:
    virtual QString accessibleText() const = 0;
    virtual QAccessible::Role accessibleTextRole() const = 0;
    // The length of the text and a part of it, for widgets with a long text to hand out
    // piece by piece; both default to the whole text.
    virtual int accessibleTextLength() const { return static_cast<int>(accessibleText().size()); }
    virtual QString accessibleTextPart(int start, int end) const { return accessibleText().mid(start, end - start); }
    // Where a character is drawn, in screen coordinates; empty when not known.
    virtual QRect accessibleCharacterRect(int /*offset*/) { return {}; }
    // The character drawn at a screen point, or -1.
    virtual int accessibleOffsetAt(const QPoint& /*screenPoint*/) { return -1; }
    // Where the text's caret stands: where a screen reader starts reading as the widget
    // takes the focus (its line is said first).
    virtual int accessibleCaret() const { return 0; }

protected:
    ~AccessibleTextSource() = default;
};

namespace accessibletext {

// Installs, once per process, the factory that gives every AccessibleTextSource widget
// its text interface.
void enable();
// The same, called at the end of a source widget's constructor: an interface a platform
// bridge made for the widget while it was still being built (QWidget's constructor tells
// the bridge of the new parent) lacks the text, and is made again.
void enable(QWidget* widget);

// Tells listening tools that `text` now stands at `position` of the widget's text, and
// how the text changed from `before` (empty: a plain insertion).
void announceInserted(QWidget* widget, int position, const QString& text);
void announceReplaced(QWidget* widget, const QString& before, const QString& after);
// Tells listening tools that `text` left the widget's text at `position`.
void announceRemoved(QWidget* widget, int position, const QString& text);

} // namespace accessibletext
