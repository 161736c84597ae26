#pragma once

#include <QAbstractButton>
#include <QColor>

// The game screen's capsule button: a symbol and a short title on a filled capsule with a
// hairline outline, at least 44 px high. Action chips and the combat bar share it; each
// sets the colours its state calls for.
class CapsuleButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeightPx = 44;
    static constexpr int kHorizontalPaddingPx = 12;
    static constexpr int kVerticalPaddingPx = 8;
    static constexpr int kIconGapPx = 4;
    static constexpr int kIconPx = 14;

    struct Look {
        QColor fill;
        QColor border;
        QColor content; // icon and title
        qreal opacity = 1.0;
    };

    CapsuleButton(const QString& symbol, const QString& title, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    const Look& look() const { return m_look; }
    void setLook(const Look& look);
    // A small marker drawn after the title (the menus' chevron).
    void setShowsMenuIndicator(bool shows);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_symbol;
    Look m_look;
    bool m_menuIndicator = false;
};
