/*
 * A sheet listing blocked players. It is built once around a stacked layout whose three pages
 * match the Content enum in order: the loading placeholder, the empty state and a scrolling list.
 * The world model's blockedPlayers value is bound to rebuild, which picks the page and recreates
 * the rows. Showing the sheet requests a fresh list. Unblock and the list request both go out as
 * commands, so the rows change only when a new list arrives.
 */
#include "ui/social/BlockedListSheet.h"

#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SectionLoadingPlaceholder.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedButton.h"
#include "ui/social/FriendRules.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Pixel sizes shared by the header, the empty state and the rows.
constexpr int kSpacingPx = 12;
constexpr int kSideInsetPx = 24;
constexpr int kShieldSidePx = 40;
constexpr int kRowMinHeightPx = 44;
constexpr int kIconSidePx = 18;
constexpr int kRowPaddingPx = 14;
constexpr int kRowGapPx = 6;

// A centred icon in the tertiary text colour, drawn square with side used for both width and
// height.
QLabel* symbolLabel(const QString& symbol, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(SymbolIcon::pixmap(symbol, {side, side}, Theme::textTertiary()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The empty-list page. The stretches above and below centre the shield, headline and hint
// vertically.
QWidget* makeEmptyState(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("blocked_empty_state"));
    page->setAccessibleName(QObject::tr("You haven't blocked anyone"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(kSpacingPx);
    layout->setContentsMargins(kSideInsetPx, 0, kSideInsetPx, 0);
    layout->addStretch(1);
    layout->addWidget(symbolLabel(QStringLiteral("shield.checkered"), kShieldSidePx, page));
    layout->addWidget(makePlainLabel(QObject::tr("You haven't blocked anyone"), Theme::headlineFont(),
                                     Theme::textPrimary(), page));
    layout->addWidget(makePlainLabel(QObject::tr("If someone ever bothers you, tap them in the scene and choose "
                                                 "Block — they'll never know, and you'll never hear from them again."),
                                     Theme::calloutFont(), Theme::textSecondary(), page));
    layout->addStretch(1);
    return page;
}

} // namespace

BlockedListSheet::BlockedListSheet(WorldState& world, std::function<void(const QString&)> onCommand, QWidget* parent)
    : QWidget(parent)
    , m_world(&world)
    , m_onCommand(std::move(onCommand))
{
    setObjectName(QStringLiteral("blocked_sheet"));
    setAccessibleName(tr("Blocked players"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    m_pages = new QStackedLayout;
    column->addLayout(m_pages, 1);
    // Pages are added in the order loading, empty, list, because rebuild uses the Content value
    // directly as the page index. Adding or reordering pages must keep that match.
    m_pages->addWidget(new SectionLoadingPlaceholder(tr("Loading…"), this));
    m_pages->addWidget(makeEmptyState(this));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setObjectName(QStringLiteral("blocked_list"));
    scroll->setAccessibleName(tr("Blocked players"));
    // The scroll area and its viewport's child are made transparent so the rows sit on the sheet's
    // own surface.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* listPage = new QWidget(scroll);
    // rebuild and makeRow parent every new row, footer and label to this page through
    // m_rows->parentWidget().
    m_rows = new QVBoxLayout(listPage);
    m_rows->setSpacing(kRowGapPx);
    scroll->setWidget(listPage);
    m_pages->addWidget(scroll);

    ::bind(world.blockedPlayers, this, [this](const std::optional<QStringList>&) { rebuild(); });
}

Sheet* BlockedListSheet::present(SheetHost& host, WorldState& world, std::function<void(const QString&)> onCommand)
{
    SheetOptions options;
    options.identifier = kSheetIdentifier;
    options.heights = SheetHeights::Large;
    options.showsCloseButton = false;
    return host.present(new BlockedListSheet(world, std::move(onCommand)), options);
}

QWidget* BlockedListSheet::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    // The side margins are 16 px each, which is the 24 px content inset minus 8.
    row->setContentsMargins(kSideInsetPx - 8, 2, kSideInsetPx - 8, 10);
    auto* done = new ThemedButton(tr("Done"), ThemedButton::Role::Secondary, header);
    done->setObjectName(QStringLiteral("blocked_done"));
    done->setAccessibleName(tr("Done"));
    connect(done, &QAbstractButton::clicked, this, &BlockedListSheet::done);
    // Done keeps its word on a narrow card; the title wraps instead.
    done->setMinimumWidth(done->sizeHint().width());
    // Room as wide as Done on the other side keeps the title centred.
    row->addSpacing(done->sizeHint().width());
    QLabel* title = makePlainLabel(tr("Blocked players"), Theme::subheadlineFont(), Theme::textPrimary(), header,
                                   Qt::AlignCenter);
    title->setObjectName(QStringLiteral("blocked_title"));
    row->addWidget(title, 1);
    row->addWidget(done, 0, Qt::AlignVCenter);
    return header;
}

// The signal is emitted first, then the containing sheet is dismissed if there is one. Outside a
// sheet, only the signal goes out.
void BlockedListSheet::done()
{
    Q_EMIT dismissRequested();
    if (Sheet* sheet = Sheet::containing(this))
        sheet->dismiss();
}

void BlockedListSheet::showEvent(QShowEvent* event)
{
    // Every show sends "block list". With a live world model it goes through sendOwn together with
    // the callback. Once the QPointer has gone null, it falls back to calling onCommand directly,
    // if one is set.
    QWidget::showEvent(event);
    // The sheet shows the answer; it is no news to read out over it.
    if (m_world)
        m_world->sendOwn(QStringLiteral("block list"), m_onCommand);
    else if (m_onCommand)
        m_onCommand(QStringLiteral("block list"));
}

void BlockedListSheet::rebuild()
{
    // A destroyed world model counts as no list, so the loading page shows.
    const std::optional<QStringList> names = m_world ? m_world->blockedPlayers.get() : std::nullopt;
    // No list means loading, an empty list means the empty page, and anything else means the list.
    // For example, a list holding one name gives Content::list, page index 2.
    m_content = !names ? Content::loading : names->isEmpty() ? Content::empty : Content::list;
    m_pages->setCurrentIndex(static_cast<int>(m_content));
    // Old rows, the footer and the stretch are removed on every rebuild. deleteLater defers
    // destruction to the event loop, so a widget still handling an event is not destroyed
    // underneath it. Spacer items have no widget and are deleted at once.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // Rows are cleared before this return, so the empty and loading pages leave no stale rows
    // behind.
    if (m_content != Content::list)
        return;
    for (const QString& name : *names)
        m_rows->addWidget(makeRow(name));
    // The footer and a trailing stretch follow the rows, so the rows pack at the top and the note
    // sits after the last one.
    auto* footer = makePlainLabel(tr("Blocked players can't whisper, mail, or friend you. They're never told — "
                                     "anything they send just quietly doesn't arrive."),
                                  Theme::captionFont(), Theme::textTertiary(), m_rows->parentWidget(),
                                  Qt::AlignLeft | Qt::AlignTop);
    footer->setContentsMargins(kRowPaddingPx, kSpacingPx / 2, kRowPaddingPx, 0);
    m_rows->addWidget(footer);
    m_rows->addStretch(1);
}

// Object names carry the raw name, while the visible and accessible texts use the capitalised
// form.
QWidget* BlockedListSheet::makeRow(const QString& name)
{
    auto* row = new QWidget(m_rows->parentWidget());
    row->setObjectName(QStringLiteral("blocked_row_") + name);
    row->setAccessibleName(tr("%1, blocked").arg(paneltext::capitalized(name)));
    row->setAttribute(Qt::WA_StyledBackground);
    // Names may hold spaces, so the style picks the row by a property, not by its id.
    row->setProperty("blockedRow", true);
    // Raised above the sheet's own surface, as the other sheets' rows are.
    row->setStyleSheet(QStringLiteral("QWidget[blockedRow=\"true\"] { background: %1; border-radius: 10px; }")
                           .arg(Theme::surfaceRaised().name(QColor::HexArgb)));
    row->setMinimumHeight(kRowMinHeightPx);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kRowPaddingPx, 0, kRowPaddingPx, 0);
    layout->setSpacing(kSpacingPx);
    layout->addWidget(symbolLabel(QStringLiteral("person.slash"), kIconSidePx, row));
    layout->addWidget(makePlainLabel(paneltext::capitalized(name), Theme::bodyFont(), Theme::textPrimary(), row,
                                     Qt::AlignLeft | Qt::AlignVCenter),
                      1);
    auto* unblock = new QPushButton(tr("Unblock"), row);
    unblock->setObjectName(QStringLiteral("blocked_unblock_") + name);
    unblock->setAccessibleName(tr("Unblock %1").arg(paneltext::capitalized(name)));
    unblock->setFlat(true);
    unblock->setCursor(Qt::PointingHandCursor);
    unblock->setFont(Theme::captionStrongFont());
    // Gold text with no border or background makes the button read as a text link inside the
    // raised row.
    unblock->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                               .arg(Theme::gold().name()));
    // The raw name is captured by value, so the command uses the spelling from the list, not the
    // capitalised label.
    connect(unblock, &QPushButton::clicked, this, [this, name] {
        if (m_onCommand)
            m_onCommand(friendrules::unblockCommand(name));
    });
    layout->addWidget(unblock);
    return row;
}
