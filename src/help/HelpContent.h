#pragma once

#include "world/HelpIntentRouter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

// The help library's values: the manifest with one entry per article, and an article's
// body as blocks of inline segments. Plain immutable values with structural equality;
// HelpDecoder reads them from JSON, the store and the views only read them.

// Plain words.
struct HelpText {
    QString text;
    bool operator==(const HelpText&) const = default;
};

// A button that runs a game command.
struct HelpChip {
    QString command;
    QString label;
    bool operator==(const HelpChip&) const = default;
};

// A link that opens a panel or section of the game screen.
struct HelpPanelLink {
    HelpUIIntent intent = HelpUIIntent::character;
    QString label;
    bool operator==(const HelpPanelLink&) const = default;
};

// A link to another help article.
struct HelpArticleLink {
    QString id;
    QString label;
    bool operator==(const HelpArticleLink&) const = default;
};

// A link that opens a message composer filled with the seed (it never sends).
struct HelpComposerLink {
    QString seed;
    QString label;
    bool operator==(const HelpComposerLink&) const = default;
};

// One inline run of a paragraph or list item.
using HelpSegment = std::variant<HelpText, HelpChip, HelpPanelLink, HelpArticleLink, HelpComposerLink>;
using HelpSegments = QList<HelpSegment>;

struct HelpHeading {
    qint64 level = 0;
    QString text;
    bool operator==(const HelpHeading&) const = default;
};

struct HelpParagraph {
    HelpSegments segments;
    bool operator==(const HelpParagraph&) const = default;
};

// Preformatted text, shown as written.
struct HelpPre {
    QString text;
    bool operator==(const HelpPre&) const = default;
};

struct HelpBulletList {
    QList<HelpSegments> items;
    bool operator==(const HelpBulletList&) const = default;
};

// One block of an article's body.
using HelpBlock = std::variant<HelpHeading, HelpParagraph, HelpPre, HelpBulletList>;

// One entry of the manifest's "articles".
struct HelpArticleMeta {
    QString id;
    QString title;
    QString category;
    QStringList keywords;
    QStringList related;
    QString summary;
    QString file;
    bool operator==(const HelpArticleMeta&) const = default;
};

// The content of help-manifest.json.
struct HelpManifest {
    qint64 version = 0;
    QStringList categories;
    QList<HelpArticleMeta> articles;
    bool operator==(const HelpManifest&) const = default;
};

// The content of one article file.
struct HelpArticle {
    QString id;
    QString title;
    QString category;
    QStringList related;
    QList<HelpBlock> blocks;
    bool operator==(const HelpArticle&) const = default;
};
