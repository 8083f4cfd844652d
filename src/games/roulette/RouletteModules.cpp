/*
 * Ties the three roulette game controllers to their screens and gives the lobby their game ids and
 * icons. Each constructor builds the game first and then hands it to the screen, so the screen
 * works with the module's own game. Entering a timed table goes to the screen, while a start reply
 * that arrives beforehand goes to the game. The icons share one helper, so a table sets only its
 * slot, colours, title, wheel size and badge.
 */
#include "games/roulette/RouletteModules.h"

#include "audio/SoundBoard.h"
#include "net/GameEndpoints.h"
#include "rules/RouletteRules.h"

namespace {

using arcade::rules::roulette::NumberCount;
// A single-zero wheel has one pocket fewer than the double zero's.
constexpr int SingleZeroPockets = NumberCount - 1;

// The pocket count has to match the table's layout in its BoardSetup: table 33 has a double zero
// and passes NumberCount, the others pass SingleZeroPockets.
LobbyIcon rouletteIcon(int slot, const QString &gameId, QColor top, QColor bottom, const QString &title, int pockets,
    const QString &badge = {})
{
    return { .slot = slot,
        .gameId = gameId,
        .look = { .top = top,
            .bottom = bottom,
            .title = title,
            .glyph = art::GameIconLook::Glyph::Roulette,
            .pockets = pockets,
            .badge = badge } };
}

} // namespace

TimedRouletteModule::TimedRouletteModule(GameContext &context)
    : GameModule(context), m_game(context), m_screen(context, m_game)
{
}

QList<QString> TimedRouletteModule::gameIds() const
{
    return { gameid::TimedTable32, gameid::TimedTable33 };
}

QList<LobbyIcon> TimedRouletteModule::lobbyIcons() const
{
    return {
        rouletteIcon(4, gameid::TimedTable32, QColor(0x1f, 0xa3, 0x45), QColor(0x06, 0x40, 0x18),
            QStringLiteral("ROULETTE 32"), SingleZeroPockets),
        rouletteIcon(6, gameid::TimedTable33, QColor(0x14, 0x8f, 0x8a), QColor(0x04, 0x3b, 0x3a),
            QStringLiteral("ROULETTE 33"), NumberCount),
    };
}

void TimedRouletteModule::enter(ScreenId screen)
{
    // One screen object serves both tables, so the id must be passed on to tell them apart.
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

QList<LobbyIcon> LiveRouletteModule::lobbyIcons() const
{
    return { rouletteIcon(2, gameid::LiveRoulette, QColor(0xd8, 0x2b, 0x3a), QColor(0x5e, 0x06, 0x10),
        QStringLiteral("LIVE ROULETTE"), SingleZeroPockets, QStringLiteral("LIVE")) };
}

// The game also receives systemUniform() from the rules, where the other two modules build their
// games from the context alone.
SpinRouletteModule::SpinRouletteModule(GameContext &context)
    : GameModule(context), m_game(context, arcade::rules::roulette::systemUniform()), m_screen(context, m_game)
{
}

QList<QString> SpinRouletteModule::gameIds() const
{
    return { gameid::SpinRoulette };
}

QList<LobbyIcon> SpinRouletteModule::lobbyIcons() const
{
    return { rouletteIcon(3, gameid::SpinRoulette, QColor(0xe0, 0x8a, 0x1b), QColor(0x6b, 0x30, 0x05),
        QStringLiteral("SPIN ROULETTE"), SingleZeroPockets) };
}
