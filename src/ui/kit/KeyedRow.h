#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>

class QBoxLayout;

// Keeps one control per key in a row of a box layout, in the order given, so a row can
// follow its model without rebuilding: a control whose key stays is kept as it is (with
// a press in progress, the keyboard focus and the scroll position of the row around it),
// a new key gets a new control from the factory, and a control whose key went is taken
// out and deleted later (it may be delivering the very click that removed it). When the
// control leaving held the keyboard focus, the one now in its place takes it, or the
// nearest after it that takes the focus (a control, or one inside it), else the nearest
// before it, else `fallback`: the focus never drops out of the row on its own. The caller
// updates the kept controls' state, texts and look itself.
//
// The controls also keep the order shown among their parent's children, which is the
// order assistive tools read them in: a control made later would otherwise be read after
// one kept from before, wherever it shows.
//
//     KeyedRow row(layout);                        // controls from index 0 of layout
//     for (QWidget* w : row.sync(keys, [&](int i) { return makeChip(items[i]); }))
//         update(static_cast<Chip*>(w), ...);
//
// Equal keys are told apart by their order (the second "guard" is the second control).
class KeyedRow final {
public:
    using Factory = std::function<QWidget*(int index)>;

    // The controls take the layout's places from `first` on; items after them stay after.
    explicit KeyedRow(QBoxLayout* layout, int first = 0);

    // Brings the row to these keys and returns the control of each key, in order.
    QList<QWidget*> sync(const QStringList& keys, const Factory& make, QWidget* fallback = nullptr);
    QList<QWidget*> widgets() const;
    QStringList keys() const;

private:
    QBoxLayout* m_layout;
    int m_first;
    QList<std::pair<QString, QPointer<QWidget>>> m_items;
};
