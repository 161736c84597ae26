/*
 * Builds the start screen: rune and world name, a status line, Create and Sign in, Retry, and a
 * Server settings link, over a thread animation and under a sheet host. Each change to the
 * connection's status or last error calls showState, which works out a ForkScreenState again and
 * applies it to visibility, text, font, colour and enabled state. Create, Sign in and Retry call
 * the coordinator; Server settings opens one sheet at a time. The thread and rune animate only
 * while the application is active.
 */
#include "ui/signin/ForkView.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/SpireThread.h"
#include "ui/kit/TabRegions.h"
#include "ui/kit/Theme.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/FittedTitle.h"
#include "ui/signin/LinkButton.h"
#include "ui/signin/ServerSettingsSheet.h"
#include "ui/signin/SignInScreenIds.h"
#include "ui/signin/SpireRune.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Against the side stretches of 1, the choices take nearly all spare width until they reach
// kChoicesMaxWidthPx.
constexpr int kCentredStretch = 1000;

// A wrapping line that asks for the width of its whole text first, so that beside the
// spinner it stays on one line while there is room and wraps only in a narrow window.
class StatusText final : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Asks for the width of the whole text and the height it needs at that width, so a layout
        // with room keeps it on one line.
        return {metrics.horizontalAdvance(text()) + 1, heightForWidth(metrics.horizontalAdvance(text()) + 1)};
    }
    // Zero minimum width lets the layout narrow the label, which then wraps onto more lines.
    QSize minimumSizeHint() const override { return {0, QFontMetrics(font()).height()}; }
};

QSpacerItem* flexibleSpace(int minimumPx)
{
    // Each space is at least minimumPx tall and shares the spare height with the others, which
    // spaces out the header, choices and footer.
    return new QSpacerItem(0, minimumPx, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace

ForkView::ForkView(const SignInScreenContext& context, QWidget* parent)
    : SignInPage(parent)
    , m_context(context)
{
    setObjectName(signInScreenIdentifier(AuthPhase::fork));
    // Created first, so the glow stays below the content.
    m_thread = new SpireThread(this, context.scheduler, context.sceneClock);

    auto* content = new QVBoxLayout(this);
    // Only the bottom has a margin, which keeps the settings link off the window's lower edge.
    content->setContentsMargins(kSidePaddingPx, 0, kSidePaddingPx, kBottomGapPx);
    content->setSpacing(0);
    content->addItem(flexibleSpace(kFlexibleMinPx));
    content->addWidget(buildHeader());
    content->addItem(flexibleSpace(kFlexibleMinPx));
    // The choices take the width up to their limit before the margins grow.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(buildChoices(), kCentredStretch);
    centred->addStretch(1);
    content->addLayout(centred);
    content->addItem(flexibleSpace(kFooterFlexibleMinPx));

    m_settings = new LinkButton(tr("Server settings"), QStringLiteral("gearshape"), Theme::captionFont(),
                                Theme::signInMuted(), this);
    m_settings->setObjectName(QStringLiteral("login_server_settings"));
    connect(m_settings, &LinkButton::clicked, this, &ForkView::openServerSettings);
    content->addWidget(m_settings, 0, Qt::AlignHCenter);

    // Over everything else, so the card covers the whole screen.
    m_sheets = new SheetHost(this, context.scheduler);

    // Starts from the current application state; the connection below then follows later changes.
    setSceneActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { setSceneActive(state == Qt::ApplicationActive); });

    ConnectionState& connection = context.connectionState;
    // A change to either status or error redraws everything, because ForkScreenState needs both.
    connection.observeStatusStored(this, [this](const ConnectionStatus&) { showState(); });
    connection.observeLastErrorStored(this, [this](const std::optional<QString>&) { showState(); });
    // Applied once now, so the screen is right before the first change arrives.
    showState();
}

void ForkView::showEvent(QShowEvent* event)
{
    SignInPage::showEvent(event);
    if (event->spontaneous())
        return;
    const QWidget* focus = window()->focusWidget();
    // Focus that is already inside the page, for example after a sheet closes, is left where it
    // is.
    if (focus && isAncestorOf(focus))
        return;
    // The first control in reading order: Create, or Retry while the world is unreachable.
    if (QWidget* first = tabregions::stops(this, {}, {m_sheets}).value(0))
        first->setFocus(Qt::OtherFocusReason);
}

QWidget* ForkView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kHeaderSpacingPx);

    m_rune = new SpireRune(kRuneSize, header, &m_context.scheduler, &m_context.sceneClock);
    // The halo's margin is no part of the spacing the rune keeps from the name.
    const int halo = (m_rune->sizeHint().height() - static_cast<int>(SpireRune::kHeightRatio * kRuneSize)) / 2;
    column->addWidget(m_rune, 0, Qt::AlignHCenter);
    // Negative spacing takes the halo back, so the gap to the title is kHeaderSpacingPx measured
    // from the visible rune.
    column->addSpacing(-halo);

    auto* world = new FittedTitle(tr("Larkspire"), Theme::displayFont(kWorldNamePx), kWorldNameMinScale, header);
    world->setObjectName(QStringLiteral("fork_title"));
    world->setColor(Theme::signInText());
    column->addWidget(world);

    column->addWidget(makePlainLabel(tr("the world is alive."), Theme::calloutFont(), Theme::signInMuted(), header));
    return header;
}

QWidget* ForkView::buildChoices()
{
    auto* choices = new QWidget(this);
    // Caps the buttons' width; the centring row in the constructor spreads the remaining space
    // evenly.
    choices->setMaximumWidth(kChoicesMaxWidthPx);
    choices->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(choices);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kChoicesSpacingPx);
    column->addWidget(buildStatusLine());

    m_create = new SpireButton(tr("Create your character"), choices, m_context.scheduler);
    m_create->setObjectName(QStringLiteral("fork_create"));
    m_create->setAccessibleName(m_create->text());
    // The buttons only pass the choice on to the coordinator; moving between screens happens
    // there.
    connect(m_create, &SpireButton::clicked, this, [this] { m_context.coordinator.chooseCreate(); });
    column->addWidget(m_create);

    m_signIn = new QuietButton(tr("Sign in"), choices, m_context.scheduler);
    m_signIn->setObjectName(QStringLiteral("fork_signin"));
    m_signIn->setAccessibleName(m_signIn->text());
    connect(m_signIn, &QuietButton::clicked, this, [this] { m_context.coordinator.chooseSignIn(); });
    column->addWidget(m_signIn);

    m_retry = new LinkButton(tr("Retry"), QStringLiteral("arrow.clockwise"), Theme::calloutFont(),
                             Theme::signInAccent(), choices);
    m_retry->setObjectName(QStringLiteral("fork_retry"));
    connect(m_retry, &LinkButton::clicked, this, [this] { m_context.coordinator.retry(); });
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    return choices;
}

QWidget* ForkView::buildStatusLine()
{
    m_status = new QWidget(this);
    m_status->setObjectName(QStringLiteral("fork_status"));
    auto* row = new QHBoxLayout(m_status);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStatusSpacingPx);
    m_statusSpinner = new ProgressSpinner(Theme::signInAccent(), kStatusSpinnerPx, m_status, m_context.scheduler);
    m_statusText = new StatusText(m_status);
    // Plain text, so error text from the connection is never read as rich text.
    m_statusText->setTextFormat(Qt::PlainText);
    m_statusText->setWordWrap(true);
    m_statusText->setAlignment(Qt::AlignCenter);
    m_statusText->setObjectName(QStringLiteral("fork_status_text"));
    row->addStretch(1);
    row->addWidget(m_statusSpinner, 0, Qt::AlignVCenter);
    row->addWidget(m_statusText, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return m_status;
}

void ForkView::showState()
{
    const ConnectionState& connection = m_context.connectionState;
    // Kept in m_state, so the latest computed state can be read after this returns.
    m_state = ForkScreenState::from(connection.status(), connection.lastError());

    const bool reconnecting = m_state.statusLine == ForkScreenState::StatusLine::reconnecting;
    // The whole line, spinner included, is hidden when there is nothing to report.
    m_status->setVisible(m_state.statusLine != ForkScreenState::StatusLine::none);
    m_status->setAccessibleName(m_state.statusText);
    m_statusSpinner->setVisible(reconnecting);
    m_statusText->setText(m_state.statusText);
    m_statusText->setAccessibleName(m_state.statusText);
    // Reconnecting shows a smaller muted caption next to the spinner; unreachable shows a callout
    // in the danger colour with no spinner.
    m_statusText->setFont(reconnecting ? Theme::captionFont() : Theme::calloutFont());
    setLabelColour(m_statusText, reconnecting ? Theme::signInMuted() : Theme::danger());

    m_create->setEnabled(m_state.choicesEnabled);
    // Create's styled look is switched as well as its enabled state, so a disabled Create also
    // looks disabled.
    m_create->setStyleEnabled(m_state.choicesEnabled);
    m_signIn->setEnabled(m_state.choicesEnabled);
    // Retry is only offered while the world is unreachable.
    m_retry->setVisible(m_state.showsRetry);
}

void ForkView::setSceneActive(bool active)
{
    m_thread->setActive(active);
    m_rune->setActive(active);
}

void ForkView::openServerSettings()
{
    // A second click while a sheet is open does nothing; the sheet's closed signal clears the
    // flag.
    if (m_showingServerSettings)
        return;
    m_showingServerSettings = true;
    Sheet* sheet = ServerSettingsSheet::present(*m_sheets, m_context.connectionState);
    connect(sheet, &Sheet::closed, this, [this] { m_showingServerSettings = false; });
}

void ForkView::resizeEvent(QResizeEvent* event)
{
    SignInPage::resizeEvent(event);
    // Keeps the background thread covering the whole page.
    m_thread->setGeometry(rect());
}

void ForkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A solid background under the thread and content.
    painter.fillRect(rect(), Theme::signInBackground());
}
