/*
 * Builds the game's state, random source, controller and screen together and reports its game id.
 */
#include "games/three_wheel/ThreeWheelModule.h"

#include "net/GameEndpoints.h"

ThreeWheelModule::ThreeWheelModule(GameContext &context)
    : GameModule(context), m_game(context, m_state, m_random), m_screen(context, m_game)
{
}

QList<QString> ThreeWheelModule::gameIds() const
{
    return { gameid::ThreeWheel };
}
