#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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
            // "12:00:00.000000 - SPEECH OUTPUT: 'words'", then the voice: a name, a dictionary.
            static const QRegularExpression kSpeech(
                QStringLiteral("^[0-9:.]+ - SPEECH OUTPUT: '(.*)'(?: voice=\\S+)? ?(?:\\{.*\\}|None)?$"));
            const QRegularExpressionMatch match = kSpeech.match(line);
            if (match.hasMatch())
                m_said << match.captured(1);
        }
    }

    QFile m_file;
    QElapsedTimer m_sinceGrowth;
    QByteArray m_buffer;
    QStringList m_said;
};
