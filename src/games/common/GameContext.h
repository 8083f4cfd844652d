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

    virtual Scheduler &scheduler() const = 0;
    virtual ServerApi &api() const = 0;
    virtual FeedSocketFactory &feeds() const = 0;
    virtual SoundBoard &sounds() const = 0;
    virtual PlayerState &player() const = 0;
    virtual Stage &stage() const = 0;

    virtual bool isShowing(ScreenId id) const = 0;
    virtual void showScreen(ScreenId id) = 0;
};
