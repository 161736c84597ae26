#pragma once

#include <QLabel>
#include <QString>

// The small upper-case gold heading above a section of a panel. It has no identifier,
// background or divider of its own; the caller places it and sets the spacing.
class MUDSectionHeader final : public QLabel {
    Q_OBJECT
public:
    explicit MUDSectionHeader(const QString& title = QString(), QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    void setTitle(const QString& title);

    static constexpr qreal kTrackingPx = 1.2;

private:
    void showTitle();

    QString m_title;
};
