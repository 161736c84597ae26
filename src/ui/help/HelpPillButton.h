#pragma once

#include "ui/help/HelpButton.h"

#include <QIcon>
#include <QString>

// A capsule-shaped link of the help pages: a gold link pill with a symbol (chips, panel,
// article and composer links), a quiet pill for related articles, or a gold accent
// button. Punctuation that follows a link in running text is drawn after the capsule;
// only the capsule takes clicks, and the punctuation is not part of the spoken name.
class HelpPillButton final : public HelpButton {
    Q_OBJECT
public:
    enum class Look { link, related, accent };

    HelpPillButton(Look look, const QString& label, const QString& symbolName = QString(), QWidget* parent = nullptr);

    Look look() const { return m_look; }
    const QString& symbolName() const { return m_symbolName; }
    const QString& trailing() const { return m_trailing; }
    void setTrailing(const QString& trailing);

    // The capsule within the widget; the trailing text lies to its right.
    QRect capsuleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QSize capsuleSize() const;
    int horizontalPadding() const;
    int verticalPadding() const;

    Look m_look;
    QString m_symbolName;
    QIcon m_icon;
    QString m_trailing;
};
