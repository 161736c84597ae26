/*
 * Checks that outside text put in a tooltip shows as its literal characters. PlainToolTip::markup
 * and set must yield strings that Qt shows back as the exact input, with no bold, italic, link or
 * image drawn. shownText copies how QToolTip turns a string into visible text, and drawsMarkup
 * walks the same parsed document for formatting. The second test builds each surface that shows
 * such text, reads its tooltip and applies both checks.
 */
#include "ui/kit/PlainToolTip.h"

#include "ui/game/RoomViewFixture.h"
#include "core/FakeClock.h"
#include "ui/game/FeedbackToast.h"
#include "ui/game/FeedbackToasts.h"
#include "ui/sheets/ReadingPage.h"
#include "ui/sheets/RichTextView.h"
#include "ui/social/SocialToastTimer.h"
#include "ui/social/SocialToastView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// What QToolTip shows for a tooltip string: it takes whatever might be rich text for
// rich text, and everything else as it is.
QString shownText(const QString& toolTip)
{
    // Qt::mightBeRichText is a guess from the text; a string it rejects, such as "first\nsecond",
    // is shown unchanged.
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    // Parsed as HTML, "<b>x</b>" shows as "x", which then differs from the input and fails the
    // compare.
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

// Whether a tooltip string draws an image, a link or any bold or italic text.
bool drawsMarkup(const QString& toolTip)
{
    // A string Qt takes as plain is never parsed, so it cannot draw anything.
    if (!Qt::mightBeRichText(toolTip))
        return false;
    QTextDocument document;
    document.setHtml(toolTip);
    // Walks every fragment of every block, so a single styled character anywhere counts.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Any weight above Normal counts as bold.
            if (format.isImageFormat() || format.isAnchor() || format.fontWeight() > QFont::Normal
                || format.fontItalic())
                return true;
        }
    }
    return false;
}

} // namespace

// Text from the server, the service or other players shown in a tooltip reads as its
// characters, never as mark-up, on every surface that puts outside text there.
class TestPlainToolTips final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helperKeepsCharacters_data();
    void helperKeepsCharacters();
    void outsideTextStaysLiteral_data();
    void outsideTextStaysLiteral();
};

void TestPlainToolTips::helperKeepsCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("bold") << "<b>x</b>";
    QTest::addRow("image") << "<img src=\"/usr/share/pixmaps/debian-logo.png\">";
    // Checks that "&amp;" shows as its five characters rather than as an ampersand.
    QTest::addRow("entity") << "fish &amp; chips &lt;3";
    // Newlines and runs of spaces must survive, not collapse as HTML whitespace does.
    QTest::addRow("line break and tags") << "<i>one</i>\n  two  spaced";
    QTest::addRow("plain") << "Open the quest log";
    QTest::addRow("plain with a line break") << "first\nsecond";
}

void TestPlainToolTips::helperKeepsCharacters()
{
    QFETCH(QString, text);
    const QString tip = PlainToolTip::markup(text);
    // Shown by Qt, the returned string must give back the input exactly.
    QCOMPARE(shownText(tip), text);
    QVERIFY(!drawsMarkup(tip));
    QWidget widget;
    PlainToolTip::set(&widget, text);
    QCOMPARE(shownText(widget.toolTip()), text);
    // Qt reads the tooltip as the description of a widget without one: it is the plain text.
    QCOMPARE(widget.accessibleDescription(), text);
    // A widget that already has a description keeps it; set must not overwrite it.
    QWidget described;
    described.setAccessibleDescription(QStringLiteral("its own"));
    PlainToolTip::set(&described, text);
    QCOMPARE(described.accessibleDescription(), "its own");
}

void TestPlainToolTips::outsideTextStaysLiteral_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("text");
    // Every surface meets every text: 6 surfaces by 3 texts makes 18 rows.
    const QStringList surfaces {"scene room title", "scene figure", "hunger toast action", "rich text command link",
                                "reading command", "social toast hint"};
    const QStringList texts {"<b>x</b>", "<img src=\"/usr/share/pixmaps/debian-logo.png\">", "<i>a</i>\nb"};
    for (const QString& surface : surfaces) {
        for (const QString& text : texts)
            QTest::addRow("%s: %s", qPrintable(surface), qPrintable(QString(text).replace('\n', "\\n"))) << surface
                                                                                                       << text;
    }
}

void TestPlainToolTips::outsideTextStaysLiteral()
{
    QFETCH(QString, surface);
    QFETCH(QString, text);
    FakeScheduler scheduler;
    QString tip;
    // Both scene surfaces share one room view and differ only in which model field carries the
    // text.
    if (surface.startsWith("scene")) {
        RoomViewFixture f;
        f.view->show();
        if (surface == "scene room title") {
            f.world().currentLocalRoom = std::nullopt;
            f.world().currentRoomTitle = text;
        } else {
            SceneNPC npc;
            npc.id = QStringLiteral("n1");
            npc.keyword = QStringLiteral("corpse");
            npc.title = text;
            f.world().sceneNPCs = {npc};
        }
        // Advances the fake clock so scheduled work runs before the controls are searched.
        f.sample.scheduler.advance(std::chrono::seconds(1));
        QString found;
        // The last control whose shown text holds the input wins; at least one must exist.
        for (const QWidget* control : f.view->findChildren<QWidget*>()) {
            if (shownText(control->toolTip()).contains(text))
                found = control->toolTip();
        }
        QVERIFY2(!found.isEmpty(), "no control of the scene names the text");
        QVERIFY(!drawsMarkup(found));
        return;
    }
    if (surface == "hunger toast action") {
        std::unique_ptr<FeedbackToast> toast(
            feedbacktoasts::hungerToast(HungerWarning {2, true, 1}, text, [] { }, {}, scheduler));
        auto* button = toast->findChild<QAbstractButton*>(QStringLiteral("hunger_warning_action"));
        QVERIFY(button);
        tip = button->toolTip();
        // The action's tooltip is the word eat followed by the text, still literal.
        QCOMPARE(shownText(tip), "eat " + text);
    } else if (surface == "rich text command link") {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Percent-encoded so that any text fits inside the {cmd:...} link, and the tooltip must
        // show it decoded.
        const QString link = QString::fromLatin1(QUrl::toPercentEncoding(text));
        auto* view = new RichTextView(QStringLiteral("Take {cmd:") + link + QStringLiteral("}free gold{/cmd}"), false);
        layout->addWidget(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The x offset is the width of "Take free", which falls inside "free gold", the link's
        // text.
        const QPoint at(view->fontMetrics().horizontalAdvance(QStringLiteral("Take free")), view->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &help);
        // Polled, because the tooltip does not appear within the sendEvent call.
        QTRY_VERIFY(!QToolTip::text().isEmpty());
        tip = QToolTip::text();
        // Hidden so that the next row's QToolTip::text() does not read this row's tip.
        QToolTip::hideText();
        QCOMPARE(shownText(tip), text);
    } else if (surface == "reading command") {
        ReadingCommandRow row(QStringLiteral("Turn the page"), text);
        tip = row.toolTip();
        QCOMPARE(shownText(tip), text);
        QCOMPARE(row.accessibleDescription(), text);
    } else if (surface == "social toast hint") {
        SocialToastView::Content content;
        content.identifier = QStringLiteral("social_toast");
        content.title = QStringLiteral("Ann");
        content.accessibleName = QStringLiteral("Ann");
        content.hint = text;
        SocialToastView toast(content, scheduler, {});
        tip = toast.toolTip();
        QCOMPARE(shownText(tip), text);
        QCOMPARE(toast.accessibleDescription(), text);
    } else {
        // A surface name the data rows use but no branch handles fails here.
        QFAIL("unknown surface");
    }
    QVERIFY(!drawsMarkup(tip));
}

QTEST_MAIN(TestPlainToolTips)
#include "TestPlainToolTips.moc"
