#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

// One line of plain text (a name, a message preview) that ends in an ellipsis where the
// row gives it less room than the text wants. It asks for no width of its own, so a
// long name never pushes a row's buttons out of a narrow rail; the whole text stays its
// accessible name.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    QString fullText() const { return m_fullText; }
    void setFullText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refit();

    QString m_fullText;
};
