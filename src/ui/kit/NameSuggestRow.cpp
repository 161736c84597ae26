/*
 * Shows suggested names as a horizontally scrolling strip of capsule buttons under a field, and
 * forwards a clicked name as pickRequested. setCandidates() is the only input: it ignores an
 * unchanged list, rebuilds every chip otherwise, hides the row when the list is empty, and fades
 * the row in through a Tween driving a QGraphicsOpacityEffect when it goes from empty to
 * non-empty. The effect is switched on only while a fade runs. Chips are named from the field and
 * the name, so they can be found by identifier.
 */
#include "ui/kit/NameSuggestRow.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kChipSidePaddingPx = 12;
constexpr int kChipVerticalPaddingPx = 8;
constexpr int kDotPx = 7;
constexpr int kDotSpacingPx = 4;
constexpr qreal kMinNameScale = 0.8;
constexpr qreal kFocusBorderPx = 1.5;

// One tappable name: a capsule with an online dot and the name, shrinking a little
// before a long name is cut short.
class NameChip final : public QAbstractButton {
public:
    NameChip(const NameSuggest::Candidate& candidate, QWidget* parent)
        : QAbstractButton(parent)
        , m_online(candidate.online)
    {
        setText(candidate.name);
        setFont(Theme::labelFont());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Example: a name 40.3 px wide gives 41 + 1 = 42; an online dot adds 11, so the chip is 24 +
    // 11 + 42 = 77 px wide and at least 44 px tall.
    QSize sizeHint() const override
    {
        // Rounded up, so that the name is never cut by a fraction of a pixel.
        const int name = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
        const int dot = m_online ? kDotPx + kDotSpacingPx : 0;
        const int height = std::max(NameSuggestRow::kChipHeightPx,
                                    QFontMetrics(font()).height() + 2 * kChipVerticalPaddingPx);
        return {2 * kChipSidePaddingPx + dot + name, height};
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const Qt::FocusReason reason = event->reason();
        // The focus ring shows only for keyboard focus, not after a click.
        m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(event);
    }

    // Fills the capsule, strokes its edge, then draws the optional dot and the name fitted into
    // what remains.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect());
        const qreal radius = shape.height() / 2;
        QPainterPath capsule;
        capsule.addRoundedRect(shape, radius, radius);
        painter.fillPath(capsule, isDown() ? Theme::surfaceRaised() : Theme::surface());
        const bool ring = hasFocus() && m_keyboardFocus;
        const qreal border = ring ? kFocusBorderPx : 1.0;
        // Insetting the path by half the pen width keeps the whole stroke inside the widget.
        const qreal inset = border / 2;
        QPainterPath edge;
        edge.addRoundedRect(shape.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
        painter.strokePath(edge, QPen(ring ? Theme::gold() : Theme::hairline(), border));

        qreal x = kChipSidePaddingPx;
        if (m_online) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::gold());
            painter.drawEllipse(QRectF(x, (height() - kDotPx) / 2.0, kDotPx, kDotPx));
            x += kDotPx + kDotSpacingPx;
        }
        // The name area ends one side padding before the right edge, matching sizeHint().
        const QRectF label(x, 0, width() - x - kChipSidePaddingPx, height());
        painter.setFont(fittedFont(label.width()));
        painter.setPen(Theme::textPrimary());
        // Elision only cuts the name when even the smallest fitted size is too wide.
        const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(label.width()));
        painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    }

private:
    // Example: a 15 px font has a floor of ceil(12.0) = 12 px; sizes 15, 14 and 13 are tried, and
    // 12 is used if none fits.
    QFont fittedFont(qreal width) const
    {
        QFont shrunk = font();
        const int full = shrunk.pixelSize();
        const int smallest = static_cast<int>(std::ceil(full * kMinNameScale));
        for (int size = full; size > smallest; --size) {
            shrunk.setPixelSize(size);
            if (QFontMetricsF(shrunk).horizontalAdvance(text()) <= width)
                return shrunk;
        }
        shrunk.setPixelSize(smallest);
        return shrunk;
    }

    bool m_online;
    bool m_keyboardFocus = false;
};

} // namespace

NameSuggestRow::NameSuggestRow(const QString& field, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_field(field)
    , m_fade(new Tween(scheduler, this))
{
    // The strip holds only the chips plus one trailing stretch; the scroll area takes ownership of
    // it at setWidget().
    m_strip = new QWidget;
    m_chips = new QHBoxLayout(m_strip);
    m_chips->setContentsMargins(kRowPaddingPx, 0, kRowPaddingPx, 0);
    m_chips->setSpacing(kChipSpacingPx);
    // The stretch stays last: chips are inserted before it, and rebuildChips() keeps it.
    m_chips->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("name_suggest_") + field);
    m_scroll->setAccessibleName(tr("Name suggestions"));
    // The chips take the focus; Tab scrolls the one it reaches into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_strip);
    m_strip->setAutoFillBackground(false);
    // The row is exactly one chip tall.
    m_scroll->setFixedHeight(kChipHeightPx);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Disabled while no fade runs, so the row is painted without an offscreen pass.
    m_opacity = new QGraphicsOpacityEffect; // the row takes it over
    m_opacity->setEnabled(false);
    setGraphicsEffect(m_opacity);
    // Until the first fade, opacity() reports fully shown.
    m_fade->jumpTo(1);
    connect(m_fade, &Tween::valueChanged, m_opacity, &QGraphicsOpacityEffect::setOpacity);
    // Drawn plainly once the fade is over.
    connect(m_fade, &Tween::finished, m_opacity, [this] { m_opacity->setEnabled(false); });
    // Starts hidden because there are no candidates yet.
    hide();
}

qreal NameSuggestRow::opacity() const
{
    return m_fade->value();
}

QString NameSuggestRow::chipIdentifier(const QString& field, const QString& name)
{
    return QStringLiteral("name_suggest_") + field + u'_' + name;
}

QString NameSuggestRow::chipAccessibleName(const NameSuggest::Candidate& candidate)
{
    return candidate.online ? tr("%1, online").arg(candidate.name) : candidate.name;
}

void NameSuggestRow::setCandidates(const QList<NameSuggest::Candidate>& candidates)
{
    // An equal list keeps the existing chips, focus and scroll position.
    if (candidates == m_candidates)
        return;
    // Only a change from empty to non-empty fades; swapping one non-empty list for another does
    // not.
    const bool appearing = m_candidates.isEmpty() && !candidates.isEmpty();
    m_candidates = candidates;
    rebuildChips();
    setVisible(!m_candidates.isEmpty());
    if (appearing) {
        m_opacity->setEnabled(true);
        m_fade->start(0, 1, MotionCurve::appear());
    }
}

void NameSuggestRow::rebuildChips()
{
    // Old chips leave the row at once; deletion waits, since a pick handler may be
    // running inside one of them.
    while (m_chips->count() > 1) {
        QLayoutItem* item = m_chips->takeAt(0);
        if (QWidget* chip = item->widget()) {
            chip->hide();
            // Clearing the name keeps a chip awaiting deletion from being found by its identifier.
            chip->setObjectName(QString());
            chip->deleteLater();
        }
        delete item;
    }
    int at = 0;
    for (const NameSuggest::Candidate& candidate : m_candidates) {
        auto* chip = new NameChip(candidate, m_strip);
        chip->setObjectName(chipIdentifier(m_field, candidate.name));
        chip->setAccessibleName(chipAccessibleName(candidate));
        const QString name = candidate.name;
        // The name is captured by value, so the handler does not depend on m_candidates later.
        connect(chip, &QAbstractButton::clicked, this, [this, name] { Q_EMIT pickRequested(name); });
        // Inserting at an increasing index keeps the candidates' order ahead of the stretch.
        m_chips->insertWidget(at++, chip);
        // A layout shows a new child of a visible row only on the next turn; the row
        // would flash empty as it fades in.
        chip->show();
    }
}
