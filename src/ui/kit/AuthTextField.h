#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class AuthIconButton;
class QHBoxLayout;
class QLineEdit;
class QPainter;

// A text or secure field of a sign-in screen in its rounded parchment-tinted box, with an
// optional accessory after it (a reveal toggle, a die). The field itself carries the
// identifier; the box keeps its outline whether or not the field has the focus.
class AuthTextField final : public QWidget {
    Q_OBJECT
public:
    // What the field holds, for input methods and password managers.
    enum class ContentType { none, username, password, newPassword };

    static constexpr int kMinHeight = 52;
    static constexpr int kHorizontalPaddingPx = 16;
    static constexpr int kSpacingPx = 8;
    static constexpr qreal kCornerRadius = 10;
    static constexpr qreal kFillOpacity = 0.06;
    static constexpr qreal kBorderOpacity = 0.14;

    AuthTextField(const QString& placeholder, const QString& identifier, bool secure = false,
                  QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);

    // Switching keeps the text, the cursor and the focus.
    bool isSecure() const { return m_secure; }
    void setSecure(bool secure);

    ContentType contentType() const { return m_contentType; }
    void setContentType(ContentType type);

    // Placed after the field inside the box; the field takes the widget over.
    void setTrailing(QWidget* trailing);
    QWidget* trailing() const { return m_trailing; }

    // The eye button of a password field as its accessory: it flips between hidden and
    // shown text, keeps the caret in the field when clicked, and says what it will do.
    AuthIconButton* addRevealToggle(const QString& identifier);

    void focusField();

    // The field's rounded box, for other controls that sit among the fields.
    static void paintBox(QPainter& painter, const QRectF& box);

Q_SIGNALS:
    void textChanged(const QString& text);
    // Return was pressed in the field.
    void submitted();
    void secureChanged(bool secure);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyInputHints();
    void showRevealState();

    QLineEdit* m_edit = nullptr;
    QHBoxLayout* m_row = nullptr;
    QPointer<QWidget> m_trailing;
    QPointer<AuthIconButton> m_reveal;
    bool m_secure = false;
    ContentType m_contentType = ContentType::none;
};
