/*
 * Checks the sound backend on the real audio system, with and without an output device. The first
 * two tests exclude each other: the machine's outputs decide which one runs its checks. The
 * fixture installs a message handler that puts the backend's log lines into a list, where the
 * tests count or read them. Loading goes on while the event loop runs, so the tests spin it until
 * the backend is done.
 */
#include "EventLoop.h"

#include "audio/QtSoundBackend.h"
#include "audio/SoundAssets.h"

#include <QAudioDevice>
#include <QLoggingCategory>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A Qt message handler is a plain function without user data, so the running test's list is
// reached through this global, which is null outside a test.
QStringList *capturedLines = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureAudioLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (capturedLines && context.category && qstrcmp(context.category, "arcade.audio") == 0)
        capturedLines->append(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}

class QtSoundBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLoggingCategory::setFilterRules(QStringLiteral("arcade.audio.debug=true"));
        capturedLines = &lines;
        previousHandler = qInstallMessageHandler(captureAudioLines);
    }
    void TearDown() override
    {
        // The handler goes first and the pointer after it, so the handler is not left installed
        // without a list to write to.
        qInstallMessageHandler(previousHandler);
        capturedLines = nullptr;
    }

    QStringList lines;
};

TEST_F(QtSoundBackendTest, WithoutAnOutputDeviceItStaysSilentAndSaysSoOnce)
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has an audio output";

    QtSoundBackend backend(soundAssetFolder());
    for (const SoundId id : allSounds())
        backend.create(id, assetFileName(id));
    for (int i = 0; i < 10; ++i)
        backend.start(callout(i), 1);
    backend.start({ SoundCue::DrumRoll, 0 }, 5);
    backend.stopAll();

    EXPECT_TRUE(backend.isSilent());
    EXPECT_EQ(backend.instanceCount(callout(0)), 0);
    EXPECT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(QtSoundBackendTest, WithAnOutputDeviceOverlapIsBoundedPerRecording)
{
    if (QMediaDevices::audioOutputs().isEmpty()) {
        // Inside scripts/with-null-sink.sh an output is promised: a skip would hide that
        // Qt Multimedia no longer finds it.
        if (qEnvironmentVariableIsSet("ARCADE_TEST_SINK"))
            FAIL() << "Qt Multimedia finds no output on the private sound sink";
        GTEST_SKIP() << "no audio output on this machine";
    }

    QtSoundBackend backend(soundAssetFolder());
    const SoundId chip { SoundCue::BetChip, 0 };
    backend.create(chip, assetFileName(chip));
    ASSERT_TRUE(spinUntil([&] { return !backend.isLoading(); }));
    // Once loaded, each start while the others still sound adds an instance, up to the
    // bound; beyond it the oldest is restarted instead.
    for (int i = 1; i <= 3 * QtSoundBackend::MaxInstances; ++i) {
        backend.start(chip, 1);
        // With a bound of 4, say, the 12 starts must give 1, 2, 3, 4 and then 4 each time.
        EXPECT_EQ(backend.instanceCount(chip), std::min(i, QtSoundBackend::MaxInstances)) << "after start " << i;
    }
    backend.stopAll();
    // The process must not end while Qt still reads a recording.
    EXPECT_TRUE(spinUntil([&] { return !backend.isLoading(); }));
}

TEST_F(QtSoundBackendTest, AMissingAssetIsReportedAndDoesNotStopTheOthers)
{
    QtSoundBackend backend(QStringLiteral("/nonexistent-sound-folder"));
    // Drops whatever the constructor logged, so that the first line below comes from the missing
    // file.
    lines.clear();
    backend.create({ SoundCue::BetChip, 0 }, QStringLiteral("bet-chip.wav"));
    backend.start({ SoundCue::BetChip, 0 }, 1);
    backend.stopAll();

    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().contains(QStringLiteral("bet-chip.wav")));
    // A failed load has to end too: if the backend went on counting it as loading, this would give
    // up after 15 seconds and fail.
    EXPECT_TRUE(spinUntil([&] { return !backend.isLoading(); }));
}

} // namespace
