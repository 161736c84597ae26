#pragma once

#include "ui/sheets/PreformattedContent.h"
#include "ui/sheets/PreformattedPalette.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QWidget>

#include <functional>

// One server text cut at its preformatted blocks, drawn as a column: the stretches
// between blocks by the rich-text renderer (or as plain prose), each block by the
// preformatted view. Command rows call the command callback; links in the rich text
// only emit linkActivated, for the host to route (LinkRouter). The examine and reading
// sheets use it; any view that shows a whole server text can.
class MarkupPiecesView final : public QWidget {
    Q_OBJECT
public:
    using Piece = PreformattedContent::Piece;
    using CommandCallback = std::function<void(const QString& command)>;
    using BlockFactory = std::function<QWidget*(const PreformattedDocument& document, QWidget* parent)>;

    struct Style {
        PreformattedPalette palette = PreformattedPalette::game();
        int spacing = 12;
        // Rich stretches as plain prose (mark-up removed, ends trimmed) instead of
        // rendered text with live links.
        bool richAsProse = false;
        QFont proseFont;
        QColor proseColour;
        // Which documents the preformatted view draws; the others go to otherBlock.
        // Either left empty: every document is drawn by the preformatted view.
        std::function<bool(const PreformattedDocument& document)> drawsStructured;
        BlockFactory otherBlock;
    };

    MarkupPiecesView(QList<Piece> pieces, Style style, CommandCallback onCommand, QWidget* parent = nullptr);

    const QList<Piece>& pieces() const { return m_pieces; }
    // The widget of each piece, in order.
    const QList<QWidget*>& pieceWidgets() const { return m_widgets; }

Q_SIGNALS:
    void linkActivated(const QString& url);

private:
    QWidget* richWidget(const QString& text);
    QWidget* preformattedWidget(const PreformattedDocument& document);

    QList<Piece> m_pieces;
    Style m_style;
    CommandCallback m_onCommand;
    QList<QWidget*> m_widgets;
};
