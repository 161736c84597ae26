#pragma once

#include <QWidget>

// Stands in for the sign-in flow's loading screen until it lands: the waiting message
// centred on the sign-in background, under a busy bar.
class LoadingPlaceholder final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 16;
    static constexpr int kBarWidthPx = 120;
    static constexpr int kBarHeightPx = 4;

    explicit LoadingPlaceholder(const QString& message, QWidget* parent = nullptr);

    QString message() const { return m_message; }

private:
    QString m_message;
};
