/*
 * Builds two small widgets: a left-aligned, vertically centred plain label with word wrap turned
 * off, and a widget fixed at one pixel high and filled with the theme's hairline colour to serve
 * as a rule.
 */
#include "ui/character/PanelLook.h"

#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QWidget>

namespace panellook {

QLabel* lineLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    QLabel* label = makePlainLabel(text, font, colour, parent, Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    return label;
}

QWidget* hairline(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    panelstyle::fillBackground(line, Theme::hairline());
    return line;
}

} // namespace panellook
