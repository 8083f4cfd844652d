#include "rules/GameCatalog.h"

namespace arcade::rules {

namespace {

// Three wheels draw 000 to 999; a bet names 10 single, 100 double and 10 x 100 triple cells.
constexpr int ThreeWheelPockets = 1000;
constexpr int ThreeWheelCells = 10 + 100 + 10 * 100;
constexpr int ThreeWheelCycleSeconds = 90;

constexpr int LiveRoulettePort = 2085;
constexpr int SpinRoulettePort = 2081;
constexpr int ThreeWheelFeedPort = 3002;
constexpr int ThreeWheelBetPort = 3004;

// The single-zero boards: 37 pockets, 156 spots; the double-zero board adds "00" as pocket
// 37 and 161 spots. The live roulette bets on the single-zero board, yet its feed can name
// 37, so its results and win lists run to 38.
constexpr int SingleZeroPockets = 37;
constexpr int DoubleZeroPockets = 38;
constexpr int SingleZeroSpots = 156;
constexpr int DoubleZeroSpots = 161;

} // namespace

const QList<GameEntry> &gameCatalog()
{
    // clang-format off
    static const QList<GameEntry> games {
        { gameid::NumberWheel,  4, GameKind::NumberWheel,   10,                 10,               TimedCycleSeconds,      0,                  0,                 true },
        { gameid::TimedTable32, 6, GameKind::TimedRoulette, SingleZeroPockets,  SingleZeroSpots,  TimedCycleSeconds,      0,                  0,                 true },
        { gameid::TimedTable33, 8, GameKind::TimedRoulette, DoubleZeroPockets,  DoubleZeroSpots,  TimedCycleSeconds,      0,                  0,                 true },
        { gameid::LiveRoulette, 5, GameKind::LiveRoulette,  DoubleZeroPockets,  SingleZeroSpots,  TimedCycleSeconds,      LiveRoulettePort,   0,                 false },
        { gameid::SpinRoulette, 9, GameKind::SpinRoulette,  SingleZeroPockets,  SingleZeroSpots,  0,                      SpinRoulettePort,   0,                 false },
        { gameid::ThreeWheel,   7, GameKind::ThreeWheel,    ThreeWheelPockets,  ThreeWheelCells,  ThreeWheelCycleSeconds, ThreeWheelFeedPort, ThreeWheelBetPort, false },
    };
    // clang-format on
    return games;
}

const GameEntry *findGame(const QString &id)
{
    for (const GameEntry &game : gameCatalog())
        if (game.id == id)
            return &game;
    return nullptr;
}

} // namespace arcade::rules
