#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One stretch of rendered server text and its look. A run with a link is a command
// link, drawn in the accent gold with a single underline; a run without a colour is
// the bare line break put between two blocks and carries no look of its own.
struct RichTextRun {
    QString text;
    QColor color;
    QString link;

    bool isLink() const { return !link.isEmpty(); }
    friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

// A rendered text: its runs in reading order.
using RichText = QList<RichTextRun>;

// The characters of every run, joined.
QString plainText(const RichText& text);
