#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

// The player-information sheet's buttons: a leading symbol (optional), the label and
// flexible space, in one tint. A bare button draws only its text (the message, mail and
// invitation rows, Close and Done); a filled one sits on a raised rounded card (the
// roster actions). The whole rectangle is the tap target, at least 44 pixels high.
class FriendInfoButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { bare, filled };

    static constexpr int kMinimumHeightPx = 44;
    static constexpr int kSymbolPx = 18;
    static constexpr int kSpacingPx = 8;
    static constexpr int kCornerRadiusPx = 10;

    FriendInfoButton(const QString& text, const QString& symbolName, const QColor& tint, Look look,
                     QWidget* parent = nullptr);

    const QColor& tint() const { return m_tint; }
    const QString& symbolName() const { return m_symbol; }
    Look look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QSize padding() const;

    QString m_symbol;
    QColor m_tint;
    Look m_look;
    // The ring marks focus moved by the keyboard, not the focus a sheet gives on opening.
    bool m_keyboardFocus = false;
};
