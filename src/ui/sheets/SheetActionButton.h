#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>

// The buttons of the object sheets, drawn in the game palette with a tint (gold unless
// told otherwise): a filled main action ("Open the chest", "Take all"), a washed
// secondary one ("Put something in"), a small capsule for a row ("Take") and a bare text
// action for the toolbar ("Done"). Each may carry a leading symbol. Return, Enter and
// Space click it.
class SheetActionButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { prominent, bordered, capsule, plain };

    SheetActionButton(const QString& text, Style style, QWidget* parent = nullptr);
    // The toolbar's "Done", which closes the sheet that holds it.
    static SheetActionButton* done(const QString& identifier, QWidget* parent);

    Style style() const { return m_style; }
    void setSymbolName(const QString& symbolName);
    const QString& symbolName() const { return m_symbol; }
    void setTint(const QColor& tint);
    const QColor& tint() const { return m_tint; }
    // While what the button asked for is on its way, `indicator` (a spinner) stands in
    // place of its label. The button keeps its size, its place and the keyboard, and a
    // press asks again. The button owns the indicator; none brings the label back.
    void setIndicator(QWidget* indicator);
    QWidget* indicator() const { return m_indicator; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreIndicator();
    QColor fillColour() const;
    QColor contentColour() const;
    QSize padding() const;

    Style m_style;
    QString m_symbol;
    QColor m_tint;
    QPointer<QWidget> m_indicator;
};
