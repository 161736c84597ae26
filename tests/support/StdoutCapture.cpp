/*
 * Points file descriptor 1 at a temporary file while the object lives. The constructor keeps a
 * duplicate of the real descriptor in m_saved; captured reopens the file by name; the destructor
 * restores the descriptor and writes the captured bytes onward. If anything fails, m_saved stays
 * -1 and nothing is redirected.
 */
#include "support/StdoutCapture.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

StdoutCapture::StdoutCapture()
{
    if (!m_file.open())
        return;
    // Text buffered before the capture must reach the real output, not the file.
    std::fflush(stdout);
    m_saved = ::dup(STDOUT_FILENO);
    if (m_saved >= 0 && ::dup2(m_file.handle(), STDOUT_FILENO) < 0) {
        ::close(m_saved);
        m_saved = -1;
    }
}

StdoutCapture::~StdoutCapture()
{
    if (m_saved < 0)
        return;
    // Read before restoring, while the flush still goes into the file.
    const QByteArray text = captured();
    ::dup2(m_saved, STDOUT_FILENO);
    ::close(m_saved);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

QByteArray StdoutCapture::captured() const
{
    std::fflush(stdout);
    QFile reader(m_file.fileName());
    if (!reader.open(QIODevice::ReadOnly))
        return {};
    return reader.readAll();
}

QStringList StdoutCapture::lines() const
{
    QStringList result = QString::fromUtf8(captured()).split(QLatin1Char('\n'));
    result.removeLast(); // after the last line break, or the empty text
    return result;
}

QStringList StdoutCapture::lines(const QString& prefix) const
{
    QStringList result;
    for (const QString& line : lines()) {
        if (line.startsWith(prefix))
            result << line;
    }
    return result;
}
