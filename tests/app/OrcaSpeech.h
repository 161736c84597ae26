#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

// What the Orca screen reader said, read from its debug file as it writes it: the text
// of every "SPEECH OUTPUT" line, in order. Orca logs these whether or not a speech
// server plays them, so a test hears exactly what a blind player would.
class OrcaSpeech final {
public:
    explicit OrcaSpeech(QString path)
        : m_file(std::move(path))
    {
    }

    bool open()
    {
        m_sinceGrowth.start();
        return m_file.open(QIODevice::ReadOnly);
    }

    // True once Orca has written nothing to its debug file for `ms`: it has worked
    // through what it was told (its log notes every event it takes), so a key pressed now
    // does not meet it in the middle of something.
    bool quietFor(qint64 ms)
    {
        read();
        return m_sinceGrowth.elapsed() >= ms;
    }

    // Everything said so far; reads what has arrived.
    const QStringList& all()
    {
        read();
        return m_said;
    }
    // The number of things said so far: a mark to read from later.
    qsizetype mark() { return all().size(); }
    QStringList since(qsizetype mark) { return all().mid(mark); }

    // How many of the utterances since `mark` match `pattern`.
    qsizetype count(qsizetype mark, const QRegularExpression& pattern)
    {
        qsizetype found = 0;
        for (const QString& said : since(mark))
            found += said.contains(pattern) ? 1 : 0;
        return found;
    }
    // The controls Orca was told took the focus ("role | name", the name as Orca found it
    // when the event reached it), in order; and a mark to read them from later.
    const QStringList& focused()
    {
        read();
        return m_focused;
    }
    qsizetype focusMark() { return focused().size(); }
    QStringList focusedSince(qsizetype mark) { return focused().mid(mark); }

    // How often `words` were said since `mark`, counting each utterance's repeats.
    qsizetype occurrences(qsizetype mark, const QString& words)
    {
        qsizetype found = 0;
        for (const QString& said : since(mark))
            found += said.count(words);
        return found;
    }

private:
    void read()
    {
        const QByteArray arrived = m_file.readAll();
        if (!arrived.isEmpty())
            m_sinceGrowth.restart();
        m_buffer += arrived;
        qsizetype newline = -1;
        while ((newline = m_buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_buffer.left(newline));
            m_buffer.remove(0, newline + 1);
            // "12:00:00.000000 - SPEECH OUTPUT: 'words'", then the voice: a name, a dictionary
            // or a list of them. Words that end in a line break (a line of the game log read
            // as its text) go on over the next lines, each indented; the entry ends where the
            // next stamped line, or an empty one, begins.
            static const QRegularExpression kStamped(QStringLiteral("^[0-9:.]+ - "));
            static const QRegularExpression kSpeechStart(QStringLiteral("^[0-9:.]+ - SPEECH OUTPUT: (.*)$"));
            // "12:00:00.000000 - EVENT MANAGER: object:state-changed:focused for [push button | Done]
            // in [application | Larkspire] (1, 0, …)": a control took the focus.
            static const QRegularExpression kFocused(QStringLiteral(
                "^[0-9:.]+ - EVENT MANAGER: object:state-changed:focused for \\[(.*?)\\] in \\[application \\|.*\\] \\(1,"));
            if (const QRegularExpressionMatch focus = kFocused.match(line); focus.hasMatch())
                m_focused << focus.captured(1);
            if (line.trimmed().isEmpty() || kStamped.match(line).hasMatch()) {
                finishEntry();
                const QRegularExpressionMatch start = kSpeechStart.match(line);
                if (start.hasMatch())
                    m_entry = start.captured(1);
            } else if (m_entry) {
                *m_entry += QLatin1Char('\n') + line.trimmed();
            }
        }
    }

    void finishEntry()
    {
        if (!m_entry)
            return;
        static const QRegularExpression kSpeech(
            QStringLiteral("^'(.*)'(?: voice=\\S+)? ?(?:\\[\\{.*\\}\\]|\\{.*\\}|None)?$"),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = kSpeech.match(*m_entry);
        if (match.hasMatch())
            m_said << match.captured(1).trimmed();
        m_entry.reset();
    }

    QFile m_file;
    QElapsedTimer m_sinceGrowth;
    QByteArray m_buffer;
    // The utterance being read, until its entry ends.
    std::optional<QString> m_entry;
    QStringList m_said;
    QStringList m_focused;
};
