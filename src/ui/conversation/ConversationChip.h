#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

// A capsule chip for the conversation sheet: an optional leading symbol, one line of
// text and an optional trailing symbol, on a tinted fill with a thin outline. Prompt
// chips and hint chips differ only in tint and symbols.
class ConversationChip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeightPx = 44;
    static constexpr int kPaddingPx = 12;
    static constexpr int kGapPx = 6;
    static constexpr int kSymbolPx = 14;

    struct Look {
        QColor fill;
        QColor stroke;
        QString leadingSymbol;
        QString trailingSymbol;
        bool strong = false;
    };

    ConversationChip(const QString& text, Look look, QWidget* parent = nullptr);

    // Purple prompt chips and teal hint chips.
    static Look promptLook();
    static Look hintLook(const QString& symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    Look m_look;
};
