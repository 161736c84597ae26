#include "ui/game/ActionChipRow.h"

#include "ui/game/ActionChips.h"
#include "ui/game/CapsuleButton.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

ActionChipRow::ActionChipRow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("suggestion_row"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kSpacingPx);

    m_pinnedSlot = new QWidget(this);
    auto* pinnedLayout = new QHBoxLayout(m_pinnedSlot);
    pinnedLayout->setContentsMargins(kEdgePaddingPx, 0, 0, 0);
    m_row->addWidget(m_pinnedSlot);
    m_pinnedSlot->hide();

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("suggestion_scroll"));
    m_scroll->setAccessibleName(tr("Actions"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_strip = new QWidget;
    m_stripLayout = new QHBoxLayout(m_strip);
    m_stripLayout->setContentsMargins(kEdgePaddingPx, 0, kEdgePaddingPx, 0);
    m_stripLayout->setSpacing(kSpacingPx);
    m_scroll->setWidget(m_strip);
    m_strip->setAutoFillBackground(false); // setWidget turned it on
    m_row->addWidget(m_scroll, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ActionChipRow::setSuggestions(const QList<ActionSuggestion>& suggestions)
{
    // An unchanged list keeps its buttons, and with them the focus.
    if (m_built && suggestions == m_suggestions)
        return;
    m_built = true;
    m_suggestions = suggestions;
    delete m_pinned;
    m_pinned = nullptr;
    while (QLayoutItem* item = m_stripLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }

    const auto recall = std::find_if(suggestions.cbegin(), suggestions.cend(), [](const ActionSuggestion& chip) {
        return chip.command == ActionChips::kRecallCommand;
    });
    if (recall != suggestions.cend()) {
        m_pinned = makeChip(*recall);
        m_pinnedSlot->layout()->addWidget(m_pinned);
    }
    m_pinnedSlot->setVisible(m_pinned != nullptr);

    m_stripLayout->addStretch(1);
    for (const ActionSuggestion& chip : suggestions) {
        if (chip.command != ActionChips::kRecallCommand)
            m_stripLayout->addWidget(makeChip(chip));
    }
    m_stripLayout->addStretch(1);
    // A layout shows new children only on the next turn.
    for (CapsuleButton* chip : scrollingChips())
        chip->show();
    if (m_pinned)
        m_pinned->show();
    updateGeometry();
}

QList<CapsuleButton*> ActionChipRow::scrollingChips() const
{
    QList<CapsuleButton*> chips;
    for (int i = 0; i < m_stripLayout->count(); ++i) {
        if (auto* chip = qobject_cast<CapsuleButton*>(m_stripLayout->itemAt(i)->widget()))
            chips << chip;
    }
    return chips;
}

QSize ActionChipRow::sizeHint() const
{
    int width = m_strip->sizeHint().width();
    if (m_pinned)
        width += m_pinnedSlot->sizeHint().width() + kSpacingPx;
    return {width, CapsuleButton::kMinHeightPx};
}

CapsuleButton* ActionChipRow::makeChip(const ActionSuggestion& chip)
{
    auto* button = new CapsuleButton(chip.icon, chip.label);
    button->setObjectName(ActionChips::identifier(chip));
    button->setAccessibleName(chip.label);
    button->setLook(ActionChips::look(chip));
    connect(button, &QAbstractButton::clicked, this, [this, chip] { Q_EMIT chipTapped(chip); });
    return button;
}
