/*
 * Wraps a frameless QLineEdit in a painted rounded box, laid out in a padded row with an optional
 * trailing widget. The box passes keyboard focus and clicks on its padding to the edit, and
 * re-emits the edit's text changes and Return. setSecure and setContentType both recompute the
 * input-method hints. setSecure also switches the echo mode and refreshes the reveal toggle's
 * symbol and label. The toggle's click, the constructor and callers all reach the secure state
 * through that one method.
 */
#include "ui/kit/AuthTextField.h"

#include "ui/kit/AuthIconButton.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Theme.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>

namespace {

constexpr int kRevealSymbolPx = 16;
constexpr qreal kSelectionOpacity = 0.45;

// Hidden characters as small bullets rather than the style's large discs.
class PasswordBulletStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        constexpr int kBullet = 0x2022;
        if (hint == SH_LineEdit_PasswordCharacter)
            return kBullet;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void styleEdit(QLineEdit* edit)
{
    // QWidget::setStyle does not take ownership of the style. Parenting the style to the edit
    // deletes it together with the edit.
    auto* style = new PasswordBulletStyle;
    style->setParent(edit);
    edit->setStyle(style);
    edit->setFrame(false);
    edit->setFont(Theme::bodyFont());
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colours = edit->palette();
    // A transparent base lets the box drawn by paintBox show behind the text.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Theme::signInText());
    colours.setColor(QPalette::PlaceholderText, Theme::signInMuted());
    colours.setColor(QPalette::Highlight, Theme::withOpacity(Theme::signInAccent(), kSelectionOpacity));
    colours.setColor(QPalette::HighlightedText, Theme::signInText());
    edit->setPalette(colours);
}

} // namespace

AuthTextField::AuthTextField(const QString& placeholder, const QString& identifier, bool secure, QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(kMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(identifier);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
    styleEdit(m_edit);
    // The ring goes round the whole box. No focus proxy: a box that stands in for its
    // field reports the focus too, and a screen reader hears two focused controls.
    FocusRing::attachAround(this, m_edit, kCornerRadius);

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(kHorizontalPaddingPx, 0, kHorizontalPaddingPx, 0);
    m_row->setSpacing(kSpacingPx);
    m_row->addWidget(m_edit, 1, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textChanged, this, &AuthTextField::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &AuthTextField::submitted);

    // setSecure is called even for a plain field so that the echo mode and hints are set.
    // secureChanged fires here only when secure is true, before anything can be connected.
    setSecure(secure);
    applyInputHints();
}

QString AuthTextField::text() const
{
    return m_edit->text();
}

void AuthTextField::setText(const QString& text)
{
    // Equal text is skipped because QLineEdit::setText moves the cursor to the end and clears the
    // undo history even when nothing changes.
    if (text != m_edit->text())
        m_edit->setText(text);
}

void AuthTextField::setSecure(bool secure)
{
    const bool changed = secure != m_secure;
    m_secure = secure;
    // The echo mode alone changes: the text and the cursor stay where they are.
    m_edit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    applyInputHints();
    showRevealState();
    if (changed)
        Q_EMIT secureChanged(secure);
}

void AuthTextField::setContentType(ContentType type)
{
    m_contentType = type;
    applyInputHints();
}

void AuthTextField::applyInputHints()
{
    // No autocorrection or capitalisation on any sign-in field.
    Qt::InputMethodHints hints = Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    // Password content types request ImhSensitiveData even while their text is revealed, and
    // ImhHiddenText follows only the echo mode. For example, a newPassword field with its text
    // shown gets the first hint but not the second.
    if (m_contentType == ContentType::password || m_contentType == ContentType::newPassword || m_secure)
        hints |= Qt::ImhSensitiveData;
    if (m_secure)
        hints |= Qt::ImhHiddenText;
    m_edit->setInputMethodHints(hints);
}

void AuthTextField::setTrailing(QWidget* trailing)
{
    // Passing the current accessory again returns early. Otherwise the code below would schedule
    // deletion of the widget that is still installed.
    if (trailing == m_trailing)
        return;
    // The previous accessory is deleted, not handed back to the caller. m_trailing is a QPointer,
    // so it reads null if the widget is destroyed by other means.
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    if (trailing)
        m_row->addWidget(trailing, 0, Qt::AlignVCenter);
}

AuthIconButton* AuthTextField::addRevealToggle(const QString& identifier)
{
    auto* toggle = new AuthIconButton(QStringLiteral("eye"), kRevealSymbolPx, Theme::signInMuted(), identifier,
                                      tr("Show password"), this);
    // Reached by Tab, but a click leaves the caret in the field.
    toggle->setFocusPolicy(Qt::TabFocus);
    // Each click goes through setSecure, which also swaps the toggle's symbol and label through
    // showRevealState.
    connect(toggle, &QAbstractButton::clicked, this, [this] { setSecure(!m_secure); });
    m_reveal = toggle;
    setTrailing(toggle);
    // m_reveal is a QPointer. If the toggle is later replaced through setTrailing and deleted,
    // showRevealState returns early instead of touching it.
    showRevealState();
    return toggle;
}

void AuthTextField::showRevealState()
{
    if (!m_reveal)
        return;
    m_reveal->setSymbol(m_secure ? QStringLiteral("eye") : QStringLiteral("eye.slash"));
    m_reveal->setLabel(m_secure ? tr("Show password") : tr("Hide password"));
}

void AuthTextField::focusField()
{
    m_edit->setFocus(Qt::OtherFocusReason);
}

void AuthTextField::focusInEvent(QFocusEvent* event)
{
    // Focusing the box focuses the field.
    m_edit->setFocus(event->reason());
}

void AuthTextField::mousePressEvent(QMouseEvent* event)
{
    // The padding around the field belongs to it.
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void AuthTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBox(painter, QRectF(rect()));
}

void AuthTextField::paintBox(QPainter& painter, const QRectF& box)
{
    // paintBox is static and draws on other controls' painters too. save and restore leave their
    // antialiasing and pen as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    fill.addRoundedRect(box, kCornerRadius, kCornerRadius);
    painter.fillPath(fill, Theme::withOpacity(Theme::signInText(), kFillOpacity));
    // The 1 px border is inset by half its width, so the stroke lies wholly inside the box. Its
    // radius shrinks by the same 0.5, which keeps the curve parallel to the fill's kCornerRadius
    // corner.
    constexpr qreal kBorderWidth = 1;
    const qreal inset = kBorderWidth / 2;
    QPainterPath border;
    border.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), kCornerRadius - inset, kCornerRadius - inset);
    painter.strokePath(border, QPen(Theme::withOpacity(Theme::signInText(), kBorderOpacity), kBorderWidth));
    painter.restore();
}
