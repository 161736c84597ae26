#pragma once

#include "ui/sheets/PreformattedDocument.h"
#include "ui/sheets/PreformattedPalette.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>

// What the preformatted view decides about a block, apart from drawing it.
namespace preformattedrules {
// A command row sends its command when activated unless the command holds "<" (an
// argument the player still has to fill in).
bool isTappable(const PreformattedDocument::Block& block);
// The block's identifier ("pre_heading", "pre_command_row", "pre_command_ref", ...).
QString identifier(const PreformattedDocument::Block& block);
// "3." for 3.
QString listNumberText(int index);
} // namespace preformattedrules

// A panel with a rounded fill and an optional outline; the rows and the sign card.
class RoundedPanel final : public QWidget {
    Q_OBJECT
public:
    RoundedPanel(const QColor& fill, const QColor& border, qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_border;
    qreal m_radius;
};

// A command row that sends its command: the whole row is the button.
class PreformattedCommandButton final : public QAbstractButton {
    Q_OBJECT
public:
    PreformattedCommandButton(const PreformattedPalette& palette, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PreformattedPalette m_palette;
};

// A verbatim block: lines that never wrap, scrolling sideways when wider than the view.
class PreformattedMonospaceBlock final : public QScrollArea {
    Q_OBJECT
public:
    PreformattedMonospaceBlock(const QStringList& lines, const PreformattedPalette& palette, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int barHeight(int width) const;
};

// The widget of one block.
QWidget* makePreformattedBlock(const PreformattedDocument::Block& block, const PreformattedPalette& palette,
                               const std::function<void(const QString& command)>& onCommand, QWidget* parent);
