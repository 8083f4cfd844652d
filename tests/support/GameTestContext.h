#pragma once

#include "FakeFeed.h"
#include "Fakes.h"

#include "audio/SoundBoard.h"
#include "audio/SoundContext.h"
#include "games/common/GameContext.h"
#include "games/number_wheel/NumberWheelSounds.h"
#include "games/roulette/RouletteSounds.h"
#include "games/three_wheel/ThreeWheelSounds.h"
#include "platform/VirtualScheduler.h"
#include "session/PlayerState.h"
#include "ui/Stage.h"

// The narrow context a game is given, on a virtual clock with a scripted server and feed, and
// the one screen that shows. A game's test fixture derives from it and overrides what differs.
struct GameTestContext : GameContext, SoundContext {
    Scheduler &scheduler() override { return clock; }
    ServerApi &api() override { return server; }
    FeedSocketFactory &feeds() override { return feedFactory; }
    SoundBoard &sounds() override { return soundBoard; }
    PlayerState &player() override { return playerState; }
    Stage &stage() override { return theStage; }
    bool isShowing(ScreenId id) const override { return showing == id; }
    void showScreen(ScreenId id) override { showing = id; }

    // The sound scene of the game screen showing, as its module supplies it.
    SoundScene currentScene() const override
    {
        switch (showing) {
        case ScreenId::NumberWheel:
            return numberwheel::Sounds;
        case ScreenId::ThreeWheel:
            return threewheel::Sounds;
        default:
            return roulettesounds::forScreen(showing);
        }
    }
    bool muteSound() const override { return false; }
    bool soundOn(SoundGroup) const override { return true; }

    VirtualScheduler clock;
    FakeServerApi server;
    FakeFeedSocketFactory feedFactory;
    RecordingSoundBackend soundBackend;
    SoundBoard soundBoard { soundBackend, *this };
    PlayerState playerState;
    Stage theStage;
    ScreenId showing = ScreenId::LobbyScreen;
};
