#pragma once

class GameContext;
class GameModules;

// Every game the client offers. A new game is its folder plus one line here.
void registerGames(GameModules &modules, GameContext &context);

// A list of games to register; the client's is registerGames.
using GameRegistration = void (*)(GameModules &, GameContext &);
