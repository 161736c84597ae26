#pragma once

#include "ui/sheets/PreformattedDocument.h"
#include "ui/sheets/PreformattedPalette.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// Draws one preformatted document with native rows instead of a grid of characters: a
// sign as a framed card with centred lines, command usages as rows that send their
// command, key/value pairs as two-sided rows, numbered items, wrapped paragraphs, and a
// verbatim layout as an unwrapped block that scrolls sideways. Its one action is the
// command callback, called once per activated command row; what the command does is the
// host's (the examine sheet closes first, the reading sheet does not).
class PreformattedView final : public QWidget {
    Q_OBJECT
public:
    using CommandCallback = std::function<void(const QString& command)>;
    using Palette = PreformattedPalette;

    PreformattedView(PreformattedDocument document, const PreformattedPalette& palette, CommandCallback onCommand,
                     QWidget* parent = nullptr);

    const PreformattedDocument& document() const { return m_document; }
    const PreformattedPalette& documentPalette() const { return m_palette; }
    void setDocument(PreformattedDocument document);

    // The widget of each block, in document order.
    QList<QWidget*> blockWidgets() const { return m_blocks; }

private:
    void rebuild();

    PreformattedDocument m_document;
    PreformattedPalette m_palette;
    CommandCallback m_onCommand;
    QPointer<QWidget> m_body;
    QList<QWidget*> m_blocks;
};
