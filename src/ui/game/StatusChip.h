#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class Scheduler;
class Tween;

// One small item of the status strip: an optional symbol and a one-line text in one
// colour, optionally on a capsule of that colour (the hunger and thirst pips), or the
// level with its progress bar (the XP pill, which can pulse and flash).
class StatusChip final : public QWidget {
    Q_OBJECT
public:
    enum class Style { text, pip, level };
    static constexpr int kSymbolPx = 11;
    static constexpr int kSymbolGapPx = 4;
    static constexpr int kPipInsetX = 4;
    static constexpr int kPipInsetY = 1;
    static constexpr int kLevelBarWidthPx = 36;
    static constexpr int kLevelBarHeightPx = 4;
    static constexpr qreal kPulseScale = 1.18;

    StatusChip(Style style, const QString& symbol, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setColour(const QColor& colour);
    const QColor& colour() const { return m_colour; }
    void setTextFont(const QFont& font);
    // The XP pill's progress, 0…1.
    void setFraction(qreal fraction);
    qreal fraction() const { return m_fraction; }
    // The pulse and the gold glow ease in over 0.15 s and back over 0.3 s.
    void setPulse(bool on);
    void setFlash(bool on);
    bool pulse() const { return m_pulse; }
    bool flash() const { return m_flash; }
    // How far each is in now, 0…1.
    qreal pulseLevel() const;
    qreal flashLevel() const;
    // The clock the eases run on (the application's unless given).
    void setAnimationScheduler(Scheduler& scheduler);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QString m_symbol;
    QString m_text;
    QColor m_colour;
    QFont m_font;
    qreal m_fraction = 0.0;
    bool m_pulse = false;
    bool m_flash = false;
    Tween* m_pulseLevel = nullptr;
    Tween* m_flashLevel = nullptr;
};
