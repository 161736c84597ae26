#pragma once

#include "ui/sheets/PreformattedDocument.h"

#include <QList>
#include <QString>
#include <QStringView>

// Cuts a whole server text at its pre elements: the marked-up text between them stays
// as it stood (for the rich-text renderer), each pre body is parsed into a document.
namespace PreformattedContent {

struct Piece {
    enum class Kind { rich, pre };

    Kind kind = Kind::rich;
    QString rich;
    PreformattedDocument pre;

    static Piece richText(QString text) { return {Kind::rich, std::move(text), {}}; }
    static Piece preformatted(PreformattedDocument document) { return {Kind::pre, {}, std::move(document)}; }

    friend bool operator==(const Piece&, const Piece&) = default;
};

// The pieces in order. Only "<pre>" in any letter case opens an element (no
// attributes); an element without "</pre>" takes the rest of the text; text between
// elements that is blank as mark-up gives no piece.
QList<Piece> split(const QString& html);

// Nothing is left once every tag is removed and the ends are trimmed.
bool isBlankMarkup(QStringView text);

} // namespace PreformattedContent
