#pragma once

#include <QAbstractButton>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>

// A compact picker: its face shows the choice in effect and a chevron on a rounded
// surface; a click opens a menu of the items, and picking one reports its value. The
// owner decides what the face shows (the picked value or a default).
class MenuPickerButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeightPx = 44;
    static constexpr int kHorizontalPaddingPx = 8;
    static constexpr int kChevronGapPx = 4;
    static constexpr int kChevronPx = 10;
    static constexpr int kCornerRadiusPx = 6;

    struct Item {
        QString title;
        QString value;
        friend bool operator==(const Item&, const Item&) = default;
    };

    // Every item of the menu carries the symbol.
    explicit MenuPickerButton(const QString& itemSymbol, QWidget* parent = nullptr);

    // The face's text; "—" stands for no choice.
    void setFace(const QString& face);
    const QString& face() const { return m_face; }
    void setItems(const QList<Item>& items);
    const QList<Item>& items() const { return m_items; }

    // The menu while it is open (tests pick from it).
    QMenu* openMenu() const { return m_menu; }
    // Opens the menu under the face.
    void popUp();
    // Acts as if the item with this value had been picked in the menu.
    void pick(const QString& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void picked(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_face;
    QList<Item> m_items;
    QPointer<QMenu> m_menu;
};
