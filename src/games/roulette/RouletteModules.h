/*
 * Puts the roulette games behind the GameModule interface, with one module per controller. Each
 * module owns a game and a screen and passes a call on to one of them: entering goes to the
 * screen, closing to the game. The screen is built with the game, which fixes the order of the two
 * members. Sounds are chosen by screen through one shared function, whichever module is asked.
 */
#pragma once

#include "games/common/GameModule.h"
#include "games/common/PlainGameScreen.h"
#include "games/roulette/LiveRouletteGame.h"
#include "games/roulette/LiveRouletteScreen.h"
#include "games/roulette/RouletteSounds.h"
#include "games/roulette/SpinRouletteGame.h"
#include "games/roulette/SpinRouletteScreen.h"
#include "games/roulette/TimedRouletteGame.h"
#include "games/roulette/TimedRouletteScreen.h"

// Tables 32 and 33: started by the lobby's "startgame", one controller for both.
class TimedRouletteModule final : public GameModule
{
public:
    explicit TimedRouletteModule(GameContext &context);

    QList<QString> gameIds() const override;
    std::optional<SoundGroup> soundGroup() const override { return SoundGroup::TimedTables; }
    QList<LobbyIcon> lobbyIcons() const override;
    SoundScene soundScene(ScreenId screen) const override { return roulettesounds::forScreen(screen); }
    void enter(ScreenId screen) override;
    void preload(const QString &gameId, const StartGameAccepted &reply) override;
    // Only the timed tables reset anything at login; the live and spin modules override this with
    // an empty body.
    void resetAtLogin() override { m_game.reset(); }
    void close() override { m_game.closeGame(); }

    // Both accessors return references to the module's own members, so they are valid only as long
    // as the module lives.
    TimedRouletteGame &game() { return m_game; }
    TimedRouletteScreen &screen() { return m_screen; }

private:
    // Declared before m_screen because members are initialised in declaration order and the
    // screen's constructor takes this game. Destruction runs the other way, so the screen goes
    // first.
    TimedRouletteGame m_game;
    TimedRouletteScreen m_screen;
};

// The live roulette, fed by its socket. Its close lets its sounds run on into the lobby.
class LiveRouletteModule final : public GameModule
{
public:
    explicit LiveRouletteModule(GameContext &context);

    QList<QString> gameIds() const override;
    std::optional<SoundGroup> soundGroup() const override { return SoundGroup::LiveRoulette; }
    QList<LobbyIcon> lobbyIcons() const override;
    SoundScene soundScene(ScreenId screen) const override { return roulettesounds::forScreen(screen); }
    // This module has a single game id and one screen, so the screen id is not needed.
    void enter(ScreenId) override { m_screen.enter(); }
    void resetAtLogin() override { }
    void close() override { m_game.closeGame(); }

    LiveRouletteGame &game() { return m_game; }
    LiveRouletteScreen &screen() { return m_screen; }

private:
    LiveRouletteGame m_game;
    LiveRouletteScreen m_screen;
};

// The spin roulette: the player spins, the device draws.
class SpinRouletteModule final : public GameModule
{
public:
    explicit SpinRouletteModule(GameContext &context);

    QList<QString> gameIds() const override;
    std::optional<SoundGroup> soundGroup() const override { return SoundGroup::SpinRoulette; }
    QList<LobbyIcon> lobbyIcons() const override;
    SoundScene soundScene(ScreenId screen) const override { return roulettesounds::forScreen(screen); }
    void enter(ScreenId) override { m_screen.enter(); }
    void resetAtLogin() override { }
    void close() override { m_game.closeGame(); }

    SpinRouletteGame &game() { return m_game; }
    SpinRouletteScreen &screen() { return m_screen; }

private:
    SpinRouletteGame m_game;
    SpinRouletteScreen m_screen;
};
