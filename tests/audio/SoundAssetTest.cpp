#include "audio/SoundAssets.h"
#include "audio/SoundCue.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSoundEffect>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct WavInfo {
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qint64 dataBytes = 0;

    double seconds() const { return double(dataBytes) / (sampleRate * channels * (bitsPerSample / 8)); }
};

// Walks the RIFF chunks of a WAV file; nothing is assumed about their order or about the
// absence of extra chunks.
std::optional<WavInfo> readWav(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto u16 = [&bytes](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&bytes](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };

    WavInfo info;
    bool haveFormat = false;
    bool haveData = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = u32(at + 4);
        const qsizetype body = at + 8;
        if (body + size > bytes.size())
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            info.format = u16(body);
            info.channels = u16(body + 2);
            info.sampleRate = int(u32(body + 4));
            info.bitsPerSample = u16(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            info.dataBytes = size;
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData || info.channels == 0 || info.sampleRate == 0 || info.bitsPerSample < 8)
        return std::nullopt;
    return info;
}

QString pathOf(SoundId id)
{
    return QDir(soundAssetFolder()).filePath(assetFileName(id));
}

std::string nameOf(SoundId id)
{
    return assetFileName(id).toStdString();
}

TEST(SoundAssets, EveryRecordingIsShortMonoPcm)
{
    for (const SoundId id : allSounds()) {
        SCOPED_TRACE(nameOf(id));
        const std::optional<WavInfo> wav = readWav(pathOf(id));
        ASSERT_TRUE(wav.has_value()) << "missing or unreadable: " << pathOf(id).toStdString();
        EXPECT_EQ(wav->format, 1); // integer PCM
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->bitsPerSample, 16);
        EXPECT_TRUE(wav->sampleRate == 44100 || wav->sampleRate == 22050) << wav->sampleRate;
        EXPECT_GT(wav->seconds(), 0.0);
    }
}

struct LengthCase {
    SoundCue cue;
    double minSeconds; // the whole spin it accompanies, loops included
    double maxSeconds;
};

// Wheel and drum sounds must outlast the spin they accompany; the rest stay short so that
// they never trail into the next moment of the game.
const LengthCase lengthCases[] = {
    { SoundCue::NumberWheelSpin, 3.7, 6.0 }, // 111 frames at 30 per second
    { SoundCue::RouletteSpin, 8.0, 12.0 }, { SoundCue::TableSpin, 8.0, 12.0 },
    { SoundCue::DrumRoll, 10.0, 15.0 }, // five times through; the three wheels spin up to 10 s
};

TEST(SoundAssets, SpinSoundsCoverTheirSpin)
{
    for (const LengthCase &c : lengthCases) {
        SCOPED_TRACE(cueInfo(c.cue).name);
        const std::optional<WavInfo> wav = readWav(pathOf({ c.cue, 0 }));
        ASSERT_TRUE(wav.has_value());
        const double played = wav->seconds() * cueInfo(c.cue).loops;
        EXPECT_GE(played, c.minSeconds);
        EXPECT_LE(played, c.maxSeconds);
    }
}

TEST(SoundAssets, OtherCuesAreShort)
{
    for (const SoundId id : allSounds()) {
        const bool spin = std::any_of(
            std::begin(lengthCases), std::end(lengthCases), [id](const LengthCase &c) { return c.cue == id.cue; });
        if (spin)
            continue;
        const std::optional<WavInfo> wav = readWav(pathOf(id));
        ASSERT_TRUE(wav.has_value()) << nameOf(id);
        EXPECT_LE(wav->seconds(), 2.5) << nameOf(id);
    }
}

TEST(SoundAssets, NumberCalloutIsOverBeforeItsColourIsCalled)
{
    // The colour is called 600 ms after the number; a short tail of breath may overlap.
    for (int n = 0; n < CalloutCount; ++n) {
        const std::optional<WavInfo> wav = readWav(pathOf(callout(n)));
        ASSERT_TRUE(wav.has_value()) << n;
        EXPECT_LE(wav->seconds(), 0.7) << nameOf(callout(n));
    }
}

// Loads the file the way the client does and reports the status it settles in.
QSoundEffect::Status loadStatus(const QString &path)
{
    QSoundEffect effect;
    QEventLoop loop;
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error)
            loop.quit();
    });
    // Guards against a hang only; loading a short file takes milliseconds.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    effect.setSource(QUrl::fromLocalFile(path));
    if (effect.status() == QSoundEffect::Loading)
        loop.exec();
    return effect.status();
}

TEST(SoundAssets, TheRealDecoderLoadsEveryRecording)
{
    for (const SoundId id : allSounds())
        EXPECT_EQ(loadStatus(pathOf(id)), QSoundEffect::Ready) << nameOf(id);
}

TEST(SoundAssets, TheRealDecoderRejectsABrokenFile)
{
    // Shows that Ready above means the file was read, not merely found.
    const QString path = QDir::temp().filePath(QStringLiteral("arcade-audio-broken.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24);
    file.close();
    EXPECT_NE(loadStatus(path), QSoundEffect::Ready);
    QFile::remove(path);
}

} // namespace
