#pragma once

#include "audio/OutputFeeder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

// An output that plays in real time from whatever thread feeds it, the way a sound server
// takes a stream: its queue of `capacity` frames drains at the sample rate once it holds
// anything. It counts the frames it had to play without having them and the writes, keeps
// every sample written, and notes which threads wrote to it and closed it. Stopped, it is gone for good, as a stream
// whose sound server went away.
class RealTimeSink final : public PcmSink {
public:
    RealTimeSink(int rate, qint64 capacity)
        : m_capacity(capacity)
    {
        m_format.setSampleRate(rate);
        m_format.setChannelCount(1);
        m_format.setSampleFormat(QAudioFormat::Int16);
        m_clock.start();
    }
    ~RealTimeSink() override
    {
        if (m_closedOn)
            *m_closedOn = QThread::currentThread();
    }

    // `closedOn` is set to the thread that lets go of the sink.
    void whenClosed(QThread** closedOn) { m_closedOn = closedOn; }

    QAudioFormat format() const override { return m_format; }
    qint64 queuedFrames() const override
    {
        const std::lock_guard lock(m_mutex);
        drain();
        return m_queued;
    }
    qint64 freeFrames() const override { return m_capacity - queuedFrames(); }
    void write(const QByteArray& pcm) override
    {
        const std::lock_guard lock(m_mutex);
        drain();
        m_queued += pcm.size() / m_format.bytesPerFrame();
        m_written += pcm.size() / m_format.bytesPerFrame();
        const size_t had = m_samples.size();
        m_samples.resize(had + size_t(pcm.size()) / sizeof(qint16));
        std::memcpy(m_samples.data() + had, pcm.constData(), (m_samples.size() - had) * sizeof(qint16));
        ++m_writes;
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++m_writesOnMainThread;
    }
    bool hasStopped() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_stopped;
    }

    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    int writes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_writes;
    }

    qint64 underrun() const
    {
        const std::lock_guard lock(m_mutex);
        drain();
        return m_underrun;
    }
    qint64 written() const
    {
        const std::lock_guard lock(m_mutex);
        return m_written;
    }
    // Every sample written so far, in order.
    std::vector<qint16> samples() const
    {
        const std::lock_guard lock(m_mutex);
        return m_samples;
    }
    int writesOnMainThread() const
    {
        const std::lock_guard lock(m_mutex);
        return m_writesOnMainThread;
    }

private:
    void drain() const
    {
        const qint64 nowFrames = m_clock.nsecsElapsed() * m_format.sampleRate() / 1'000'000'000;
        const qint64 due = nowFrames - m_drainedTo;
        m_drainedTo = nowFrames;
        if (m_written == 0)
            return; // not started yet
        m_underrun += std::max<qint64>(0, due - m_queued);
        m_queued = std::max<qint64>(0, m_queued - due);
    }

    QAudioFormat m_format;
    qint64 m_capacity;
    QElapsedTimer m_clock;
    QThread** m_closedOn = nullptr;
    mutable std::mutex m_mutex; // guards what follows
    mutable qint64 m_drainedTo = 0;
    mutable qint64 m_queued = 0;
    mutable qint64 m_underrun = 0;
    qint64 m_written = 0;
    std::vector<qint16> m_samples;
    int m_writes = 0;
    int m_writesOnMainThread = 0;
    bool m_stopped = false;
};
