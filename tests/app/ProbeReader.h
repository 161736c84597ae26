#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

// The lines the client's screen probe printed so far, each what the game screen showed.
class ProbeReader final {
public:
    explicit ProbeReader(QProcess& client)
        : m_client(client)
    {
    }

    // Whether a line printed since the last step matched; reads what has arrived. A
    // step is the run of calls with one pattern (QTRY asks once more after success).
    bool sawSince(const QRegularExpression& pattern)
    {
        if (pattern.pattern() == m_matchedPattern)
            return true;
        read();
        for (qsizetype i = m_checked; i < m_lines.size(); ++i) {
            if (pattern.match(m_lines.at(i)).hasMatch()) {
                m_checked = i + 1;
                m_last = m_lines.at(i);
                m_matchedPattern = pattern.pattern();
                return true;
            }
        }
        return false;
    }

    // Whether any line printed so far matched, whatever the steps before found.
    bool sawEver(const QRegularExpression& pattern)
    {
        read();
        return std::ranges::any_of(m_lines, [&pattern](const QString& line) { return pattern.match(line).hasMatch(); });
    }

    // The newest line printed so far that starts with `prefix`, without it; none: empty.
    QString latest(const QString& prefix)
    {
        read();
        for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
            if (m_lines.at(i).startsWith(prefix))
                return m_lines.at(i).mid(prefix.size());
        }
        return {};
    }
    // How many lines printed so far start with `prefix`.
    qsizetype countOf(const QString& prefix)
    {
        read();
        return std::ranges::count_if(m_lines, [&prefix](const QString& line) { return line.startsWith(prefix); });
    }

    // The next call with the same pattern looks for a new line.
    void newStep() { m_matchedPattern.clear(); }

    const QString& lastMatch() const { return m_last; }
    QString all() const { return m_lines.join(QLatin1Char('\n')); }

private:
    void read()
    {
        m_buffer += m_client.readAllStandardOutput();
        qsizetype newline = -1;
        while ((newline = m_buffer.indexOf('\n')) >= 0) {
            const QByteArray line = m_buffer.left(newline);
            m_buffer.remove(0, newline + 1);
            if (line.startsWith(kProbePrefix))
                m_lines << QString::fromUtf8(line.mid(kProbePrefix.size()));
        }
    }

    static constexpr QByteArrayView kProbePrefix = "screen-probe: ";

    QProcess& m_client;
    QByteArray m_buffer;
    QStringList m_lines;
    qsizetype m_checked = 0;
    QString m_last;
    QString m_matchedPattern;
};
