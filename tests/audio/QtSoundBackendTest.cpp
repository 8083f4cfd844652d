#include "audio/QtSoundBackend.h"
#include "audio/SoundAssets.h"

#include <QAudioDevice>
#include <QLoggingCategory>
#include <QMediaDevices>

#include <gtest/gtest.h>

namespace {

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
    if (QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "no audio output on this machine";

    QtSoundBackend backend(soundAssetFolder());
    const SoundId chip { SoundCue::BetChip, 0 };
    backend.create(chip, assetFileName(chip));
    for (int i = 0; i < 3 * QtSoundBackend::MaxInstances; ++i)
        backend.start(chip, 1);
    EXPECT_GE(backend.instanceCount(chip), 1);
    EXPECT_LE(backend.instanceCount(chip), QtSoundBackend::MaxInstances);
    backend.stopAll();
}

TEST_F(QtSoundBackendTest, AMissingAssetIsReportedAndDoesNotStopTheOthers)
{
    QtSoundBackend backend(QStringLiteral("/nonexistent-sound-folder"));
    lines.clear();
    backend.create({ SoundCue::BetChip, 0 }, QStringLiteral("bet-chip.wav"));
    backend.start({ SoundCue::BetChip, 0 }, 1);
    backend.stopAll();

    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().contains(QStringLiteral("bet-chip.wav")));
}

} // namespace
