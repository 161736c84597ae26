/*
 * Draws the examine sheet: a header with the subject's sprite, its title and Done, above a
 * scrolling body whose content follows ExamineRules::body. setSession rebuilds the body only when
 * the phase or the title changes, and re-looks up the sprite only when the keyword changes. A game
 * command link, whether in the pieces view or reached through the link router, goes to
 * followCommand. That function closes the sheet once and then hands the command to the host's
 * callback.
 */
#include "ui/sheets/ExamineSheet.h"

#include "ui/kit/Theme.h"
#include "ui/sheets/MarkupPiecesView.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/sheets/RichTextView.h"
#include "ui/sheets/SheetActionButton.h"
#include "ui/sheets/SheetRows.h"
#include "ui/sheets/SheetWidgets.h"
#include "ui/sheets/SubjectPicture.h"
#include "ui/sheets/SubjectSprites.h"
#include "world/WorldState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The width requested in the sheet options.
constexpr int kPreferredWidthPx = 600;
constexpr int kHeaderSpacingPx = 12;
constexpr int kHeaderBottomPx = 16;
constexpr int kPieceSpacingPx = 12;
constexpr qreal kScrollHandleOpacity = 0.35;

} // namespace

ExamineSheet::ExamineSheet(ExamineSession session, WorldState& world, CommandCallback onCommand,
                           SheetEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_world(&world)
    , m_onCommand(std::move(onCommand))
    , m_environment(std::move(environment))
    , m_links(
          [self = QPointer<ExamineSheet>(this)](const QString& command) {
              if (self)
                  self->followCommand(command);
          },
          m_environment.browserOpener())
{
    setObjectName(QStringLiteral("examine_sheet"));
    buildChrome();
    updatePicture();
    sheetwidgets::replacePage(m_body, buildBody());
}

SheetOptions ExamineSheet::sheetOptions()
{
    // The sheet's options are the shared object-sheet options, with "examine", the medium height
    // and a 600 px preferred width.
    return sheetwidgets::objectSheetOptions(QStringLiteral("examine"), SheetHeights::Medium, kPreferredWidthPx);
}

void ExamineSheet::buildChrome()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, kHeaderBottomPx);
    header->setSpacing(kHeaderSpacingPx);
    // Without art the header is the title alone.
    m_picture = new SubjectPicture(m_environment, kPictureSidePx, QString(), this);
    header->addWidget(m_picture, 0, Qt::AlignVCenter);
    m_title = sheetwidgets::plainLabel(m_session.title, sheetrows::titleFont(), Theme::textPrimary(), this);
    m_title->setObjectName(QStringLiteral("examine_title"));
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    header->addWidget(SheetActionButton::done(QStringLiteral("examine_done"), this), 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_body = sheetwidgets::quietScrollArea(Theme::withOpacity(Theme::textPrimary(), kScrollHandleOpacity),
                                           QStringLiteral("examine_body"), tr("Description"), this);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_body, 1);
}

void ExamineSheet::setSession(ExamineSession session)
{
    if (session == m_session)
        return;
    // The redraw and re-picture checks are taken before the move, while the old session can still
    // be compared. For example, a session that differs only in its keyword gets a new sprite but
    // keeps its body and what is spoken.
    const bool redraw = session.phase != m_session.phase || session.title != m_session.title;
    const bool repicture = session.keyword != m_session.keyword;
    m_session = std::move(session);
    // The title is set on every change that gets this far, even one that leaves it as it was.
    m_title->setText(m_session.title);
    if (repicture)
        updatePicture();
    if (!redraw)
        return;
    sheetwidgets::replacePage(m_body, buildBody());
    // The description the player waits for is said when it comes.
    if (Sheet* sheet = Sheet::containing(this))
        sheet->setSpoken(spokenTitle(), spokenText());
}

void ExamineSheet::updatePicture()
{
    if (!m_world)
        return;
    // The sprite is looked up from the current local room, the zones and the session's keyword. It
    // is left untouched when the world model is gone.
    m_picture->setSprite(subjectsprites::subjectSprite(m_world->currentLocalRoom.get(), m_world->zones.get(),
                                                       m_session.keyword, m_environment.spriteManager()));
}

QWidget* ExamineSheet::buildBody()
{
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, sheetwidgets::kScrollGutterPx, 0);
    const QFont font = sheetrows::itemFont();
    switch (body()) {
    case ExamineRules::Body::loading: {
        auto* spinner = new ProgressSpinner(Theme::gold(), ProgressSpinner::kDefaultDiameterPx, nullptr, m_environment.timers());
        column->addWidget(sheetwidgets::stateRow(
            spinner, sheetwidgets::plainLabel(ExamineRules::loadingText(), font, Theme::textSecondary(), nullptr),
            QStringLiteral("examine_loading"), page));
        break;
    }
    case ExamineRules::Body::error: {
        QLabel* error = sheetwidgets::plainLabel(ExamineRules::errorText(), font, Theme::textSecondary(), page);
        error->setObjectName(QStringLiteral("examine_error"));
        column->addWidget(error);
        break;
    }
    case ExamineRules::Body::blank: {
        QLabel* blank = sheetwidgets::plainLabel(ExamineRules::blankText(m_session.title), font, Theme::textSecondary(), page);
        // The blank, pieces and single bodies all share this object name, whichever one is shown.
        blank->setObjectName(QStringLiteral("examine_content"));
        column->addWidget(blank);
        break;
    }
    case ExamineRules::Body::pieces: {
        MarkupPiecesView::Style style;
        style.spacing = kPieceSpacingPx;
        const QPointer<ExamineSheet> self(this);
        // The description is split at its preformatted blocks, and a command link in any piece
        // goes to followCommand through a guarded pointer.
        auto* pieces = new MarkupPiecesView(PreformattedContent::split(m_session.phase.html), style,
                                            [self](const QString& command) {
                                                if (self)
                                                    self->followCommand(command);
                                            },
                                            page);
        pieces->setObjectName(QStringLiteral("examine_content"));
        pieces->setAccessibleName(m_session.title);
        connect(pieces, &MarkupPiecesView::linkActivated, this, &ExamineSheet::openLink);
        column->addWidget(pieces);
        break;
    }
    case ExamineRules::Body::single: {
        auto* text = new RichTextView(m_session.phase.html, true, page);
        text->setObjectName(QStringLiteral("examine_content"));
        connect(text, &RichTextView::linkActivated, this, &ExamineSheet::openLink);
        column->addWidget(text);
        break;
    }
    }
    // The stretch keeps short content at the top of the scroll area.
    column->addStretch(1);
    return page;
}

LinkRouter::Outcome ExamineSheet::openLink(const QString& url)
{
    return m_links.open(url);
}

void ExamineSheet::followCommand(const QString& command)
{
    // Only the first command is sent. A second link activated before the sheet has gone is
    // ignored.
    if (m_closing)
        return;
    m_closing = true;
    // The sheet leaves on the next turn of the event loop; the command goes now.
    const CommandCallback onCommand = m_onCommand;
    sheetwidgets::dismissSheetOf(this);
    if (onCommand)
        onCommand(command);
}
