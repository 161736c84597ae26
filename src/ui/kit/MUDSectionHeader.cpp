#include "ui/kit/MUDSectionHeader.h"

#include "ui/kit/Theme.h"

#include <QPalette>

MUDSectionHeader::MUDSectionHeader(const QString& title, QWidget* parent)
    : QLabel(parent)
    , m_title(title)
{
    setTextFormat(Qt::PlainText);
    QFont font = Theme::labelFont();
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTrackingPx);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Theme::gold());
    setPalette(colours);
    showTitle();
}

void MUDSectionHeader::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    showTitle();
}

void MUDSectionHeader::showTitle()
{
    // QString upper-casing is locale-independent, so "i" never becomes a dotted capital.
    setText(m_title.toUpper());
    // Spoken as written; the capitals are only a look.
    setAccessibleName(m_title);
}
