/*
 * Parses JSON text held as UTF-16 into a flat JsonTree without building Qt values. The Reader is a
 * recursive-descent parser that appends one node per value in document order, so a container's
 * children follow it directly and its end is the index just past its subtree; an object's children
 * alternate key string and value. Strings without escapes point into the parsed text, others are
 * decoded into the tree's pool. In markup mode five character references are read as the
 * characters they stand for. The lookups after the Reader walk nodes by jumping from one subtree's
 * end to the next.
 */
#include "core/JsonTree.h"

#include "core/Text.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace {

constexpr bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A whole double within 64 bits is kept as an integer, as QJsonDocument keeps it.
bool wholeInteger(double d, qint64& out)
{
    // 9223372036854775808 is 2 to the 63rd and exact as a double, so the bounds keep -2 to the
    // 63rd and exclude its positive; the round trip then rejects fractions, as 2.5 becomes 2 and
    // compares unequal.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return false;
    out = qint64(d);
    return double(out) == d;
}

} // namespace

// Follows QJsonDocument's reader step by step (the same lenient spots, the same
// nesting limit), over UTF-16 instead of UTF-8: the only differences of the
// encodings that show are the byte order mark and unpaired surrogates.
class JsonTree::Reader {
public:
    Reader(JsonTree& tree, QStringView text, References references)
        : m_tree(tree)
        , m_begin(text.utf16())
        , m_p(text.utf16())
        , m_end(text.utf16() + text.size())
        , m_references(references == References::markup)
    {
    }

    bool document()
    {
        // A UTF-8 byte order mark is skipped when anything follows it.
        if (m_end - m_p > 1 && *m_p == 0xfeff)
            ++m_p;
        const char16_t token = nextToken();
        bool ok = false;
        if (token == u'[')
            ok = array();
        else if (token == u'{')
            ok = object();
        // Only white space may follow the root value; "[1] x" fails here.
        if (!ok)
            return false;
        eatSpace();
        return m_p == m_end;
    }

private:
    bool eatSpace()
    {
        while (m_p < m_end) {
            const char16_t c = *m_p;
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_p;
        }
        // Returns whether anything is left, so callers skip blanks and test for the end of text in
        // one step.
        return m_p < m_end;
    }

    char16_t nextToken()
    {
        // At the end of text, and for any character that is not structural, 0 is returned, and no
        // caller accepts 0 as a token.
        if (!eatSpace())
            return 0;
        qsizetype length = 1;
        const char16_t token = peek(m_p, length);
        m_p += length;
        switch (token) {
        case u'[':
        case u'{':
        case u':':
        case u',':
        case u']':
        case u'}':
        case u'"':
            return token;
        default:
            return 0;
        }
    }

    // The character at p (before the end) and the units it takes. A reference never
    // stands for white space, a digit, a letter or a backslash, so the reader looks
    // through references only where a quote or any character can stand.
    char16_t peek(const char16_t* p, qsizetype& length) const
    {
        length = 1;
        if (*p != u'&' || !m_references)
            return *p;
        static constexpr std::array<std::pair<std::u16string_view, char16_t>, 5> kReferences { {
            { u"&quot;", u'"' }, { u"&apos;", u'\'' }, { u"&lt;", u'<' }, { u"&gt;", u'>' }, { u"&amp;", u'&' },
        } };
        // An ampersand with no known reference after it, such as &x, is read as itself with length
        // 1.
        for (const auto& [reference, character] : kReferences) {
            if (m_end - p >= qsizetype(reference.size()) && std::u16string_view(p, reference.size()) == reference) {
                length = qsizetype(reference.size());
                return character;
            }
        }
        return u'&';
    }

    qsizetype push(Type type)
    {
        Node node;
        node.type = type;
        node.integer = 0;
        m_tree.m_nodes.push_back(node);
        const qsizetype index = qsizetype(m_tree.m_nodes.size()) - 1;
        // A new node's end is one past itself, already right for a scalar; close moves a
        // container's end past its children once they are read.
        m_tree.m_nodes.back().end = qint32(index + 1);
        return index;
    }

    void close(qsizetype container) { m_tree.m_nodes[size_t(container)].end = qint32(m_tree.m_nodes.size()); }

    bool array()
    {
        // Depth counts open containers and nesting past kMaxDepth fails. It is not restored on
        // failure, since any failure ends the whole parse.
        if (++m_depth > kMaxDepth)
            return false;
        const qsizetype self = push(Type::array);
        if (!eatSpace())
            return false;
        // Otherwise each value is followed by a comma or the closing bracket, so a trailing comma
        // as in [1,] fails inside value.
        if (*m_p == u']') {
            ++m_p;
        } else {
            while (true) {
                if (!eatSpace() || !value())
                    return false;
                const char16_t token = nextToken();
                if (token == u']')
                    break;
                if (token != u',')
                    return false;
            }
        }
        --m_depth;
        close(self);
        return true;
    }

    bool object()
    {
        if (++m_depth > kMaxDepth)
            return false;
        const qsizetype self = push(Type::object);
        char16_t token = nextToken();
        // Every member starts with a quoted key; any other token ends the loop and fails below
        // unless it is the closing brace.
        while (token == u'"') {
            if (!string() || nextToken() != u':' || !eatSpace() || !value())
                return false;
            token = nextToken();
            if (token != u',')
                break;
            // A comma must be followed by another key, so {"a":1,} fails.
            token = nextToken();
            if (token == u'}')
                return false;
        }
        if (token != u'}')
            return false;
        --m_depth;
        close(self);
        return true;
    }

    bool literal(QStringView rest)
    {
        if (m_end - m_p < rest.size() || QStringView(m_p, rest.size()) != rest)
            return false;
        m_p += rest.size();
        return true;
    }

    bool value()
    {
        qsizetype length = 1;
        const char16_t first = peek(m_p, length);
        m_p += length;
        // A reference may open a string, so the first character is read through peek. Anything not
        // named below starts a number, after stepping back over what peek consumed.
        switch (first) {
        case u'n':
            if (!literal(u"ull"))
                return false;
            push(Type::null);
            return true;
        case u't':
        case u'f': {
            const bool truth = first == u't';
            if (!literal(truth ? QStringView(u"rue") : QStringView(u"alse")))
                return false;
            m_tree.m_nodes[size_t(push(Type::boolean))].boolean = truth;
            return true;
        }
        case u'"':
            return string();
        case u'[':
            return array();
        case u'{':
            return object();
        case u',':
        case u']':
        case u'}':
            return false;
        default:
            m_p -= length;
            return number();
        }
    }

    // The opening quote is read. A string may not end the text.
    bool string()
    {
        const char16_t* start = m_p;
        const char16_t* p = m_p;
        while (p < m_end && *p != u'"' && *p != u'\\' && *p != u'&' && !QChar::isSurrogate(*p))
            ++p;
        qsizetype quote = 1;
        // A run with no quote, backslash, ampersand or surrogate that ends at the closing quote,
        // plain or as &quot;, is recorded as an offset into the text with nothing copied.
        if (p < m_end && (*p == u'"' || (*p == u'&' && peek(p, quote) == u'"'))) {
            m_p = p + quote;
            if (m_p >= m_end)
                return false;
            pushString(false, start - m_begin, p - start);
            return true;
        }

        // Otherwise the plain prefix is copied into the pool and the rest is decoded character by
        // character, references and escapes included; the node then points into the pool.
        QString& pool = m_tree.m_pool;
        const qsizetype poolStart = pool.size();
        pool.append(reinterpret_cast<const QChar*>(start), p - start);
        while (p < m_end) {
            qsizetype length = 1;
            const char16_t c = peek(p, length);
            if (c == u'"') {
                quote = length;
                break;
            }
            p += length;
            if (c == u'\\') {
                if (!escape(p, pool))
                    return false;
            } else if (QChar::isHighSurrogate(c) && p < m_end && QChar::isLowSurrogate(*p)) {
                pool.append(QChar(c));
                pool.append(QChar(*p++));
            } else if (QChar::isSurrogate(c)) {
                pool.append(u'?');
            } else {
                pool.append(QChar(c));
            }
        }
        if (p >= m_end)
            return false;
        m_p = p + quote;
        if (m_p >= m_end)
            return false;
        pushString(true, poolStart, pool.size() - poolStart);
        return true;
    }

    // After a backslash. Unknown escapes stand for their character; one before a
    // non-ASCII character is malformed UTF-8 to QJsonDocument (it takes the first byte
    // alone), except before an unpaired surrogate, which it reads as "?".
    bool escape(const char16_t*& p, QString& out)
    {
        if (p >= m_end)
            return false;
        qsizetype length = 1;
        const char16_t e = peek(p, length);
        p += length;
        switch (e) {
        case u'b':
            out.append(QChar(0x8));
            return true;
        case u'f':
            out.append(QChar(0xc));
            return true;
        case u'n':
            out.append(QChar(0xa));
            return true;
        case u'r':
            out.append(QChar(0xd));
            return true;
        case u't':
            out.append(QChar(0x9));
            return true;
        case u'u': {
            if (m_end - p < 4)
                return false;
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int h = text::hexDigitValue(*p++);
                if (h < 0)
                    return false;
                unit = char16_t((unit << 4) | h);
            }
            out.append(QChar(unit));
            return true;
        }
        default:
            // An ASCII character after a backslash stands for itself, so \/ gives /, \" a quote
            // and an unknown \q gives q.
            if (e < 0x80) {
                out.append(QChar(e));
                return true;
            }
            // Before a surrogate pair or any other non-ASCII character the escape fails; only a
            // lone surrogate is accepted, as ?.
            if (QChar::isHighSurrogate(e) && p < m_end && QChar::isLowSurrogate(*p))
                return false;
            if (!QChar::isSurrogate(e))
                return false;
            out.append(u'?');
            return true;
        }
    }

    void pushString(bool pooled, qsizetype offset, qsizetype length)
    {
        Node& node = m_tree.m_nodes[size_t(push(Type::string))];
        node.pooled = pooled;
        node.text = { qint32(offset), qint32(length) };
    }

    bool number()
    {
        // The scan takes an optional sign, a lone 0 or a run of digits, a fraction and an
        // exponent, skipping any missing part; conversion below decides what is a number. A
        // fraction of only zeros leaves isInt set, so 5.00 can still become an integer.
        const char16_t* start = m_p;
        bool isInt = true;
        if (m_p < m_end && *m_p == u'-')
            ++m_p;
        if (m_p < m_end && *m_p == u'0') {
            ++m_p;
        } else {
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p < m_end && *m_p == u'.') {
            ++m_p;
            while (m_p < m_end && isDigit(*m_p)) {
                isInt = isInt && *m_p == u'0';
                ++m_p;
            }
        }
        if (m_p < m_end && (*m_p == u'e' || *m_p == u'E')) {
            isInt = false;
            ++m_p;
            if (m_p < m_end && (*m_p == u'-' || *m_p == u'+'))
                ++m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        // A number may not end the text, since the root is a container whose closing bracket must
        // follow.
        if (m_p >= m_end)
            return false;

        // Up to 18 digits alone always fit: read them here.
        const bool negative = *start == u'-';
        const qsizetype digits = (m_p - start) - (negative ? 1 : 0);
        // 18 digits is at most 999999999999999999, below the qint64 maximum, so accumulating
        // cannot overflow. For -42: negative, two digits, n becomes 42 and -42 is stored.
        if (digits > 0 && digits <= 18 && isDigit(m_p[-1]) && std::all_of(start + (negative ? 1 : 0), m_p, isDigit)) {
            qint64 n = 0;
            for (const char16_t* c = start + (negative ? 1 : 0); c < m_p; ++c)
                n = n * 10 + (*c - u'0');
            m_tree.m_nodes[size_t(push(Type::integer))].integer = negative ? -n : n;
            return true;
        }

        // Only ASCII was taken; the conversions are QJsonDocument's own.
        QVarLengthArray<char, 64> ascii;
        for (const char16_t* c = start; c < m_p; ++c)
            ascii.append(char(*c));
        const QByteArray text = QByteArray::fromRawData(ascii.data(), ascii.size());
        bool ok = false;
        if (isInt) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok) {
                m_tree.m_nodes[size_t(push(Type::integer))].integer = n;
                return true;
            }
        }
        const double d = text.toDouble(&ok);
        if (!ok)
            return false;
        qint64 whole = 0;
        if (wholeInteger(d, whole))
            m_tree.m_nodes[size_t(push(Type::integer))].integer = whole;
        else
            m_tree.m_nodes[size_t(push(Type::number))].number = d;
        return true;
    }

    JsonTree& m_tree;
    const char16_t* m_begin;
    const char16_t* m_p;
    const char16_t* m_end;
    bool m_references;
    int m_depth = 0;
};

std::optional<JsonTree> JsonTree::parse(QStringView text, References references)
{
    // Text for which fits is false is refused before anything is read. The tree keeps a view of
    // the text, not a copy, so its unpooled strings need the text to outlive the tree.
    if (!fits(text.size()))
        return std::nullopt;
    JsonTree tree;
    tree.m_text = text;
    // A starting guess of one node per 16 characters; the vector still grows as needed.
    tree.m_nodes.reserve(size_t(text.size() / 16 + 4));
    if (!Reader(tree, text, references).document())
        return std::nullopt;
    return tree;
}

QStringView JsonTree::string(qsizetype node) const
{
    const Node& n = m_nodes[size_t(node)];
    const QStringView from = n.pooled ? QStringView(m_pool) : m_text;
    return from.sliced(n.text.offset, n.text.length);
}

qsizetype JsonTree::member(qsizetype object, QStringView key) const
{
    qsizetype found = -1;
    const qsizetype last = end(object);
    // Keys sit at every other position after the object node, and end(k + 1) skips the key's value
    // with its whole subtree. The search runs to the end, so with a duplicated key the last one is
    // found; -1 means absent.
    for (qsizetype k = object + 1; k < last; k = end(k + 1)) {
        if (string(k) == key)
            found = k + 1;
    }
    return found;
}

QJsonValue JsonTree::scalarValue(qsizetype node) const
{
    switch (type(node)) {
    case Type::null:
        return QJsonValue(QJsonValue::Null);
    case Type::boolean:
        return QJsonValue(boolean(node));
    case Type::integer:
        return QJsonValue(integer(node));
    case Type::number:
        return QJsonValue(number(node));
    case Type::string:
        return QJsonValue(string(node).toString());
    case Type::array:
        // Containers come back as empty values of their type; toJsonValue builds their contents.
        return QJsonValue(QJsonValue::Array);
    case Type::object:
        return QJsonValue(QJsonValue::Object);
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue JsonTree::toJsonValue(qsizetype node) const
{
    const qsizetype last = end(node);
    if (type(node) == Type::array) {
        QJsonArray array;
        for (qsizetype c = node + 1; c < last; c = end(c))
            array.append(toJsonValue(c));
        return array;
    }
    if (type(node) == Type::object) {
        QJsonObject object;
        // insert replaces an earlier equal key, so a duplicated key keeps its last value, as
        // member finds.
        for (qsizetype k = node + 1; k < last; k = end(k + 1))
            object.insert(string(k).toString(), toJsonValue(k + 1));
        return object;
    }
    return scalarValue(node);
}
