#pragma once

#include <QAbstractButton>

#include <functional>

// The spend call to action of the Score and Skills sections: how many points wait to be
// spent, and a gold "Spend" that plays the level-up sound and then sends
// "practice auto" as the player. The whole row is the button; the section placing it
// gives it its identifier.
class SpendPointsButton final : public QAbstractButton {
    Q_OBJECT
public:
    using Send = std::function<void(const QString& command)>;

    static inline const QString kCommand = QStringLiteral("practice auto");
    static constexpr int kPaddingPx = 14;
    static constexpr int kSpacingPx = 12;
    static constexpr int kRadiusPx = 10;

    SpendPointsButton(qint64 skillPoints, qint64 abilityPoints, Send send, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void spend();

    Send m_send;
    bool m_hovered = false;
};
