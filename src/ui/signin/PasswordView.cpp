/*
 * Builds the screen where a new character's password is chosen: a password field, one
 * PasswordRuleRow for each rule PasswordRules lists, and a Continue button driven by a
 * ButtonProgress. Each edit of the field and each change in the coordinator's submitting flag runs
 * refresh. refresh recomputes every rule, updates the rows and enables or disables the button.
 * Enter in the field and a click on the button both go through submit, which checks canSubmit
 * again before handing the text to the coordinator.
 */
#include "ui/signin/PasswordView.h"

#include "ui/kit/AuthScreen.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "ui/signin/AuthPhaseState.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/ButtonProgress.h"
#include "ui/signin/PasswordRules.h"
#include "ui/signin/ScreenParts.h"
#include "ui/signin/SignInScreenIds.h"

#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The symbol's square side and the gap before the label; sizeHint and paintEvent both use them, so
// the drawn label starts where the hint measured it.
constexpr int kRuleSymbolPx = 15;
constexpr int kRuleGapPx = 8;

// One rule as a row: a hollow circle and a muted label until it is met, then a green
// check and a green label, the change easing over 0.15 s.
class PasswordRuleRow final : public QWidget {
public:
    // m_shift runs from 0 (not met) to 1 (met); each new tween value repaints the row, so the
    // colours ease in step with it.
    PasswordRuleRow(const QString& label, Scheduler& scheduler, QWidget* parent)
        : QWidget(parent)
        , m_label(label)
        , m_shift(new Tween(scheduler, this))
    {
        setObjectName(QStringLiteral("creation_password_rule"));
        setAccessibleName(label);
        setFont(Theme::captionFont());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(m_shift, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
        // The accessible description is still empty here, so showMet does not return early
        // although m_met is already false: the row gets "not met" and its tween jumps to 0.
        showMet(false, false);
    }

    bool isMet() const { return m_met; }
    void showMet(bool met, bool animated = true)
    {
        // Returns early only when the state is unchanged and a description has already been set,
        // so the first call always fills the description in.
        if (met == m_met && !accessibleDescription().isEmpty())
            return;
        m_met = met;
        setAccessibleDescription(met ? PasswordView::tr("met") : PasswordView::tr("not met"));
        // Starting from the current value lets a rule that flips back mid-change reverse from
        // where it is rather than restart.
        if (animated)
            m_shift->startFromCurrent(met ? 1 : 0, MotionCurve::press());
        else
            m_shift->jumpTo(met ? 1 : 0);
    }

    QSize sizeHint() const override
    {
        // Width is symbol plus gap plus label advance, for example 15 + 8 + 120 = 143 for a 120 px
        // label; height is the taller of the symbol and the font's line height.
        return {kRuleSymbolPx + kRuleGapPx + fontMetrics().horizontalAdvance(m_label),
                std::max(kRuleSymbolPx, fontMetrics().height())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colours blend by t, while the symbol itself switches at once on m_met, so only the
        // colour is animated.
        const qreal t = m_shift->value();
        const QColor symbolColour = motion::lerp(Theme::textTertiary(), Theme::positive(), t);
        const QColor textColour = motion::lerp(Theme::signInMuted(), Theme::positive(), t);
        const QString symbol = m_met ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
        const QPixmap glyph = SymbolIcon::pixmap(symbol, QSize(kRuleSymbolPx, kRuleSymbolPx), symbolColour,
                                                 devicePixelRatioF());
        // The symbol is centred vertically in the row's height.
        painter.drawPixmap(0, (height() - kRuleSymbolPx) / 2, glyph);
        painter.setPen(textColour);
        // The label gets the rest of the width, after the symbol and gap.
        const QRect text(kRuleSymbolPx + kRuleGapPx, 0, width() - kRuleSymbolPx - kRuleGapPx, height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
    }

private:
    QString m_label;
    Tween* m_shift;
    bool m_met = false;
};

} // namespace

PasswordView::PasswordView(const SignInScreenContext& context, const QString& characterName, QWidget* parent)
    : SignInPage(parent)
    , m_coordinator(context.coordinator)
    , m_characterName(characterName)
{
    setObjectName(signInScreenIdentifier(AuthPhase::password));
    m_frame = new AuthScreen(titleFor(characterName), AuthScreen::TitleFace::brand, screenparts::frameOptions(context, true), this);
    m_frame->setShowsBack(true);
    connect(m_frame, &AuthScreen::backRequested, this, [this] { m_coordinator.goBack(); });

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kSpacingPx);
    m_frame->addContent(content);

    m_field = new AuthTextField(tr("Password"), QStringLiteral("creation_password"), true, content);
    m_field->setContentType(AuthTextField::ContentType::newPassword);
    m_field->addRevealToggle(QStringLiteral("creation_password_reveal"));
    connect(m_field, &AuthTextField::submitted, this, &PasswordView::submit);
    connect(m_field, &AuthTextField::textChanged, this, &PasswordView::refresh);
    stack->addWidget(m_field);

    auto* rules = new QWidget(content);
    auto* ruleColumn = new QVBoxLayout(rules);
    ruleColumn->setContentsMargins(0, 0, 0, 0);
    ruleColumn->setSpacing(kRuleSpacingPx);
    // Rules of an empty password give only the labels and their order; each row starts unmet, and
    // refresh sets the real state.
    for (const PasswordRules::Rule& rule : PasswordRules::rules(QString())) {
        auto* row = new PasswordRuleRow(rule.label, context.scheduler, rules);
        ruleColumn->addWidget(row);
        m_rules.append(row);
    }
    stack->addWidget(rules);

    // The button is created without text; the "Continue" label goes to ButtonProgress with it.
    m_submit = new SpireButton(QString(), content, context.scheduler);
    m_submit->setObjectName(QStringLiteral("creation_password_submit"));
    m_progress = new ButtonProgress(m_submit, tr("Continue"), context.scheduler);
    connect(m_submit, &QAbstractButton::clicked, this, &PasswordView::submit);
    stack->addWidget(m_submit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // A change in the submitting flag reruns refresh, so the button goes busy and disabled while a
    // submission is pending.
    m_coordinator.observeIsSubmittingStored(this, [this](const bool&) { refresh(); });
    screenparts::followMessages(m_coordinator, m_frame);
    // Sets the rows and the button for the empty field before the screen is first shown.
    refresh();
}

void PasswordView::showPhase(const AuthPhaseState& phase)
{
    // Payloads of other phases leave the name alone.
    if (phase.is(AuthPhase::password))
        setCharacterName(phase.name);
}

QString PasswordView::titleFor(const QString& characterName)
{
    return tr("Guard %1 with a password").arg(characterName);
}

void PasswordView::setCharacterName(const QString& name)
{
    m_characterName = name;
    m_frame->setTitle(titleFor(name));
}

void PasswordView::refresh()
{
    const QString password = m_field->text();
    const QList<PasswordRules::Rule> rules = PasswordRules::rules(password);
    // Stops at the shorter of the two lists, so a mismatch in count never indexes past either.
    for (qsizetype i = 0; i < rules.size() && i < m_rules.size(); ++i)
        static_cast<PasswordRuleRow*>(m_rules[i])->showMet(rules[i].met);

    const bool submitting = m_coordinator.isSubmitting();
    const bool allowed = PasswordRules::canSubmit(password, submitting);
    // A disabled button gives its focus away; the field takes it rather than the next control.
    if (!allowed && m_submit->hasFocus())
        m_field->focusField();
    m_submit->setEnabled(allowed);
    m_submit->setStyleEnabled(allowed);
    m_progress->setBusy(submitting);
}

void PasswordView::submit()
{
    // Enter in the field reaches here even while the button is disabled, so the rule check is
    // repeated.
    if (!PasswordRules::canSubmit(m_field->text(), m_coordinator.isSubmitting()))
        return;
    m_coordinator.submitPassword(m_field->text());
}

void PasswordView::toggleReveal()
{
    m_field->setSecure(!m_field->isSecure());
}

void PasswordView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show the application itself causes puts the focus in the field; a spontaneous show
    // from the window system does not.
    if (!event->spontaneous())
        m_field->focusField();
}
