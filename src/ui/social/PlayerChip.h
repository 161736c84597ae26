#pragma once

#include <QAbstractButton>

// A capsule chip in the game's online green: a symbol, a title shown as written and,
// for chips that open a menu of actions, a faint ellipsis. At least 44 px tall.
class PlayerChip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHorizontalPaddingPx = 12;
    static constexpr int kVerticalPaddingPx = 8;
    static constexpr int kSpacingPx = 4;
    static constexpr int kSymbolPx = 12;
    static constexpr int kMinimumHeightPx = 44;

    PlayerChip(const QString& title, const QString& symbolName, bool showsMore, QWidget* parent = nullptr);

    const QString& symbolName() const { return m_symbol; }
    bool showsMore() const { return m_showsMore; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_showsMore;
};
