#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

// The ring that shows which control the keyboard is on. It sits over its target a few
// pixels outside it, in the nearest ancestor with room for it (so a control flush with
// its container is not cut down to its corners), follows it as it or its containers
// move, and never takes a click. Only focus that came from the keyboard shows it on a
// button; a text field shows it whenever it has the focus. A click hides it.
class FocusRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGapPx = 3;
    static constexpr qreal kWidthPx = 2;
    static constexpr qreal kFieldCornerRadius = 6;
    static constexpr qreal kButtonCornerRadius = 8;

    // Watches `target`'s focus from now on; the ring dies with the target. Without a
    // colour it takes the sign-in accent.
    static FocusRing* attach(QWidget* target, qreal cornerRadius, const QColor& colour = QColor());
    // A ring around `box` that shows while `field` (inside it) has the focus: a text
    // field drawn in a rounded box of its own.
    static FocusRing* attachAround(QWidget* box, QWidget* field, qreal cornerRadius, const QColor& colour = QColor());
    // The ring attached to a widget (its target or its focus source), if any.
    static FocusRing* of(const QWidget* target);

    // Gives every standard control that draws no focus of its own (text fields, tool
    // and push buttons, check boxes) a ring the first time it takes the focus. Once per
    // process; screens call it when they are built.
    static void watchApplication();

    bool isShowingRing() const { return isVisible(); }
    // The target took the focus for this reason (for a ring attached while it did).
    void noteFocusIn(Qt::FocusReason reason);
    QWidget* target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    ~FocusRing() override;

private:
    FocusRing(QWidget* target, QWidget* source, qreal cornerRadius, const QColor& colour);

    bool showsFor(Qt::FocusReason reason) const;
    void showRing();
    void hideRing();
    void follow();
    QWidget* roomyAncestor() const;

    QPointer<QWidget> m_target;
    // Whose focus the ring shows: the target, or a field inside it.
    QPointer<QWidget> m_source;
    qreal m_cornerRadius = 0;
    QColor m_colour;
    bool m_anyFocus = false;
    // The containers between the target and the ring's parent, whose moves move it.
    QList<QPointer<QWidget>> m_between;
};
