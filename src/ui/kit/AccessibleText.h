#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// A painted widget whose words assistive tools should read: it hands out its whole text
// (plain, one line per row) and the role it plays, and gets an accessible text
// interface over that text. Widgets inherit it next to QWidget and call
// accessibletext::enable() once.
class AccessibleTextSource {
public:
    virtual QString accessibleText() const = 0;
    virtual QAccessible::Role accessibleTextRole() const = 0;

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

} // namespace accessibletext
