#include "app/GameRegistry.h"

#include "games/number_wheel/NumberWheelModule.h"
#include "games/roulette/RouletteModules.h"
#include "games/three_wheel/ThreeWheelModule.h"

// Creates one module per game, all sharing the same context, and moves ownership of each into the
// collection that the application searches by screen id.
void registerGames(GameModules &modules, GameContext &context)
{
    modules.add(std::make_unique<NumberWheelModule>(context));
    modules.add(std::make_unique<TimedRouletteModule>(context));
    modules.add(std::make_unique<LiveRouletteModule>(context));
    modules.add(std::make_unique<SpinRouletteModule>(context));
    modules.add(std::make_unique<ThreeWheelModule>(context));
}
