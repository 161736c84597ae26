/*
 * Builds the widgets for one preformatted document. A zero-margin outer layout holds one body,
 * which rebuild replaces with a column of widgets, one per block, from makePreformattedBlock. A
 * sign becomes a padded rounded card; every other kind gets a plain body with no padding.
 */
#include "ui/sheets/PreformattedView.h"

#include "ui/sheets/PreformattedRows.h"

#include <QVBoxLayout>

namespace {

constexpr int kBlockSpacing = 10;
constexpr int kSignPadding = 14;
constexpr qreal kSignRadius = 10.0;

} // namespace

PreformattedView::PreformattedView(PreformattedDocument document, const PreformattedPalette& palette,
                                   CommandCallback onCommand, QWidget* parent)
    : QWidget(parent)
    , m_document(std::move(document))
    , m_palette(palette)
    , m_onCommand(std::move(onCommand))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rebuild();
}

void PreformattedView::setDocument(PreformattedDocument document)
{
    // An equal document skips the rebuild and leaves the current block widgets in place.
    if (document == m_document)
        return;
    m_document = std::move(document);
    rebuild();
}

void PreformattedView::rebuild()
{
    // Deleting the old body also deletes its block widgets, which are its children, so m_blocks is
    // cleared and keeps no dangling pointers. On the first call m_body is null and the delete does
    // nothing.
    delete m_body;
    m_blocks.clear();

    const bool sign = m_document.kind == PreformattedDocument::Kind::sign;
    QWidget* body = sign ? new RoundedPanel(m_palette.rowBackground, m_palette.border, kSignRadius, this) : new QWidget(this);
    if (sign) {
        body->setObjectName(QStringLiteral("pre_sign_card"));
        body->setAccessibleName(tr("Sign"));
    }
    auto* stack = new QVBoxLayout(body);
    const int padding = sign ? kSignPadding : 0;
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(kBlockSpacing);
    for (const PreformattedDocument::Block& block : m_document.blocks) {
        QWidget* widget = makePreformattedBlock(block, m_palette, m_onCommand, body);
        stack->addWidget(widget);
        m_blocks.append(widget);
    }
    layout()->addWidget(body);
    m_body = body;
}
