#include "rules/GameCatalog.h"

#include "rules/NumberWheelRules.h"
#include "rules/RouletteRules.h"
#include "rules/ThreeWheelRules.h"

namespace arcade::rules {

namespace {

// A three-wheel bet names every single, double and triple cell.
constexpr int ThreeWheelCells = threewheel::cellRules(threewheel::CellKind::Single).count
    + threewheel::cellRules(threewheel::CellKind::Double).count
    + threewheel::cellRules(threewheel::CellKind::Triple).count;

// A single-zero wheel names 0 to 36; the double zero adds "00" as 37. The live roulette bets
// on the single-zero board, yet its feed can name 37, so its results and win lists run to 38.
constexpr int SingleZeroPockets = 37;
constexpr int DoubleZeroPockets = roulette::NumberCount;

} // namespace

const QList<GameEntry> &gameCatalog()
{
    using roulette::Layout;
    using roulette::spotCount;
    // clang-format off
    static const QList<GameEntry> games {
        { gameid::NumberWheel,  screen::NumberWheel,  GameKind::NumberWheel,   numberwheel::SpotCount,  numberwheel::SpotCount,        TimedCycleSeconds,      0,                    0,                   true },
        { gameid::TimedTable32, screen::TimedTable32, GameKind::TimedRoulette, SingleZeroPockets,       spotCount(Layout::SingleZero), TimedCycleSeconds,      0,                    0,                   true },
        { gameid::TimedTable33, screen::TimedTable33, GameKind::TimedRoulette, DoubleZeroPockets,       spotCount(Layout::DoubleZero), TimedCycleSeconds,      0,                    0,                   true },
        { gameid::LiveRoulette, screen::LiveRoulette, GameKind::LiveRoulette,  DoubleZeroPockets,       spotCount(Layout::SingleZero), TimedCycleSeconds,      port::LiveRoulette,   0,                   false },
        { gameid::SpinRoulette, screen::SpinRoulette, GameKind::SpinRoulette,  SingleZeroPockets,       spotCount(Layout::SingleZero), 0,                      port::SpinRoulette,   0,                   false },
        { gameid::ThreeWheel,   screen::ThreeWheel,   GameKind::ThreeWheel,    threewheel::NumberCount, ThreeWheelCells,               ThreeWheelCycleSeconds, port::ThreeWheelFeed, port::ThreeWheelBet, false },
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
