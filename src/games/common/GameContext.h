#pragma once

#include "session/ScreenId.h"

class FeedSocketFactory;
class Scheduler;
class ServerApi;
class SoundBoard;
class Stage;
struct PlayerState;

// What a game may reach: the services its screen runs on and the two screen moves. A game
// never sees the application, the lobby or another game.
class GameContext
{
public:
    virtual ~GameContext() = default;

    virtual Scheduler &scheduler() = 0;
    virtual ServerApi &api() = 0;
    virtual FeedSocketFactory &feeds() = 0;
    virtual SoundBoard &sounds() = 0;
    virtual PlayerState &player() = 0;
    virtual Stage &stage() = 0;

    virtual bool isShowing(ScreenId id) const = 0;
    virtual void showScreen(ScreenId id) = 0;
};
