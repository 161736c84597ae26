#pragma once

#include "core/Clock.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class Tween;

// One choice of a segmented control: the value it stands for (compared with ==), its
// text, the suffix of its identifier (the label when empty), and optionally a symbol
// drawn instead of the text when the segment is too narrow to show the text whole.
struct SegmentOption {
    QVariant value;
    QString label;
    QString idLabel;
    QString symbol;
};

// The game's segmented picker: equal-width text segments on a dark track, with a gold
// pill behind the chosen one that slides over 0.15 s when the player picks another.
// The caller owns the selection: a tap reports activated() and selectionChanged(); the
// caller's own setSelection() moves the pill without sliding. A selection matching no
// option shows no pill. A text that does not fit shrinks to 85 %, then gives way to
// the option's symbol (its text stays the tooltip and accessible name), else is elided.
class MUDSegmentedControl final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTrackInsetPx = 4;
    static constexpr int kSegmentSpacingPx = 4;
    static constexpr int kSegmentVerticalPaddingPx = 8;
    static constexpr int kTrackCornerRadiusPx = 10;
    static constexpr int kPillCornerRadiusPx = 6;
    static constexpr qreal kMinimumTextScale = 0.85;
    static constexpr int kSymbolPx = 16;

    explicit MUDSegmentedControl(QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    const QList<SegmentOption>& options() const { return m_options; }
    void setOptions(const QList<SegmentOption>& options);

    QVariant selection() const { return m_selection; }
    // Moves the pill at once (no slide); unknown values leave no segment selected.
    void setSelection(const QVariant& value);
    // Index of the selected option, or -1.
    int selectedIndex() const;

    // When set, every segment is named "<prefix>_<idLabel or label>"; when empty the
    // segments have no identifier.
    // True where the segments switch pages (the rail's panes, a view's sections): tools
    // then know them as page tabs; otherwise as radio buttons picking a value.
    bool presentsTabs() const { return m_presentsTabs; }
    void setPresentsTabs(bool tabs);

    QString idPrefix() const { return m_idPrefix; }
    void setIdPrefix(const QString& prefix);
    static QString segmentIdentifier(const QString& prefix, const SegmentOption& option);

    // Where segment `index` lies, and where the pill is drawn right now (empty: none).
    QRectF segmentRect(int index) const;
    QRectF pillRect() const;
    // The text colour of segment `index` right now (blends while the pill slides).
    QColor textColour(int index) const;
    // Whether segment `index` draws its symbol because its text does not fit.
    bool showsSymbol(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A segment was tapped (also the selected one: the same value is set again).
    void activated(const QVariant& value);
    void selectionChanged(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildSegments();
    void placeSegments();
    void nameSegments();
    void syncChecked();
    void tap(int index);
    int indexOf(const QVariant& value) const;

    QList<SegmentOption> m_options;
    QList<QAbstractButton*> m_segments;
    QVariant m_selection;
    QString m_idPrefix;
    bool m_presentsTabs = false;
    Tween* m_slide = nullptr;
    int m_slideFrom = -1; // segment the pill leaves while sliding
};
