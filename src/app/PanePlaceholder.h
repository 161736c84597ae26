#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// Stands in for a view in tests of the shell (a rail pane, the mini-map, a sheet's
// content): a dark panel that shows only the view's title. It does nothing.
class PanePlaceholder final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaddingPx = 16;

    PanePlaceholder(const QString& title, const QString& identifier, QWidget* parent = nullptr);

    QString title() const;
    // Plain text: a session's title may come from the server.
    void setTitle(const QString& title);

private:
    QLabel* m_title = nullptr;
};
