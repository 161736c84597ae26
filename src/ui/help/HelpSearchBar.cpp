/*
 * Builds the search row: a magnifier, a frameless transparent line edit that takes the spare
 * width, and a clear button. The clear button shows only while HelpHome::isSearching accepts the
 * text. Each text change, including those from setText and clear, is re-emitted as textChanged.
 * The bar filters the field's focus events to repaint its outline and to scroll the nearest
 * enclosing scroll area so the whole bar is visible. paintEvent draws the box, gold while the
 * field has focus.
 */
#include "ui/help/HelpSearchBar.h"

#include "help/HelpHome.h"
#include "ui/help/HelpLook.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

HelpSearchBar::HelpSearchBar(QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_clear(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    row->setSpacing(kSpacingPx);

    row->addWidget(helplook::symbolLabel(QStringLiteral("magnifyingglass"), kSymbolPx, Theme::textTertiary(), this));

    m_field->setObjectName(QStringLiteral("help_search"));
    m_field->setAccessibleName(tr("Search help"));
    m_field->setPlaceholderText(HelpHome::searchPlaceholder());
    m_field->setFont(Theme::bodyFont());
    m_field->setFrame(false);
    QPalette colours = m_field->palette();
    // A transparent base lets the painted box show through the field.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Theme::textPrimary());
    colours.setColor(QPalette::PlaceholderText, Theme::textTertiary());
    colours.setColor(QPalette::Highlight, Theme::goldWash());
    m_field->setPalette(colours);
    // Stretch 1 gives the field all the width the symbol and button leave.
    row->addWidget(m_field, 1);

    m_clear->setObjectName(QStringLiteral("help_search_clear"));
    m_clear->setAccessibleName(tr("Clear search"));
    PlainToolTip::set(m_clear, tr("Clear search"));
    m_clear->setIcon(SymbolIcon::icon(QStringLiteral("xmark.circle.fill"), Theme::textTertiary()));
    m_clear->setIconSize(QSize(kSymbolPx, kSymbolPx));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    // Hidden at first because the field starts empty; later setText calls reach the handler below
    // and update it.
    m_clear->setVisible(false);
    row->addWidget(m_clear);

    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Visibility follows HelpHome::isSearching rather than plain emptiness.
        m_clear->setVisible(HelpHome::isSearching(text));
        Q_EMIT textChanged(text);
    });
    // clear() emits the field's textChanged, so the handler above hides the button and listeners
    // receive the empty text.
    connect(m_clear, &QToolButton::clicked, this, [this] { m_field->clear(); });
    // The box's outline turns gold while the field has the focus.
    m_field->installEventFilter(this);
}

bool HelpSearchBar::eventFilter(QObject* watched, QEvent* event)
{
    // Focus changes only request a repaint; paintEvent reads hasFocus to pick the outline colour.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The field's caret alone is what a scroll area keeps in view; the player is shown
    // the whole box, outline and all, when the focus comes back to it.
    if (watched == m_field && event->type() == QEvent::FocusIn) {
        // Only the nearest scroll area among the ancestors is asked to show the bar.
        for (QWidget* walk = parentWidget(); walk; walk = walk->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(walk)) {
                scroll->ensureWidgetVisible(this);
                break;
            }
        }
    }
    // The base filter does not consume the event, so the field still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

QString HelpSearchBar::text() const
{
    return m_field->text();
}

void HelpSearchBar::setText(const QString& text)
{
    m_field->setText(text);
}

void HelpSearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Because the colour is read here, focus events must trigger update() in eventFilter.
    helplook::paintBox(painter, QRectF(rect()), kCornerRadiusPx, Theme::surface(),
                       m_field->hasFocus() ? Theme::gold() : Theme::hairline());
}
