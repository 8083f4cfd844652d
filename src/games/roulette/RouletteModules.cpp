/*
 * Each module owns a game and the screen that is built on it, and names the game ids it answers
 * for. The timed module covers two tables with one game and one screen, passing screen entry to
 * the screen and preloading to the game.
 */
#include "games/roulette/RouletteModules.h"

#include "audio/SoundBoard.h"
#include "net/GameEndpoints.h"

TimedRouletteModule::TimedRouletteModule(GameContext &context)
    : GameModule(context), m_game(context), m_screen(context, m_game)
{
}

QList<QString> TimedRouletteModule::gameIds() const
{
    return { gameid::TimedTable32, gameid::TimedTable33 };
}

void TimedRouletteModule::enter(ScreenId screen)
{
    m_screen.enter(screen);
}

void TimedRouletteModule::preload(const QString &gameId, const StartGameAccepted &reply)
{
    m_game.preload(gameId, reply);
}

LiveRouletteModule::LiveRouletteModule(GameContext &context)
    : GameModule(context), m_game(context), m_screen(context, m_game)
{
}

QList<QString> LiveRouletteModule::gameIds() const
{
    return { gameid::LiveRoulette };
}

// The game is also given systemUniform(), unlike the other two, and is initialised for the screen
// to use.
SpinRouletteModule::SpinRouletteModule(GameContext &context)
    : GameModule(context), m_game(context, arcade::rules::roulette::systemUniform()), m_screen(context, m_game)
{
}

QList<QString> SpinRouletteModule::gameIds() const
{
    return { gameid::SpinRoulette };
}
