/*
 * Converts each server message into an ordered list of ServerEvents. parse() first deals with
 * paged blocks: m_pagedBuffer gathers messages until "</paged>" arrives or the byte cap is passed,
 * and the block is then flushed as its frame events plus one PagedContentEvent. Any other message
 * goes to parseMessage(). It puts a frame carried over from the previous message in front, removes
 * and decodes data frames through the FrameTable, and reads the message's class and type
 * attributes once with MessageAttributes. The message then goes to the first pass that accepts it,
 * in this order: password markers, room title, classed lines, leftover named frames, and finally
 * combat or plain text.
 */
#include "connection/HTMLResponseParser.h"

#include "connection/FrameScan.h"
#include "connection/Markup.h"
#include "connection/MarkupScan.h"
#include "core/JsonTree.h"
#include "core/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <array>

namespace {

constexpr QStringView kPagedOpen = u"<paged>";
constexpr QStringView kPagedClose = u"</paged>";
constexpr QStringView kDataOpen = u"<data";
constexpr QStringView kDataClose = u"</data>";
constexpr QStringView kRoomActions = u"$roomactions";
constexpr QStringView kPasswordOn = u"PasswordOn()";
constexpr QStringView kPasswordOff = u"PasswordOff(";
constexpr QStringView kHeadingClose = u"</h1>";
constexpr QStringView kXpPrefix = u"[xpgain]";

// These classes own bits 4 to 12 of MessageAttributes, in this order, which is also the order
// appendClassedLine tries them.
constexpr std::array<QStringView, 9> kCommunicationClasses {
    u"say_self", u"say_other", u"ask_self", u"ask_other", u"shout_self", u"shout_other", u"whisper",
    u"tell_self", u"tell_other",
};
// These classes own bits 13 to 21, in this order; appendCombatOrText tries them in the same order.
constexpr std::array<QStringView, 9> kCombatClasses {
    u"hit_me", u"miss_me", u"nodam_me", u"shield_me", u"hit_opponent", u"miss_opponent", u"nodam_opponent",
    u"shield_opponent", u"spells",
};
// Titles are recognised only in the bracketed prefix form, which is then stripped.
constexpr std::array<QStringView, 2> kTitleClasses { u"obj_title", u"npc_title" };
// appendFrameRemainder checks these types in this order and handles only the first one the message
// carries.
constexpr std::array<QStringView, 4> kNamedFrames { u"$inventory", u"$equipment", u"$score", u"$tutorial" };

// The class and frame-type attributes the parse asks about. The bit of a name is its
// place in its list.
constexpr std::array<QStringView, 4> kLineClasses { u"room_title", u"prompt", u"echo", u"xpgain" };
// Resulting layout: bits 0 to 3 for line classes, 4 to 12 for communication, 13 to 21 for combat,
// so kClassCount is 22.
constexpr qsizetype kCommunicationBit = kLineClasses.size();
constexpr qsizetype kCombatBit = kCommunicationBit + kCommunicationClasses.size();
constexpr qsizetype kClassCount = kCombatBit + kCombatClasses.size();
// Types use their own bit word, so "$roomactions" is type bit 0, separate from the class bits.
constexpr std::array<QStringView, 5> kTypeNames { u"$roomactions", u"$inventory", u"$equipment", u"$score", u"$tutorial" };

// Answers "does the message hold class='C' (or class="C")" and the same for type=
// for every name the parse asks about, from one walk over the message's "=" signs
// (rare outside tags) instead of two substring searches per name.
class MessageAttributes {
public:
    explicit MessageAttributes(QStringView text)
    {
        const qsizetype n = text.size();
        // The loop stops at an "=" that is the last character, because it needs one character
        // after the sign to read the quote.
        for (qsizetype eq = text.indexOf(u'='); eq >= 0 && eq + 1 < n; eq = text.indexOf(u'=', eq + 1)) {
            const QChar quote = text[eq + 1];
            if (quote != u'\'' && quote != u'"')
                continue;
            // The value starts just after the opening quote and runs to the end of the message;
            // mark() looks only at its start.
            const QStringView value = text.sliced(eq + 2);
            // Example: in "<div class='prompt'>" the five characters before "=" are "class", the
            // quote is "'", and the value begins "prompt'>". mark() matches kLineClasses[1] and
            // sets bit 1.
            if (eq >= 5 && text.sliced(eq - 5, 5) == u"class") {
                m_classes |= mark(value, quote, kLineClasses, 0);
                m_classes |= mark(value, quote, kCommunicationClasses, kCommunicationBit);
                m_classes |= mark(value, quote, kCombatClasses, kCombatBit);
            } else if (eq >= 4 && text.sliced(eq - 4, 4) == u"type") {
                m_types |= mark(value, quote, kTypeNames, 0);
            }
        }
    }

    bool hasClass(qsizetype bit) const { return m_classes & (quint64(1) << bit); }
    // The name's bit is its position in kLineClasses, so callers must pass one of those four
    // names.
    bool hasLineClass(QStringView name) const { return hasClass(indexIn(kLineClasses, name)); }
    // Type bits come from positions in kTypeNames, in the same way.
    bool hasType(QStringView name) const { return m_types & (quint64(1) << indexIn(kTypeNames, name)); }

private:
    // The bit of the name the value starts with, when that name's closing quote follows.
    template <size_t N>
    static quint64 mark(QStringView value, QChar quote, const std::array<QStringView, N>& names, qsizetype firstBit)
    {
        for (size_t i = 0; i < N; ++i) {
            const QStringView name = names[i];
            // The closing quote must come straight after the name, so a value "prompt2'" does not
            // set the "prompt" bit. Only the first matching name in list order is marked.
            if (value.size() > name.size() && value[name.size()] == quote && value.startsWith(name))
                return quint64(1) << (firstBit + qsizetype(i));
        }
        return 0;
    }

    template <size_t N>
    static qsizetype indexIn(const std::array<QStringView, N>& names, QStringView name)
    {
        // Returns the name's position, or N when the name is not in the list.
        return std::find(names.begin(), names.end(), name) - names.begin();
    }

    quint64 m_classes = 0;
    quint64 m_types = 0;
};
// All class bits must fit in the single 64-bit m_classes word.
static_assert(kClassCount <= 64);

bool containsTypeAttribute(QStringView text, QStringView name)
{
    // Accepts either quote style. Unlike decodeNamedFrame, it does not require the tag to close
    // right after the value.
    return markupscan::contains(text, markupscan::Needle({ u"type='", name, u"'" }).view())
        || markupscan::contains(text, markupscan::Needle({ u"type=\"", name, u"\"" }).view());
}

// A bracketed class name at the very start: "[say_self]".
bool startsWithBracketed(QStringView text, QStringView name)
{
    // Example: "[say_self] hi" has name size 8 and ']' at index 9, so it matches; callers then
    // slice from index 10 and get " hi".
    return text.size() >= name.size() + 2 && text[0] == u'[' && text.sliced(1).startsWith(name)
        && text[name.size() + 1] == u']';
}

// True once the count passes the limit, without counting the rest.
bool utf8LongerThan(QStringView text, qsizetype limit)
{
    // Every UTF-16 unit is at most 3 bytes, and never fewer than 1.
    if (text.size() > limit)
        return true;
    // Example with limit 65536: 70000 units is longer without counting, 20000 units (at most 60000
    // bytes) is not, and only sizes in between are counted exactly.
    if (text.size() * 3 <= limit)
        return false;
    return markupscan::utf8Length(text) > limit;
}

// A frame's content decoded by its entry: read straight into the record through a
// JsonTree when the entry can read one, else through the content's QJsonValue.
std::optional<ServerEvent> decodeFrame(const FrameTable::Entry& entry, QStringView body)
{
    // Falls back to the QJsonValue route when the entry has no direct reader or the body is too
    // large for JsonTree. A parse failure on either route yields no event.
    if (!entry.decodeInput || !JsonTree::fits(body.size())) {
        const std::optional<QJsonValue> json = HTMLResponseParser::decodeFrameBody(body);
        return json ? entry.decode(*json) : std::nullopt;
    }
    const std::optional<JsonTree> tree = JsonTree::parse(body, JsonTree::References::markup);
    if (!tree)
        return std::nullopt;
    return entry.decodeInput(JsonInput(*tree, tree->root()));
}

QList<QStringView> splitNonEmpty(QStringView text, QChar separator)
{
    return text.split(separator, Qt::SkipEmptyParts);
}

// The text without its room-actions frames, trimmed.
QString withoutRoomActions(const QString& text)
{
    // Every "$roomactions" frame framescan finds is removed, not only the first one decoded.
    return text::trimmed(framescan::removeRanges(text, framescan::findNamedFrames(text, kRoomActions)));
}

void appendPasswordEvents(const QString& text, QList<ServerEvent>& events)
{
    // When both markers are present, PasswordOn() wins and only the mode-on event is produced.
    if (markupscan::contains(text, kPasswordOn)) {
        events.append(PasswordModeEvent { true });
        return;
    }
    // Reached only when "PasswordOff(" is present, because parseMessage checked for one of the two
    // markers, so find() is not negative here. The two quoted arguments after the parenthesis fill
    // the event.
    const QStringView arguments = QStringView(text).sliced(markupscan::find(text, kPasswordOff) + kPasswordOff.size());
    events.append(PasswordOffEvent { quotedArgument(arguments, 0), quotedArgument(arguments, 1) });
    // The mode-off event follows the PasswordOffEvent that carries the arguments.
    events.append(PasswordModeEvent { false });
}

void appendRoomTitleEvents(const QString& text, const QList<ServerEvent>& frames, const FrameTable& table,
    QList<ServerEvent>& events)
{
    // Event order is the title, then the frames already extracted, then room actions, then the
    // description.
    events.append(HTMLResponseParser::parseRoomTitle(text));
    events.append(frames);
    const qsizetype headingEnd = markupscan::find(text, kHeadingClose);
    if (headingEnd < 0)
        return;
    // The description is everything after the first "</h1>", trimmed. A message without a heading
    // yields only the title and the frames.
    QString description = text::trimmed(QStringView(text).sliced(headingEnd + kHeadingClose.size()));
    // The actions frame is decoded and then cut from the description so that its JSON never shows
    // up as room text.
    if (containsTypeAttribute(description, kRoomActions)) {
        if (std::optional<ServerEvent> actions = HTMLResponseParser::extractRoomActions(description, table))
            events.append(std::move(*actions));
        description = withoutRoomActions(description);
    }
    if (!description.isEmpty())
        events.append(RoomDescriptionEvent { std::move(description) });
}

// Prompt, echo, experience and communication lines.
bool appendClassedLine(const QString& text, const MessageAttributes& attributes, QList<ServerEvent>& events)
{
    // Returns true even when parsePrompt finds no valid bars, so a malformed prompt produces no
    // event at all, not even plain text.
    if (attributes.hasLineClass(u"prompt")) {
        if (std::optional<PromptEvent> prompt = HTMLResponseParser::parsePrompt(text))
            events.append(*prompt);
        return true;
    }
    if (attributes.hasLineClass(u"echo")) {
        events.append(EchoEvent { HTMLResponseParser::innerText(text, u"echo") });
        return true;
    }
    // Experience arrives either with a "[xpgain]" prefix, which is stripped, or as a
    // class="xpgain" element, whose inner text is used.
    const bool bracketedXp = text.startsWith(kXpPrefix);
    if (bracketedXp || attributes.hasLineClass(u"xpgain")) {
        QString line = bracketedXp ? text.sliced(kXpPrefix.size()) : HTMLResponseParser::innerText(text, u"xpgain");
        if (std::optional<qint64> amount = HTMLResponseParser::parseXPGain(line))
            events.append(ExperienceGainEvent { *amount });
        // The line is always shown as plain text, whether or not an amount was recognised.
        events.append(PlainTextEvent { std::move(line) });
        return true;
    }
    // For each class in list order, the bracketed form is tried before the attribute form. The
    // bracketed form strips "[name]", while the attribute form keeps the whole message, markup
    // included.
    for (qsizetype i = 0; i < qsizetype(kCommunicationClasses.size()); ++i) {
        const QStringView c = kCommunicationClasses[size_t(i)];
        if (startsWithBracketed(text, c)) {
            events.append(CommunicationEvent { c.toString(), text.sliced(c.size() + 2) });
            return true;
        }
        if (attributes.hasClass(kCommunicationBit + i)) {
            events.append(CommunicationEvent { c.toString(), text });
            return true;
        }
    }
    // Returning false lets parseMessage try appendFrameRemainder next.
    return false;
}

// Second chances for frames the frame pass did not find: room actions, then the named frames.
bool appendFrameRemainder(const QString& text, const MessageAttributes& attributes, const FrameTable& table,
    QList<ServerEvent>& events)
{
    // The attribute bit is set only when a type="$roomactions" attribute remains after the frame
    // pass, that is, when framescan did not take that frame.
    if (attributes.hasType(kRoomActions)) {
        if (std::optional<ServerEvent> actions = HTMLResponseParser::extractRoomActions(text, table))
            events.append(std::move(*actions));
        QString rest = withoutRoomActions(text);
        if (!rest.isEmpty())
            events.append(PlainTextEvent { std::move(rest) });
        return true;
    }
    // Only the first name in kNamedFrames order whose type is present is handled; the others stay
    // in the remaining text.
    for (QStringView name : kNamedFrames) {
        if (!attributes.hasType(name))
            continue;
        if (std::optional<ServerEvent> event = HTMLResponseParser::decodeNamedFrame(text, name, table))
            events.append(std::move(*event));
        // Whatever is left after removing that name's frames is passed on as plain text.
        QString rest = HTMLResponseParser::stripDataFrames(text, name);
        if (!rest.isEmpty())
            events.append(PlainTextEvent { std::move(rest) });
        return true;
    }
    return false;
}

// Combat lines, character and object titles, and whatever text is left.
void appendCombatOrText(QString text, const MessageAttributes& attributes, QList<ServerEvent>& events)
{
    // Same order as communication: bracketed prefix (stripped) before the class attribute (whole
    // text kept), for each class in turn.
    for (qsizetype i = 0; i < qsizetype(kCombatClasses.size()); ++i) {
        const QStringView c = kCombatClasses[size_t(i)];
        if (startsWithBracketed(text, c)) {
            events.append(CombatEvent { c.toString(), text.sliced(c.size() + 2) });
            return;
        }
        if (attributes.hasClass(kCombatBit + i)) {
            events.append(CombatEvent { c.toString(), text });
            return;
        }
    }
    for (QStringView c : kTitleClasses) {
        if (startsWithBracketed(text, c)) {
            events.append(PlainTextEvent { text.sliced(c.size() + 2) });
            return;
        }
    }
    // Blank leftovers produce no event.
    if (!markupscan::isBlank(text))
        events.append(PlainTextEvent { std::move(text) });
}

} // namespace

// The instance table drives parse(); the static helpers use the standard table unless they are
// given one.
HTMLResponseParser::HTMLResponseParser(FrameTable frames)
    : m_frames(std::move(frames))
{
}

// The frame table is kept; only the state carried between messages is cleared.
void HTMLResponseParser::reset()
{
    m_pagedBuffer.reset();
    m_pagedBytes = 0;
    m_dataBuffer.reset();
}

QList<ServerEvent> HTMLResponseParser::parse(const QString& text)
{
    QList<ServerEvent> events;
    // While a block is open, each message is taken whole, with no frame or class parsing, until
    // one contains "</paged>".
    if (m_pagedBuffer) {
        if (markupscan::contains(text, kPagedClose)) {
            // Every close tag is removed and the whole closing message, including any text after
            // the tag, joins the block. Only the flushed block's events are returned.
            const QString closing = markupscan::removeAll(text, kPagedClose);
            QString block = std::move(*m_pagedBuffer);
            block.append(closing);
            m_pagedBuffer.reset();
            m_pagedBytes = 0;
            return flushPaged(std::move(block));
        }
        // appendPaged may deliver the block early if it passes kMaxPagedBytes.
        appendPaged(events, text);
        return events;
    }
    if (markupscan::contains(text, kPagedOpen)) {
        // Text around the opening tag belongs to the block. A message that both opens and closes a
        // block is flushed at once without touching the buffer.
        QString opening = markupscan::removeAll(text, kPagedOpen);
        if (markupscan::contains(opening, kPagedClose)) {
            opening = markupscan::removeAll(opening, kPagedClose);
            return flushPaged(std::move(opening));
        }
        // The buffer must exist before appendPaged, which appends into it without checking.
        m_pagedBuffer = QString();
        appendPaged(events, opening);
        return events;
    }
    return parseMessage(text);
}

void HTMLResponseParser::appendPaged(QList<ServerEvent>& events, QStringView text)
{
    // Example: with the 1048576-byte cap, a message that brings the count to 1048577 flushes the
    // block. Its events go into the caller's list, and the next message is parsed normally.
    m_pagedBuffer->append(text);
    m_pagedBytes += markupscan::utf8Length(text);
    // A block that is never closed would swallow every later message; past the cap
    // it is delivered as it stands and paged mode ends.
    if (m_pagedBytes > kMaxPagedBytes) {
        // State is cleared before flushing so that paged mode has ended whatever flushPaged
        // produces.
        QString block = std::move(*m_pagedBuffer);
        m_pagedBuffer.reset();
        m_pagedBytes = 0;
        events.append(flushPaged(std::move(block)));
    }
}

QList<ServerEvent> HTMLResponseParser::flushPaged(QString block) const
{
    // No trimming, so the block keeps its layout apart from the removed frames.
    QList<ServerEvent> events = extractDataFrames(block, false, m_frames);
    if (!markupscan::isBlank(block))
        events.append(PagedContentEvent { std::move(block) });
    return events;
}

QList<ServerEvent> HTMLResponseParser::parseMessage(QString text)
{
    // This must run before extraction so that a frame split across two messages is seen whole.
    joinCarriedFrame(text);
    const QList<ServerEvent> frames = extractDataFrames(text, true, m_frames);
    const MessageAttributes attributes(text);
    const bool hasRoomTitle = attributes.hasLineClass(u"room_title");

    QList<ServerEvent> events;
    if (!hasRoomTitle) {
        // Without a room title, frames come first. If nothing remains once they are removed, the
        // frames are the only events.
        events.append(frames);
        if (text.isEmpty())
            return events;
    }
    // A password marker takes precedence over a room title.
    const bool hasPasswordMarker = markupscan::contains(text, kPasswordOn) || markupscan::contains(text, kPasswordOff);
    if (hasPasswordMarker || hasRoomTitle) {
        // A room title's frames follow its title event, but precede a password marker.
        if (hasRoomTitle && hasPasswordMarker)
            events.append(frames);
        if (hasPasswordMarker)
            appendPasswordEvents(text, events);
        else
            appendRoomTitleEvents(text, frames, m_frames, events);
        return events;
    }
    // Short-circuits: appendFrameRemainder runs only when no classed line matched, and combat or
    // text runs only when neither pass accepted the message.
    if (appendClassedLine(text, attributes, events) || appendFrameRemainder(text, attributes, m_frames, events))
        return events;
    appendCombatOrText(std::move(text), attributes, events);
    return events;
}

void HTMLResponseParser::joinCarriedFrame(QString& text)
{
    if (m_dataBuffer) {
        // The carried frame is cleared as soon as it is joined. If the joined text still ends in
        // an unclosed frame, it is carried again below.
        text.prepend(*m_dataBuffer);
        m_dataBuffer.reset();
    }
    // Example: "hi <data type='$score'>{\"a\":" has no "</data>" after its last "<data". The tail
    // from "<data" is carried and the text becomes "hi ".
    const qsizetype lastOpen = markupscan::findLast(text, kDataOpen);
    if (lastOpen >= 0 && markupscan::find(text, kDataClose, lastOpen + kDataOpen.size()) < 0) {
        const QStringView tail = QStringView(text).sliced(lastOpen);
        // A tail over 65536 UTF-8 bytes is still cut from the text but is not kept, so it is lost.
        if (!utf8LongerThan(tail, kMaxCarriedFrameBytes))
            m_dataBuffer = tail.toString();
        text.truncate(lastOpen);
    }
}

QList<ServerEvent> HTMLResponseParser::extractDataFrames(QString& text, bool trim, const FrameTable& frames)
{
    QList<ServerEvent> events;
    // A substring check that spares the frame scan for the many messages without frames.
    if (!markupscan::contains(text, kDataOpen))
        return events;
    const QList<framescan::FrameMatch> matches = framescan::findFrames(text);
    if (matches.isEmpty())
        return events;
    const QStringView view(text);
    QList<framescan::Range> ranges;
    ranges.reserve(matches.size());
    for (const framescan::FrameMatch& m : matches) {
        // Every matched frame is removed, including those whose name has no table entry or whose
        // content fails to decode; those simply produce no event.
        ranges.append(m.whole);
        const FrameTable::Entry* entry = frames.find(view.sliced(m.name.start, m.name.end - m.name.start));
        if (!entry)
            continue;
        if (std::optional<ServerEvent> event = decodeFrame(*entry, view.sliced(m.content.start, m.content.end - m.content.start)))
            events.append(std::move(*event));
    }
    text = framescan::removeRanges(text, ranges);
    if (trim)
        text = text::trimmed(text);
    return events;
}

std::optional<ServerEvent> HTMLResponseParser::extractRoomActions(QStringView text, const FrameTable& frames)
{
    return decodeNamedFrame(text, kRoomActions, frames);
}

std::optional<ServerEvent> HTMLResponseParser::decodeNamedFrame(QStringView text, QStringView frameName, const FrameTable& frames)
{
    const FrameTable::Entry* entry = frames.find(frameName);
    if (!entry)
        return std::nullopt;
    qsizetype open = -1;
    qsizetype contentStart = -1;
    for (QStringView quote : { QStringView(u"'"), QStringView(u"\"") }) {
        // The needle is type='NAME'> and then type="NAME">, so the type attribute must be the last
        // one in the tag. Single quotes are tried first.
        const markupscan::Needle attribute({ u"type=", quote, frameName, quote, u">" });
        open = markupscan::find(text, attribute.view());
        if (open >= 0) {
            contentStart = open + attribute.view().size();
            break;
        }
    }
    if (open < 0)
        return std::nullopt;
    // The content runs to the first "</data>" after the tag; nested frames are not handled.
    const qsizetype close = markupscan::find(text, kDataClose, contentStart);
    if (close < 0)
        return std::nullopt;
    return decodeFrame(*entry, text.sliced(contentStart, close - contentStart));
}

QString HTMLResponseParser::stripDataFrames(QStringView text, QStringView frameName)
{
    // framescan is used when it supports the name. Otherwise the regex does the work: its lazy
    // [\s\S]*? stops at the first "</data>", and escape() keeps the "$" in names literal.
    if (framescan::canFindNamed(frameName))
        return text::trimmed(framescan::removeRanges(text, framescan::findNamedFrames(text, frameName)));
    const QRegularExpression pattern(markupscan::concat({ u"<data[^>]*type=['\"]",
        QRegularExpression::escape(frameName), u"['\"][^>]*>[\\s\\S]*?</data>" }));
    QString out = text.toString();
    out.remove(pattern);
    return text::trimmed(out);
}

std::optional<QJsonValue> HTMLResponseParser::decodeFrameBody(QStringView body)
{
    // Character references are decoded before the JSON is parsed from UTF-8.
    const QByteArray utf8 = markupscan::utf8WithMarkupReferencesDecoded(body);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return std::nullopt;
    if (document.isObject())
        return QJsonValue(document.object());
    // Any document that is neither null nor an object is taken as an array.
    return QJsonValue(document.array());
}

RoomTitleEvent HTMLResponseParser::parseRoomTitle(QStringView text)
{
    RoomTitleEvent title;
    // The title is the text between the first ">" and the next "</h1>", with references decoded.
    // Without both markers the title keeps its default value.
    const qsizetype gt = text.indexOf(u'>');
    if (gt >= 0) {
        const qsizetype end = markupscan::find(text, kHeadingClose, gt + 1);
        if (end >= 0)
            title.title = markupscan::decodeMarkupReferences(text.sliced(gt + 1, end - gt - 1).toString());
    }
    title.zone = attribute(text, u"zone");
    title.roomId = attribute(text, u"roomid");
    // Example: map="3,4" gives mapX 3 and mapY 4. Empty parts are skipped, so "3,,4" also works,
    // while any other part count leaves both coordinates unset.
    if (const std::optional<QString> map = attribute(text, u"map")) {
        const QList<QStringView> coordinates = splitNonEmpty(*map, u',');
        if (coordinates.size() == 2) {
            title.mapX = text::parseInteger(coordinates[0]);
            title.mapY = text::parseInteger(coordinates[1]);
        }
    }
    if (const std::optional<QString> exits = attribute(text, u"exits")) {
        // Example: exits="n e sw" is split on spaces. Codes that Direction does not recognise are
        // skipped and the order is kept.
        for (QStringView code : splitNonEmpty(*exits, u' ')) {
            if (const std::optional<Direction> d = Direction::fromCompassLetters(code))
                title.exits.append(*d);
        }
    }
    return title;
}

std::optional<PromptEvent> HTMLResponseParser::parsePrompt(QStringView text)
{
    const std::optional<QString> bars = attribute(text, u"bars");
    if (!bars)
        return std::nullopt;
    // Example: bars="120/150 80/100 40/40" holds hp, ep and mp in that order. Exactly three groups
    // are required.
    const QList<QStringView> vitals = splitNonEmpty(*bars, u' ');
    if (vitals.size() != 3)
        return std::nullopt;
    PromptEvent prompt;
    // A malformed bar gives (0, 0) for its pair, but the prompt is still returned.
    std::tie(prompt.hp, prompt.maxHp) = parseBar(vitals[0]);
    std::tie(prompt.ep, prompt.maxEp) = parseBar(vitals[1]);
    std::tie(prompt.mp, prompt.maxMp) = parseBar(vitals[2]);
    return prompt;
}

std::pair<qint64, qint64> HTMLResponseParser::parseBar(QStringView bar)
{
    // Empty parts are skipped, so "/150" has one part and gives (0, 0).
    const QList<QStringView> parts = splitNonEmpty(bar, u'/');
    if (parts.size() != 2)
        return { 0, 0 };
    const std::optional<qint64> value = text::parseInteger(parts[0]);
    const std::optional<qint64> maximum = text::parseInteger(parts[1]);
    if (!value || !maximum)
        return { 0, 0 };
    return { *value, *maximum };
}

QString HTMLResponseParser::innerText(QStringView text, QStringView className)
{
    for (QStringView quote : { QStringView(u"'"), QStringView(u"\"") }) {
        // The content starts after the opening tag and ends at "</div>", or else at the next "<".
        // With neither, the whole input is returned, not just the rest after the tag.
        const markupscan::Needle opening({ u"class=", quote, className, quote, u">" });
        const qsizetype at = markupscan::find(text, opening.view());
        if (at < 0)
            continue;
        const qsizetype start = at + opening.view().size();
        qsizetype end = markupscan::find(text, u"</div>", start);
        if (end < 0)
            end = text.indexOf(u'<', start);
        if (end < 0)
            return text.toString();
        return text.sliced(start, end - start).toString();
    }
    return text.toString();
}

std::optional<qint64> HTMLResponseParser::parseXPGain(QStringView line)
{
    // The checks run on the lowercased line: it must mention "receive" and must not say "no
    // experience" or contain "penal".
    const QString lower = line.toString().toLower();
    if (!markupscan::contains(lower, u"receive"))
        return std::nullopt;
    if (markupscan::contains(lower, u"no experience") || markupscan::contains(lower, u"penal"))
        return std::nullopt;

    const auto isDigit = [&](qsizetype i) { return i < lower.size() && lower[i] >= u'0' && lower[i] <= u'9'; };
    qsizetype i = 0;
    // Skips to the first digit anywhere in the line, wherever the amount sits in the sentence.
    while (i < lower.size() && !isDigit(i))
        ++i;
    if (i == lower.size())
        return std::nullopt;

    constexpr qsizetype kGroup = 3;
    qint64 value = 0;
    // Checked arithmetic: a number too large for qint64 makes the whole result absent.
    const auto addDigit = [&](QChar c) { return text::multiplyChecked(value, 10, value) && text::addChecked(value, c.unicode() - u'0', value); };
    const qsizetype runStart = i;
    for (; isDigit(i); ++i) {
        if (!addDigit(lower[i]))
            return std::nullopt;
    }
    // Thousands separators: "1,250" is 1250 when every group after a short first run
    // has exactly three digits.
    if (i - runStart <= kGroup) {
        // Examples: "1,250" gives 1250. "1,2500" stops after 1 because a fourth digit follows.
        // "12,34" gives 12. "1234,567" gives 1234 because the first run is longer than three
        // digits.
        while (i < lower.size() && lower[i] == u',' && isDigit(i + 1) && isDigit(i + 2) && isDigit(i + 3) && !isDigit(i + 4)) {
            for (qsizetype k = i + 1; k <= i + kGroup; ++k) {
                if (!addDigit(lower[k]))
                    return std::nullopt;
            }
            i += kGroup + 1;
        }
    }
    // A zero amount, as in "receive 0", yields nothing.
    if (value <= 0)
        return std::nullopt;
    return value;
}

std::optional<QString> HTMLResponseParser::attribute(QStringView text, QStringView name)
{
    // Double quotes are tried before single quotes. The value ends at the next quote of the same
    // kind, with no escape handling.
    for (QStringView quote : { QStringView(u"\""), QStringView(u"'") }) {
        const markupscan::Needle opening({ name, u"=", quote });
        const qsizetype at = markupscan::find(text, opening.view());
        if (at < 0)
            continue;
        const qsizetype start = at + opening.view().size();
        const qsizetype end = text.indexOf(quote[0], start);
        if (end < 0)
            continue;
        return text.sliced(start, end - start).toString();
    }
    return std::nullopt;
}
