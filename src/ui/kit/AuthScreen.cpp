/*
 * Builds the shared sign-in frame. An opaque background fill comes first. A SpireThread child
 * covers the whole screen by hand, and a width-limited column is centred between two stretches,
 * optionally inside a scroll area. The constructor sets the palette, then creates the thread, then
 * builds the column with its top bar, title block and message slot. Last it applies the initial
 * title, face, hidden back button and scene activity. Screens append their controls through
 * addContent and addContentLayout, which insert above the column's trailing stretch.
 */
#include "ui/kit/AuthScreen.h"

#include "core/Clock.h"
#include "ui/kit/AuthIconButton.h"
#include "ui/kit/AuthMessageSlot.h"
#include "ui/kit/AuthTitle.h"
#include "ui/kit/ButtonKeys.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/SpireThread.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"
#include "world/SceneClock.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Lets the column take all the width up to its limit before the margins grow.
constexpr int kColumnStretch = 1000;
constexpr qreal kScrollHandleOpacity = 0.22;
constexpr qreal kSelectionOpacity = 0.45;

QString scrollBarStyle()
{
    // The scroll handle uses the sign-in text colour at kScrollHandleOpacity.
    return ThemePalette::slimScrollBarStyleSheet(Theme::withOpacity(Theme::signInText(), kScrollHandleOpacity));
}

} // namespace

AuthScreen::AuthScreen(const QString& title, TitleFace face, QWidget* parent)
    : AuthScreen(title, face, Options(), parent)
{
}

AuthScreen::AuthScreen(const QString& title, TitleFace face, const Options& options, QWidget* parent)
    : QWidget(parent)
    , m_face(face)
{
    FocusRing::watchApplication();
    ButtonKeys::watchApplication();
    applyPalette();
    // Created first, so it stays below the column.
    Scheduler& scheduler = options.scheduler ? *options.scheduler : TimerScheduler::instance();
    m_thread = new SpireThread(this, scheduler, options.sceneClock ? *options.sceneClock : SceneClock::shared());

    QWidget* column = buildColumn(options.columnWidth, scheduler);
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretches are 1 on each side and 1000 on the column, so nearly all spare width goes to
    // the column until its maximum width stops it. For example, a 1000 px window with the default
    // 560 gives the column 560 and leaves 440 to split as 220 per side.
    row->addStretch(1);
    row->addWidget(column, kColumnStretch);
    row->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (options.scrolls) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("auth_scroll"));
        m_scroll->setAccessibleName(tr("Sign-in page"));
        // The controls take the focus; Tab scrolls the one it reaches into view.
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("auth_scroll_bar"));
        m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        // With a resizable widget and the horizontal bar turned off, the page follows the
        // viewport's width. The column therefore stays centred and wraps instead of scrolling
        // sideways.
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A transparent viewport lets the background and thread painted by this widget show
        // through the scroll area.
        m_scroll->viewport()->setAutoFillBackground(false);
        styleScrollBar(m_scroll->verticalScrollBar());
        m_scroll->setWidget(page);
        // setWidget fills the page; the glow must show through it.
        page->setAutoFillBackground(false);
        outer->addWidget(m_scroll);
    } else {
        outer->addWidget(page);
    }

    setTitle(title);
    setTitleFace(face);
    setShowsBack(false);

    // The current state is read once here, because the signal below reports only later changes.
    setSceneActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { setSceneActive(state == Qt::ApplicationActive); });
}

QWidget* AuthScreen::buildColumn(int columnWidth, Scheduler& scheduler)
{
    m_column = new QWidget;
    // A negative width from Options is clamped to 0, which leaves a column that cannot widen at
    // all.
    m_column->setMaximumWidth(std::max(columnWidth, 0));
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // The title starts empty. The constructor sets the text and the font afterwards through
    // setTitle and setTitleFace, the same path later changes take.
    m_title = new AuthTitle(QString(), m_column);
    m_title->setColor(Theme::signInText());
    m_subtitle = new QLabel(m_column);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_subtitle->setFont(Theme::calloutFont());
    QPalette muted = m_subtitle->palette();
    muted.setColor(QPalette::WindowText, Theme::signInMuted());
    m_subtitle->setPalette(muted);
    m_subtitle->hide();

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setContentsMargins(0, 0, 0, 0);
    titleBlock->setSpacing(kTitleSpacingPx);
    titleBlock->addWidget(m_title);
    titleBlock->addWidget(m_subtitle);

    m_messages = new AuthMessageSlot(m_column, scheduler);

    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(kColumnSidePaddingPx, kColumnTopPaddingPx, kColumnSidePaddingPx, 0);
    m_columnLayout->setSpacing(kColumnSpacingPx);
    m_columnLayout->addWidget(buildTopBar());
    m_columnLayout->addLayout(titleBlock);
    m_columnLayout->addWidget(m_messages);
    // This stretch must stay the column layout's last item. addContent and addContentLayout insert
    // at count() - 1, so controls land above it in the order they are added, and the content stays
    // top-aligned.
    m_columnLayout->addStretch(1);
    return m_column;
}

QWidget* AuthScreen::buildTopBar()
{
    m_topBar = new QWidget(m_column);
    m_topBar->setFixedHeight(kTopBarHeightPx);
    m_back = new AuthIconButton(QStringLiteral("chevron.left"), kBackSymbolPx, Theme::signInMuted(),
                                QStringLiteral("auth_back"), tr("Back"), m_topBar);
    // The button only forwards its clicks. What Back does is left to whoever connects to
    // backRequested.
    connect(m_back, &QAbstractButton::clicked, this, &AuthScreen::backRequested);
    auto* bar = new QHBoxLayout(m_topBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_back, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bar->addStretch(1);
    return m_topBar;
}

void AuthScreen::applyPalette()
{
    // The sign-in screens are always dark, whatever the desktop's scheme.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::signInBackground());
    colours.setColor(QPalette::WindowText, Theme::signInText());
    colours.setColor(QPalette::Base, Theme::signInBackground());
    colours.setColor(QPalette::Text, Theme::signInText());
    colours.setColor(QPalette::PlaceholderText, Theme::signInMuted());
    colours.setColor(QPalette::Button, Theme::signInBackground());
    colours.setColor(QPalette::ButtonText, Theme::signInText());
    // Selected text gets a translucent accent, so the selection stays readable on the dark
    // background.
    colours.setColor(QPalette::Highlight, Theme::withOpacity(Theme::signInAccent(), kSelectionOpacity));
    colours.setColor(QPalette::HighlightedText, Theme::signInText());
    colours.setColor(QPalette::ToolTipBase, Theme::signInBackground());
    colours.setColor(QPalette::ToolTipText, Theme::signInText());
    setPalette(colours);
}

void AuthScreen::styleScrollBar(QScrollBar* bar)
{
    bar->setStyleSheet(scrollBarStyle());
}

QString AuthScreen::title() const
{
    return m_title->text();
}

void AuthScreen::setTitle(const QString& title)
{
    m_title->setText(title);
}

void AuthScreen::setTitleFace(TitleFace face)
{
    m_face = face;
    // Only the brand face is given an explicit pixel size here. The world face keeps whatever size
    // monoDisplayFont carries.
    m_title->setTitleFont(face == TitleFace::brand ? Theme::displayFont(kBrandTitlePx) : Theme::monoDisplayFont());
}

void AuthScreen::setSubtitle(const std::optional<QString>& subtitle)
{
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setAccessibleName(subtitle.value_or(QString()));
    // std::nullopt hides the label. An empty string still shows it, so it keeps its place and the
    // title block's spacing in the layout.
    m_subtitle->setVisible(subtitle.has_value());
}

void AuthScreen::setErrorMessage(const std::optional<QString>& message)
{
    m_messages->setErrorMessage(message);
}

void AuthScreen::setNoticeMessage(const std::optional<QString>& message)
{
    m_messages->setNoticeMessage(message);
}

void AuthScreen::setShowsBack(bool shows)
{
    m_back->setVisible(shows);
}

bool AuthScreen::showsBack() const
{
    // isVisibleTo(m_topBar) reads the button's own visibility relative to the bar, so showsBack
    // answers correctly even before the screen itself is shown.
    return m_back->isVisibleTo(m_topBar);
}

void AuthScreen::addContent(QWidget* widget)
{
    m_columnLayout->insertWidget(m_columnLayout->count() - 1, widget);
}

void AuthScreen::addContentLayout(QLayout* layout)
{
    m_columnLayout->insertLayout(m_columnLayout->count() - 1, layout);
}

void AuthScreen::setSceneActive(bool active)
{
    m_thread->setActive(active);
}

void AuthScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The thread is a child that sits in no layout, so it must be resized here on every resize to
    // keep covering the whole screen.
    m_thread->setGeometry(rect());
}

void AuthScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background is filled opaque on every paint. The transparent viewport and page let it
    // show under the column.
    painter.fillRect(rect(), Theme::signInBackground());
}
