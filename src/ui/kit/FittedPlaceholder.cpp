/*
 * Owned by its line edit, it filters the field's events and refits the placeholder on resize,
 * font, style, contents-rect changes and show. Each fit measures the text room the way the line
 * edit lays out its text, and sets the first wording that fits, or else the last. m_field is a
 * QPointer, so fit does nothing once the field is gone.
 */
#include "ui/kit/FittedPlaceholder.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The line edit keeps this much free on either side of its text, inside its contents.
constexpr int kLineEditMarginPx = 2;

} // namespace

FittedPlaceholder* FittedPlaceholder::attach(QLineEdit* field, QStringList wordings)
{
    return new FittedPlaceholder(field, std::move(wordings));
}

FittedPlaceholder::FittedPlaceholder(QLineEdit* field, QStringList wordings)
    : QObject(field)
    , m_field(field)
    , m_wordings(std::move(wordings))
{
    field->installEventFilter(this);
    fit();
}

int FittedPlaceholder::textRoom(const QLineEdit* field)
{
    // As the line edit lays out its own text.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    // The frame width comes from the style only for a framed field, matching how QLineEdit fills
    // this option.
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(field->textMargins());
    // Example: with 120 px of contents and no text margins, the room is 116 px; a tiny field
    // clamps at 0.
    return std::max(0, contents.width() - 2 * kLineEditMarginPx);
}

void FittedPlaceholder::fit()
{
    if (!m_field || m_wordings.isEmpty())
        return;
    const int room = textRoom(m_field);
    const QFontMetrics metrics(m_field->font());
    // The default is the last wording, the shortest when given longest first.
    QString chosen = m_wordings.last();
    for (const QString& wording : std::as_const(m_wordings)) {
        // Example: "Search messages" at 130 px fails against a 116 px room, so "Search" at 50 px
        // is chosen.
        if (metrics.horizontalAdvance(wording) <= room) {
            chosen = wording;
            break;
        }
    }
    // Repeated resize events leave an unchanged placeholder alone.
    if (m_field->placeholderText() != chosen)
        m_field->setPlaceholderText(chosen);
}

bool FittedPlaceholder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange:
        case QEvent::Show:
            fit();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the field still handles every event itself.
    return QObject::eventFilter(watched, event);
}
