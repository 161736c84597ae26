#include "ui/kit/PlainToolTip.h"

#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace {

// The plain text last set through set(), to tell our description from the widget's own.
constexpr char kPlainTextProperty[] = "larkspirePlainToolTip";

} // namespace

QString PlainToolTip::markup(const QString& text)
{
    // QToolTip takes a text for rich text exactly when this says it might be one; text
    // that does not look like mark-up is shown as it is already.
    if (!Qt::mightBeRichText(text))
        return text;
    // An escaped paragraph is rich text whose every character is literal; pre-wrap keeps
    // runs of spaces and line breaks as they are.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void PlainToolTip::set(QWidget* widget, const QString& text)
{
    if (!widget)
        return;
    const QString previous = widget->property(kPlainTextProperty).toString();
    if (widget->accessibleDescription().isEmpty() || widget->accessibleDescription() == previous)
        widget->setAccessibleDescription(text);
    widget->setProperty(kPlainTextProperty, text);
    widget->setToolTip(markup(text));
}

void PlainToolTip::show(const QPoint& globalPos, const QString& text, QWidget* widget)
{
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPos, markup(text), widget);
}
