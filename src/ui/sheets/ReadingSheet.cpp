/*
 * Builds the reading sheet: a header with a book tile, a fitted title, a hidden height toggle and
 * Done, above a parchment card whose body is rebuilt from the session's phase. showPhase asks
 * readingrules::content for the card view and puts in a state body, a native layout of pieces, or
 * a scrolling page of lines. setSession calls showPhase again only when the phase changed.
 * Commands from page lines go through runCommand, which may dismiss the sheet before forwarding to
 * the host callback. Commands from structured blocks go to the callback directly. Every callback
 * holds the sheet through a QPointer, so a command that arrives after the sheet is destroyed does
 * nothing.
 */
#include "ui/sheets/ReadingSheet.h"

#include "ui/kit/RoundIconButton.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/FittedLine.h"
#include "ui/sheets/MarkupPiecesView.h"
#include "ui/sheets/ParchmentCard.h"
#include "ui/sheets/PreformattedRows.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/sheets/ReadingPage.h"
#include "ui/sheets/ReadingPalette.h"
#include "ui/sheets/SheetActionButton.h"
#include "ui/sheets/SheetWidgets.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Sizes are in pixels and opacities are fractions from 0 to 1. kTitleMinimumScale is the minimum
// scale handed to FittedLine with the title font.
constexpr int kPreferredWidthPx = 620;
constexpr int kHeaderSpacingPx = 12;
constexpr int kHeaderBottomPx = 12;
constexpr int kTileSidePx = 34;
constexpr int kTileSymbolPx = 18;
constexpr qreal kTileRadiusPx = 8.0;
constexpr int kTitleLineSpacingPx = 2;
constexpr int kTitleFontPx = 20;
constexpr qreal kTitleMinimumScale = 0.7;
constexpr int kStateSpacingPx = 14;
constexpr int kStateInsetPx = 24;
constexpr int kLoadingFontPx = 14;
constexpr int kStateFontPx = 15;
constexpr int kErrorSymbolPx = 28;
constexpr qreal kErrorSymbolOpacity = 0.6;
constexpr int kBlankSymbolPx = 30;
constexpr qreal kBlankSymbolOpacity = 0.55;
constexpr int kSpinnerPx = 22;
constexpr int kBodyInsetPx = 18;
constexpr int kPieceSpacingPx = 14;
constexpr int kProseFontPx = 15;
constexpr qreal kScrollHandleOpacity = 0.45;
// A sideways-scrolling block reserves room for its bar.
constexpr int kSidewaysBarPx = 10;

// The handle colour shared by every scroll area here: the soft ink at 45% opacity.
QColor scrollHandle()
{
    return Theme::withOpacity(readingpalette::inkSoft(), kScrollHandleOpacity);
}

} // namespace

// buildHeader reaches the column through layout(), so it must run after the QVBoxLayout is
// installed on this widget. It also runs before the card is added, so the header sits on top and
// the card takes the stretch below it.
ReadingSheet::ReadingSheet(ReadingSession session, CommandCallback onCommand, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_onCommand(std::move(onCommand))
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("reading_sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader();
    m_card = new ParchmentCard(this);
    column->addWidget(m_card, 1);
    // showPhase fills m_card, so it can only run once the card exists; it shows the session's
    // first phase.
    showPhase();
}

SheetOptions ReadingSheet::sheetOptions()
{
    return sheetwidgets::objectSheetOptions(QStringLiteral("reading"), SheetHeights::MediumAndLarge, kPreferredWidthPx);
}

// The sheet lookup repeats on each show until a containing sheet is found. After that, m_sheet is
// set and later shows return early, so detentChanged is connected only once. With a one-detent
// sheet the toggle stays hidden.
void ReadingSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The height toggle sits in this header once the sheet that holds it is known.
    if (m_sheet)
        return;
    m_sheet = Sheet::containing(this);
    if (!m_sheet || !m_sheet->hasTwoDetents())
        return;
    connect(m_sheet, &Sheet::detentChanged, this, &ReadingSheet::updateDetentButton);
    updateDetentButton();
    m_detent->show();
}

void ReadingSheet::updateDetentButton()
{
    // With no sheet, the button reads as in the medium state: chevron.up and Expand.
    const bool medium = !m_sheet || m_sheet->detent() == SheetDetent::Medium;
    m_detent->setSymbolName(medium ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
    m_detent->setLabel(medium ? tr("Expand") : tr("Collapse"));
}

void ReadingSheet::buildHeader()
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, kHeaderBottomPx);
    header->setSpacing(kHeaderSpacingPx);

    auto* tile = new RoundedPanel(Theme::goldWash(), QColor(), kTileRadiusPx, this);
    tile->setFixedSize(kTileSidePx, kTileSidePx);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(sheetwidgets::symbolLabel(QStringLiteral("book.closed.fill"), kTileSymbolPx, Theme::gold(), tile),
                          0, Qt::AlignCenter);
    header->addWidget(tile, 0, Qt::AlignVCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(kTitleLineSpacingPx);
    QLabel* overline = sheetwidgets::plainLabel(tr("YOU OPEN"), readingpalette::overlineFont(), Theme::gold(), this, false);
    overline->setObjectName(QStringLiteral("reading_overline"));
    titles->addWidget(overline);
    m_title = new FittedLine(readingpalette::serif(kTitleFontPx, QFont::Bold), readingpalette::cream(),
                              kTitleMinimumScale, this);
    m_title->setObjectName(QStringLiteral("reading_title"));
    m_title->setText(m_session.title);
    titles->addWidget(m_title);
    header->addLayout(titles, 1);

    // The button stays hidden until showEvent finds a sheet with two detents. A click does nothing
    // once the QPointer m_sheet is null.
    m_detent = new RoundIconButton(QStringLiteral("chevron.up"), tr("Expand"), this);
    m_detent->setObjectName(QStringLiteral("reading_detent"));
    m_detent->hide();
    connect(m_detent, &QAbstractButton::clicked, this, [this] {
        if (m_sheet)
            m_sheet->toggleDetent();
    });
    header->addWidget(m_detent, 0, Qt::AlignVCenter);

    header->addWidget(SheetActionButton::done(QStringLiteral("reading_done"), this), 0, Qt::AlignVCenter);

    // The header goes into the column made by the constructor, ahead of the card that the
    // constructor adds after this call.
    static_cast<QVBoxLayout*>(layout())->addLayout(header);
}

// Equal sessions are ignored. The title is always reset, but the body is rebuilt only on a phase
// change, so a retitle keeps the card body that is already shown.
void ReadingSheet::setSession(ReadingSession session)
{
    if (session == m_session)
        return;
    // Both flags are computed before the move, because m_session is overwritten next.
    const bool phaseChanged = session.phase != m_session.phase;
    const bool retitled = session.title != m_session.title;
    m_session = std::move(session);
    m_title->setText(m_session.title);
    if (phaseChanged)
        showPhase();
    // The text the player waits for is said when it comes.
    if (Sheet* sheet = Sheet::containing(this); sheet && (phaseChanged || retitled))
        sheet->setSpoken(spokenTitle(), spokenText());
}

// Content views get an empty string. spokenText relies on that empty value to fall back to the
// plain text.
QString ReadingSheet::stateText(readingrules::CardView view)
{
    switch (view) {
    case readingrules::CardView::loading:
        return tr("Turning to the first page…");
    case readingrules::CardView::error:
        return tr("You can't make out the writing.");
    case readingrules::CardView::blank:
        return tr("The pages are blank.\nNothing is written here.");
    case readingrules::CardView::native:
    case readingrules::CardView::page:
        break;
    }
    return {};
}

// The content is recomputed from the phase on each call. Example: a loading phase says "Turning to
// the first page…", while a page phase says its plain text with newlines and runs of spaces
// collapsed to single spaces by simplified().
QString ReadingSheet::spokenText() const
{
    const readingrules::Content content = readingrules::content(m_session.phase);
    const QString state = stateText(content.view);
    return (state.isEmpty() ? content.plainText : state).simplified();
}

// m_view records the view so that cardView reports what is shown. Each call builds a new body
// widget and hands it to the card.
void ReadingSheet::showPhase()
{
    const readingrules::Content content = readingrules::content(m_session.phase);
    m_view = content.view;
    QWidget* body = nullptr;
    switch (content.view) {
    case readingrules::CardView::loading:
        // Each glyph is made without a parent; stateBody reparents it into the body it builds.
        body = stateBody(QStringLiteral("reading_loading"),
                         new ProgressSpinner(readingpalette::commandInk(), kSpinnerPx, nullptr, m_scheduler),
                         stateText(content.view), kLoadingFontPx);
        break;
    case readingrules::CardView::error:
        body = stateBody(QStringLiteral("reading_error"),
                         sheetwidgets::symbolLabel(QStringLiteral("eye.slash"), kErrorSymbolPx,
                                                   Theme::withOpacity(readingpalette::inkSoft(), kErrorSymbolOpacity), nullptr),
                         stateText(content.view), kStateFontPx);
        break;
    case readingrules::CardView::blank:
        body = stateBody(QStringLiteral("reading_empty"),
                         sheetwidgets::symbolLabel(QStringLiteral("book.closed"), kBlankSymbolPx,
                                                   Theme::withOpacity(readingpalette::inkSoft(), kBlankSymbolOpacity), nullptr),
                         stateText(content.view), kStateFontPx);
        break;
    case readingrules::CardView::native:
        body = nativeBody(content.pieces);
        break;
    case readingrules::CardView::page:
        // true gives the inset full page. The same pageBody is called with false for verbatim
        // blocks inside the native layout.
        body = pageBody(readingrules::pageLines(content.plainText), true);
        break;
    }
    m_card->setBody(body);
}

// The stretches above and below centre the glyph and the text vertically. The text also becomes
// the body's accessible name.
QWidget* ReadingSheet::stateBody(const QString& identifier, QWidget* glyph, const QString& text, int fontPx)
{
    auto* body = new QWidget;
    body->setObjectName(identifier);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kStateInsetPx, kStateInsetPx, kStateInsetPx, kStateInsetPx);
    column->setSpacing(kStateSpacingPx);
    column->addStretch(1);
    // The glyph arrives parentless from showPhase; parenting it here puts it under the body.
    glyph->setParent(body);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    QLabel* label = sheetwidgets::plainLabel(text, readingpalette::serif(fontPx), readingpalette::inkSoft(), body);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    column->addStretch(1);
    body->setAccessibleName(text);
    return body;
}

// Horizontal scrolling is off for the whole layout. Blocks that drawsStructured rejects are built
// by otherBlock as non-inset page areas that scroll sideways on their own.
QWidget* ReadingSheet::nativeBody(const QList<PreformattedContent::Piece>& pieces)
{
    QScrollArea* area = sheetwidgets::quietScrollArea(scrollHandle(), QStringLiteral("reading_native_body"),
                                                      m_session.title, nullptr);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    MarkupPiecesView::Style style;
    style.palette = PreformattedPalette::parchment();
    style.spacing = kPieceSpacingPx;
    style.richAsProse = true;
    style.proseFont = readingpalette::serif(kProseFontPx);
    style.proseColour = readingpalette::ink();
    // Only the kinds that isNativeKind accepts are drawn as structured blocks; every other block
    // goes to otherBlock.
    style.drawsStructured = [](const PreformattedDocument& document) { return readingrules::isNativeKind(document.kind); };
    // pageBody returns a parentless scroll area, which is reparented under the widget the view
    // passes in. Its line commands go through runCommand, so unlike structured-block commands they
    // can close the sheet.
    style.otherBlock = [this](const PreformattedDocument& document, QWidget* parent) {
        QWidget* block = pageBody(document.verbatimLines, false);
        block->setParent(parent);
        return block;
    };
    // The callback checks m_closing, so nothing is sent once a page command has begun closing the
    // sheet. It never dismisses the sheet itself.
    const QPointer<ReadingSheet> self(this);
    auto* view = new MarkupPiecesView(pieces, style, [self](const QString& command) {
        // Commands of a structured block never close the reading.
        if (self && !self->m_closing && self->m_onCommand)
            self->m_onCommand(command);
    });
    view->setContentsMargins(kBodyInsetPx, kBodyInsetPx, kBodyInsetPx, kBodyInsetPx);
    area->setWidget(view);
    view->setAutoFillBackground(false);
    return area;
}

// inset chooses between the full page (body margins, reading_page_area) and a block inside the
// native layout (no margins, reading_block_area, fixed height).
QWidget* ReadingSheet::pageBody(const QStringList& lines, bool inset)
{
    const QPointer<ReadingSheet> self(this);
    // Line commands go through runCommand, which may close the sheet. The QPointer drops commands
    // that arrive after the sheet is destroyed.
    auto* page = new ReadingPage(lines, [self](const QString& command) {
        if (self)
            self->runCommand(command);
    });
    QScrollArea* area = sheetwidgets::quietScrollArea(
        scrollHandle(), inset ? QStringLiteral("reading_page_area") : QStringLiteral("reading_block_area"),
        m_session.title, nullptr);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    const int margin = inset ? kBodyInsetPx : 0;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(page);
    area->setWidget(holder);
    holder->setAutoFillBackground(false);
    if (!inset) {
        // Inside the native layout the block scrolls sideways only and is as tall as its lines.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The height is fixed once, at creation, to the holder's size hint plus kSidewaysBarPx.
        // This way every line shows without vertical scrolling and there is room for the
        // horizontal bar. Example: a holder hinting 120 px gets a 130 px area.
        area->setFixedHeight(holder->sizeHint().height() + kSidewaysBarPx);
    }
    return area;
}

void ReadingSheet::runCommand(const QString& command)
{
    // Once a command has started closing, every later call returns here, so a command that closes
    // the sheet is sent only once.
    if (m_closing)
        return;
    // The sheet may be gone by the time the command has been handled: keep the callback.
    const CommandCallback onCommand = m_onCommand;
    // Example: "read chapter 3" leaves m_closing false and the sheet up. "go north" sets m_closing
    // before dismissing, so any later command from this sheet is ignored.
    if (!readingrules::keepsSheetOpen(command)) {
        m_closing = true;
        sheetwidgets::dismissSheetOf(this);
    }
    // Only the local copy is used from here on, never a member.
    if (onCommand)
        onCommand(command);
}
