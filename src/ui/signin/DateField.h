#pragma once

#include <QDate>
#include <QWidget>

class QDateEdit;
class QLabel;

// A date picker in the sign-in fields' rounded box: the date written out, typed or
// picked from a dark calendar that drops down. It holds a date only, never a time.
class DateField final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 52;
    static constexpr int kHorizontalPaddingPx = 16;

    DateField(const QString& identifier, const QString& accessibleName, QWidget* parent = nullptr);

    QDateEdit* dateEdit() const { return m_edit; }
    QDate date() const;
    void setDate(const QDate& date);
    // The latest date that can be picked; later dates are pulled back to it.
    void setMaximumDate(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QDateEdit* m_edit = nullptr;
    QLabel* m_symbol = nullptr;
};
