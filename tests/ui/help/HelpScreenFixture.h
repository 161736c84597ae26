/*
 * Builds a help library on disk for the help screen tests and records what its links do. The
 * constructor writes a manifest of two categories and six entries, then writes bodies for four
 * entries and a malformed body for "broken". The "gone" entry names gone.md, which nothing writes.
 * actions() returns callbacks that append to commands and opened and count dismissals, so tests
 * can assert on them after clicking. clickIdentified finds a button by object name and clicks it
 * as a user would.
 */
#pragma once

#include "help/HelpFixture.h"
#include "help/HelpStore.h"
#include "ui/help/HelpLinkActions.h"
#include "ui/help/HelpPillButton.h"
#include "world/HelpIntentRouter.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>
#include <QWidget>

// A small help library for the screen tests: a tour article that uses every block and
// link kind, a plain second article, one whose body is missing and one that fails to
// decode. Links act on a router of the test's own.
struct HelpScreenFixture {
    HelpFixture files;
    HelpIntentRouter router;
    // Filled by the onCommand callback from actions(), in click order.
    QStringList commands;
    // Filled by the onOpenArticle callback from actions(), in click order.
    QStringList opened;
    int dismissals = 0;

    HelpScreenFixture()
    {
        // The "gone" entry's body file is gone.md, and the article test expects the store to log
        // that body as missing or undecodable.
        files.writeManifest(
            {"basics", "items-crafting"},
            {
                HelpFixture::entry("getting-started", "Getting Started", "basics", {"start"}, "Your first steps."),
                HelpFixture::entry("tour", "A Tour of Help", "basics", {"tour"}, "Every kind of block."),
                HelpFixture::entry("second", "Second Page", "items-crafting", {}, "Another page."),
                HelpFixture::entry("third", "Third Page", "items-crafting", {}, "Yet another."),
                HelpFixture::entry("gone", "Gone Page", "items-crafting", {}, "", "gone.md"),
                HelpFixture::entry("broken", "Broken Page", "items-crafting"),
            });
        files.write("getting-started.json", HelpFixture::article("getting-started", "Getting Started", {"tour"}));
        files.write("tour.json", tourArticle());
        files.write("second.json", HelpFixture::article("second", "Second Page", {"third"}));
        files.write("third.json", HelpFixture::article("third", "Third Page"));
        // A quote block with no fields; the article test expects the store to log this body as
        // missing or undecodable.
        files.write("broken.json", R"({"id":"broken","title":"B","category":"c","related":[],"blocks":[{"t":"quote"}]})");
    }

    // A plain text segment, {"text": words}.
    static QJsonObject text(const QString& words) { return {{"text", words}}; }
    // A link segment nests its fields under the kind: link("chip", "command", "look", "Look")
    // gives {"chip": {"command": "look", "label": "Look"}}.
    static QJsonObject link(const QString& key, const QString& first, const QString& value, const QString& label)
    {
        return {{key, QJsonObject {{first, value}, {"label", label}}}};
    }

    // The pre block's second line is long enough to need sideways scrolling on a narrow page. The
    // list's third item and the last paragraph are empty. The related list holds an unknown id and
    // a repeated "second", which the see-also test expects to be skipped and linked once.
    static QByteArray tourArticle()
    {
        const QJsonArray paragraph {
            text("Chips run commands, like"),
            link("chip", "command", "cast 'light'", "Cast light"),
            text(". Panels open from links such as your"),
            link("ui", "intent", "inventory", "inventory"),
            text("or the"),
            link("ui", "intent", "blocked", "blocked list"),
            text("; articles link to"),
            link("article", "id", "second", "the second page"),
            text("… and you can"),
            link("composer", "seed", "say ", "say something"),
            text("!"),
        };
        const QJsonArray blocks {
            QJsonObject {{"t", "h"}, {"level", 1}, {"text", "Level one"}},
            QJsonObject {{"t", "p"}, {"segments", paragraph}},
            QJsonObject {{"t", "h"}, {"level", 2}, {"text", "Level two"}},
            QJsonObject {{"t", "pre"},
                         {"text", "short line\nthis preformatted line is far too long to fit on any narrow page at all, so it scrolls"}},
            QJsonObject {{"t", "h"}, {"level", 3}, {"text", "Level three"}},
            QJsonObject {{"t", "list"},
                         {"items", QJsonArray {QJsonArray {text("First item with a"), link("chip", "command", "look", "Look")},
                                               QJsonArray {text("Second item, long enough to wrap onto a second row when the page is narrow.")},
                                               QJsonArray {}}}},
            QJsonObject {{"t", "p"}, {"segments", QJsonArray {}}},
        };
        const QJsonObject article {{"id", "tour"},
                                   {"title", "A Tour of Help"},
                                   {"category", "basics"},
                                   {"related", QJsonArray {"second", "no-such-page", "second", "third"}},
                                   {"blocks", blocks}};
        return QJsonDocument(article).toJson();
    }

    // Each callback captures this, so the fixture must outlive the returned actions and any view
    // built with them.
    HelpLinkActions actions()
    {
        HelpLinkActions a;
        a.onCommand = [this](const QString& command) { commands << command; };
        a.onOpenArticle = [this](const QString& id) { opened << id; };
        a.dismissForRouting = [this] { ++dismissals; };
        return a;
    }
};

// Clicks the visible button with the identifier under root; false when there is none.
inline bool clickIdentified(QWidget* root, const QString& identifier)
{
    // findChildren searches all descendants by object name; the first visible match is clicked.
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>(identifier)) {
        // isVisibleTo(root) is relative to root, so buttons count as visible even in a view that
        // was never shown.
        if (!button->isVisibleTo(root))
            continue;
        const auto* pill = qobject_cast<HelpPillButton*>(button);
        // Pill buttons are clicked at the centre of their capsule rect, other buttons at the
        // centre of their whole rect.
        QTest::mouseClick(button, Qt::LeftButton, {}, pill ? pill->capsuleRect().center() : button->rect().center());
        return true;
    }
    return false;
}
