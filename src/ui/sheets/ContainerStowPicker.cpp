#include "ui/sheets/ContainerStowPicker.h"

#include "ui/kit/Theme.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/sheets/SheetRows.h"
#include "ui/sheets/SheetWidgets.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kListSpacingPx = 10;
constexpr int kMarkPx = 22;
constexpr qreal kScrollHandleOpacity = 0.35;

} // namespace

ContainerStowPicker::ContainerStowPicker(WorldState& world, const QString& containerKeyword,
                                         const QString& containerTitle, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_world(&world)
    , m_keyword(containerKeyword)
    , m_title(containerTitle)
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("container_stow"));
    setAccessibleName(title());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_area = sheetwidgets::quietScrollArea(Theme::withOpacity(Theme::textPrimary(), kScrollHandleOpacity),
                                           QStringLiteral("container_stow_list"), tr("Things you carry"), this);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_area);
    ::bind(world.characterInventory, this, [this](const std::optional<CharacterInventory>&) { rebuild(); });
    world.containerSession.observeStored(this, [this](const std::optional<ContainerSession>&) { rebuild(); });
}

QString ContainerStowPicker::title() const
{
    return ContainerRules::stowTitle(m_title);
}

void ContainerStowPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_appeared || !m_world)
        return;
    m_appeared = true;
    if (!m_world->characterInventory->has_value() && m_world->sendCommand())
        m_world->sendCommand()(QStringLiteral("inventory"));
}

void ContainerStowPicker::rebuild()
{
    if (!m_world)
        return;
    sheetwidgets::replacePage(m_area, buildList());
}

QWidget* ContainerStowPicker::buildList()
{
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, sheetwidgets::kScrollGutterPx, 0);
    column->setSpacing(kListSpacingPx);
    const std::optional<CharacterInventory>& inventory = m_world->characterInventory.get();
    m_view = ContainerRules::stowView(inventory, m_keyword);
    switch (m_view) {
    case ContainerRules::StowView::loading: {
        auto* spinner = new ProgressSpinner(Theme::gold(), ProgressSpinner::kDefaultDiameterPx, nullptr, m_scheduler);
        column->addWidget(sheetwidgets::stateRow(
            spinner, sheetwidgets::plainLabel(tr("Checking your pack…"), sheetrows::itemFont(), Theme::textSecondary(), nullptr),
            QStringLiteral("container_stow_loading"), list));
        break;
    }
    case ContainerRules::StowView::empty:
        column->addWidget(sheetwidgets::stateRow(
            sheetwidgets::symbolLabel(QStringLiteral("bag"), kMarkPx, Theme::textSecondary(), list),
            sheetwidgets::plainLabel(ContainerRules::stowEmptyText(m_title), sheetrows::itemFont(), Theme::textSecondary(),
                                     nullptr),
            QStringLiteral("container_stow_empty"), list));
        break;
    case ContainerRules::StowView::rows: {
        const std::optional<ContainerSession>& session = m_world->containerSession.get();
        for (const InventoryItem& item : ContainerRules::stowableItems(inventory, m_keyword)) {
            const QString token = ContainerRules::stowToken(item);
            const bool inFlight = session && session->stowInFlight.contains(token);
            column->addWidget(itemRow(item, inFlight, list));
        }
        break;
    }
    }
    column->addStretch(1);
    return list;
}

QWidget* ContainerStowPicker::itemRow(const InventoryItem& item, bool inFlight, QWidget* parent)
{
    const QString token = ContainerRules::stowToken(item);
    auto* row = new SheetRowButton(parent);
    row->setObjectName(QStringLiteral("container_stow_item_") + token);
    row->setAccessibleName(ContainerRules::stowAccessibilityLabel(item, m_title));
    QHBoxLayout* layout = sheetrows::fillRow(
        row, {ContainerRules::stowIconName(item.objecttype), Theme::textPrimary(),
              ContainerRules::displayName(item.title, item.count), Theme::textPrimary()});
    QWidget* mark = inFlight ? static_cast<QWidget*>(new ProgressSpinner(Theme::gold(), ProgressSpinner::kDefaultDiameterPx, row, m_scheduler))
                             : sheetwidgets::symbolLabel(QStringLiteral("arrow.down.circle"), kMarkPx, Theme::gold(), row);
    mark->setObjectName(inFlight ? QStringLiteral("container_stow_spinner") : QStringLiteral("container_stow_arrow"));
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    const QPointer<WorldState> world = m_world;
    connect(row, &QAbstractButton::clicked, this, [world, token] {
        if (world)
            world->putInContainer(token);
    });
    return row;
}
