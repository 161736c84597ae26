#pragma once

#include "ui/sheets/RichText.h"
#include "ui/sheets/RichTextCleaning.h"

#include <QColor>
#include <QString>

// Collects the runs of one rendering. Stretches arrive cleaned and trimmed; the space
// that stood at their edges is held back and written as one space (or one line break
// after a sentence) only when more text follows, so words on both sides of a coloured
// stretch stay apart while the whole text is still trimmed at its ends. Neighbouring
// runs of the same look are merged.
class RichTextBuilder final {
public:
    // Appends a cleaned stretch in a colour; command links inside become link runs.
    void appendStretch(const richtextclean::CleanedStretch& stretch, const QColor& color);
    // The line break before a block (a div): only after text that does not already end
    // a line. It carries no look of its own.
    void appendBlockBreak();

    // Characters written so far (held-back space not counted).
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // The runs; held-back space at the end is dropped.
    RichText finish();

private:
    void holdSpace(richtextclean::EdgeSpace space, const QColor& color);
    void writeHeldSpace();
    void append(const QString& text, const QColor& color, const QString& link = QString());

    RichText m_runs;
    qsizetype m_size = 0;
    richtextclean::EdgeSpace m_held = richtextclean::EdgeSpace::none;
    QColor m_heldColor;
};
