#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// A JSON document read straight from UTF-16 text into one flat list of nodes, for
// readers that look at a few fields of a large document. It accepts exactly the texts
// QJsonDocument::fromJson accepts for the same text as UTF-8 (object or array at the
// top, Qt's lenient numbers and escapes, at most kMaxDepth nested containers, an
// unpaired surrogate read as "?") and gives the same values; of duplicate keys the
// last counts.
//
// Strings without escapes or references point into the text, which must outlive the
// tree.
class JsonTree final {
public:
    enum class Type : quint8 { null, boolean, integer, number, string, array, object };

    static constexpr int kMaxDepth = 1024;

    // With `markup`, the references &quot; &apos; &lt; &gt; and &amp; read as their
    // characters, as if the text were decoded first (in one pass from the left).
    enum class References { none, markup };

    // Nothing when the text is not a JSON document.
    static std::optional<JsonTree> parse(QStringView text, References references = References::none);
    // Whether a text of that length can be read into a tree at all (node offsets are
    // 32-bit).
    static bool fits(qsizetype length) { return length < kMaxLength; }

    // Nodes are numbered in document order; the root is 0. A container's children
    // follow it, a member's key node just before its value node.
    static constexpr qsizetype root() { return 0; }
    Type type(qsizetype node) const { return m_nodes[size_t(node)].type; }
    bool boolean(qsizetype node) const { return m_nodes[size_t(node)].boolean; }
    qint64 integer(qsizetype node) const { return m_nodes[size_t(node)].integer; }
    double number(qsizetype node) const { return m_nodes[size_t(node)].number; }
    QStringView string(qsizetype node) const;
    // The node after this one's subtree: its next sibling, or its parent's end.
    qsizetype end(qsizetype node) const { return m_nodes[size_t(node)].end; }

    // The value of the last member of an object with that key, or -1.
    qsizetype member(qsizetype object, QStringView key) const;

    // The node as a QJsonValue (a whole copy for containers).
    QJsonValue toJsonValue(qsizetype node) const;
    // The scalar as a QJsonValue; a container gives an empty one of its type.
    QJsonValue scalarValue(qsizetype node) const;

private:
    static constexpr qsizetype kMaxLength = 0x3fffffff;

    struct Span {
        qint32 offset;
        qint32 length;
    };
    struct Node {
        Type type = Type::null;
        bool pooled = false; // string held in m_pool, not in the text
        qint32 end = 0;
        union {
            bool boolean;
            qint64 integer;
            double number;
            Span text;
        };
    };
    static_assert(sizeof(Node) == 16);

    class Reader;

    QStringView m_text;
    QString m_pool;
    std::vector<Node> m_nodes;
};
