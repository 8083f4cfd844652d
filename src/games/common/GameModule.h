#pragma once

#include "audio/SoundCue.h"
#include "games/common/GameContext.h"
#include "rules/GameCatalog.h"
#include "ui/Art.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct ClientSettings;
struct StartGameAccepted;

// A game's icon in one of the lobby's slots.
struct LobbyIcon {
    int slot = 0; // 1 to 10, in the lobby's icon order
    QString gameId {};
    art::GameIconLook look {};
    bool opensGame = true; // false: the icon only lights under the pointer; its row starts the game
};

// A game's row in the lobby's list of titles.
struct LobbyRow {
    int index = 0; // from 0, top to bottom
    QString gameId {};
    QString title {};
};

// One game as the application and the lobby see it: the catalogue entries it plays, its
// screens, and the moments of a session it takes part in. Each game folder has one.
class GameModule
{
public:
    // The game timer a launcher hands to the games it starts without a request.
    static constexpr int LaunchGameTimer = arcade::rules::TimedCycleSeconds;

    explicit GameModule(GameContext &context) : m_context(context) { }
    virtual ~GameModule() = default;

    // The game ids this module plays, as the catalogue names them.
    virtual QList<QString> gameIds() const = 0;
    // The sound-on flag the module's cues are gated on, if any; set when its screen is set up.
    virtual std::optional<SoundGroup> soundGroup() const { return std::nullopt; }
    // The cues one of its screens plays, each with its gate; none by default.
    virtual SoundScene soundScene(ScreenId) const { return {}; }
    // What the lobby shows of the module's games, and whether this installation offers one.
    virtual QList<LobbyIcon> lobbyIcons() const { return {}; }
    virtual QList<LobbyRow> lobbyRows() const { return {}; }
    virtual bool offeredBy(const ClientSettings &) const { return true; }

    // Screen entry: builds the screen's elements and runs its set-up, on every entry.
    virtual void enter(ScreenId screen) = 0;
    // What a "startgame" reply leaves for the game, whatever screen shows.
    virtual void preload(const QString &gameId, const StartGameAccepted &reply);
    // What the lobby's icon leaves for a game that starts without a request.
    virtual void applyLaunchValues(const QString &gameId);
    // The login screen's reset to the defaults of a new login.
    virtual void resetAtLogin() = 0;
    // Each entry to the lobby.
    virtual void enterLobby() { }
    // The game's close: stops what it started, with its own sound policy, and shows the lobby.
    virtual void close() = 0;

    bool plays(const QString &gameId) const { return gameIds().contains(gameId); }
    bool owns(ScreenId screen) const;
    // The screen of one of this module's games.
    static ScreenId screenOf(const QString &gameId);

protected:
    GameContext &m_context;
};

// The registered games, in the order they were added.
class GameModules
{
public:
    void add(std::unique_ptr<GameModule> module) { m_modules.push_back(std::move(module)); }

    GameModule *forScreen(ScreenId screen) const;
    GameModule *forGame(const QString &gameId) const;
    const std::vector<std::unique_ptr<GameModule>> &all() const { return m_modules; }

    // The module of one concrete type, for tests and tools; null when not registered.
    template<typename Module> Module *find() const
    {
        for (const auto &module : m_modules)
            if (auto *found = dynamic_cast<Module *>(module.get()))
                return found;
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<GameModule>> m_modules;
};
