/*
 * Shows the character-naming step as a two-page stack. The first page has a text field with a die
 * button, a hint line and a Continue button. The second page shows the server's own spelling, with
 * buttons to use it or pick another. refresh() rebuilds everything from the coordinator's
 * name-check state, its submitting flag and the field's text. It runs on every keystroke and
 * whenever the coordinator stores a new check or submitting value. Submitting, rolling, accepting
 * and rejecting all go through the coordinator; this view only reflects the result.
 */
#include "ui/signin/NameView.h"

#include "ui/kit/AuthIconButton.h"
#include "ui/kit/AuthScreen.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/Theme.h"
#include "ui/kit/PlainLabel.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/ButtonProgress.h"
#include "ui/signin/NameRules.h"
#include "ui/signin/ScreenParts.h"
#include "ui/signin/SignInScreenIds.h"

#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

NameView::NameView(const SignInScreenContext& context, QWidget* parent)
    : SignInPage(parent)
    , m_coordinator(context.coordinator)
{
    setObjectName(signInScreenIdentifier(AuthPhase::name));
    m_frame = new AuthScreen(tr("Choose your name"), AuthScreen::TitleFace::brand, screenparts::frameOptions(context, true), this);
    m_frame->setShowsBack(true);
    connect(m_frame, &AuthScreen::backRequested, this, [this] { m_coordinator.goBack(); });

    // Index 0 is the entry page and index 1 is the confirmation page. refresh() switches between
    // them by these numbers, so the order of adding matters.
    m_groups = new QStackedWidget;
    m_groups->addWidget(buildEntry(context.scheduler));
    m_groups->addWidget(buildConfirmation(context.scheduler));
    m_frame->addContent(m_groups);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // The stored value is ignored because refresh() reads the current state from the coordinator
    // itself.
    const auto refreshed = [this](const auto&) { refresh(); };
    m_coordinator.observeNameCheckStored(this, refreshed);
    m_coordinator.observeIsSubmittingStored(this, refreshed);
    screenparts::followMessages(m_coordinator, m_frame);
    // Runs once now so the hint, button and page are correct before the first show.
    refresh();
}

QWidget* NameView::buildEntry(Scheduler& scheduler)
{
    auto* page = new QWidget;
    QVBoxLayout* column = screenparts::column(page, kSpacingPx);
    m_field = new AuthTextField(tr("Name"), QStringLiteral("name_field"), false, page);
    m_dice = new AuthIconButton(QStringLiteral("die.face.5"), kDiceSymbolPx, Theme::signInAccent(),
                                QStringLiteral("name_dice"), tr("Suggest a name"));
    // The die sits inside the field, at its trailing edge.
    m_field->setTrailing(m_dice);
    connect(m_dice, &QAbstractButton::clicked, this, &NameView::suggestName);
    // Submitting from the keyboard goes through the same rules as a click on the button.
    connect(m_field, &AuthTextField::submitted, this, &NameView::submit);
    connect(m_field, &AuthTextField::textChanged, this, &NameView::refresh);
    column->addWidget(m_field);

    m_hint = makePlainLabel(QString(), Theme::captionFont(), Theme::signInMuted(), page);
    column->addWidget(m_hint);

    // The button starts with no text. ButtonProgress gives it the "Continue" label and shows busy
    // feedback while a submission runs.
    m_submit = new SpireButton(QString(), page, scheduler);
    m_submit->setObjectName(QStringLiteral("name_submit"));
    m_progress = new ButtonProgress(m_submit, tr("Continue"), scheduler);
    connect(m_submit, &QAbstractButton::clicked, this, &NameView::submit);
    column->addWidget(m_submit);
    column->addStretch(1);
    return page;
}

QWidget* NameView::buildConfirmation(Scheduler& scheduler)
{
    auto* page = new QWidget;
    QVBoxLayout* column = screenparts::column(page, kSpacingPx);
    column->addWidget(makePlainLabel(tr("The world wants to call you"), Theme::calloutFont(),
                                               Theme::signInMuted(), page));
    m_echo = makePlainLabel(QString(), Theme::displayFont(kEchoTitlePx), Theme::signInText(), page);
    m_echo->setObjectName(QStringLiteral("name_server_echo"));
    column->addWidget(m_echo);

    m_accept = new SpireButton(QString(), page, scheduler);
    m_accept->setObjectName(QStringLiteral("name_accept_echo"));
    connect(m_accept, &QAbstractButton::clicked, this,
            [this] { m_coordinator.acceptNameEcho(m_coordinator.nameCheck().serverName); });
    column->addWidget(m_accept);

    auto* reject = new QuietButton(tr("Pick a different name"), page, scheduler);
    reject->setObjectName(QStringLiteral("name_reject_echo"));
    reject->setAccessibleName(reject->text());
    connect(reject, &QAbstractButton::clicked, this, &NameView::rejectEcho);
    column->addWidget(reject);
    column->addStretch(1);
    return page;
}

QString NameView::name() const
{
    return m_field->text();
}

void NameView::setName(const QString& name)
{
    m_field->setText(name);
}

bool NameView::isConfirming() const
{
    return m_coordinator.nameCheck().kind == NameCheckState::Kind::confirmServerName;
}

void NameView::refresh()
{
    const NameCheckState& check = m_coordinator.nameCheck();
    if (isConfirming()) {
        // Focus inside the entry page is handled by screenparts::restFocusIfInside before that
        // page is swapped out.
        screenparts::restFocusIfInside(this, m_groups->widget(0));
        // The server's spelling, shown as it came, never translated.
        m_echo->setText(check.serverName);
        m_echo->setAccessibleName(check.serverName);
        // For example, the server spelling "Aelan" labels the button "Use Aelan".
        const QString use = tr("Use %1").arg(check.serverName);
        m_accept->setText(use);
        m_accept->setAccessibleName(use);
        m_groups->setCurrentIndex(1);
        return;
    }
    m_groups->setCurrentIndex(0);
    const NameRules::Hint hint = NameRules::hint(check, name());
    m_hint->setText(hint.text);
    m_hint->setAccessibleName(hint.text);
    // The object name tracks the hint's identifier: "name_hint" or "name_taken", and empty while a
    // check is pending.
    m_hint->setObjectName(hint.identifier);
    QPalette colours = m_hint->palette();
    colours.setColor(QPalette::WindowText, hint.warns ? Theme::danger() : Theme::signInMuted());
    m_hint->setPalette(colours);

    const bool submitting = m_coordinator.isSubmitting();
    // Evaluated on every refresh, so each keystroke enables or disables the button.
    const bool allowed = NameRules::canSubmit(name(), submitting);
    // A disabled button gives its focus away; the field takes it rather than the next control.
    if (!allowed && m_submit->hasFocus())
        m_field->focusField();
    m_submit->setEnabled(allowed);
    m_submit->setStyleEnabled(allowed);
    // The busy indicator follows the coordinator's flag independently of whether the name passes.
    m_progress->setBusy(submitting);
}

void NameView::submit()
{
    // Pressing Return in the field reaches here even while the button is disabled, so the rules
    // are checked again.
    if (!NameRules::canSubmit(name(), m_coordinator.isSubmitting()))
        return;
    // The untrimmed text is sent; trimming is only used for the local checks.
    m_coordinator.submitName(name());
}

void NameView::suggestName()
{
    setName(NameRules::randomName());
    // Resetting to idle drops any earlier "taken" or pending verdict, so it does not stick to the
    // new roll.
    m_coordinator.setNameCheck(NameCheckState::idle());
}

void NameView::rejectEcho()
{
    m_coordinator.rejectNameEcho();
    // After refusing the server's spelling the field is cleared and focused, ready for a fresh
    // name.
    setName(QString());
    m_field->focusField();
}

void NameView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window. They
    // leave the field and focus alone.
    if (event->spontaneous())
        return;
    // Back and Start over restore the chosen name.
    if (name().isEmpty())
        setName(m_coordinator.currentUsername());
    m_field->focusField();
}
