#pragma once

#include <QWidget>

class QLabel;

// What a panel section shows when there is nothing to list: a large faint symbol over a
// short message, centred on the panel background, filling the space.
class SectionEmptyState final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 12;
    static constexpr int kSymbolPx = 40;
    static constexpr int kSideMarginPx = 24;

    SectionEmptyState(const QString& message, const QString& symbolName, QWidget* parent = nullptr);

    QString message() const;
    const QString& symbolName() const { return m_symbolName; }
    void setContent(const QString& message, const QString& symbolName);

private:
    void drawSymbol();

    QString m_symbolName;
    QLabel* m_symbol = nullptr;
    QLabel* m_message = nullptr;
};
