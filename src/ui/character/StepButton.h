#pragma once

#include <QAbstractButton>
#include <QSize>
#include <QString>

// A stepper's minus or plus: one symbol on a comfortable target, bright while it can
// step and faint once it cannot. Icon-only, so its spoken label doubles as its tooltip.
class StepButton final : public QAbstractButton {
    Q_OBJECT
public:
    StepButton(const QString& symbolName, const QString& label, QSize target, int glyphPx,
               QWidget* parent = nullptr);

    const QString& symbolName() const { return m_symbol; }
    QColor glyphColour() const;

    QSize sizeHint() const override { return m_target; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QSize m_target;
    int m_glyphPx;
};
