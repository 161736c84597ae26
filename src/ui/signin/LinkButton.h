#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

// A borderless text button of the sign-in screens, with an optional symbol before its
// words: Retry, Server settings, Use Different Account. It is at least 44 pixels high,
// the whole rectangle takes the click, it dims while pressed and shows the focus ring
// when reached by keyboard.
class LinkButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeightPx = 44;
    static constexpr int kPaddingPx = 12;
    static constexpr int kSymbolGapPx = 6;
    static constexpr qreal kCornerRadius = 10;

    // `symbol` may be empty (words only).
    LinkButton(const QString& text, const QString& symbol, const QFont& font, const QColor& tint,
               QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    const QColor& tint() const { return m_tint; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolSize() const;

    QString m_symbol;
    QColor m_tint;
};
