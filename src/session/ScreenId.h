#pragma once

#include "rules/GameCatalog.h"

// The nine screens. The number is what each screen's handlers compare against to know
// whether they still apply; a game's screen is the catalogue's.
enum class ScreenId {
    SplashScreen = 1,
    LoginScreen = 2,
    LobbyScreen = 3,
    NumberWheel = arcade::rules::screen::NumberWheel,
    LiveRoulette = arcade::rules::screen::LiveRoulette,
    TimedRoulette32 = arcade::rules::screen::TimedTable32,
    ThreeWheel = arcade::rules::screen::ThreeWheel,
    TimedRoulette33 = arcade::rules::screen::TimedTable33,
    SpinRoulette = arcade::rules::screen::SpinRoulette,
};
