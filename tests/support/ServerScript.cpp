/*
 * Reads a line-based script file and turns it into calls on a ScriptedServer. readLine looks at
 * each line's first word: `greet`, `place`, `world`, `count` and `text` set script-wide values,
 * while `answer`, `turn` and `otherwise` start a block that the lines below it (`need`, `change`,
 * `keep`, `reply`, `pause`, `again`, `go`) fill in. The whole file is parsed into a local Script
 * before the server is touched, so a rejected line leaves the server unchanged. Greetings, start
 * counters, pieces, the world word and the catch-all replace what the server had; answers and
 * turns are appended to its existing ones.
 */
#include "support/ServerScript.h"

#include "support/ScriptedServer.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

namespace serverscript {

namespace {

// A pause must be between 1 and 60000 ms; any other value makes the line unknown.
constexpr int kLongestPauseMs = 60000;

// The kind decides which server call takes the answer. An otherwise block contributes only its
// replies.
struct Block {
    enum class Kind { answer, turn, otherwise };
    Kind kind = Kind::answer;
    ScriptedAnswer answer;
};

struct Script {
    QList<ScriptedMessage> greetings;
    QList<Block> blocks;
    // Set by a `place` line and copied into every answer block that follows it. Turns and
    // otherwise blocks never get one.
    QString place; // of the answers being read
    QHash<QString, qint64> counters;
    QHash<QString, QString> pieces;
    QString worldWord;
};

bool isName(const QString& word)
{
    // Example: "gold_2" and "_x" are names; "Gold" and "2x" are not.
    static const QRegularExpression name(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return name.match(word).hasMatch();
}

// "count", "text": what the whole script holds; false when the line is none of these.
bool readDefinition(const QString& word, const QString& rest, Script& script, bool& ok)
{
    if (word != QLatin1String("count") && word != QLatin1String("text"))
        return false;
    // Example: "count gold 100" gives name "gold" and value "100". A name with no space after it,
    // or a rest that starts with a space, is rejected.
    const qsizetype space = rest.indexOf(u' ');
    const QString name = rest.left(space);
    const QString value = space < 0 ? QString() : rest.mid(space + 1);
    ok = isName(name) && space > 0;
    if (!ok)
        return true;
    if (word == QLatin1String("text")) {
        script.pieces.insert(name, value);
        return true;
    }
    const std::optional<scriptvalues::Amount> start = scriptvalues::Amount::parse(value);
    // Start counts must be plain numbers; "3#" and "purse" are refused.
    ok = start && !start->timesNumber && start->counter.isEmpty();
    if (ok)
        script.counters.insert(name, start->base);
    return true;
}

// "need", "change": what an answer checks and does; false when the line is none of these.
bool readCounterUse(const QString& word, const QString& rest, Block& block, bool& ok)
{
    if (word != QLatin1String("need") && word != QLatin1String("change"))
        return false;
    const QStringList parts = rest.split(u' ');
    // Only answer blocks may carry needs and changes, each as exactly a name and an amount.
    ok = parts.size() == 2 && isName(parts.at(0)) && block.kind == Block::Kind::answer;
    if (!ok)
        return true;
    QStringView amount = parts.at(1);
    if (word == QLatin1String("need")) {
        const std::optional<scriptvalues::Amount> needed = scriptvalues::Amount::parse(amount);
        ok = needed.has_value();
        if (ok)
            block.answer.needs.append({parts.at(0), *needed});
        return true;
    }
    // A change must carry a sign: "change purse -3#" subtracts three times the received number,
    // while "change purse 5" is refused.
    const bool subtract = amount.startsWith(u'-');
    ok = subtract || amount.startsWith(u'+');
    const std::optional<scriptvalues::Amount> by = scriptvalues::Amount::parse(amount.mid(1));
    ok = ok && by.has_value();
    if (ok)
        block.answer.changes.append({parts.at(0), subtract, *by});
    return true;
}

std::optional<Block::Kind> blockKind(const QString& word)
{
    if (word == QLatin1String("answer"))
        return Block::Kind::answer;
    if (word == QLatin1String("turn"))
        return Block::Kind::turn;
    if (word == QLatin1String("otherwise"))
        return Block::Kind::otherwise;
    return std::nullopt;
}

// One line of the script into `script`; false when it is no instruction.
bool readLine(const QString& line, Script& script)
{
    const qsizetype space = line.indexOf(u' ');
    const QString word = space < 0 ? line : line.left(space);
    // Everything after the first space is kept as it is, so a second space stays at the start of
    // the text.
    const QString rest = space < 0 ? QString() : line.mid(space + 1);
    if (word == QLatin1String("greet")) {
        script.greetings.append(ScriptedMessage::text(rest));
        return true;
    }
    if (word == QLatin1String("place")) {
        script.place = rest;
        return true;
    }
    if (word == QLatin1String("world")) {
        script.worldWord = rest;
        // The word is stored even when it is not a name, but the line then counts as unknown and
        // apply stops.
        return isName(rest);
    }
    if (bool ok = false; readDefinition(word, rest, script, ok))
        return ok;
    if (const std::optional<Block::Kind> kind = blockKind(word)) {
        const QString place = *kind == Block::Kind::answer ? script.place : QString();
        // The rest of the line becomes the answer's line; turns and the catch-all never match on
        // it.
        script.blocks.append({*kind, {rest, {}, place, {}}});
        return true;
    }
    // Every instruction below this point belongs to the latest block.
    if (script.blocks.isEmpty())
        return false;
    Block& block = script.blocks.last();
    if (bool ok = false; readCounterUse(word, rest, block, ok))
        return ok;
    if (word == QLatin1String("keep") && isName(rest) && block.kind == Block::Kind::turn) {
        block.answer.keep = rest;
        return true;
    }
    ScriptedAnswer& last = block.answer;
    // Before any `again`, replies and pauses go to the first round; after it, they go to the
    // newest later round.
    QList<ScriptedMessage>& round = last.laterRounds.isEmpty() ? last.replies : last.laterRounds.last();
    if (word == QLatin1String("reply")) {
        round.append(ScriptedMessage::text(rest));
        return true;
    }
    if (word == QLatin1String("pause")) {
        bool ok = false;
        const int ms = rest.toInt(&ok);
        if (!ok || ms <= 0 || ms > kLongestPauseMs)
            return false;
        round.append(ScriptedMessage::pause(ms));
        return true;
    }
    if (word == QLatin1String("again") && rest.isEmpty() && block.kind == Block::Kind::answer) {
        last.laterRounds.append(QList<ScriptedMessage> {});
        return true;
    }
    if (word == QLatin1String("go") && !rest.isEmpty() && script.blocks.last().kind != Block::Kind::otherwise) {
        last.moveTo = rest;
        return true;
    }
    return false;
}

} // namespace

std::optional<QString> apply(const QString& path, ScriptedServer& server)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    Script script;
    int number = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++number;
        // Only a '#' in the very first column marks a comment.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (!readLine(line, script))
            return QStringLiteral("%1:%2: unknown instruction").arg(path).arg(number);
    }
    server.greetWith(script.greetings);
    server.startCountersAt(script.counters);
    server.usePieces(script.pieces);
    server.keepWorldsBy(script.worldWord);
    // File order is kept: it breaks ties between answers in ScriptedServer::answerFor and gives
    // the order of the turns.
    for (const Block& block : std::as_const(script.blocks)) {
        switch (block.kind) {
        case Block::Kind::answer:
            server.answer(block.answer);
            break;
        case Block::Kind::turn:
            server.answerInTurn(block.answer);
            break;
        case Block::Kind::otherwise:
            // answerOtherwise replaces the catch-all, so the last otherwise block in the file
            // wins.
            server.answerOtherwise(block.answer.replies);
            break;
        }
    }
    return std::nullopt;
}

} // namespace serverscript
