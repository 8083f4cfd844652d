/*
 * Drives the mute button and volume steps through a running client and checks three results: what
 * the control shows, what the sound board lets through to the recording sound device, and what is
 * stored. Presses go in through the stage's elements, and the outcome is read back from the
 * harness's player, sound and stores. The fixture tests share one route to the lobby, while the
 * last test calls the preference loader directly on an in-memory store, with no client.
 */
#include "ClientHarness.h"
#include "Replies.h"

#include "app/SoundPreference.h"
#include "net/GameEndpoints.h"
#include "rules/GameCatalog.h"
#include "ui/Looks.h"

#include <gtest/gtest.h>

namespace {

class SoundControlTest : public ::testing::Test
{
protected:
    // Works from a fresh harness and also after startToLogin() or a restart. A failed ASSERT here
    // leaves only this helper, so the calling test carries on.
    void toLobby()
    {
        h.logInWith(replies::Login);
        h.scheduler.advance(2500);
        ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    }

    // Counts the steps drawn as active, so a volume of 2 gives 2. Each step is looked up and used
    // unchecked, so call this only on a screen that has the control.
    int lit() const
    {
        int count = 0;
        for (int step = 1; step <= SoundBoard::VolumeSteps; ++step)
            count += h.stage.find(QStringLiteral("sound.volume%1").arg(step))->visualState() == look::Active;
        return count;
    }

    QString state() { return h.label(QStringLiteral("sound.mute")); }

    ClientHarness h;
};

TEST_F(SoundControlTest, MutingSilencesEveryCueAndASecondPressRestoresThem)
{
    toLobby();
    EXPECT_EQ(state(), QStringLiteral("on"));
    h.element(QStringLiteral("lobby.icon2"))->press(); // live roulette, its flag raised
    ASSERT_EQ(h.screen(), ScreenId::LiveRoulette);

    // Compared as a difference, since stops may already have been counted on the way to this
    // screen.
    const int stops = h.sound.stopAllCalls;
    h.click(QStringLiteral("sound.mute"));
    EXPECT_EQ(state(), QStringLiteral("muted"));
    EXPECT_EQ(h.element(QStringLiteral("sound.mute"))->visualState(), look::Active);
    EXPECT_GT(h.sound.stopAllCalls, stops) << "what was playing goes quiet";
    EXPECT_TRUE(h.player.muteSound);

    const auto before = h.sound.started.size();
    h.app->sounds().play(SoundCue::RouletteSpin); // sound-on flag
    h.app->sounds().play(SoundCue::TimeCall); // no gate of its own
    EXPECT_EQ(h.sound.started.size(), before);

    h.click(QStringLiteral("sound.mute"));
    EXPECT_EQ(state(), QStringLiteral("on"));
    EXPECT_FALSE(h.player.muteSound);
    // The same two cues now add two starts, which shows that the mute alone held them back above.
    h.app->sounds().play(SoundCue::RouletteSpin);
    h.app->sounds().play(SoundCue::TimeCall);
    EXPECT_EQ(h.sound.started.size(), before + 2);
}

TEST_F(SoundControlTest, TheChoiceHoldsAcrossScreensLoginsAndRestarts)
{
    toLobby();
    EXPECT_EQ(lit(), SoundBoard::VolumeSteps) << "full volume at first";
    h.click(QStringLiteral("sound.volume2"));
    h.click(QStringLiteral("sound.mute"));
    // Muting leaves the level alone: two steps stay lit and the device keeps 2 x 0.2 = 0.4.
    EXPECT_EQ(lit(), 2);
    EXPECT_DOUBLE_EQ(h.sound.volume, 0.4);
    EXPECT_EQ(h.stores.saved(soundpreference::StoreName).value(soundpreference::KeyMuted), QStringLiteral("1"));

    h.element(QStringLiteral("lobby.icon3"))->press(); // spin roulette
    ASSERT_EQ(h.screen(), ScreenId::SpinRoulette);
    EXPECT_EQ(state(), QStringLiteral("muted"));
    EXPECT_EQ(lit(), 2);

    // A new process on the same device: the login screen's reset takes the kept choice.
    h.sound.volume = 1.0;
    // The device was just put at 1.0, so the 0.4 expected below has to come from the stored choice
    // and not from a leftover value.
    h.restart();
    h.startToLogin();
    EXPECT_TRUE(h.player.muteSound);
    EXPECT_DOUBLE_EQ(h.sound.volume, 0.4);
    toLobby();
    EXPECT_EQ(state(), QStringLiteral("muted"));
    EXPECT_EQ(lit(), 2);

    // A volume step brings the sound back at that level.
    h.click(QStringLiteral("sound.volume4"));
    // Nobody pressed mute again: the step alone unmuted, and 4 x 0.2 gives 0.8.
    EXPECT_EQ(state(), QStringLiteral("on"));
    EXPECT_EQ(lit(), 4);
    EXPECT_DOUBLE_EQ(h.sound.volume, 0.8);
    EXPECT_FALSE(h.player.muteSound);
}

TEST_F(SoundControlTest, EveryScreenAfterLoginHasTheControlAndTheLoginScreenNone)
{
    // The login screen has to be checked first, because toLobby() moves past it.
    h.startToLogin();
    EXPECT_EQ(h.stage.find(QStringLiteral("sound.mute")), nullptr);
    toLobby();
    EXPECT_NE(h.stage.find(QStringLiteral("sound.mute")), nullptr);
    for (const ScreenId screen : { ScreenId::NumberWheel, ScreenId::LiveRoulette, ScreenId::TimedRoulette32,
             ScreenId::ThreeWheel, ScreenId::TimedRoulette33, ScreenId::SpinRoulette }) {
        h.app->showScreen(screen);
        EXPECT_NE(h.stage.find(QStringLiteral("sound.mute")), nullptr) << int(screen);
        EXPECT_NE(h.stage.find(QStringLiteral("sound.volume5")), nullptr) << int(screen);
    }
}

TEST(SoundPreferenceStore, UnreadableValuesFallBackToTheDefaults)
{
    // Text that is no number gives full volume, while numbers out of range are clamped: 0 becomes
    // 1 and 99 becomes VolumeSteps. Only muting differs, where "yes" counts as not muted.
    const struct {
        QString muted;
        QString volume;
        SoundPreference read;
    } cases[] = {
        { {}, {}, { false, SoundBoard::VolumeSteps } },
        { QStringLiteral("1"), QStringLiteral("3"), { true, 3 } },
        { QStringLiteral("yes"), QStringLiteral("loud"), { false, SoundBoard::VolumeSteps } },
        { QStringLiteral("0"), QStringLiteral("0"), { false, 1 } },
        { QStringLiteral("1"), QStringLiteral("99"), { true, SoundBoard::VolumeSteps } },
    };
    for (const auto &c : cases) {
        MemoryStores stores;
        MemoryStores::Values values;
        // An empty string in a case means the key is left out, so the first case loads a store
        // holding neither key.
        if (!c.muted.isEmpty())
            values[soundpreference::KeyMuted] = c.muted;
        if (!c.volume.isEmpty())
            values[soundpreference::KeyVolume] = c.volume;
        stores.preset(soundpreference::StoreName, values);
        EXPECT_EQ(soundpreference::load(stores), c.read) << c.muted.toStdString() << "/" << c.volume.toStdString();
    }
}

} // namespace
