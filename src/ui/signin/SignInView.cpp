/*
 * Builds the sign-in screen as an AuthScreen frame holding three bodies: the form, the
 * offer-to-create question and the takeover question. Each one shows only while m_body names it.
 * The coordinator holds the state. The constructor subscribes to its error, notice, prompt and
 * submitting values, then applies their current values once, so the screen is right before any
 * change arrives. showPrompt chooses the body through SignInForm. showSubmitState derives the
 * button and spinner from the fields and the coordinator. appear refills the name and places focus
 * each time the program shows the screen.
 */
#include "ui/signin/SignInView.h"

#include "ui/kit/AuthScreen.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/Theme.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/SignInScreenIds.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QLabel* centredText(const QString& identifier, const QFont& font, const QColor& colour, QWidget* parent)
{
    QLabel* label = makePlainLabel(QString(), font, colour, parent);
    label->setObjectName(identifier);
    return label;
}

QVBoxLayout* bodyColumn(QWidget* body)
{
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // The same spacing serves the outer stack and each body inside it.
    column->setSpacing(SignInView::kBodySpacingPx);
    return column;
}

template <typename Button>
Button* namedButton(const QString& text, const QString& identifier, QWidget* parent, Scheduler& scheduler)
{
    auto* button = new Button(text, parent, scheduler);
    button->setObjectName(identifier);
    // The spoken name copies the visible text; setButtonText keeps the two in step when the text
    // changes later.
    button->setAccessibleName(text);
    return button;
}

void setButtonText(SignInButton* button, const QString& text)
{
    button->setText(text);
    button->setAccessibleName(text);
}

} // namespace

SignInView::SignInView(const SignInScreenContext& context, QWidget* parent)
    : SignInPage(parent)
    , m_context(context)
{
    setObjectName(signInScreenIdentifier(AuthPhase::signIn));
    AuthScreen::Options options;
    options.scrolls = true;
    options.columnWidth = kColumnWidthPx;
    options.scheduler = &context.scheduler;
    options.sceneClock = &context.sceneClock;
    m_frame = new AuthScreen(tr("Welcome back"), AuthScreen::TitleFace::brand, options, this);
    m_frame->setShowsBack(true);
    connect(m_frame, &AuthScreen::backRequested, this, [this] { m_context.coordinator.goBack(); });

    auto* bodies = new QWidget(this);
    auto* stack = bodyColumn(bodies);
    // All three bodies are added; showPrompt at the end of the constructor hides the ones not
    // chosen.
    stack->addWidget(buildForm());
    stack->addWidget(buildOfferCreate());
    stack->addWidget(buildTakeover());
    m_frame->addContent(bodies);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);

    AuthenticationCoordinator& auth = context.coordinator;
    auth.observeErrorMessageStored(this,
                                   [this](const std::optional<QString>& error) { m_frame->setErrorMessage(error); });
    auth.observeNoticeMessageStored(
        this, [this](const std::optional<QString>& notice) { m_frame->setNoticeMessage(notice); });
    auth.observeSignInPromptStored(this, [this](const std::optional<SignInPrompt>& prompt) { showPrompt(prompt); });
    // The flag's value is ignored because showSubmitState rereads isSubmitting and the fields
    // itself.
    auth.observeIsSubmittingStored(this, [this](const bool&) { showSubmitState(); });
    // The current values are applied after subscribing, so a screen built mid-sign-in shows what
    // is already stored.
    m_frame->setErrorMessage(auth.errorMessage());
    m_frame->setNoticeMessage(auth.noticeMessage());
    showPrompt(auth.signInPrompt());
    showSubmitState();
}

QWidget* SignInView::buildForm()
{
    m_form = new QWidget(this);
    auto* column = bodyColumn(m_form);

    m_username = new AuthTextField(tr("Character name"), QStringLiteral("login_username"), false, m_form);
    m_username->setContentType(AuthTextField::ContentType::username);
    column->addWidget(m_username);

    // Only this field is created with the flag set and given a reveal toggle.
    m_password = new AuthTextField(tr("Password"), QStringLiteral("login_password"), true, m_form);
    m_password->setContentType(AuthTextField::ContentType::password);
    m_password->addRevealToggle(QStringLiteral("login_password_reveal"));
    column->addWidget(m_password);

    m_submit = namedButton<SpireButton>(tr("Sign in"), QStringLiteral("login_submit"), m_form, m_context.scheduler);
    // The spinner is a child of the button, centred by a layout set on the button itself, so it
    // sits where the label was.
    m_spinner = new ProgressSpinner(Theme::signInText(), kSpinnerDiameterPx, m_submit, m_context.scheduler);
    auto* inside = new QHBoxLayout(m_submit);
    inside->addWidget(m_spinner, 0, Qt::AlignCenter);
    column->addWidget(m_submit);

    // Return in the name only moves on; Return in the password sends.
    connect(m_username, &AuthTextField::submitted, this, [this] { m_password->focusField(); });
    // Both Return and the click go through submit, which rechecks canSubmit, so the keyboard
    // cannot send while the button is disabled.
    connect(m_password, &AuthTextField::submitted, this, &SignInView::submit);
    connect(m_submit, &SpireButton::clicked, this, &SignInView::submit);
    // Every keystroke in either field re-evaluates whether the button is enabled.
    connect(m_username, &AuthTextField::textChanged, this, &SignInView::showSubmitState);
    connect(m_password, &AuthTextField::textChanged, this, &SignInView::showSubmitState);
    return m_form;
}

QWidget* SignInView::buildOfferCreate()
{
    m_offer = new QWidget(this);
    auto* column = bodyColumn(m_offer);
    m_offerText = centredText(QStringLiteral("signin_offer_create"), Theme::bodyFont(), Theme::signInText(), m_offer);
    column->addWidget(m_offerText);
    column->addSpacing(kQuestionGapPx);
    // Created with no text; showPrompt fills in a label that includes the offered name.
    m_offerAccept =
        namedButton<SpireButton>(QString(), QStringLiteral("signin_offer_accept"), m_offer, m_context.scheduler);
    connect(m_offerAccept, &SpireButton::clicked, this, [this] { m_context.coordinator.acceptCreateInstead(); });
    column->addWidget(m_offerAccept);
    auto* decline = namedButton<QuietButton>(tr("Try a different name"), QStringLiteral("signin_offer_decline"),
                                             m_offer, m_context.scheduler);
    // Declining goes through tryDifferentName, which also resets the fields and focus.
    connect(decline, &QuietButton::clicked, this, &SignInView::tryDifferentName);
    column->addWidget(decline);
    return m_offer;
}

QWidget* SignInView::buildTakeover()
{
    m_takeover = new QWidget(this);
    auto* column = bodyColumn(m_takeover);
    m_takeoverText = centredText(QStringLiteral("signin_takeover"), Theme::bodyFont(), Theme::signInText(), m_takeover);
    column->addWidget(m_takeoverText);
    QLabel* consequence =
        centredText(QStringLiteral("signin_takeover_detail"), Theme::captionFont(), Theme::signInMuted(), m_takeover);
    consequence->setText(tr("Moving the session here will disconnect the other one."));
    column->addWidget(consequence);
    column->addSpacing(kQuestionGapPx);
    auto* accept = namedButton<SpireButton>(tr("Move it here"), QStringLiteral("signin_takeover_accept"), m_takeover,
                                            m_context.scheduler);
    // The question closes at once; the form shows again while the server answers.
    connect(accept, &SpireButton::clicked, this, [this] { m_context.coordinator.confirmTakeover(); });
    column->addWidget(accept);
    auto* cancel = namedButton<QuietButton>(tr("Cancel"), QStringLiteral("signin_takeover_cancel"), m_takeover,
                                            m_context.scheduler);
    connect(cancel, &QuietButton::clicked, this, [this] { m_context.coordinator.cancelTakeover(); });
    column->addWidget(cancel);
    return m_takeover;
}

bool SignInView::canSubmit() const
{
    // The rule lives in SignInForm and combines both fields with the submitting flag, so the form
    // cannot be resent while a request is out.
    return SignInForm::canSubmit(m_username->text(), m_password->text(), m_context.coordinator.isSubmitting());
}

void SignInView::submit()
{
    if (!canSubmit())
        return;
    // As typed: the coordinator trims the name. Neither field is cleared.
    m_context.coordinator.signIn(m_username->text(), m_password->text());
}

void SignInView::showPrompt(const std::optional<SignInPrompt>& prompt)
{
    // m_body is stored so appear can tell whether the form is the body on screen.
    m_body = SignInForm::bodyFor(prompt);
    // With no prompt the name is empty; texts are only refreshed for a question body, so a hidden
    // question keeps its last text.
    const QString name = prompt ? prompt->name : QString();
    if (m_body == SignInForm::Body::offerCreate) {
        m_offerText->setText(SignInForm::offerCreateText(name));
        m_offerText->setAccessibleName(m_offerText->text());
        setButtonText(m_offerAccept, SignInForm::createButtonText(name));
    } else if (m_body == SignInForm::Body::takeover) {
        m_takeoverText->setText(SignInForm::takeoverText(name));
        m_takeoverText->setAccessibleName(m_takeoverText->text());
    }
    m_form->setVisible(m_body == SignInForm::Body::form);
    m_offer->setVisible(m_body == SignInForm::Body::offerCreate);
    m_takeover->setVisible(m_body == SignInForm::Body::takeover);
}

void SignInView::showSubmitState()
{
    const bool submitting = m_context.coordinator.isSubmitting();
    const bool enabled = canSubmit();
    m_submit->setEnabled(enabled);
    // Both the enabled state and the styled look are set, so appearance and behaviour agree.
    m_submit->setStyleEnabled(enabled);
    // The spinner takes the label's place; the spoken name stays "Sign in".
    m_submit->setText(submitting ? QString() : tr("Sign in"));
    m_spinner->setVisible(submitting);
}

void SignInView::showEvent(QShowEvent* event)
{
    SignInPage::showEvent(event);
    // Spontaneous show events come from the window system, for example when a window is restored,
    // so focus is only reset when the program itself shows the screen.
    if (!event->spontaneous())
        appear();
}

void SignInView::appear()
{
    const SignInForm::Appearance start =
        SignInForm::appear(m_username->text(), m_context.coordinator.currentUsername());
    m_username->setText(start.username);
    // The name is refreshed even while a question is open, but focus is left alone because the
    // fields are hidden.
    if (m_body != SignInForm::Body::form)
        return;
    (start.focus == SignInForm::Field::username ? m_username : m_password)->focusField();
}

void SignInView::tryDifferentName()
{
    // The coordinator is told first. The password is then emptied and focus returns to the name
    // for a new attempt.
    m_context.coordinator.declineCreateInstead();
    m_password->setText(QString());
    m_username->focusField();
}
