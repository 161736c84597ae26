/*
 * Builds a two-page report form in a stacked layout: page 0 holds the explanation, the reason
 * field, Send and Cancel, and page 1 holds the thank-you with Done. Send is enabled only while the
 * cleaned reason is non-empty. send hands that reason to the callback once, sets m_sent, switches
 * to page 1 and emits the new title. present wraps the widget in a host sheet, so that
 * titleChanged sets the sheet's title and dismissRequested dismisses it.
 */
#include "ui/social/ReportPlayerSheet.h"

#include "ui/kit/PanelText.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kInsetPx = 16;
constexpr int kFormSpacingPx = 16;
constexpr int kConfirmSpacingPx = 12;
constexpr int kReasonMaxLines = 4;
constexpr int kReasonPaddingPx = 12;
constexpr int kSealSidePx = 44;
constexpr int kSideInsetPx = 24;

} // namespace

ReportPlayerSheet::ReportPlayerSheet(const QString& targetName, std::function<void(const QString&)> onSend,
                                     QWidget* parent)
    : QWidget(parent)
    , m_targetName(targetName)
    , m_onSend(std::move(onSend))
{
    setObjectName(QStringLiteral("report_sheet"));
    setAccessibleName(tr("Report a player"));
    // The order of pages matters: send switches to index 1, so the form must be added first and
    // the confirmation second.
    m_pages = new QStackedLayout(this);
    m_pages->addWidget(buildForm());
    m_pages->addWidget(buildConfirmation());
    // Runs before any typing so that Send starts disabled for the empty field; buildForm has
    // created m_send and m_reason by this point.
    refreshSendButton();
    // The reason field takes the keyboard as soon as the form shows.
    QTimer::singleShot(0, m_reason, qOverload<>(&QWidget::setFocus));
}

QString ReportPlayerSheet::title() const
{
    return m_sent ? tr("Report sent") : tr("Report %1").arg(paneltext::capitalized(m_targetName));
}

QString ReportPlayerSheet::cleanedReason() const
{
    return paneltext::cleanedReason(m_reason->toPlainText());
}

void ReportPlayerSheet::send()
{
    const QString reason = cleanedReason();
    // A second call, such as a click after the page has switched or a direct call, does nothing. A
    // reason that cleans to empty is never sent, even when send is called directly without the
    // disabled button.
    if (m_sent || reason.isEmpty())
        return;
    // The callback is optional: without one the sheet still moves to the thank-you page and
    // reports itself as sent.
    if (m_onSend)
        m_onSend(reason);
    m_sent = true;
    m_pages->setCurrentIndex(1);
    Q_EMIT titleChanged(title());
}

QWidget* ReportPlayerSheet::buildForm()
{
    auto* form = new QWidget(this);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(kInsetPx, kInsetPx, kInsetPx, kInsetPx);
    layout->setSpacing(kFormSpacingPx);
    const QString explanation =
        tr("Tell the staff what happened. A moderator reviews every report — %1 is never shown it.")
            .arg(paneltext::capitalized(m_targetName));
    layout->addWidget(makePlainLabel(explanation, Theme::bodyFont(), Theme::textSecondary(), form,
                                     Qt::AlignLeft | Qt::AlignTop));

    m_reason = new QPlainTextEdit(form);
    m_reason->setObjectName(QStringLiteral("report_reason_input"));
    m_reason->setAccessibleName(tr("What happened?"));
    m_reason->setPlaceholderText(tr("What happened?"));
    // Tab moves the focus on to Send instead of typing a tab character into the reason.
    m_reason->setTabChangesFocus(true);
    m_reason->setFont(Theme::bodyFont());
    const int lineHeight = QFontMetrics(Theme::bodyFont()).lineSpacing();
    // Fixed to four body lines plus the padding on both sides, so the field does not grow with its
    // text and the sheet's height stays put.
    m_reason->setFixedHeight(lineHeight * kReasonMaxLines + 2 * kReasonPaddingPx);
    // The stylesheet's padding is kReasonPaddingPx minus 4, which is 8 px, while the fixed height
    // above reserves the full 12 px on each side.
    m_reason->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                                           " border-radius: 10px; padding: %4px; }")
                                .arg(Theme::surfaceRaised().name(QColor::HexArgb), Theme::textPrimary().name(QColor::HexArgb),
                                     Theme::hairline().name(QColor::HexArgb))
                                .arg(kReasonPaddingPx - 4));
    // Checked again on every edit, so Send follows whether the cleaned reason is empty.
    connect(m_reason, &QPlainTextEdit::textChanged, this, &ReportPlayerSheet::refreshSendButton);
    layout->addWidget(m_reason);

    m_send = new ThemedButton(tr("Send report"), ThemedButton::Role::Primary, form);
    m_send->setObjectName(QStringLiteral("report_send"));
    m_send->setAccessibleName(tr("Send report"));
    connect(m_send, &QAbstractButton::clicked, this, &ReportPlayerSheet::send);
    layout->addWidget(m_send);

    auto* cancel = new ThemedButton(tr("Cancel"), ThemedButton::Role::Secondary, form);
    cancel->setObjectName(QStringLiteral("report_cancel"));
    cancel->setAccessibleName(tr("Cancel"));
    // Cancel leaves m_sent alone; closing is up to whoever listens to dismissRequested.
    connect(cancel, &QAbstractButton::clicked, this, &ReportPlayerSheet::dismissRequested);
    layout->addWidget(cancel);
    layout->addStretch(1);
    return form;
}

QWidget* ReportPlayerSheet::buildConfirmation()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("report_sent_confirmation"));
    page->setAccessibleName(tr("Report sent"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kSideInsetPx, kInsetPx, kSideInsetPx, kInsetPx);
    layout->setSpacing(kConfirmSpacingPx);
    layout->addStretch(1);
    auto* seal = new QLabel(page);
    seal->setPixmap(SymbolIcon::pixmap(QStringLiteral("checkmark.seal.fill"), {kSealSidePx, kSealSidePx},
                                       Theme::positive()));
    seal->setAlignment(Qt::AlignHCenter);
    layout->addWidget(seal);
    layout->addWidget(makePlainLabel(tr("Report sent"), Theme::titleFont(), Theme::textPrimary(), page));
    layout->addWidget(makePlainLabel(tr("Thank you for helping keep Larkspire safe. A moderator will take a look."),
                                     Theme::bodyFont(), Theme::textSecondary(), page));
    auto* done = new ThemedButton(tr("Done"), ThemedButton::Role::Primary, page);
    done->setObjectName(QStringLiteral("report_done"));
    done->setAccessibleName(tr("Done"));
    connect(done, &QAbstractButton::clicked, this, &ReportPlayerSheet::dismissRequested);
    layout->addWidget(done, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

void ReportPlayerSheet::refreshSendButton()
{
    // Uses the same cleaning as send, so before sending the button is enabled exactly when send
    // would act.
    m_send->setEnabled(!cleanedReason().isEmpty());
}

Sheet* ReportPlayerSheet::present(SheetHost& host, const QString& targetName,
                                  std::function<void(const QString& reason)> onSend)
{
    // The title is read before the sheet exists, so the card opens with the form's "Report …"
    // title.
    auto* report = new ReportPlayerSheet(targetName, std::move(onSend));
    SheetOptions options;
    options.identifier = QStringLiteral("report_card");
    options.title = report->title();
    options.showsCloseButton = false;
    Sheet* sheet = host.present(report, options);
    // Connected after present, so the first title comes from options and later changes, made by
    // send, update the card.
    connect(report, &ReportPlayerSheet::titleChanged, sheet, &Sheet::setTitle);
    connect(report, &ReportPlayerSheet::dismissRequested, sheet, &Sheet::dismiss);
    return sheet;
}
