#pragma once

#include "ui/sheets/RichText.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>

class RichTextLayout;

// One piece of marked-up server text drawn as styled, wrapped text in a monospaced
// face: the server's colour stretches and command links. The text is rendered once
// when it is set and laid out again only when the width changes. Following a link
// (click, or Tab to it and Enter) only emits linkActivated; the host decides what the
// link does (LinkRouter). Hovering a command link shows the command it sends.
class RichTextView final : public QWidget {
    Q_OBJECT
public:
    explicit RichTextView(QWidget* parent = nullptr);
    RichTextView(const QString& html, bool tokenizeLinks, QWidget* parent = nullptr);
    ~RichTextView() override;

    void setMarkup(const QString& html, bool tokenizeLinks);
    const QString& html() const { return m_html; }
    bool tokenizeLinks() const { return m_tokenizeLinks; }
    const RichText& attributedText() const { return m_text; }
    QString plainText() const { return ::plainText(m_text); }

    // The face the text is set in; the kit's monospaced body face unless a host sets one
    // (the log uses a smaller one).
    void setTextFont(const QFont& font);
    const QFont& textFont() const { return m_font; }

    // The link that has keyboard focus, -1 when none.
    qsizetype focusedLink() const { return m_focusedLink; }
    qsizetype linkCount() const;
    // Where a link is drawn at the current width, one box per line it spans.
    QList<QRectF> linkRects(qsizetype link) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void linkActivated(const QString& url);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void rebuild();
    qsizetype linkAt(const QPointF& point) const;
    void setHoveredLink(qsizetype link);

    QString m_html;
    bool m_tokenizeLinks = false;
    QFont m_font;
    RichText m_text;
    // Laid out lazily at the width asked for; mutable because size queries lay out.
    mutable std::unique_ptr<RichTextLayout> m_layout;
    qsizetype m_hoveredLink = -1;
    qsizetype m_pressedLink = -1;
    qsizetype m_focusedLink = -1;
};
