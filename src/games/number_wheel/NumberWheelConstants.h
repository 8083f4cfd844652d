#pragma once

#include "games/number_wheel/NumberWheelRules.h"

#include <array>

// Every period, count, threshold and limit of the number wheel game, in one place.
namespace numberwheel {

constexpr int CycleSeconds = 60;
constexpr int Spots = Numbers;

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
constexpr int TakeTicks = 10;
constexpr int TakeTickMs = 50;

constexpr std::array<double, 8> ChipValues = {1, 5, 10, 50, 100, 500, 1000, 5000};
constexpr double SpotLimit = 5000;
constexpr double MinimumTicket = 5;
// Doubling leaves spots above this stake as they are.
constexpr double DoubleLimit = 2500;

// The visual state of the centre animation that shows a bonus.
constexpr int BonusCentreLook = 3;

} // namespace numberwheel
