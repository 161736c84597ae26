#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QSize>
#include <QString>

// One symbol on a comfortable target: a stepper's minus or plus, a panel's close
// button. Drawn in its tint while enabled and faint once disabled. Icon-only, so its
// spoken label doubles as its tooltip.
class SymbolButton final : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(const QString& symbolName, const QString& label, QSize target, int glyphPx,
               QWidget* parent = nullptr);

    const QString& symbolName() const { return m_symbol; }
    // The colour while enabled (the primary text colour unless set).
    void setTint(const QColor& tint);
    QColor glyphColour() const;

    QSize sizeHint() const override { return m_target; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QSize m_target;
    int m_glyphPx;
    QColor m_tint;
};
