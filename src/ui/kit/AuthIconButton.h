#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

// A symbol in a 44 × 44 target on a sign-in screen: the back chevron, a field's reveal
// toggle, the name die. The whole square takes the click; it dims while pressed,
// brightens under the pointer, and shows a ring inside its square when reached by
// keyboard (inside, because it often sits in a bar or a field no taller than itself).
class AuthIconButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kTargetPx = 44;
    static constexpr qreal kCornerRadius = 10;

    // `accessibleName` is also the tooltip, since the button has no words of its own.
    AuthIconButton(const QString& symbol, int symbolPx, const QColor& tint, const QString& identifier,
                   const QString& accessibleName, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    // Changes the spoken name and the tooltip together.
    void setLabel(const QString& accessibleName);

    QSize sizeHint() const override;
    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString m_symbol;
    int m_symbolPx;
    QColor m_tint;
    bool m_keyboardFocus = false;
};
