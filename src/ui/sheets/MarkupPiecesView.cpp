/*
 * Builds at construction one child widget per piece, in a vertical column with no margins, and
 * records them in m_widgets in piece order. A trailing stretch keeps the pieces at the top. A rich
 * piece becomes either a prose label or a RichTextView whose linkActivated is re-emitted by this
 * view. A preformatted piece becomes a PreformattedView given the command callback, or the widget
 * returned by the style's otherBlock.
 */
#include "ui/sheets/MarkupPiecesView.h"

#include "core/Text.h"
#include "ui/sheets/PreformattedParser.h"
#include "ui/sheets/PreformattedView.h"
#include "ui/sheets/RichTextView.h"
#include "ui/sheets/SheetWidgets.h"

#include <QLabel>
#include <QVBoxLayout>

MarkupPiecesView::MarkupPiecesView(QList<Piece> pieces, Style style, CommandCallback onCommand, QWidget* parent)
    : QWidget(parent)
    , m_pieces(std::move(pieces))
    , m_style(std::move(style))
    , m_onCommand(std::move(onCommand))
{
    setObjectName(QStringLiteral("markup_pieces"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_style.spacing);
    for (const Piece& piece : std::as_const(m_pieces)) {
        QWidget* widget = piece.kind == Piece::Kind::rich ? richWidget(piece.rich) : preformattedWidget(piece.pre);
        column->addWidget(widget);
        m_widgets.append(widget);
    }
    column->addStretch(1);
}

QWidget* MarkupPiecesView::richWidget(const QString& text)
{
    if (m_style.richAsProse) {
        // In prose mode the inline mark-up is stripped, so links in the stretch show as plain
        // words and emit nothing.
        const QString prose = text::trimmed(PreformattedParser::stripInlineMarkup(text));
        QLabel* label = sheetwidgets::plainLabel(prose, m_style.proseFont, m_style.proseColour, this);
        label->setObjectName(QStringLiteral("markup_prose"));
        return label;
    }
    auto* view = new RichTextView(text, true, this);
    // Signal to signal: this view does not follow links itself.
    connect(view, &RichTextView::linkActivated, this, &MarkupPiecesView::linkActivated);
    return view;
}

QWidget* MarkupPiecesView::preformattedWidget(const PreformattedDocument& document)
{
    // Both hooks must be set and the predicate must return false for otherBlock to be used. With
    // either hook empty, or the predicate returning true, the structured view draws the block.
    const bool structured = !m_style.drawsStructured || !m_style.otherBlock || m_style.drawsStructured(document);
    if (!structured)
        return m_style.otherBlock(document, this);
    auto* view = new PreformattedView(document, m_style.palette, m_onCommand, this);
    view->setObjectName(QStringLiteral("markup_preformatted"));
    return view;
}
