#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

// The mini-map's round control: a gold symbol in a 32-point raised circle with a
// hairline ring. Icon-only, so it carries a tooltip as well as its accessible name.
class MapRoundButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSidePx = 32;
    static constexpr int kSymbolPx = 15;

    MapRoundButton(const QString& symbol, const QString& identifier, const QString& label, QWidget* parent);

    QSize sizeHint() const override { return {kSidePx, kSidePx}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_symbol;
};
