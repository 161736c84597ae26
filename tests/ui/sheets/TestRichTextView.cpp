/*
 * Exercises RichTextView, the widget that lays out rendered markup and exposes its command links
 * to the pointer, the keyboard, tooltips and accessibility. It also tests LinkRouter, which
 * decides what an activated link does, and RichTextEntryCache, which keeps a laid-out
 * RichTextLayout for each log entry. The widget tests build a view from markup, size it with
 * heightForWidth so its links have positions, then send synthetic mouse, key and help events and
 * watch linkActivated with a signal spy. The routing tests give a router recording callbacks and
 * capture the log. Stable fonts are set once, before any test runs, so pixel checks and
 * screenshots stay comparable.
 */
#include "ui/sheets/RichTextView.h"

#include "RunDescription.h"
#include "SheetTestSupport.h"
#include "support/LogCapture.h"
#include "support/ScreenTest.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/LinkRouter.h"
#include "ui/sheets/RichTextEntryCache.h"
#include "ui/sheets/RichTextLayout.h"
#include "world/CommandProcessor.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using rundescription::describe;
using sheettest::centreOfLink;

namespace {

// The theme's monospace font at 11 pixels, shared by the cache tests and the sample views so that
// their layouts use the same metrics.
QFont logFont()
{
    QFont font = Theme::monoFont();
    font.setPixelSize(11);
    return font;
}


// Builds a log entry with the given id, type and text, leaving the fourth member empty.
OutputEntry entry(qint64 id, const QString& html, OutputType type = OutputType::plain())
{
    return OutputEntry {id, type, html, {}};
}

// Collects the cached ids in the cache's own order, so tests can compare them with the log's
// order.
QList<qint64> cachedIds(const RichTextEntryCache& cache)
{
    QList<qint64> ids;
    for (qsizetype i = 0; i < cache.size(); ++i)
        ids << cache.idAt(i);
    return ids;
}

// Typical log entries and sheet texts, as the player meets them.
struct Sample {
    const char* name;
    const char* markup;
    // Passed to RichTextView as its second argument, where the rendering tests show it decides
    // whether <a cmd> anchors become links.
    bool tokenizeLinks;
};

// The samples cover brace codes with a leading class tag, command links, server HTML tags and a
// server anchor that becomes a link.
const Sample kSamples[] = {
    {"chat_say", "[say_other]{cc}Maren says, 'The ferry leaves at dawn.'{/}", false},
    {"chat_tell", "[tell_other]{cpm}Aldric tells you,{/} 'Meet me at the {cpy}Rusty Lantern{/} after dark.'", false},
    {"combat_hit", "{cpr}The marsh troll hits you hard!{/} {cw}[-12]{/}", false},
    {"combat_strike", "You {cpg}slash{/} the marsh troll. It {cpy}staggers{/} back.", false},
    {"room_links",
     "A muddy path winds between the reeds. Exits: {cmd:north}north{/cmd}, {cmd:east}east{/cmd} and "
     "{cmd:enter%20ferry}the ferry{/cmd}.",
     false},
    {"server_tags",
     "<div class='room-desc'>The temple is quiet.<br>Candles flicker by the <span class='cy'>altar</span>.</div>", false},
    {"examine_anchor", "<span class='cw'>A worn sign hangs here. You could <a cmd='read sign'>read it</a>.</span>", true},
};

} // namespace

class TestRichTextView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void clickingALinkEmitsItOnce();
    void linksAreGoldAndUnderlined();
    void commandLinkRunsItsCommandOnce();
    void linkRouting_data();
    void linkRouting();
    void keyboardWalksTheLinks();
    void tooltipNamesTheCommand();
    void wrapsToItsWidth();
    void entryCacheRendersOnlyNewEntries();
    void entryCacheRendersEchoVerbatim();
    void renderedSamples();
};

void TestRichTextView::initTestCase()
{
    screentest::useStableFonts();
}

void TestRichTextView::clickingALinkEmitsItOnce()
{
    RichTextView view(QStringLiteral("Exits: {cmd:north}north{/cmd} and {cmd:east}east{/cmd}."), false);
    // The height comes from heightForWidth, so the text is laid out before centreOfLink looks up
    // link positions.
    view.resize(400, view.heightForWidth(400));
    QCOMPARE(view.linkCount(), 2);
    // A view that holds links accepts both Tab and click focus. The end of this test shows that
    // text without links takes no focus.
    QCOMPARE(view.focusPolicy(), Qt::StrongFocus);
    // The accessible name is the visible text with every code and link marker removed.
    QCOMPARE(view.accessibleName(), "Exits: north and east.");
    QSignalSpy activated(&view, &RichTextView::linkActivated);

    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOfLink(view, 1));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.takeFirst().at(0).toString(), "mud-cmd:east");

    // Plain text, and a press on one link released on another, do nothing.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(2, view.height() / 2));
    // Pressing on one link and releasing on another must not count as a click. The count is zero
    // here because takeFirst has already emptied the spy.
    QTest::mousePress(&view, Qt::LeftButton, {}, centreOfLink(view, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, centreOfLink(view, 1));
    QCOMPARE(activated.count(), 0);

    // Text without links is no control.
    view.setMarkup(QStringLiteral("{cy}Just words.{/}"), false);
    QCOMPARE(view.linkCount(), 0);
    QCOMPARE(view.focusPolicy(), Qt::NoFocus);
}

// The longest run of pixels near the colour on one row of the box, as a share of its width.
double longestLine(const QImage& image, const QRect& box, const QColor& colour)
{
    int longest = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int run = 0;
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Colour distance is the sum of the absolute red, green and blue differences. For
            // example, a pixel of (200,180,60) against (210,170,50) scores 30, below 40, so it
            // extends the run.
            const int distance = std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                + std::abs(pixel.blue() - colour.blue());
            run = distance < 40 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    // The result is the longest run as a share of the box width, so 0.9 means a near-unbroken
    // horizontal line across the box.
    return static_cast<double>(longest) / box.width();
}

void TestRichTextView::linksAreGoldAndUnderlined()
{
    RichTextView view(QStringLiteral("{cy}Go to the {cmd:north}northern gate{/cmd} now{/}"), false);
    // The background is filled with the room colour so that the pixels outside the glyphs are
    // known.
    view.setAutoFillBackground(true);
    QPalette colors = view.palette();
    colors.setColor(QPalette::Window, Theme::roomBackground());
    view.setPalette(colors);
    view.resize(500, view.heightForWidth(500));
    const QImage image = view.grab().toImage();
    const QRect link = view.linkRects(0).first().toAlignedRect().intersected(image.rect());
    // Only a line running across at least 90 percent of the link's width counts as the underline,
    // since letters alone do not give runs that long.
    QVERIFY(longestLine(image, link, Theme::gold()) > 0.9);
    // The coloured words before it carry no line.
    const QRect before(0, link.top(), link.left() - 2, link.height());
    QVERIFY(longestLine(image, before, mudColor(u"cy")) < 0.5);
}

void TestRichTextView::commandLinkRunsItsCommandOnce()
{
    RecordingTransport transport;
    CommandProcessor processor(&transport, nullptr, nullptr);
    // The browser callback fails the test, so any link routed to a browser instead of to the
    // command processor shows up as an error.
    const LinkRouter router(LinkRouter::sendingThrough(&processor), [](const QUrl&) { QFAIL("no browser"); });
    RichTextView view(QStringLiteral("<span class='cw'>You could <a cmd='read sign'>read it</a>.</span>"), true);
    QObject::connect(&view, &RichTextView::linkActivated, &view, [&router](const QString& url) { router.open(url); });
    view.resize(400, view.heightForWidth(400));

    QTest::mouseClick(&view, Qt::LeftButton, {}, centreOfLink(view, 0));
    // The recorded command is the decoded text, with the %20 turned back into a space.
    QCOMPARE(transport.sent, QStringList {"read sign"});
}

void TestRichTextView::linkRouting_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("logged");
    // The outcomes are stored as ints so the table can compare them with the int cast of
    // router.open's result.
    const int command = static_cast<int>(LinkRouter::Outcome::command);
    const int browser = static_cast<int>(LinkRouter::Outcome::browser);
    const int ignored = static_cast<int>(LinkRouter::Outcome::ignored);
    QTest::addRow("command") << "mud-cmd:look%20sign" << command << QStringList {"look sign"} << "" << "";
    QTest::addRow("command with letters of any script") << "mud-cmd:caf%C3%A9" << command << QStringList {"café"} << ""
                                                        << "";
    // A malformed escape and an empty command are both ignored, and each writes the same line to
    // the log.
    QTest::addRow("malformed command") << "mud-cmd:%ZZ" << ignored << QStringList {} << ""
                                       << "[UI] ignored a malformed command link";
    QTest::addRow("empty command") << "mud-cmd:" << ignored << QStringList {} << ""
                                   << "[UI] ignored a malformed command link";
    QTest::addRow("https") << "https://larkspire.example/help" << browser << QStringList {}
                           << "https://larkspire.example/help" << "";
    QTest::addRow("http") << "http://larkspire.example" << browser << QStringList {} << "http://larkspire.example" << "";
    QTest::addRow("another scheme") << "ftp://larkspire.example/f" << ignored << QStringList {} << ""
                                    << "[UI] ignored a link with scheme ftp";
    QTest::addRow("script") << "javascript:alert(1)" << ignored << QStringList {} << ""
                            << "[UI] ignored a link with scheme javascript";
    QTest::addRow("local file") << "file:///etc/passwd" << ignored << QStringList {} << ""
                                << "[UI] ignored a link with scheme file";
    // An http link without a host is ignored like an unknown scheme, not opened.
    QTest::addRow("web link without a host") << "http:///x" << ignored << QStringList {} << ""
                                             << "[UI] ignored a link with scheme http";
    QTest::addRow("no scheme") << "look" << ignored << QStringList {} << "" << "[UI] ignored a link with scheme <none>";
}

void TestRichTextView::linkRouting()
{
    QFETCH(QString, link);
    QFETCH(int, outcome);
    QFETCH(QStringList, commands);
    QFETCH(QString, browser);
    QFETCH(QString, logged);
    QStringList sent;
    QString opened;
    const LinkRouter router([&sent](const QString& command) { sent << command; },
                            [&opened](const QUrl& url) { opened = url.toString(); });
    // The capture is created before open is called, so it collects every log line the router
    // writes.
    LogCapture log;
    QCOMPARE(static_cast<int>(router.open(link)), outcome);
    QCOMPARE(sent, commands);
    QCOMPARE(opened, browser);
    // When no log line is expected, any captured line fails the test, and the failure message
    // lists what was logged.
    if (logged.isEmpty())
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(u'\n')));
    else
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join(u'\n')));
}

void TestRichTextView::keyboardWalksTheLinks()
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette colors = window.palette();
    colors.setColor(QPalette::Window, Theme::roomBackground());
    window.setPalette(colors);
    auto* layout = new QVBoxLayout(&window);
    auto* view = new RichTextView(QStringLiteral("Go {cmd:north}north{/cmd} or {cmd:south}south{/cmd}."), false);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("after"));
    layout->addWidget(view);
    layout->addWidget(field);
    // The window must be active before focus and key events reach the view.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy activated(view, &RichTextView::linkActivated);

    // Focus arriving by Tab lands on the first link.
    view->setFocus(Qt::TabFocusReason);
    QCOMPARE(view->focusedLink(), 0);
    // Tab moves between the view's links before it leaves the view.
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(view->focusedLink(), 1);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toString(), "mud-cmd:south");
    // The pointer over the first link, the keyboard on the second.
    QTest::mouseMove(view, centreOfLink(*view, 0));
    // QTRY is used because the cursor changes only after the move event has been processed.
    QTRY_COMPARE(view->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!screentest::writeScreenshot(&window, "richtext", "links_hover_and_focus").isEmpty());
    // Tab from the last link leaves the view for the next field, and the view then reports no
    // focused link (-1).
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    QCOMPARE(view->focusedLink(), -1);
    // Back in from behind: the last link.
    QTest::keyClick(field, Qt::Key_Backtab);
    QVERIFY(view->hasFocus());
    QCOMPARE(view->focusedLink(), 1);
}

void TestRichTextView::tooltipNamesTheCommand()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The link's label differs from its command, so the tooltip is the only place the real command
    // shows.
    auto* view = new RichTextView(QStringLiteral("Label hides {cmd:give%20all%20to%20ann}free gold{/cmd}"), false);
    layout->addWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint at = centreOfLink(*view, 0);
    QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &help);
    // The tooltip shows the decoded command, with %20 turned into spaces.
    QTRY_COMPARE(QToolTip::text(), "give all to ann");
    // The tooltip is hidden so it cannot carry over into later tests.
    QToolTip::hideText();
}

void TestRichTextView::wrapsToItsWidth()
{
    RichTextView view(QStringLiteral("{cy}%1{/}").arg(QStringLiteral("word ").repeated(40)), false);
    view.setTextFont(logFont());
    const int wide = view.heightForWidth(900);
    const int narrow = view.heightForWidth(200);
    // At 200 pixels the forty words need more than twice the height they take at 900 pixels.
    QVERIFY2(narrow > 2 * wide, qPrintable(QStringLiteral("%1 vs %2").arg(narrow).arg(wide)));
    QVERIFY(view.sizeHint().width() <= 560);

    RichTextView empty(QString(), false);
    // An empty view has no height and no runs.
    QCOMPARE(empty.heightForWidth(300), 0);
    QVERIFY(empty.attributedText().isEmpty());
}

void TestRichTextView::entryCacheRendersOnlyNewEntries()
{
    RichTextEntryCache cache(logFont());
    QList<OutputEntry> log {entry(1, "one"), entry(2, "{cr}two{/}"), entry(3, "three")};
    // sync returns how many entries it had to render. On the first call, that is all three.
    QCOMPARE(cache.sync(log), 3);
    QCOMPARE(cachedIds(cache), (QList<qint64> {1, 2, 3}));
    // The address is kept so the test can later check that this layout is reused instead of
    // rebuilt.
    const RichTextLayout* second = &cache.layoutAt(1);

    // The oldest leaves, one arrives: only the new one is rendered.
    log.removeFirst();
    log.append(entry(4, "four"));
    QCOMPARE(cache.sync(log), 1);
    QCOMPARE(cachedIds(cache), (QList<qint64> {2, 3, 4}));
    // The same address after the log moved on shows that the kept entry was not laid out again.
    QCOMPARE(&cache.layoutAt(0), second);
    QCOMPARE(describe(cache.textAt(0)), QStringList {"{cr}two"});
    QCOMPARE(cache.indexOf(4), 2);
    QCOMPARE(cache.indexOf(1), -1);
    // Syncing an unchanged log renders nothing.
    QCOMPARE(cache.sync(log), 0);

    // A log out of step with the cache (reset, or ids that skip) is rendered anew.
    const QList<OutputEntry> other {entry(2, "two again"), entry(5, "five")};
    QCOMPARE(cache.sync(other), 2);
    QCOMPARE(describe(cache.textAt(0)), QStringList {"{grey}two again"});
    // An empty log empties the cache.
    QCOMPARE(cache.sync({}), 0);
    QCOMPARE(cache.size(), 0);

    // Laid out at a row width, an entry knows its height and its links.
    QCOMPARE(cache.sync({entry(7, "Go {cmd:north}north{/cmd}.")}), 1);
    RichTextLayout& layout = cache.layoutAt(0);
    // layout returns a positive height for a width of 300. Only then can the link rects and hit
    // testing below be used.
    QVERIFY(layout.layout(300) > 0);
    QCOMPARE(layout.linkCount(), 1);
    QCOMPARE(layout.linkAt(layout.linkRects(0).first().center()), 0);
    // A point away from any link reports -1.
    QCOMPARE(layout.linkAt(QPointF(1, 1)), -1);
}

void TestRichTextView::entryCacheRendersEchoVerbatim()
{
    RichTextEntryCache cache(logFont());
    // The first entry is an echo and the second is plain, with nearly the same text.
    cache.sync({entry(1, "say {cr}<b>hi</b>{/}", OutputType::echo()), entry(2, "say {cr}hi{/}")});
    // An echo is shown verbatim after "> ", with its codes and tags left as text. The plain entry
    // next to it renders its colour code.
    QCOMPARE(describe(cache.textAt(0)), QStringList {"{grey}> say {cr}<b>hi</b>{/}"});
    QCOMPARE(describe(cache.textAt(1)), (QStringList {"{grey}say ", "{cr}hi"}));
}

void TestRichTextView::renderedSamples()
{
    QWidget panel;
    panel.setObjectName(QStringLiteral("samples"));
    panel.setAutoFillBackground(true);
    QPalette colors = panel.palette();
    colors.setColor(QPalette::Window, Theme::roomBackground());
    panel.setPalette(colors);
    auto* column = new QVBoxLayout(&panel);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    // Each sample is rendered twice: once in the shared panel with the log font, and once on its
    // own at the default font for its individual screenshot.
    for (const Sample& sample : kSamples) {
        auto* view = new RichTextView(QString::fromUtf8(sample.markup), sample.tokenizeLinks);
        view->setObjectName(QString::fromLatin1(sample.name));
        view->setTextFont(logFont());
        column->addWidget(view);

        // The single-sample widget is a local of the loop body, so each one is destroyed before
        // the next sample is built.
        QWidget single;
        single.setAutoFillBackground(true);
        single.setPalette(colors);
        auto* one = new QVBoxLayout(&single);
        one->setContentsMargins(12, 8, 12, 8);
        auto* copy = new RichTextView(QString::fromUtf8(sample.markup), sample.tokenizeLinks);
        copy->setObjectName(QString::fromLatin1(sample.name));
        one->addWidget(copy);
        QVERIFY(!screentest::writeScreenshot(&single, "richtext", QString::fromLatin1(sample.name), 520).isEmpty());
        // Accessibility is checked for every single-sample widget and, after the loop, for the
        // whole panel.
        QVERIFY_ACCESSIBLE(&single);
    }
    QVERIFY(!screentest::writeScreenshot(&panel, "richtext", "log_samples", 520).isEmpty());
    QVERIFY_ACCESSIBLE(&panel);
}

QTEST_MAIN(TestRichTextView)
#include "TestRichTextView.moc"
