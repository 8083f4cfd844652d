#pragma once

#include "games/common/DrawCycle.h"
#include "games/number_wheel/NumberWheelGeometry.h"
#include "rules/GameCatalog.h"
#include "rules/NumberWheelRules.h"

#include <array>

// Every period, count, threshold and limit of the number wheel game, in one place.
namespace numberwheel {

constexpr int CycleSeconds = arcade::rules::TimedCycleSeconds;
constexpr int Spots = Numbers;
static_assert(Spots == arcade::rules::numberwheel::SpotCount);

// Remaining seconds at which the clock acts.
constexpr int FirstTimeFixAt = 25;
constexpr int SecondTimeFixAt = 15;
constexpr int LastBetsAt = 11;
constexpr int BetTimeOverAt = 10;
constexpr int RequestDrawAt = 5;
constexpr int CountdownTickBelow = 10;

constexpr int DrawAttempts = 8;
constexpr int DrawWaitMs = 1000;
constexpr int ResultDelayMs = 1000;
constexpr int HoldRepeatMs = 150;

constexpr std::array<double, 8> ChipValues = { 1, 5, 10, 50, 100, 500, 1000, 5000 };
// The limits the server applies too.
constexpr double SpotLimit = arcade::rules::numberwheel::SpotLimit;
constexpr double MinimumTicket = arcade::rules::numberwheel::MinimumTicket;
// The draw cycle as this game runs it.
inline constexpr CycleTiming Timing {
    .cycleSeconds = CycleSeconds,
    .firstTimeFixAt = FirstTimeFixAt,
    .secondTimeFixAt = SecondTimeFixAt,
    .lastBetsAt = LastBetsAt,
    .betTimeOverAt = BetTimeOverAt,
    .requestDrawAt = RequestDrawAt,
    .minimumTicket = MinimumTicket,
    .lateSpinNeedsGameEnable = true,
    .drawAttempts = DrawAttempts,
    .drawWaitMs = DrawWaitMs,
};

// Doubling leaves spots above this stake as they are.
constexpr double DoubleLimit = 2500;

// The visual state of the centre animation that shows a bonus.
constexpr int BonusCentreLook = 3;

} // namespace numberwheel
