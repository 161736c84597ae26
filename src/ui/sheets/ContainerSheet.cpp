#include "ui/sheets/ContainerSheet.h"

#include "ui/kit/KeyedRow.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/ContainerStowPicker.h"
#include "ui/sheets/PreformattedRows.h"
#include "ui/sheets/SheetActionButton.h"
#include "ui/sheets/SheetRows.h"
#include "ui/sheets/SheetWidgets.h"
#include "ui/sheets/SubjectPicture.h"
#include "ui/sheets/SubjectSprites.h"
#include "world/ContainerClosing.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPreferredWidthPx = 560;
constexpr int kHeaderSpacingPx = 12;
constexpr int kHeaderBottomPx = 14;
constexpr int kSectionSpacingPx = 16;
constexpr int kClosedSpacingPx = 14;
constexpr int kRowSpacingPx = 10;
constexpr int kButtonGapPx = 4;
constexpr int kStateSymbolPx = 20;
constexpr qreal kScrollHandleOpacity = 0.35;

enum Page { contentsPage = 0, pickerPage = 1 };

QColor scrollHandle()
{
    return Theme::withOpacity(Theme::textPrimary(), kScrollHandleOpacity);
}

} // namespace

ContainerSheet::ContainerSheet(ContainerSession session, WorldState& world, SheetEnvironment environment,
                               QWidget* parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_world(&world)
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("container_sheet"));
    buildChrome();
    updateHeader();
    rebuildContents();
}

ContainerSheet::~ContainerSheet() = default;

SheetOptions ContainerSheet::sheetOptions()
{
    return sheetwidgets::objectSheetOptions(QStringLiteral("container"), SheetHeights::Medium, kPreferredWidthPx);
}

void ContainerSheet::buildChrome()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 0, kHeaderBottomPx);
    headerRow->setSpacing(kHeaderSpacingPx);
    m_headers = new QStackedWidget(this);

    auto* contentsHeader = new QWidget(m_headers);
    auto* contentsLayout = new QHBoxLayout(contentsHeader);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    contentsLayout->setSpacing(kHeaderSpacingPx);
    m_picture = new SubjectPicture(m_environment, kPictureSidePx, QStringLiteral("shippingbox"), contentsHeader);
    contentsLayout->addWidget(m_picture, 0, Qt::AlignVCenter);
    m_title = sheetwidgets::plainLabel(QString(), sheetrows::titleFont(), Theme::textPrimary(), contentsHeader);
    m_title->setObjectName(QStringLiteral("container_title"));
    contentsLayout->addWidget(m_title, 1, Qt::AlignVCenter);
    m_headers->addWidget(contentsHeader);

    auto* pickerHeader = new QWidget(m_headers);
    auto* pickerLayout = new QHBoxLayout(pickerHeader);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(kHeaderSpacingPx);
    m_back = new SheetActionButton(tr("Back"), SheetActionButton::Style::plain, pickerHeader);
    m_back->setObjectName(QStringLiteral("container_stow_back"));
    m_back->setSymbolName(QStringLiteral("chevron.left"));
    connect(m_back, &QAbstractButton::clicked, this, &ContainerSheet::showContents);
    pickerLayout->addWidget(m_back, 0, Qt::AlignVCenter);
    m_pickerTitle = sheetwidgets::plainLabel(QString(), Theme::subheadlineFont(), Theme::textPrimary(), pickerHeader);
    m_pickerTitle->setObjectName(QStringLiteral("container_stow_title"));
    pickerLayout->addWidget(m_pickerTitle, 1, Qt::AlignVCenter);
    m_headers->addWidget(pickerHeader);
    m_headers->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    headerRow->addWidget(m_headers, 1);

    m_done = SheetActionButton::done(QStringLiteral("container_done"), this);
    headerRow->addWidget(m_done, 0, Qt::AlignVCenter);
    column->addLayout(headerRow);

    m_pages = new QStackedWidget(this);
    m_contents = sheetwidgets::quietScrollArea(scrollHandle(), QStringLiteral("container_contents"),
                                               tr("Contents"), m_pages);
    m_contents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list itself is no stop: its buttons are, and a stop that shows nothing and does
    // nothing only costs a key. The rows stay in the accessibility tree, read by name.
    m_contents->setFocusPolicy(Qt::NoFocus);
    m_pages->addWidget(m_contents);
    column->addWidget(m_pages, 1);
}

void ContainerSheet::setSession(ContainerSession session)
{
    if (session == m_session)
        return;
    const ContainerRules::View before = view();
    const bool redraw = session.frame != m_session.frame || session.inFlight != m_session.inFlight;
    const bool asked = session.looksAnswered != m_session.looksAnswered;
    const bool closing = containerclosing::closesSheet(m_session.frame, session.frame);
    // Another container shown in this one's place: the stow picker put into the old one.
    const bool another = !containerclosing::sameContainer(m_session.frame.container, session.frame.container);
    const ContainerInfo shownBefore = m_session.frame.container;
    m_session = std::move(session);
    Sheet* sheet = Sheet::containing(this);
    // Emptied, the sheet closes by itself in a moment: the keys go back now, before the
    // row they are on goes, rather than resting on Done until the close takes Done away.
    if (closing && sheet)
        sheet->handKeysBack();
    // Filled again before the close, or another container shown in its place: the sheet
    // stays, as the world model's close will find.
    else if (sheet && sheet->isGoing() && !containerclosing::closeStillDue(shownBefore, m_session.frame))
        sheet->staysAfterAll();
    if (redraw) {
        updateHeader();
        if (view() == ContainerRules::View::items && m_shown == ContainerRules::View::items)
            updateItems();
        else
            rebuildContents();
    }
    // A look the player typed is answered with what the container holds, in view.
    if ((asked || another) && m_picker)
        showContents();
    if (!sheet)
        return;
    // The words always follow what the card shows, so that whatever reads them next
    // reads this; they are said when the card turns (opened, emptied) or the player
    // looked, not for each take on the way, nor for a card about to go.
    sheet->setSpoken(spokenTitle(), spokenText(), Sheet::Telling::later);
    if ((asked || another || view() != before) && !closing)
        sheet->saySpoken();
}

void ContainerSheet::updateHeader()
{
    m_title->setText(ContainerRules::headerTitle(m_session.frame));
    m_title->setAccessibleName(m_title->text());
    m_pickerTitle->setText(ContainerRules::stowTitle(m_session.frame.container.title));
    if (!m_world)
        return;
    m_picture->setSprite(subjectsprites::containerSprite(m_world->currentLocalRoom.get(), m_world->zones.get(),
                                                         m_session.frame.container.keyword,
                                                         m_environment.spriteManager()));
}

void ContainerSheet::rebuildContents()
{
    m_shown = view();
    m_items = nullptr;
    m_rows.reset();
    m_takeAll = nullptr;
    m_stow = nullptr;
    QWidget* page = buildContents();
    // The keyboard on a Take that has gone goes to Done once nothing is left in the
    // container; a closed one offers Open first.
    sheetwidgets::replacePage(m_contents, page, m_shown == ContainerRules::View::empty ? m_done : nullptr);
}

QWidget* ContainerSheet::buildContents()
{
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, sheetwidgets::kScrollGutterPx, 0);
    column->setSpacing(kSectionSpacingPx);
    const ContainerFrame& frame = m_session.frame;

    switch (m_shown) {
    case ContainerRules::View::closed:
        column->addWidget(closedState(page));
        column->addStretch(1);
        return page;
    case ContainerRules::View::empty:
        column->addWidget(sheetwidgets::stateRow(
            sheetwidgets::symbolLabel(QStringLiteral("sparkles"), kStateSymbolPx, Theme::textSecondary(), nullptr),
            sheetwidgets::plainLabel(ContainerRules::emptyText(frame.container.title), sheetrows::itemFont(),
                                     Theme::textSecondary(), nullptr),
            QStringLiteral("container_empty"), page));
        break;
    case ContainerRules::View::items:
        m_items = new QVBoxLayout;
        m_items->setSpacing(kRowSpacingPx);
        column->addLayout(m_items);
        m_rows = std::make_unique<KeyedRow>(m_items);
        updateItems();
        break;
    }

    auto* stow = new SheetActionButton(tr("Put something in"), SheetActionButton::Style::bordered, page);
    stow->setObjectName(QStringLiteral("container_stow"));
    stow->setSymbolName(QStringLiteral("arrow.down.doc"));
    connect(stow, &QAbstractButton::clicked, this, &ContainerSheet::showStowPicker);
    column->addSpacing(kButtonGapPx);
    column->addWidget(stow);
    column->addStretch(1);
    m_stow = stow;
    if (m_items)
        orderTabStops();
    return page;
}

void ContainerSheet::updateItems()
{
    const QList<ContainerRules::Row> rows = ContainerRules::rows(m_session.frame);
    QStringList keys;
    keys.reserve(rows.size());
    for (const ContainerRules::Row& row : rows)
        keys << (row.takeable ? QStringLiteral("take ") : QStringLiteral("fixed ")) + row.item.keyword;
    QWidget* page = m_items->parentWidget();
    // Where the keys and their row were on the screen, to keep them there.
    QWidget* keysBefore = QApplication::focusWidget();
    if (keysBefore && !page->isAncestorOf(keysBefore))
        keysBefore = nullptr;
    QWidget* viewport = m_contents->viewport();
    const KeysShown shownBefore = keysBefore
        ? KeysShown {QRect(keysBefore->mapTo(viewport, QPoint()), keysBefore->size()),
                     rowOf(keysBefore)->mapTo(viewport, QPoint()).y()}
        : KeysShown {};
    const QPointer<QWidget> kept = keysBefore;
    // A row that stays keeps its widgets (and the keyboard on its Take); the Take of a
    // row that went hands the keyboard to the next row's, else the previous one's, else
    // to Done. With nothing left to take the keys are gone already: the sheet is closing.
    const QList<QWidget*> widgets = m_rows->sync(keys, [this, &rows, page](int i) { return itemRow(rows.at(i), page); },
                                                 m_done);
    for (qsizetype i = 0; i < widgets.size(); ++i)
        refreshRow(widgets.at(i), rows.at(i));
    updateTakeAll();
    orderTabStops();
    orderReading();
    keepKeysInView(kept, shownBefore);
}

void ContainerSheet::orderReading()
{
    // Take all and Put something in read after the rows, though rows made later were
    // added after them.
    QWidget* page = m_items->parentWidget();
    const QObjectList& children = page->children();
    const QList<QWidget*> rows = m_rows->widgets();
    qsizetype last = rows.isEmpty() ? -1 : children.indexOf(rows.constLast());
    bool raising = false;
    for (QWidget* after : {static_cast<QWidget*>(m_takeAll), static_cast<QWidget*>(m_stow)}) {
        if (!after || after->parentWidget() != page)
            continue;
        const qsizetype at = children.indexOf(after);
        raising = raising || at < last;
        if (raising)
            after->raise();
        last = children.indexOf(after);
    }
}

void ContainerSheet::keepKeysInView(QWidget* keysBefore, const KeysShown& shownBefore)
{
    QWidget* keys = QApplication::focusWidget();
    QWidget* page = m_items->parentWidget();
    if (!keys || !page->isAncestorOf(keys))
        return;
    // The rows and the scroll range as the frame leaves them, now rather than on the
    // next turn. A row whose name now wraps to more or fewer lines has only told its own
    // layout so far: each row settles first, so that the page lays it out at its new
    // height (a row that did not change returns at once).
    for (QWidget* row : m_rows->widgets()) {
        if (QLayout* rowLayout = row->layout())
            rowLayout->activate();
    }
    if (QLayout* layout = page->layout())
        layout->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_contents, &request);
    QWidget* viewport = m_contents->viewport();
    QWidget* row = rowOf(keys);
    const int rowTop = row->mapTo(viewport, QPoint()).y();
    // Nothing moved: the view stays where the player left it, the keys' row in it or not.
    if (keys == keysBefore && rowTop == shownBefore.rowTop
        && keys->mapTo(viewport, QPoint()) == shownBefore.keys.topLeft())
        return;
    // The keys' row stays where the player saw it when rows come or go above it or
    // change height, its own included, and comes into view when it was not in view.
    if (keys == keysBefore && viewport->rect().contains(shownBefore.keys)) {
        QScrollBar* bar = m_contents->verticalScrollBar();
        bar->setValue(bar->value() + rowTop - shownBefore.rowTop);
    }
    m_contents->ensureWidgetVisible(row, 0, 0);
}

QWidget* ContainerSheet::rowOf(QWidget* widget) const
{
    const QWidget* page = m_items->parentWidget();
    while (widget->parentWidget() && widget->parentWidget() != page)
        widget = widget->parentWidget();
    return widget;
}

void ContainerSheet::updateTakeAll()
{
    const bool wanted = ContainerRules::hasTakeable(m_session.frame);
    if (wanted == !m_takeAll.isNull())
        return;
    if (wanted) {
        auto* takeAll = new SheetActionButton(tr("Take all"), SheetActionButton::Style::prominent, m_items->parentWidget());
        takeAll->setObjectName(QStringLiteral("container_take_all"));
        takeAll->setSymbolName(QStringLiteral("tray.and.arrow.down"));
        callsWorld(takeAll, [](WorldState& world) { world.takeAllFromContainer(); });
        m_items->addSpacing(kButtonGapPx);
        m_items->addWidget(takeAll);
        takeAll->show();
        m_takeAll = takeAll;
        return;
    }
    // Nothing is left to take: the keyboard goes to Done before Take all leaves.
    if (m_takeAll->hasFocus())
        m_done->setFocus(Qt::OtherFocusReason);
    m_items->removeWidget(m_takeAll);
    // The gap above it.
    delete m_items->takeAt(m_items->count() - 1);
    m_takeAll->setObjectName(QString());
    m_takeAll->hide();
    m_takeAll->deleteLater();
    m_takeAll = nullptr;
}

void ContainerSheet::orderTabStops()
{
    // Rows made on a refresh join the end of the window's chain: Tab follows the card.
    QList<QWidget*> stops;
    for (QWidget* row : m_rows->widgets()) {
        if (auto* take = row->findChild<SheetActionButton*>())
            stops << take;
    }
    if (m_takeAll)
        stops << m_takeAll;
    if (m_stow)
        stops << m_stow;
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}

QWidget* ContainerSheet::closedState(QWidget* parent)
{
    auto* closed = new QWidget(parent);
    closed->setObjectName(QStringLiteral("container_closed"));
    auto* layout = new QVBoxLayout(closed);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kClosedSpacingPx);
    layout->addWidget(sheetwidgets::plainLabel(ContainerRules::closedText(), sheetrows::itemFont(), Theme::textSecondary(), closed));
    auto* open = new SheetActionButton(ContainerRules::openLabel(m_session.frame.container.title),
                                       SheetActionButton::Style::prominent, closed);
    open->setObjectName(QStringLiteral("container_open"));
    callsWorld(open, [](WorldState& world) { world.openContainer(); });
    layout->addWidget(open);
    return closed;
}

QWidget* ContainerSheet::itemRow(const ContainerRules::Row& row, QWidget* parent)
{
    const ContainerItem& item = row.item;
    auto* widget = new RoundedPanel(row.takeable ? sheetrows::rowFill() : QColor(Qt::transparent), QColor(),
                                    sheetrows::kRowRadiusPx, parent);
    widget->setObjectName(QStringLiteral("container_item_") + item.keyword);
    widget->setAccessibleName(ContainerRules::rowAccessibilityLabel(row, m_session.inFlight));
    const sheetrows::Lead lead = row.takeable
        ? sheetrows::Lead {QStringLiteral("cube.box"), Theme::textPrimary(),
                           ContainerRules::displayName(item.title, item.count), Theme::textPrimary()}
        : sheetrows::Lead {QStringLiteral("circle.dotted"), Theme::textTertiary(),
                           ContainerRules::displayName(item.title, item.count), Theme::textSecondary()};
    QHBoxLayout* layout = sheetrows::fillRow(widget, lead);
    if (!row.takeable)
        return widget;
    auto* take = new SheetActionButton(tr("Take"), SheetActionButton::Style::capsule, widget);
    take->setObjectName(QStringLiteral("container_take_") + item.keyword);
    take->setAccessibleName(ContainerRules::takeLabel(item));
    callsWorld(take, [keyword = item.keyword](WorldState& world) { world.takeFromContainer(keyword); });
    layout->addWidget(take, 0, Qt::AlignVCenter);
    return widget;
}

void ContainerSheet::refreshRow(QWidget* widget, const ContainerRules::Row& row)
{
    // Only what changed is set again: each setting tells assistive tools anew.
    const QString label = ContainerRules::rowAccessibilityLabel(row, m_session.inFlight);
    if (widget->accessibleName() != label)
        widget->setAccessibleName(label);
    if (auto* name = widget->findChild<QLabel*>(QStringLiteral("row_name")))
        name->setText(ContainerRules::displayName(row.item.title, row.item.count));
    auto* take = row.takeable ? widget->findChild<SheetActionButton*>() : nullptr;
    if (!take)
        return;
    const QString takeLabel = ContainerRules::takeLabel(row.item);
    if (take->accessibleName() != takeLabel)
        take->setAccessibleName(takeLabel);
    // While the take is on its way the spinner stands in the button, which keeps the
    // keyboard: a second press takes another.
    const bool taking = m_session.inFlight.contains(row.item.keyword);
    if (taking == (take->indicator() != nullptr))
        return;
    ProgressSpinner* spinner = nullptr;
    if (taking) {
        spinner = new ProgressSpinner(Theme::gold(), ProgressSpinner::kDefaultDiameterPx, nullptr, m_environment.timers());
        spinner->setObjectName(QStringLiteral("container_take_spinner"));
    }
    take->setIndicator(spinner);
}

void ContainerSheet::callsWorld(QAbstractButton* button, std::function<void(WorldState& world)> action)
{
    connect(button, &QAbstractButton::clicked, this, [world = m_world, action = std::move(action)] {
        if (world)
            action(*world);
    });
}

void ContainerSheet::showStowPicker()
{
    if (!m_world)
        return;
    if (!m_picker) {
        m_picker = new ContainerStowPicker(*m_world, m_session.frame.container.keyword, m_session.frame.container.title,
                                           m_pages, m_environment.timers());
        // With nothing left to put, the keyboard goes Back.
        m_picker->setFallbackFocus(m_back);
        m_pages->addWidget(m_picker);
    }
    m_headers->setCurrentIndex(pickerPage);
    // The keys go to Back before the contents hide: hiding the page that holds them would
    // pass them on to the next stop, and showing the picker to its first row, each a focus
    // a screen reader is told of.
    m_back->setFocus(Qt::OtherFocusReason);
    m_pages->setCurrentWidget(m_picker);
}

void ContainerSheet::showContents()
{
    QWidget* focus = QApplication::focusWidget();
    const bool fromPicker = focus && (focus == m_back || (m_picker && m_picker->isAncestorOf(focus)));
    m_pages->setCurrentWidget(m_contents);
    // The keyboard in the picker goes back to the way into it, before the picker's header
    // with Back hides.
    if (fromPicker && m_stow)
        m_stow->setFocus(Qt::OtherFocusReason);
    m_headers->setCurrentIndex(contentsPage);
    if (m_picker) {
        m_pages->removeWidget(m_picker);
        m_picker->hide();
        m_picker->deleteLater();
        m_picker = nullptr;
    }
}

ContainerStowPicker* ContainerSheet::stowPicker() const
{
    return m_picker;
}
