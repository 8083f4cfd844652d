/*
 * Measures sound levels, from a WAV file or from what a sound sink plays. A parec child process
 * records the sink's monitor, and its output is appended to one growing buffer while the event
 * loop runs. The wait methods spin that loop and take absolute sample positions, so a caller can
 * note a position, start a sound and then examine just what came after it.
 */
#include "SinkRecorder.h"

#include "EventLoop.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

Level levelOf(std::span<const std::int16_t> samples)
{
    if (samples.empty())
        return {};
    int peak = 0;
    double squares = 0;
    for (const std::int16_t sample : samples) {
        // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
        squares += static_cast<double>(sample) * sample;
    }
    constexpr double fullScale = 32768.0;
    // Both are fractions of full scale: the samples 16384 and -16384 give a peak and a root mean
    // square of 0.5.
    return { peak / fullScale, std::sqrt(squares / static_cast<double>(samples.size())) / fullScale };
}

std::optional<double> peakOfWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    bool pcm16 = false;
    // Chunks follow the header as id, little-endian size, body padded to an even length.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const auto size = static_cast<qsizetype>(qFromLittleEndian<quint32>(bytes.constData() + at + 4));
        const qsizetype body = at + 8;
        // Compared by subtraction, so no sum can overflow. A chunk that claims more bytes than are
        // left makes the whole file count as unreadable.
        if (size > bytes.size() - body)
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            const auto format = qFromLittleEndian<quint16>(bytes.constData() + body);
            const auto bits = qFromLittleEndian<quint16>(bytes.constData() + body + 14);
            pcm16 = format == 1 && bits == 16;
        } else if (id == "data") {
            if (!pcm16)
                return std::nullopt;
            std::vector<std::int16_t> samples(static_cast<std::size_t>(size) / sizeof(std::int16_t));
            std::memcpy(samples.data(), bytes.constData() + body, samples.size() * sizeof(std::int16_t));
            for (std::int16_t &sample : samples)
                sample = qFromLittleEndian(sample);
            return levelOf(samples).peak;
        }
        // A body of 5 bytes at 44 ends at 49, and the pad byte puts the next chunk at 50.
        at = body + size + (size % 2);
    }
    return std::nullopt;
}

SinkRecorder::SinkRecorder(const QString &sink)
{
    QObject::connect(
        &m_parec, &QProcess::readyReadStandardOutput, &m_parec, [this] { m_bytes += m_parec.readAllStandardOutput(); });
    QObject::connect(
        &m_parec, &QProcess::readyReadStandardError, &m_parec, [this] { m_errors += m_parec.readAllStandardError(); });
    // A short latency request makes the monitor hand over samples every few milliseconds
    // rather than in blocks of seconds.
    m_parec.start(QStringLiteral("parec"),
        { QStringLiteral("--device=%1.monitor").arg(sink), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
            QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(Rate),
            QStringLiteral("--latency-msec=20") });
}

SinkRecorder::~SinkRecorder()
{
    m_parec.kill();
    m_parec.waitForFinished();
}

bool SinkRecorder::waitUntilStreaming()
{
    // Ends at the first samples or when parec stops, so a failed start is reported without waiting
    // for the time limit. The second check rejects a parec that sent samples and then ended.
    return spinUntil([this] { return position() > 0 || m_parec.state() == QProcess::NotRunning; })
        && m_parec.state() == QProcess::Running;
}

bool SinkRecorder::recordFor(std::size_t from, double seconds)
{
    const auto wanted = from + static_cast<std::size_t>(seconds * Rate);
    return spinUntil([&] { return position() >= wanted; });
}

bool SinkRecorder::waitForPeakAbove(std::size_t from, double peak)
{
    std::size_t scanned = from;
    return spinUntil([&] {
        const bool loud = levelOf(since(scanned)).peak > peak;
        scanned = std::max(scanned, position());
        return loud;
    });
}

bool SinkRecorder::waitForQuietAt(std::size_t from, double seconds, double peak)
{
    const auto wanted = static_cast<std::size_t>(seconds * Rate);
    // The position after the last sample that was too loud. If the wait starts at 1000 and needs
    // 100 quiet samples, a loud one at 1040 moves this to 1041, and the wait ends once 1141 is
    // reached.
    std::size_t quietSince = from;
    std::size_t scanned = from;
    return spinUntil([&] {
        const std::span<const std::int16_t> fresh = since(scanned);
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            if (std::abs(static_cast<int>(fresh[i])) / 32768.0 > peak)
                quietSince = scanned + i + 1;
        }
        scanned += fresh.size();
        return scanned - quietSince >= wanted;
    });
}

// The span points into the buffer, so use it before the event loop runs again: appending more
// output may move the samples.
std::span<const std::int16_t> SinkRecorder::since(std::size_t from) const
{
    const auto *samples = reinterpret_cast<const std::int16_t *>(m_bytes.constData());
    const std::size_t end = position();
    return from >= end ? std::span<const std::int16_t>() : std::span(samples + from, end - from);
}

QString SinkRecorder::diagnostics() const
{
    return QStringLiteral("parec %1, exit %2: %3")
        .arg(m_parec.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("not running"))
        .arg(m_parec.exitCode())
        .arg(QString::fromLocal8Bit(m_errors).trimmed());
}
