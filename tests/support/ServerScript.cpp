#include "support/ServerScript.h"

#include "support/ScriptedServer.h"

#include <QFile>
#include <QTextStream>

namespace serverscript {

namespace {

constexpr int kLongestPauseMs = 60000;

struct Block {
    enum class Kind { answer, turn, otherwise };
    Kind kind = Kind::answer;
    ScriptedAnswer answer;
};

struct Script {
    QList<ScriptedMessage> greetings;
    QList<Block> blocks;
    QString place; // of the answers being read
};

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
    const QString rest = space < 0 ? QString() : line.mid(space + 1);
    if (word == QLatin1String("greet")) {
        script.greetings.append(ScriptedMessage::text(rest));
        return true;
    }
    if (word == QLatin1String("place")) {
        script.place = rest;
        return true;
    }
    if (const std::optional<Block::Kind> kind = blockKind(word)) {
        const QString place = *kind == Block::Kind::answer ? script.place : QString();
        script.blocks.append({*kind, {rest, {}, place, {}}});
        return true;
    }
    if (script.blocks.isEmpty())
        return false;
    Block& block = script.blocks.last();
    ScriptedAnswer& last = block.answer;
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
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (!readLine(line, script))
            return QStringLiteral("%1:%2: unknown instruction").arg(path).arg(number);
    }
    server.greetWith(script.greetings);
    for (const Block& block : std::as_const(script.blocks)) {
        switch (block.kind) {
        case Block::Kind::answer:
            server.answer(block.answer);
            break;
        case Block::Kind::turn:
            server.answerInTurn(block.answer.replies, block.answer.moveTo);
            break;
        case Block::Kind::otherwise:
            server.answerOtherwise(block.answer.replies);
            break;
        }
    }
    return std::nullopt;
}

} // namespace serverscript
