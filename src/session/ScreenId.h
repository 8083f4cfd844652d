#pragma once

// The nine screens. The number is what each screen's handlers compare against to know
// whether they still apply.
enum class ScreenId {
    SplashScreen = 1,
    LoginScreen = 2,
    LobbyScreen = 3,
    NumberWheel = 4,
    LiveRoulette = 5,
    TimedRoulette32 = 6,
    ThreeWheel = 7,
    TimedRoulette33 = 8,
    SpinRoulette = 9,
};
