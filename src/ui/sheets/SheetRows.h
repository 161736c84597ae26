#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

class QHBoxLayout;
class QLabel;

// The rows of the container sheet and the stow picker: a symbol in a fixed column, the
// item's name, and a trailing mark or control, at least 44 points tall.
namespace sheetrows {

struct Lead {
    QString symbolName;
    QColor symbolColour;
    QString name;
    QColor nameColour;
};

// Lays the lead out in `row` and returns the layout, so the caller can add a trailing
// widget after the stretch.
QHBoxLayout* fillRow(QWidget* row, const Lead& lead);
// The face of item names and state lines.
QFont itemFont();
// The face of the sheet titles.
QFont titleFont();
// The quiet fill that sets a row apart from the sheet.
QColor rowFill();
constexpr qreal kRowRadiusPx = 10.0;

} // namespace sheetrows

// A row that is one button: the whole rectangle takes the tap, with a hover wash and a
// keyboard ring. Its children only draw (they let mouse events through).
class SheetRowButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SheetRowButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
