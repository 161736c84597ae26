#pragma once

#include "ui/kit/Sheet.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

// A stand-in screen for sheets to cover, and small sheet contents, shared by the
// kit's sheet, overlay and dialog tests.
namespace sheetfixture {

// A dark screen with a little text, so pictures show what the backdrop dims.
inline QWidget* makeScreen(QWidget* parent = nullptr)
{
    auto* screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("screen"));
    QPalette colours = screen->palette();
    colours.setColor(QPalette::Window, Theme::roomBackground());
    colours.setColor(QPalette::WindowText, Theme::textPrimary());
    screen->setPalette(colours);
    screen->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(screen);
    auto* title = new QLabel(QStringLiteral("The Old Mill"), screen);
    title->setFont(Theme::headlineFont());
    column->addWidget(title);
    auto* body = new QLabel(QStringLiteral("Flour dust hangs in the air. A wheel turns slowly beyond the north "
                                           "window, and a ladder leads up into the dark."),
                            screen);
    body->setWordWrap(true);
    body->setFont(Theme::bodyFont());
    column->addWidget(body);
    column->addStretch(1);
    return screen;
}

// Content with a label and `fields` line edits named "<prefix>_field_<n>".
inline QWidget* makeContent(const QString& prefix, int fields = 1, const QString& text = QString())
{
    auto* content = new QWidget;
    content->setObjectName(prefix + QStringLiteral("_content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text.isEmpty() ? QStringLiteral("A worn leather satchel, its strap mended twice.")
                                            : text,
                             content);
    label->setWordWrap(true);
    label->setFont(Theme::bodyFont());
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Theme::textSecondary());
    label->setPalette(colours);
    column->addWidget(label);
    for (int n = 1; n <= fields; ++n) {
        auto* field = new QLineEdit(content);
        field->setObjectName(QStringLiteral("%1_field_%2").arg(prefix).arg(n));
        field->setAccessibleName(QStringLiteral("Field %1").arg(n));
        column->addWidget(field);
    }
    column->addStretch(1);
    return content;
}

// Options for a card whose identifier is its title too.
inline SheetOptions titled(const QString& identifier)
{
    SheetOptions options;
    options.identifier = identifier;
    options.title = identifier;
    return options;
}

} // namespace sheetfixture
