/*
 * Shows the carried items that can go into one container and turns a tap on a row into the world
 * model's put, redrawing whenever the inventory or the container session changes. rebuild chooses
 * between a whole new page (loading, empty or rows) and an in-place update of the rows. updateRows
 * matches the rows by stow token through KeyedRow, so a row and its keyboard focus survive a
 * refresh. refreshRow swaps each row's trailing arrow for a spinner while that item's put is in
 * flight, and back again when it is done. The inventory is requested from the server on the first
 * show, and only if none is known yet.
 */
#include "ui/sheets/ContainerStowPicker.h"

#include "ui/kit/KeyedRow.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/SheetRows.h"
#include "ui/sheets/SheetWidgets.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The gap between stacked rows. The outer column and the inner row list both use it, so the state
// rows and the item rows are spaced alike.
constexpr int kListSpacingPx = 10;
constexpr int kMarkPx = 22;
constexpr qreal kScrollHandleOpacity = 0.35;

// The trailing mark of a row: the arrow, or the spinner while its put is on its way.
QWidget* markFor(bool inFlight, QWidget* row, Scheduler& scheduler)
{
    // The spinner is cast to QWidget so that both arms of the conditional have the same pointer
    // type.
    QWidget* mark = inFlight
        ? static_cast<QWidget*>(new ProgressSpinner(Theme::gold(), ProgressSpinner::kDefaultDiameterPx, row, scheduler))
        : sheetwidgets::symbolLabel(QStringLiteral("arrow.down.circle"), kMarkPx, Theme::gold(), row);
    // refreshRow finds the current mark by these two names, so they must stay in step with its
    // lookup.
    mark->setObjectName(inFlight ? QStringLiteral("container_stow_spinner") : QStringLiteral("container_stow_arrow"));
    // A click on the mark passes through to the row button beneath, so the whole row stays
    // tappable.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    return mark;
}

} // namespace

ContainerStowPicker::ContainerStowPicker(WorldState& world, const QString& containerKeyword,
                                         const QString& containerTitle, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_world(&world)
    , m_keyword(containerKeyword)
    , m_title(containerTitle)
    , m_scheduler(scheduler)
{
    // The fallback focus is not set here; setFallbackFocus has to be called before the first row
    // goes away for the keyboard to have somewhere to land.
    setObjectName(QStringLiteral("container_stow"));
    setAccessibleName(title());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_area = sheetwidgets::quietScrollArea(Theme::withOpacity(Theme::textPrimary(), kScrollHandleOpacity),
                                           QStringLiteral("container_stow_list"), tr("Things you carry"), this);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its rows are the stops; the list would be one that shows and does nothing.
    m_area->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_area);
    ::bind(world.characterInventory, this, [this](const std::optional<CharacterInventory>&) { rebuild(); });
    world.containerSession.observeStored(this, [this](const std::optional<ContainerSession>&) { rebuild(); });
}

ContainerStowPicker::~ContainerStowPicker() = default;

QString ContainerStowPicker::title() const
{
    return ContainerRules::stowTitle(m_title);
}

void ContainerStowPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The guard makes the request happen only on the first show. A picker that has lost its world
    // model never asks at all.
    if (m_appeared || !m_world)
        return;
    m_appeared = true;
    // The picker shows the answer; it is no news to read out over it.
    if (!m_world->characterInventory->has_value())
        m_world->sendOwn(QStringLiteral("inventory"), m_world->sendCommand());
}

void ContainerStowPicker::rebuild()
{
    if (!m_world)
        return;
    const ContainerRules::StowView view = ContainerRules::stowView(m_world->characterInventory.get(), m_keyword);
    // Only a rows-to-rows refresh updates in place. For example, if the view goes from loading to
    // rows, or from rows to empty, the whole page is replaced, and the old rows and their focus go
    // with it.
    if (m_built && view == m_view && view == ContainerRules::StowView::rows) {
        updateRows();
        return;
    }
    m_view = view;
    m_built = true;
    // These are cleared before building so that no stale layout or row keys outlive the page that
    // replacePage discards. buildList sets m_list again only for the rows view.
    m_list = nullptr;
    m_rows.reset();
    sheetwidgets::replacePage(m_area, buildList(), m_fallbackFocus);
}

QWidget* ContainerStowPicker::buildList()
{
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, sheetwidgets::kScrollGutterPx, 0);
    column->setSpacing(kListSpacingPx);
    switch (m_view) {
    case ContainerRules::StowView::loading: {
        // The spinner is made without a parent, and stateRow gets the list as its parent.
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
    case ContainerRules::StowView::rows:
        m_list = new QVBoxLayout;
        m_list->setSpacing(kListSpacingPx);
        column->addLayout(m_list);
        m_rows = std::make_unique<KeyedRow>(m_list);
        break;
    }
    column->addStretch(1);
    // In the rows view the new layout is filled straight away, so the page arrives with its items
    // rather than empty.
    if (m_list)
        updateRows();
    return list;
}

void ContainerStowPicker::updateRows()
{
    // The items and keys are built in the same order, so index i refers to the same item in items,
    // keys and the rows that sync returns.
    const QList<InventoryItem> items = ContainerRules::stowableItems(m_world->characterInventory.get(), m_keyword);
    QStringList keys;
    keys.reserve(items.size());
    for (const InventoryItem& item : items)
        keys << ContainerRules::stowToken(item);
    QWidget* list = m_list->parentWidget();
    // A row that stays keeps the keyboard; the keyboard on a row that went goes to the
    // next row, else the previous one, else the fallback.
    const QList<QWidget*> rows = m_rows->sync(keys, [this, &items, list](int i) { return itemRow(items.at(i), list); },
                                              m_fallbackFocus);
    const std::optional<ContainerSession>& session = m_world->containerSession.get();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A row shows the spinner only while the open container session lists its token among the
        // puts in flight. With no session, every row shows the arrow.
        const bool inFlight = session && session->stowInFlight.contains(keys.at(i));
        refreshRow(rows.at(i), items.at(i), inFlight);
    }
    // Rows made on a refresh join the end of the window's chain: Tab follows the list.
    for (qsizetype i = 1; i < rows.size(); ++i)
        QWidget::setTabOrder(rows.at(i - 1), rows.at(i));
}

// The row's object name and its click both use the stow token, the same key that KeyedRow matches
// on. A row therefore always puts the item it was made for.
QWidget* ContainerStowPicker::itemRow(const InventoryItem& item, QWidget* parent)
{
    const QString token = ContainerRules::stowToken(item);
    auto* row = new SheetRowButton(parent);
    row->setObjectName(QStringLiteral("container_stow_item_") + token);
    row->setAccessibleName(ContainerRules::stowAccessibilityLabel(item, m_title));
    QHBoxLayout* layout = sheetrows::fillRow(
        row, {ContainerRules::stowIconName(item.objecttype), Theme::textPrimary(),
              ContainerRules::displayName(item.title, item.count), Theme::textPrimary()});
    layout->addWidget(markFor(false, row, m_scheduler), 0, Qt::AlignVCenter);
    // The click holds a guarded copy of the world model and the token, so a click after the world
    // model is gone does nothing.
    const QPointer<WorldState> world = m_world;
    connect(row, &QAbstractButton::clicked, this, [world, token] {
        if (world)
            world->putInContainer(token);
    });
    return row;
}

void ContainerStowPicker::refreshRow(QWidget* row, const InventoryItem& item, bool inFlight)
{
    // Only what changed is set again: each setting tells assistive tools anew.
    const QString label = ContainerRules::stowAccessibilityLabel(item, m_title);
    if (row->accessibleName() != label)
        row->setAccessibleName(label);
    // The name is looked up by object name, which is presumably the name that fillRow gives it. If
    // no such label is found, the name text is left as it was.
    if (auto* name = row->findChild<QLabel*>(QStringLiteral("row_name")))
        name->setText(ContainerRules::displayName(item.title, item.count));
    // The mark says whether a put is on its way; the row keeps the keyboard either way.
    QWidget* mark = row->findChild<QWidget*>(inFlight ? QStringLiteral("container_stow_arrow")
                                                      : QStringLiteral("container_stow_spinner"));
    if (!mark)
        return;
    auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
    QWidget* next = markFor(inFlight, row, m_scheduler);
    layout->replaceWidget(mark, next);
    // The new mark is shown explicitly because a widget added to a row that is already visible
    // stays hidden otherwise.
    next->show();
    // The old mark is deleted only after the layout no longer holds it.
    delete mark;
}
