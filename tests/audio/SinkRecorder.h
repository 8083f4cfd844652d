#pragma once

#include <QProcess>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

// How loud some samples are, as fractions of full scale.
struct Level {
    double peak = 0;
    double rms = 0;
};

Level levelOf(std::span<const std::int16_t> samples);

// The peak of a 16-bit PCM WAV file, or nothing when it is not one.
std::optional<double> peakOfWave(const QString &path);

// Records a sink's monitor with parec, as mono 16-bit samples at SinkRecorder::Rate, for
// as long as the recorder lives. The samples arrive while the event loop runs.
class SinkRecorder
{
public:
    static constexpr int Rate = 44100;

    explicit SinkRecorder(const QString &sink);
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder &) = delete;
    SinkRecorder &operator=(const SinkRecorder &) = delete;

    // Whether samples arrive: the monitor stream is up.
    bool waitUntilStreaming();
    // Whether `seconds` of samples past `from` have arrived.
    bool recordFor(std::size_t from, double seconds);
    // Whether a sample louder than `peak` arrived past `from`.
    bool waitForPeakAbove(std::size_t from, double peak);
    // Whether `seconds` in a row of samples no louder than `peak` arrived past `from`.
    bool waitForQuietAt(std::size_t from, double seconds, double peak);

    // Samples recorded so far; a position for since().
    std::size_t position() const { return static_cast<std::size_t>(m_bytes.size()) / sizeof(std::int16_t); }
    std::span<const std::int16_t> since(std::size_t from) const;
    // What parec said, for failure messages.
    QString diagnostics() const;

private:
    QProcess m_parec;
    QByteArray m_bytes;
    QByteArray m_errors;
};
