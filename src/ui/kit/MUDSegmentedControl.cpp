/*
 * Draws and drives a segmented picker. The control paints the track and the sliding pill, and one
 * child button per option takes taps and paints its own text or symbol, asking the control for the
 * colour and for whether to show the symbol. A tap runs through tap(), which stores the selection,
 * re-checks the buttons through syncChecked() and starts the Tween. Each step of the Tween
 * repaints the control and every segment. New options rebuild every button, and segmentRect()
 * places them again on each resize. An accessibility factory, installed on first construction,
 * gives the control and its buttons their tab or radio roles.
 */
#include "ui/kit/MUDSegmentedControl.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>
#include <cmath>

namespace {

// The margin on each side of a segment's text. minimumSizeHint reserves it too, so every segment
// keeps at least this padding.
constexpr int kTextPaddingPx = 6;
constexpr int kPreferredSegmentPaddingPx = 14;
constexpr qreal kFocusRingWidthPx = 1.5;

// The width a segment's text may take.
int textRoom(int segmentWidth)
{
    // Worked: a 50 px segment leaves 38 px for text. A segment narrower than 12 px leaves 0 rather
    // than a negative width.
    return std::max(0, segmentWidth - 2 * kTextPaddingPx);
}

// One segment: the whole rectangle takes the tap; the control decides its colour.
class SegmentButton final : public QAbstractButton {
public:
    SegmentButton(MUDSegmentedControl* control, int index)
        : QAbstractButton(control)
        , m_control(control)
        , m_index(index)
    {
        setCheckable(true);
        // With tab focus only, a tap does not pull the keyboard focus onto the segment.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(Theme::captionStrongFont());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            // On the gold pill a gold ring would not show.
            painter.setPen(QPen(isChecked() ? Theme::textPrimary() : Theme::gold(), kFocusRingWidthPx));
            // Insetting by half the pen width keeps the whole stroke inside the button instead of
            // half of it being clipped at the edges.
            const qreal half = kFocusRingWidthPx / 2;
            painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half),
                                    MUDSegmentedControl::kPillCornerRadiusPx,
                                    MUDSegmentedControl::kPillCornerRadiusPx);
        }
        const QColor colour = m_control->textColour(m_index);
        // A symbol replaces the text entirely and is drawn centred at kSymbolPx, whatever the
        // segment's width.
        if (m_control->showsSymbol(m_index)) {
            const int side = MUDSegmentedControl::kSymbolPx;
            const QPixmap symbol = SymbolIcon::pixmap(m_control->options().at(m_index).symbol, QSize(side, side),
                                                      colour, devicePixelRatioF());
            QRect target(QPoint(0, 0), QSize(side, side));
            target.moveCenter(rect().center());
            painter.drawPixmap(target, symbol);
            return;
        }
        painter.setPen(colour);
        const int room = textRoom(width());
        QFont font = this->font();
        const int natural = QFontMetrics(font).horizontalAdvance(text());
        // Too long: shrink to 85 % at most, then cut off with an ellipsis on one line.
        if (natural > room && natural > 0) {
            // Worked: natural 120 px and room 90 px give a scale of 0.75, raised to 0.85. A 12 px
            // font becomes floor(10.2) = 10 px, and elidedText then cuts whatever still exceeds 90
            // px.
            const qreal scale = std::max(MUDSegmentedControl::kMinimumTextScale, qreal(room) / natural);
            font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * scale))));
        }
        painter.setFont(font);
        const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, room);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
    }

private:
    MUDSegmentedControl* m_control;
    int m_index;
};

// A segment as assistive tools know it: a page tab, selected while chosen, where the
// control switches pages; else a radio button, checked while chosen. (Qt would call a
// checkable button a check box.)
class SegmentAccessible final : public QAccessibleWidget {
public:
    explicit SegmentAccessible(QAbstractButton* segment)
        : QAccessibleWidget(segment)
    {
    }

    QAccessible::Role role() const override
    {
        // The role is decided on each query from the parent control's flag, so setPresentsTabs
        // takes effect without rebuilding the segments.
        return presentsTabs() ? QAccessible::PageTab : QAccessible::RadioButton;
    }

    QString text(QAccessible::Text kind) const override
    {
        // Falls back to the button's text only when no accessible name is set. rebuildSegments
        // sets one from the label.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return segment()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (presentsTabs()) {
            state.selectable = true;
            state.selected = segment()->isChecked();
        } else {
            state.checkable = true;
            state.checked = segment()->isChecked();
        }
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList {pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        // Pressing through assistive tools goes through click(), so it emits clicked and reaches
        // tap() exactly like a real tap.
        if (name == pressAction())
            segment()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* segment() const { return static_cast<QAbstractButton*>(widget()); }
    bool presentsTabs() const
    {
        const auto* control = qobject_cast<const MUDSegmentedControl*>(widget()->parentWidget());
        // A button whose parent is not a segmented control counts as a radio button.
        return control && control->presentsTabs();
    }
};

// The control itself: the list of tabs, or a plain group of radio buttons.
class ControlAccessible final : public QAccessibleWidget {
public:
    explicit ControlAccessible(MUDSegmentedControl* control)
        : QAccessibleWidget(control)
    {
    }

    QAccessible::Role role() const override
    {
        return static_cast<const MUDSegmentedControl*>(widget())->presentsTabs() ? QAccessible::PageTabList
                                                                                  : QAccessible::Grouping;
    }
};

QAccessibleInterface* segmentedAccessible(const QString& className, QObject* object)
{
    // Qt passes this factory every object it asks about. Returning nullptr leaves those objects to
    // the other factories and to Qt's defaults.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Qt queries the factory with each class name up the meta-object chain, most derived first.
    // Answering only to the control's own name gives it exactly one interface.
    if (auto* control = qobject_cast<MUDSegmentedControl*>(widget))
        return className == QLatin1String("MUDSegmentedControl") ? new ControlAccessible(control) : nullptr;
    // Segments have no class of their own to the meta-object system.
    if (className == QLatin1String("QAbstractButton") && qobject_cast<MUDSegmentedControl*>(widget->parentWidget()))
        return new SegmentAccessible(static_cast<QAbstractButton*>(widget));
    return nullptr;
}

} // namespace

MUDSegmentedControl::MUDSegmentedControl(QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_slide(new Tween(scheduler, this))
{
    // A function-local static is initialised once, so the factory is installed by the first
    // control only.
    static const bool s_installed = [] {
        QAccessible::installFactory(segmentedAccessible);
        return true;
    }();
    Q_UNUSED(s_installed);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Starting at 1 makes pillRect and textColour show the settled state before any slide has run.
    m_slide->jumpTo(1);
    // Every segment is repainted too, because the segments' text colours blend along with the
    // pill.
    connect(m_slide, &Tween::valueChanged, this, [this] {
        update();
        for (QAbstractButton* segment : std::as_const(m_segments))
            segment->update();
    });
}

void MUDSegmentedControl::setOptions(const QList<SegmentOption>& options)
{
    m_options = options;
    // Indices from the previous option list no longer mean anything, so any slide in progress is
    // dropped.
    m_slideFrom = -1;
    m_slide->jumpTo(1);
    rebuildSegments();
    updateGeometry();
    update();
}

void MUDSegmentedControl::setSelection(const QVariant& value)
{
    // The jump happens even when the value is unchanged, so a running slide is always cut short.
    // selectionChanged fires only on a real change.
    m_slideFrom = -1;
    m_slide->jumpTo(1);
    if (value == m_selection)
        return;
    m_selection = value;
    syncChecked();
    update();
    Q_EMIT selectionChanged(value);
}

int MUDSegmentedControl::selectedIndex() const
{
    return indexOf(m_selection);
}

int MUDSegmentedControl::indexOf(const QVariant& value) const
{
    // An invalid value never matches, even an option whose value is itself invalid.
    if (!value.isValid())
        return -1;
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).value == value)
            return i;
    }
    return -1;
}

void MUDSegmentedControl::setIdPrefix(const QString& prefix)
{
    if (prefix == m_idPrefix)
        return;
    m_idPrefix = prefix;
    nameSegments();
}

QString MUDSegmentedControl::segmentIdentifier(const QString& prefix, const SegmentOption& option)
{
    if (prefix.isEmpty())
        return {};
    // Worked: prefix "pane" with label "Chat" and an empty idLabel gives "pane_Chat". With idLabel
    // "chat" it gives "pane_chat".
    return prefix + QLatin1Char('_') + (option.idLabel.isEmpty() ? option.label : option.idLabel);
}

void MUDSegmentedControl::rebuildSegments()
{
    // The keyboard stays on the same place when the labels change (an unread count):
    // hiding the focused segment would send the focus elsewhere in the window.
    const QList<QAbstractButton*> old = std::exchange(m_segments, {});
    // Keeps the index of the old segment that holds the focus, if any.
    qsizetype focused = -1;
    for (qsizetype i = 0; i < old.size(); ++i) {
        if (old.at(i)->hasFocus())
            focused = i;
    }
    for (int i = 0; i < m_options.size(); ++i) {
        auto* segment = new SegmentButton(this, i);
        segment->setText(m_options.at(i).label);
        segment->setAccessibleName(m_options.at(i).label);
        if (!m_options.at(i).symbol.isEmpty())
            PlainToolTip::set(segment, m_options.at(i).label);
        connect(segment, &QAbstractButton::clicked, this, [this, i] { tap(i); });
        m_segments.append(segment);
        segment->show();
    }
    // Worked: if segment 4 of 5 had the focus and the options shrink to 3, the focus moves to
    // index 2, because the index is clamped to the last segment.
    if (focused >= 0 && !m_segments.isEmpty())
        m_segments.at(std::min(focused, m_segments.size() - 1))->setFocus(Qt::OtherFocusReason);
    // Later, not now: the options may change from inside a segment's own click.
    for (QAbstractButton* segment : old) {
        segment->hide();
        // Clearing the name stops a lookup by identifier from finding a dying button instead of
        // its replacement before deletion.
        segment->setObjectName(QString());
        segment->deleteLater();
    }
    nameSegments();
    // New buttons start unchecked, so syncChecked checks the selected one and sends its
    // accessibility event.
    syncChecked();
    placeSegments();
}

void MUDSegmentedControl::nameSegments()
{
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments.at(i)->setObjectName(segmentIdentifier(m_idPrefix, m_options.at(i)));
}

void MUDSegmentedControl::setPresentsTabs(bool tabs)
{
    // Only the flag is stored; roles and states read it on each query.
    m_presentsTabs = tabs;
}

void MUDSegmentedControl::syncChecked()
{
    const int selected = selectedIndex();
    for (int i = 0; i < m_segments.size(); ++i) {
        QAbstractButton* segment = m_segments.at(i);
        const bool chosen = i == selected;
        // Only buttons whose check actually changes are touched, so accessibility events fire for
        // real changes alone.
        if (segment->isChecked() == chosen)
            continue;
        segment->setChecked(chosen);
        // The button tells of its check; a tab is told chosen by its selection.
        if (m_presentsTabs) {
            // The event's state marks which flag changed (selected), not its new value.
            QAccessible::State changed;
            changed.selected = true;
            QAccessibleStateChangeEvent event(segment, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void MUDSegmentedControl::tap(int index)
{
    // A click from a button of an older option list can still arrive, with an index beyond the
    // current list.
    if (index < 0 || index >= m_options.size())
        return;
    const QVariant value = m_options.at(index).value;
    const int from = selectedIndex();
    const bool changed = value != m_selection;
    m_selection = value;
    syncChecked();
    // The pill slides from a segment that had it; from nowhere it simply appears.
    if (changed && from >= 0) {
        m_slideFrom = from;
        m_slide->start(0, 1, MotionCurve::press());
    } else {
        m_slideFrom = -1;
        m_slide->jumpTo(1);
    }
    update();
    // activated fires even when the already selected segment is tapped again.
    Q_EMIT activated(value);
    if (changed)
        Q_EMIT selectionChanged(value);
}

QRectF MUDSegmentedControl::segmentRect(int index) const
{
    const int count = static_cast<int>(m_options.size());
    if (index < 0 || index >= count)
        return {};
    // Worked: width 200 with 3 options gives inner = 200 − 8 − 8 = 184, so each segment is 61.33
    // px wide, and segment 1 starts at 4 + 65.33 = 69.33.
    const qreal inner = width() - 2.0 * kTrackInsetPx - kSegmentSpacingPx * (count - 1.0);
    const qreal each = std::max(0.0, inner / count);
    const qreal x = kTrackInsetPx + index * (each + kSegmentSpacingPx);
    return QRectF(x, kTrackInsetPx, each, std::max(0, height() - 2 * kTrackInsetPx));
}

QRectF MUDSegmentedControl::pillRect() const
{
    const int target = selectedIndex();
    if (target < 0)
        return {};
    const QRectF end = segmentRect(target);
    // Without a running slide the pill sits on the target. During a slide the Tween's value moves
    // it from the old segment's rectangle to the new one.
    if (m_slideFrom < 0 || !m_slide->isRunning())
        return end;
    return motion::lerp(segmentRect(m_slideFrom), end, m_slide->value());
}

QColor MUDSegmentedControl::textColour(int index) const
{
    const int target = selectedIndex();
    const bool sliding = m_slideFrom >= 0 && m_slide->isRunning();
    // Outside a slide t is 1, so the chosen segment gets the background colour (dark on gold).
    // Halfway through a slide, the new segment and the one being left both show an even blend of
    // the two colours.
    const qreal t = sliding ? m_slide->value() : 1.0;
    if (index == target)
        return motion::lerp(Theme::textSecondary(), Theme::background(), t);
    if (sliding && index == m_slideFrom)
        return motion::lerp(Theme::background(), Theme::textSecondary(), t);
    return Theme::textSecondary();
}

bool MUDSegmentedControl::showsSymbol(int index) const
{
    if (index < 0 || index >= m_options.size() || m_options.at(index).symbol.isEmpty())
        return false;
    // Segments are equally wide; when one text no longer fits, every segment that has a
    // symbol shows it, so the row never mixes words and pictures needlessly.
    const int room = textRoom(static_cast<int>(segmentRect(index).width()));
    const QFontMetrics metrics(Theme::captionStrongFont());
    return std::any_of(m_options.cbegin(), m_options.cend(), [&](const SegmentOption& option) {
        return metrics.horizontalAdvance(option.label) * kMinimumTextScale > room;
    });
}

void MUDSegmentedControl::placeSegments()
{
    // toAlignedRect rounds outward, so neighbouring buttons may overlap by a pixel rather than
    // leave a gap.
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments.at(i)->setGeometry(segmentRect(i).toAlignedRect());
}

QSize MUDSegmentedControl::sizeHint() const
{
    const QFontMetrics metrics(Theme::captionStrongFont());
    // Worked: two labels of 30 and 40 px give 8 + (30 + 28) + (40 + 28 + 4) = 138.
    int width = 2 * kTrackInsetPx;
    for (int i = 0; i < m_options.size(); ++i)
        width += metrics.horizontalAdvance(m_options.at(i).label) + 2 * kPreferredSegmentPaddingPx
            + (i > 0 ? kSegmentSpacingPx : 0);
    const int height = 2 * kTrackInsetPx + 2 * kSegmentVerticalPaddingPx + metrics.height();
    return QSize(width, height);
}

QSize MUDSegmentedControl::minimumSizeHint() const
{
    const int count = static_cast<int>(m_options.size());
    // Each segment keeps only its text padding, and below the preferred width texts shrink, turn
    // into symbols or elide. Worked: 3 options give 8 + 36 + 8 = 52.
    return QSize(2 * kTrackInsetPx + count * 2 * kTextPaddingPx + std::max(0, count - 1) * kSegmentSpacingPx,
                 sizeHint().height());
}

void MUDSegmentedControl::resizeEvent(QResizeEvent*)
{
    // The buttons are children placed by hand, not by a layout, so every resize must place them
    // again.
    placeSegments();
}

void MUDSegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), kTrackCornerRadiusPx, kTrackCornerRadiusPx);
    // Clipping to the rounded track keeps the pill's corners from crossing the track's outline.
    painter.setClipPath(track);
    painter.fillPath(track, Theme::surface());
    const QRectF pill = pillRect();
    if (!pill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::gold());
        painter.drawRoundedRect(pill, kPillCornerRadiusPx, kPillCornerRadiusPx);
    }
    // The border is stroked inside the track's outline.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::hairline(), 1));
    // The half-pixel inset centres the 1 px line on the pixel grid, and the radius shrinks by the
    // same half pixel to match.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTrackCornerRadiusPx - 0.5,
                            kTrackCornerRadiusPx - 0.5);
}
