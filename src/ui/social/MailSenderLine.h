#pragma once

#include <QString>
#include <QWidget>

class ElidedLabel;
class QLabel;

// A note's first line: a gold dot while it is new, the sender and the note's age, side by
// side where the two fit whole and the age under the name where they do not, so that a
// narrow rail cuts neither short. Only a name too long for the line on its own ends in an
// ellipsis; the age is never cut or broken.
class MailSenderLine final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 8;
    static constexpr int kDotPx = 8;
    // Between the name and the age where the age goes under it.
    static constexpr int kLineGapPx = 2;

    MailSenderLine(const QString& sender, bool isNew, const QString& age, QWidget* parent = nullptr);

    // Whether the name and the age share one line at this width.
    bool fitsOnOneLine(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the name starts: after the dot and its gap, or at the edge.
    int nameLeft() const;
    int oneLineWidth() const;
    int oneLineHeight() const;
    void place();

    QLabel* m_dot = nullptr;
    ElidedLabel* m_sender = nullptr;
    QLabel* m_age = nullptr;
};
