#pragma once

#include "core/Clock.h"

#include <QWidget>

class ProgressSpinner;
class QLabel;

// What a panel section shows while its data has not arrived: a gold spinner over a
// caption ("Loading inventory…"), centred on the panel background, filling the space.
class SectionLoadingPlaceholder final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 12;
    static constexpr int kSpinnerPx = 28;

    explicit SectionLoadingPlaceholder(const QString& caption, QWidget* parent = nullptr,
                                       Scheduler& scheduler = TimerScheduler::instance());

    QString caption() const;
    void setCaption(const QString& caption);
    ProgressSpinner* spinner() const { return m_spinner; }

private:
    ProgressSpinner* m_spinner = nullptr;
    QLabel* m_caption = nullptr;
};
