#include "ui/kit/KeyedRow.h"

#include "ui/kit/TabRegions.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// Keys made unique by their occurrence: "a", "a", "b" → "a", "a#1", "b".
QStringList uniqueKeys(const QStringList& keys)
{
    QHash<QString, int> seen;
    QStringList unique;
    unique.reserve(keys.size());
    for (const QString& key : keys) {
        const int n = seen.value(key, 0);
        seen.insert(key, n + 1);
        unique << (n == 0 ? key : key + QLatin1Char('#') + QString::number(n));
    }
    return unique;
}

bool holdsFocus(const QWidget* widget)
{
    const QWidget* focus = QApplication::focusWidget();
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

// The widget itself when it takes the focus, else the first control inside it that does.
QWidget* stopIn(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (tabregions::isTabStop(widget, widget->parentWidget()))
        return widget;
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (tabregions::isTabStop(child, widget))
            return child;
    }
    return nullptr;
}

// The control that takes the focus of one that left from `index`: the nearest at or after
// that place, else the nearest before it.
QWidget* heirOf(const QList<QWidget*>& widgets, int index)
{
    for (qsizetype i = index; i < widgets.size(); ++i) {
        if (QWidget* stop = stopIn(widgets.at(i)))
            return stop;
    }
    for (qsizetype i = std::min<qsizetype>(index, widgets.size()) - 1; i >= 0; --i) {
        if (QWidget* stop = stopIn(widgets.at(i)))
            return stop;
    }
    return nullptr;
}

// Qt lays a shown parent out anew each time a child of it is shown, so showing n new
// controls one by one lays out the whole row n times. While held, the parent's layout
// waits, and lays the row out once at the end.
class HeldLayout final {
public:
    explicit HeldLayout(QLayout* layout)
        : m_layout(layout && layout->isEnabled() && layout->parentWidget() && layout->parentWidget()->isVisible()
                       ? layout
                       : nullptr)
    {
        if (m_layout)
            m_layout->setEnabled(false);
    }
    ~HeldLayout()
    {
        if (!m_layout)
            return;
        m_layout->setEnabled(true);
        m_layout->activate();
    }
    HeldLayout(const HeldLayout&) = delete;
    HeldLayout& operator=(const HeldLayout&) = delete;

private:
    QPointer<QLayout> m_layout;
};

// The layout that lays out the parent of the row's controls (the row's own, or the one it
// is nested in).
QLayout* parentLayout(const QBoxLayout* row)
{
    const QWidget* parent = row->parentWidget();
    return parent ? parent->layout() : nullptr;
}

// Puts the controls in this order among their parent's children (the order Qt's
// accessibility follows), moving only those out of place: rows made later land at the end.
void orderChildren(const QList<QWidget*>& controls)
{
    if (controls.size() < 2)
        return;
    QWidget* parent = controls.constFirst()->parentWidget();
    if (!parent)
        return;
    QHash<const QObject*, qsizetype> wanted;
    wanted.reserve(controls.size());
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (controls.at(i)->parentWidget() != parent)
            return;
        wanted.insert(controls.at(i), i);
    }
    qsizetype next = 0;
    bool inOrder = true;
    for (const QObject* child : parent->children()) {
        const auto at = wanted.constFind(child);
        if (at == wanted.cend())
            continue;
        if (*at != next++) {
            inOrder = false;
            break;
        }
    }
    if (inOrder)
        return;
    // From the last one back, each goes just before the one after it; those already
    // there stay (stackUnder does nothing for them).
    for (qsizetype i = controls.size() - 2; i >= 0; --i)
        controls.at(i)->stackUnder(controls.at(i + 1));
}

} // namespace

KeyedRow::KeyedRow(QBoxLayout* layout, int first)
    : m_layout(layout)
    , m_first(first)
{
}

QList<QWidget*> KeyedRow::sync(const QStringList& keys, const Factory& make, QWidget* fallback)
{
    const QStringList unique = uniqueKeys(keys);
    QHash<QString, QWidget*> kept;
    for (const auto& [key, widget] : std::as_const(m_items)) {
        if (widget)
            kept.insert(key, widget);
    }

    QList<std::pair<QString, QPointer<QWidget>>> next;
    QList<QWidget*> result;
    QSet<QWidget*> made;
    next.reserve(unique.size());
    result.reserve(unique.size());
    for (int i = 0; i < unique.size(); ++i) {
        QWidget* widget = kept.take(unique.at(i));
        if (!widget) {
            widget = make(i);
            made.insert(widget);
        }
        next.append({unique.at(i), widget});
        result << widget;
    }

    // Where the focus was, among the controls that leave.
    int focusedGone = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget* widget = m_items.at(i).second;
        if (widget && kept.contains(m_items.at(i).first) && kept.value(m_items.at(i).first) == widget
            && holdsFocus(widget)) {
            focusedGone = i;
        }
    }

    // Held until the controls that go have gone too: the row is laid out once.
    const HeldLayout held(made.isEmpty() ? nullptr : parentLayout(m_layout));
    for (int i = 0; i < next.size(); ++i) {
        QWidget* widget = next.at(i).second;
        if (!widget)
            continue;
        const bool isNew = made.contains(widget);
        if (isNew || m_layout->indexOf(widget) != m_first + i) {
            if (!isNew)
                m_layout->removeWidget(widget);
            m_layout->insertWidget(m_first + i, widget);
        }
        // A layout shows new children only on its next turn; show them now.
        if (isNew)
            widget->show();
    }
    // The heir takes the focus before the control leaving hides, so that hiding it sends
    // the focus nowhere on the way.
    if (focusedGone >= 0) {
        QWidget* heir = heirOf(result, focusedGone);
        if (!heir && fallback && tabregions::isTabStop(fallback, fallback->parentWidget()))
            heir = fallback;
        if (heir)
            heir->setFocus(Qt::OtherFocusReason);
    }
    for (QWidget* gone : std::as_const(kept)) {
        m_layout->removeWidget(gone);
        // Until it is deleted nothing may find it, or a control inside it, by identifier.
        gone->setObjectName(QString());
        for (QWidget* inside : gone->findChildren<QWidget*>())
            inside->setObjectName(QString());
        gone->hide();
        gone->deleteLater();
    }
    m_items = next;
    orderChildren(result);
    return result;
}

QList<QWidget*> KeyedRow::widgets() const
{
    QList<QWidget*> result;
    for (const auto& item : m_items) {
        if (item.second)
            result << item.second;
    }
    return result;
}

QStringList KeyedRow::keys() const
{
    QStringList result;
    for (const auto& item : m_items)
        result << item.first;
    return result;
}
