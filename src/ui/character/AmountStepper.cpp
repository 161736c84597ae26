/*
 * Lays out a minus SymbolButton, a centred monospaced number and a plus SymbolButton in a gapless
 * row, and paints their shared rounded background itself. The owner reaches the parts through the
 * accessors, wires the buttons and pushes numbers in through setValue. Nothing here reacts to a
 * click.
 */
#include "ui/character/AmountStepper.h"

#include "ui/character/SymbolButton.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

AmountStepper::AmountStepper(const Look& look, const Names& names, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
    , m_minus(new SymbolButton(QStringLiteral("minus"), names.minusLabel, look.target, look.glyphPx, this))
    , m_value(new QLabel(this))
    , m_plus(new SymbolButton(QStringLiteral("plus"), names.plusLabel, look.target, look.glyphPx, this))
{
    // Holding a step keeps stepping.
    m_minus->setAutoRepeat(true);
    m_plus->setAutoRepeat(true);
    m_minus->setObjectName(names.minusId);
    m_plus->setObjectName(names.plusId);
    m_value->setObjectName(names.valueId);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setFont(Theme::monoStrongFont());
    m_value->setAlignment(Qt::AlignCenter);
    // The minimum width keeps short numbers from narrowing the control and shifting the plus
    // button.
    m_value->setMinimumWidth(look.minValueWidthPx);
    QPalette colours = m_value->palette();
    colours.setColor(QPalette::WindowText, Theme::textPrimary());
    m_value->setPalette(colours);
    // A fixed size policy keeps the stepper at its size hint instead of stretching in wider rows.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_minus);
    row->addWidget(m_value);
    row->addWidget(m_plus);
}

QString AmountStepper::valueText() const
{
    return m_value->text();
}

void AmountStepper::setValue(qint64 value)
{
    m_value->setText(paneltext::plainNumber(value));
}

void AmountStepper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px hairline on whole pixels inside the widget, so its edge
    // is not clipped.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(body, kCornerRadiusPx, kCornerRadiusPx);
    // The surface is always filled. Only Look::bordered adds the outline.
    painter.fillPath(shape, Theme::surface());
    if (m_look.bordered) {
        painter.setPen(QPen(Theme::hairline(), 1));
        painter.drawPath(shape);
    }
}
