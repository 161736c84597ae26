/*
 * Builds a column of title, optional message, optional typed field, and a row of cancel and
 * confirm buttons, naming each object after the request's identifier. ask connects the caller's
 * callback to finished and presents the dialog centred in a sheet of the host. Every way of
 * closing funnels into finish or the destructor, and both are guarded by m_finished, so finished
 * is emitted once. finish then dismisses the enclosing sheet. That sheet's closed signal calls
 * finish again, which returns at the guard.
 */
#include "ui/kit/ConfirmationDialog.h"

#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kTitleGapPx = 8;
constexpr int kButtonsGapPx = 20;
constexpr int kButtonSpacingPx = 10;
constexpr int kFieldHeightPx = 36;

// Plain text shows any markup literally. Word wrap lets a long title grow in height inside the
// fixed-width card. The colour goes through the WindowText palette role.
QLabel* plainLabel(const QString& text, const QString& name, const QFont& font, const QColor& colour,
                   QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

} // namespace

ConfirmationDialog::ConfirmationDialog(const ConfirmationRequest& request, QWidget* parent)
    : QWidget(parent)
{
    // Example: identifier "mail_delete" names the objects "mail_delete_dialog",
    // "mail_delete_title" and so on; an empty identifier gives "confirm_dialog".
    const QString id = request.identifier.isEmpty() ? QStringLiteral("confirm") : request.identifier;
    setObjectName(id + QStringLiteral("_dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(plainLabel(request.title, id + QStringLiteral("_title"), Theme::subheadlineFont(),
                                 Theme::textPrimary(), this));
    // The spacing is added only with a message, so a title-only dialog has no empty gap.
    if (!request.message.isEmpty()) {
        column->addSpacing(kTitleGapPx);
        column->addWidget(plainLabel(request.message, id + QStringLiteral("_message"), Theme::calloutFont(),
                                     Theme::textSecondary(), this));
    }
    // Without a placeholder, m_field stays null and fieldText() returns an empty string.
    if (!request.fieldPlaceholder.isEmpty()) {
        column->addSpacing(kButtonsGapPx);
        m_field = new QLineEdit(this);
        m_field->setObjectName(id + QStringLiteral("_input"));
        m_field->setAccessibleName(request.fieldPlaceholder);
        m_field->setPlaceholderText(request.fieldPlaceholder);
        m_field->setFont(Theme::bodyFont());
        m_field->setMinimumHeight(kFieldHeightPx);
        m_field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
                                              " padding: 0 10px; color: %3; }")
                                   .arg(Theme::surfaceRaised().name(), Theme::hairline().name(),
                                        Theme::textPrimary().name()));
        column->addWidget(m_field);
    }
    column->addSpacing(kButtonsGapPx);

    // Cancel comes first, so it holds the focus when the card opens: Return never
    // confirms a destructive action by accident.
    auto* cancel = new ThemedButton(request.cancelLabel.isEmpty() ? tr("Cancel") : request.cancelLabel,
                                    ThemedButton::Role::Secondary, this);
    cancel->setObjectName(id + QStringLiteral("_cancel"));
    auto* confirm = new ThemedButton(request.confirmLabel.isEmpty() ? tr("Confirm") : request.confirmLabel,
                                     request.destructive ? ThemedButton::Role::Destructive
                                                         : ThemedButton::Role::Primary,
                                     this);
    confirm->setObjectName(id + QStringLiteral("_confirm"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacingPx);
    // Equal stretch makes the two buttons share the row's width evenly.
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);

    // Both buttons go through finish, so a second click after the answer does nothing.
    connect(cancel, &ThemedButton::clicked, this, [this] { finish(false); });
    connect(confirm, &ThemedButton::clicked, this, [this] { finish(true); });
}

ConfirmationDialog::~ConfirmationDialog()
{
    // A dialog destroyed before answering, for instance with its sheet or host, still reports
    // false once.
    if (!m_finished) {
        m_finished = true;
        Q_EMIT finished(false);
    }
}

ConfirmationDialog* ConfirmationDialog::ask(SheetHost& host, const ConfirmationRequest& request, QObject* context,
                                            std::function<void(bool confirmed)> onFinished)
{
    auto* dialog = new ConfirmationDialog(request);
    // With context as the receiver, Qt drops the connection when context is destroyed, so the
    // callback never runs on a dead object.
    if (context && onFinished)
        connect(dialog, &ConfirmationDialog::finished, context, std::move(onFinished));
    SheetOptions options;
    options.identifier = request.identifier.isEmpty() ? QStringLiteral("confirm") : request.identifier;
    options.placement = SheetPlacement::Centre;
    options.showsCloseButton = false;
    options.preferredWidthPx = kWidthPx;
    Sheet* sheet = host.present(dialog, options);
    // The card is named after the question, so assistive technology announces it by its title.
    sheet->setAccessibleName(request.title);
    // Escape, the backdrop and the host going away all answer "no".
    connect(sheet, &Sheet::closed, dialog, [dialog] { dialog->finish(false); });
    return dialog;
}

QString ConfirmationDialog::fieldText() const
{
    return m_field ? m_field->text() : QString();
}

void ConfirmationDialog::finish(bool confirmed)
{
    if (m_finished)
        return;
    // The flag is set before emitting, so a slot that closes the sheet re-enters finish and
    // returns at the guard.
    m_finished = true;
    Q_EMIT finished(confirmed);
    // Dismissing the sheet leads to its closed signal, whose call to finish(false) is then a
    // no-op.
    if (Sheet* sheet = Sheet::containing(this))
        sheet->dismiss();
}
