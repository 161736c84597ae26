#pragma once

#include <QSplitter>

// A splitter whose dividers are one hairline of the game palette, in place of the
// platform's grips; the line is thin but the handle stays wide enough to drag.
class HairlineSplitter final : public QSplitter {
    Q_OBJECT
public:
    static constexpr int kHandleWidthPx = 5;

    explicit HairlineSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};
