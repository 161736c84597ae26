#pragma once

#include <QPointer>
#include <QWidget>

// The ring that shows which sign-in control the keyboard is on. It sits beside its
// target in the parent, a few pixels outside it, follows it as it moves, and never takes
// a click. Only focus that came from the keyboard shows it; a click hides it.
class FocusRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGapPx = 3;
    static constexpr qreal kWidthPx = 2;

    // Watches `target`'s focus from now on; the ring dies with the target.
    static FocusRing* attach(QWidget* target, qreal cornerRadius);

    bool isShowingRing() const { return isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FocusRing(QWidget* target, qreal cornerRadius);

    void showRing();
    void hideRing();
    void follow();

    QPointer<QWidget> m_target;
    qreal m_cornerRadius = 0;
};
