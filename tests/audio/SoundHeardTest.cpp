#include "EventLoop.h"
#include "SinkRecorder.h"

#include "audio/QtSoundBackend.h"
#include "audio/SoundAssets.h"
#include "audio/SoundBoard.h"
#include "audio/SoundContext.h"

#include <QDir>

#include <gtest/gtest.h>

#include <bit>
#include <optional>

namespace {

static_assert(std::endian::native == std::endian::little, "parec records little-endian samples");

// Digital silence, with room for dither: about -60 dB of full scale.
constexpr double SilenceCeiling = 0.001;
// A cue has started to sound once it gets this loud, well under any recording's peak.
constexpr double HeardPeak = 0.05;

// The number wheel with nothing muted.
class NumberWheelContext : public SoundContext
{
public:
    SoundScene currentScene() const override { return m_scene; }
    bool muteSound() const override { return false; }
    bool soundOn(SoundGroup) const override { return true; }

private:
    // The one cue played through the board, under the number wheel's mute flag.
    static constexpr std::array<CueGate, 1> m_scene { { { SoundCue::NumberWheelWin, gate::mute } } };
};

// The client's own sound path, the board over the Qt backend, playing into the private
// null sink that scripts/with-null-sink.sh starts; ctest runs these tests inside it. A
// recorder on the sink's monitor hears what a player would.
class SoundHeardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString sink = qEnvironmentVariable("ARCADE_TEST_SINK");
        if (sink.isEmpty())
            GTEST_SKIP() << "needs the private sound sink: run inside scripts/with-null-sink.sh";
        ASSERT_FALSE(backend.isSilent()) << "Qt Multimedia finds no output on the private sink";
        recorder.emplace(sink);
        ASSERT_TRUE(recorder->waitUntilStreaming()) << recorder->diagnostics().toStdString();
    }

    void TearDown() override
    {
        // The process must not end while Qt still reads a recording.
        EXPECT_TRUE(spinUntil([this] { return !backend.isLoading(); }));
    }

    NumberWheelContext context;
    QtSoundBackend backend { soundAssetFolder() };
    SoundBoard board { backend, context };
    std::optional<SinkRecorder> recorder;
};

TEST_F(SoundHeardTest, ACueIsHeardAtTheLevelOfItsRecordingAndNothingElseIs)
{
    board.createCues();
    ASSERT_TRUE(spinUntil([this] { return !backend.isLoading(); }));

    // Every cue made and ready to start, none started: the sink hears nothing.
    const std::size_t idle = recorder->position();
    ASSERT_TRUE(recorder->recordFor(idle, 0.5)) << recorder->diagnostics().toStdString();
    const Level quiet = levelOf(recorder->since(idle));
    EXPECT_LT(quiet.peak, SilenceCeiling);

    const SoundId win { SoundCue::NumberWheelWin, 0 };
    const std::optional<double> recorded = peakOfWave(QDir(soundAssetFolder()).filePath(assetFileName(win)));
    ASSERT_TRUE(recorded.has_value());

    const std::size_t played = recorder->position();
    board.play(win.cue);
    ASSERT_TRUE(recorder->waitForPeakAbove(played, HeardPeak)) << "the cue was never heard";
    // The whole recording lasts about a second; this takes it in with room to spare.
    ASSERT_TRUE(recorder->recordFor(recorder->position(), 1.5));
    const Level heard = levelOf(recorder->since(played));

    // Full level: the sink hears the recording's own peak, within a decibel.
    EXPECT_NEAR(heard.peak, *recorded, *recorded * 0.1);
    RecordProperty("idle_peak", std::to_string(quiet.peak));
    RecordProperty("file_peak", std::to_string(*recorded));
    RecordProperty("heard_peak", std::to_string(heard.peak));
    RecordProperty("heard_rms", std::to_string(heard.rms));
}

TEST_F(SoundHeardTest, StoppingAllSilencesARecordingThatWouldPlayOn)
{
    // Many loops of an unbroken drum roll: only stopping ends it.
    const SoundId roll { SoundCue::DrumRoll, 0 };
    backend.create(roll, assetFileName(roll));
    const std::size_t started = recorder->position();
    backend.start(roll, 1000);
    ASSERT_TRUE(recorder->waitForPeakAbove(started, HeardPeak)) << "the drum roll was never heard";

    const std::size_t stopped = recorder->position();
    board.stopAllSounds();
    // What the sink buffered still drains; after that it stays quiet.
    EXPECT_TRUE(recorder->waitForQuietAt(stopped, 0.5, SilenceCeiling));
}

TEST_F(SoundHeardTest, AMutedClientRecordsSilenceAndSoundsAgainWhenRestored)
{
    const SoundId roll { SoundCue::DrumRoll, 0 };
    backend.create(roll, assetFileName(roll));
    const std::size_t playing = recorder->position();
    backend.start(roll, 1000);
    ASSERT_TRUE(recorder->waitForPeakAbove(playing, HeardPeak)) << "the drum roll was never heard";

    // Muting silences what plays; then a cue of every gate kind is asked for and none sounds.
    const std::size_t muted = recorder->position();
    board.setMuted(true);
    board.play(SoundCue::NumberWheelWin);
    board.play(SoundCue::CountdownTick);
    EXPECT_TRUE(recorder->waitForQuietAt(muted, 0.5, SilenceCeiling));
    const std::size_t quiet = recorder->position();
    board.play(SoundCue::NumberWheelWin);
    ASSERT_TRUE(recorder->recordFor(quiet, 1.0));
    EXPECT_LT(levelOf(recorder->since(quiet)).peak, SilenceCeiling);

    board.setMuted(false);
    const std::size_t restored = recorder->position();
    board.play(SoundCue::NumberWheelWin);
    EXPECT_TRUE(recorder->waitForPeakAbove(restored, HeardPeak)) << "the restored cue was never heard";
}

TEST_F(SoundHeardTest, ALowerVolumeStepIsHeardQuieter)
{
    const SoundId win { SoundCue::NumberWheelWin, 0 };
    const std::optional<double> recorded = peakOfWave(QDir(soundAssetFolder()).filePath(assetFileName(win)));
    ASSERT_TRUE(recorded.has_value());
    board.setVolumeStep(1);
    board.play(win.cue);
    const std::size_t played = recorder->position();
    ASSERT_TRUE(recorder->recordFor(played, 1.5));
    const Level heard = levelOf(recorder->since(played));
    // A fifth of the level, with room for the mixer's rounding.
    EXPECT_GT(heard.peak, *recorded * 0.1);
    EXPECT_LT(heard.peak, *recorded * 0.35);
}

} // namespace
