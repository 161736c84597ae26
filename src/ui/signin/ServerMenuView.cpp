#include "ui/signin/ServerMenuView.h"

#include "ui/kit/AuthScreen.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/signin/AuthPhaseState.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/ScreenParts.h"
#include "ui/signin/SignInScreenIds.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kRowPaddingPx = 14;
constexpr int kRowSpacingPx = 14;
constexpr int kIconFramePx = 36;
constexpr int kIconPx = 24;
constexpr qreal kRowCornerRadius = 12;
constexpr qreal kRowFillOpacity = 0.08;
constexpr qreal kRowHoverFillOpacity = 0.12;
constexpr qreal kRowPressedFillOpacity = 0.16;
constexpr qreal kRowBorderOpacity = 0.15;
constexpr qreal kDividerOpacity = 0.15;
constexpr int kPreambleGapPx = 4;
constexpr int kBarSpacingPx = 10;

// One menu line as a row: its icon in its colour, then the label in white.
class ServerMenuRow final : public QAbstractButton {
public:
    ServerMenuRow(const ServerMenu::Item& item, QWidget* parent)
        : QAbstractButton(parent)
        , m_item(item)
    {
        setObjectName(QStringLiteral("servermenu_option_") + item.key);
        setAccessibleName(item.label.isEmpty() ? item.key : item.key + QStringLiteral(") ") + item.label);
        setText(item.label);
        setFont(Theme::subheadlineFont());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        FocusRing::attach(this, kRowCornerRadius);
    }

    const ServerMenu::Item& item() const { return m_item; }

    QSize sizeHint() const override
    {
        const int textWidth = fontMetrics().horizontalAdvance(text()) + 1;
        return {2 * kRowPaddingPx + kIconFramePx + kRowSpacingPx + textWidth,
                2 * kRowPaddingPx + std::max(kIconFramePx, fontMetrics().height())};
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            click();
            event->accept();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, kRowCornerRadius, kRowCornerRadius);
        const qreal fill = isDown() ? kRowPressedFillOpacity : underMouse() ? kRowHoverFillOpacity : kRowFillOpacity;
        painter.fillPath(shape, Theme::withOpacity(StandardColor::white(), fill));
        painter.strokePath(shape, QPen(Theme::withOpacity(StandardColor::white(), kRowBorderOpacity), 1));

        const QRect frame(kRowPaddingPx, (height() - kIconFramePx) / 2, kIconFramePx, kIconFramePx);
        const QPixmap glyph = SymbolIcon::pixmap(ServerMenu::iconName(m_item), QSize(kIconPx, kIconPx),
                                                 ServerMenu::iconColour(m_item), devicePixelRatioF());
        painter.drawPixmap(frame.center() - QPoint(kIconPx / 2, kIconPx / 2) + QPoint(1, 1), glyph);

        const int left = frame.right() + 1 + kRowSpacingPx;
        const QRect label(left, 0, width() - left - kRowPaddingPx, height());
        painter.setPen(StandardColor::white());
        painter.setFont(font());
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
    }

private:
    ServerMenu::Item m_item;
};

} // namespace

ServerMenuView::ServerMenuView(const SignInScreenContext& context, const QString& html, QWidget* parent)
    : SignInPage(parent)
    , m_coordinator(context.coordinator)
    , m_html(html)
{
    setObjectName(signInScreenIdentifier(AuthPhase::serverMenu));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, StandardColor::black());
    colours.setColor(QPalette::WindowText, StandardColor::white());
    setPalette(colours);

    m_preamble = new QLabel;
    m_preamble->setObjectName(QStringLiteral("servermenu_text"));
    // The server's words: plain text only.
    m_preamble->setTextFormat(Qt::PlainText);
    m_preamble->setWordWrap(true);
    m_preamble->setFont(Theme::monoFont());
    m_preamble->setContentsMargins(0, 0, 0, kPreambleGapPx);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("servermenu_content"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    column->setSpacing(kContentSpacingPx);
    column->addWidget(m_preamble);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(kRowSpacingPx);
    column->addLayout(m_rows);
    column->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("servermenu_scroll"));
    m_scroll->setAccessibleName(tr("Server text"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("servermenu_scroll_bar"));
    m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll"));
    AuthScreen::styleScrollBar(m_scroll->verticalScrollBar());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_pinnedToEnd)
            bar->setValue(maximum);
    });
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_pinnedToEnd = false; });

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, Theme::withOpacity(StandardColor::white(), kDividerOpacity));
    divider->setPalette(line);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(divider);
    layout->addWidget(buildInputBar());

    rebuild();
}

void ServerMenuView::showPhase(const AuthPhaseState& phase)
{
    if (phase.is(AuthPhase::serverMenu))
        setHtml(phase.html);
}

QWidget* ServerMenuView::buildInputBar()
{
    auto* bar = new QWidget(this);
    m_input = new AuthTextField(QString(), QStringLiteral("servermenu_input"), false, bar);
    QPalette fieldText = m_input->lineEdit()->palette();
    fieldText.setColor(QPalette::Text, StandardColor::white());
    m_input->lineEdit()->setPalette(fieldText);
    connect(m_input, &AuthTextField::submitted, this, &ServerMenuView::submit);
    connect(m_input, &AuthTextField::textChanged, this, [this](const QString& text) {
        const QString shown = ServerMenu::fieldText(text);
        if (shown != text) {
            // Setting the text comes back here once more, with nothing left to change.
            const int cursor = m_input->lineEdit()->cursorPosition();
            m_input->lineEdit()->setText(shown);
            m_input->lineEdit()->setCursorPosition(cursor);
            return;
        }
        updateSend();
    });

    m_send = new QPushButton(tr("Send"), bar);
    m_send->setObjectName(QStringLiteral("servermenu_send"));
    m_send->setAccessibleName(tr("Send"));
    m_send->setFlat(true);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setFont(Theme::subheadlineFont());
    m_send->setMinimumHeight(AuthTextField::kMinHeight);
    QPalette sendColours = m_send->palette();
    sendColours.setColor(QPalette::ButtonText, StandardColor::blue());
    sendColours.setColor(QPalette::Disabled, QPalette::ButtonText, Theme::textTertiary());
    m_send->setPalette(sendColours);
    connect(m_send, &QAbstractButton::clicked, this, &ServerMenuView::submit);

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    row->setSpacing(kBarSpacingPx);
    row->addWidget(m_input, 1);
    row->addWidget(m_send);
    updateSend();
    return bar;
}

void ServerMenuView::setHtml(const QString& html)
{
    if (html == m_html)
        return;
    m_html = html;
    rebuild();
    scrollToEnd();
}

void ServerMenuView::rebuild()
{
    const ServerMenu::Parsed parsed = ServerMenu::parse(m_html);
    m_preamble->setText(parsed.preamble.join(QLatin1Char('\n')));
    m_preamble->setAccessibleName(m_preamble->text());
    m_preamble->setVisible(!parsed.preamble.isEmpty());
    // A row that goes with the focus hands it to the field.
    for (int i = 0; i < m_rows->count(); ++i) {
        const QWidget* row = m_rows->itemAt(i)->widget();
        if (row && row->hasFocus())
            m_input->focusField();
    }
    screenparts::clearLayout(m_rows);
    for (const ServerMenu::Item& item : parsed.items) {
        auto* row = new ServerMenuRow(item, m_content);
        connect(row, &QAbstractButton::clicked, this, [this, item] { choose(item); });
        m_rows->addWidget(row);
    }
    const QString prompt = ServerMenu::promptText(parsed.items);
    m_input->lineEdit()->setPlaceholderText(prompt);
    m_input->lineEdit()->setAccessibleName(prompt);
}

QList<QAbstractButton*> ServerMenuView::rows() const
{
    QList<QAbstractButton*> shown;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto* row = qobject_cast<QAbstractButton*>(m_rows->itemAt(i)->widget()))
            shown.append(row);
    }
    return shown;
}

void ServerMenuView::scrollToEnd()
{
    // The grown text is laid out later: the panel stays at its end as the range grows,
    // until the player scrolls.
    m_pinnedToEnd = true;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void ServerMenuView::choose(const ServerMenu::Item& item)
{
    m_coordinator.sendRawAnswer(item.key);
}

void ServerMenuView::submit()
{
    const std::optional<QString> answer = ServerMenu::submission(m_input->text());
    if (!answer)
        return;
    m_coordinator.sendRawAnswer(*answer);
    m_input->setText(QString());
}

void ServerMenuView::updateSend()
{
    m_send->setEnabled(ServerMenu::submission(m_input->text()).has_value());
}

void ServerMenuView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_input->focusField();
    }
}

void ServerMenuView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), StandardColor::black());
}
