#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The home page's search field in its rounded box: a magnifier, the field and, while
// something is typed, a button that clears it.
class HelpSearchBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaddingPx = 12;
    static constexpr int kSpacingPx = 8;
    static constexpr int kSymbolPx = 16;
    static constexpr qreal kCornerRadiusPx = 10.0;

    explicit HelpSearchBar(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* field() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field = nullptr;
    QToolButton* m_clear = nullptr;
};
