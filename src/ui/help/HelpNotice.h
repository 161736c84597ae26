#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// A centred notice of the help pages: a large muted symbol, a title and an optional
// line of explanation (the missing article, help unavailable, nothing found).
class HelpNotice final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSymbolPx = 34;
    static constexpr int kSpacingPx = 12;

    HelpNotice(const QString& symbolName, const QString& title, const QString& body = QString(),
               QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* bodyLabel() const { return m_body; }
    // Adds a control under the text, centred.
    void addAction(QWidget* action);

private:
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
};
