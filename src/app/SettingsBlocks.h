#pragma once

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The settings sheet's building blocks: a section (gold header over a rounded card),
// rows with even padding, the hairline between rows, a switch and a whole-row button.

// A gold header and 8 px below it a card that stacks its rows without spacing.
class SettingsSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderIndentPx = 4;
    static constexpr int kHeaderGapPx = 8;
    static constexpr int kCornerRadiusPx = 10;

    explicit SettingsSection(const QString& title, QWidget* parent = nullptr);

    // Takes the widget over and places it under the others.
    void add(QWidget* row);
    QWidget* card() const { return m_card; }

private:
    QWidget* m_card = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

// A horizontal row padded 16 px at the sides and 12 px above and below.
class SettingsRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidePaddingPx = 16;
    static constexpr int kVerticalPaddingPx = 12;
    static constexpr int kSpacingPx = 12;

    explicit SettingsRow(QWidget* parent = nullptr);
    QHBoxLayout* content() const { return m_content; }
    // A label in the row's title style, placed at the leading end.
    QLabel* addLabel(const QString& text);

private:
    QHBoxLayout* m_content = nullptr;
};

// A 1 px hairline inset 16 px from the leading edge.
class SettingsDivider final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An on/off switch tinted gold when on.
class SettingsSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize kSize {42, 24};

    explicit SettingsSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A row-wide button: its text at the leading end, an optional symbol at the trailing
// end, a faint wash while hovered or focused.
class SettingsRowButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSymbolPx = 18;

    SettingsRowButton(const QString& text, const QColor& colour, const QString& symbol = QString(),
                      QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_colour;
    QString m_symbol;
    bool m_hovered = false;
};
