#pragma once

#include <QAbstractButton>
#include <QString>

// A small round button showing one symbol, for the close and resize controls of cards
// and panels. It is icon-only, so the caller's accessible name doubles as its tooltip.
class RoundIconButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDiameterPx = 28;
    static constexpr int kGlyphPx = 14;

    RoundIconButton(const QString& symbolName, const QString& accessibleName, QWidget* parent = nullptr);

    const QString& symbolName() const { return m_symbol; }
    void setSymbolName(const QString& symbolName);
    // Sets the accessible name and the tooltip together.
    void setLabel(const QString& label);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};
