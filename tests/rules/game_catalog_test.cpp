/*
 * Pins the game catalog to a table written out by hand. One test compares the fields of every game
 * through findGame, one checks that ids and screens are unique and that the named id constants
 * hold the right text, and one checks that other ids find nothing. The size check and the lookups
 * work together, so a game added to the catalog fails here until the table has its row.
 */
#include "rules/GameCatalog.h"

#include <gtest/gtest.h>

#include <set>

namespace arcade::rules {

namespace {

struct ExpectedGame {
    const char *id;
    int screen;
    GameKind kind;
    int pocketCount;
    int spotCount;
    int cycleSeconds;
    int port;
    int betPort;
    bool startedByLobby;
};

// clang-format off
const ExpectedGame expectedGames[] = {
    // id    screen kind                     pockets spots cycle port  bet   lobby
    { "23",  4,     GameKind::NumberWheel,   10,     10,   60,   0,    0,    true },
    { "32",  6,     GameKind::TimedRoulette, 37,     156,  60,   0,    0,    true },
    { "33",  8,     GameKind::TimedRoulette, 38,     161,  60,   0,    0,    true },
    { "9",   5,     GameKind::LiveRoulette,  38,     156,  60,   2085, 0,    false },
    { "11",  9,     GameKind::SpinRoulette,  37,     156,  0,    2081, 0,    false },
    { "8",   7,     GameKind::ThreeWheel,    1000,   1110, 90,   3002, 3004, false },
};
// clang-format on

TEST(GameCatalog, EveryGameHasItsScreenCountsCycleAndPorts)
{
    ASSERT_EQ(gameCatalog().size(), std::size(expectedGames));
    for (const ExpectedGame &e : expectedGames) {
        SCOPED_TRACE(e.id);
        const GameEntry *game = findGame(QString::fromLatin1(e.id));
        // Stops here on a missing game, since the lines below read through the pointer.
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->id, QString::fromLatin1(e.id));
        EXPECT_EQ(game->screen, e.screen);
        EXPECT_EQ(game->kind, e.kind);
        EXPECT_EQ(game->pocketCount, e.pocketCount);
        EXPECT_EQ(game->spotCount, e.spotCount);
        EXPECT_EQ(game->cycleSeconds, e.cycleSeconds);
        EXPECT_EQ(game->port, e.port);
        EXPECT_EQ(game->betPort, e.betPort);
        EXPECT_EQ(game->startedByLobby, e.startedByLobby);
    }
}

TEST(GameCatalog, IdsAndScreensAreUniqueAndTheNamedIdsAreTheirGames)
{
    std::set<QString> ids;
    std::set<int> screens;
    for (const GameEntry &game : gameCatalog()) {
        // insert(...).second is false when the value was already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(ids.insert(game.id).second) << game.id.toStdString();
        EXPECT_TRUE(screens.insert(game.screen).second) << game.screen;
    }
    const struct {
        const QString &id;
        const char *text;
    } named[] = {
        { gameid::NumberWheel, "23" },
        { gameid::TimedTable32, "32" },
        { gameid::TimedTable33, "33" },
        { gameid::LiveRoulette, "9" },
        { gameid::SpinRoulette, "11" },
        { gameid::ThreeWheel, "8" },
    };
    for (const auto &n : named)
        EXPECT_EQ(n.id, QString::fromLatin1(n.text));
}

TEST(GameCatalog, UnknownIdsFindNothing)
{
    // Ids match as whole text: 023 and 23 with a trailing space equal 23 as numbers, and 3 is part
    // of 23, yet none of them may find it.
    for (const char *id : { "", "0", "7", "10", "023", "23 ", "3", "x" })
        EXPECT_EQ(findGame(QString::fromLatin1(id)), nullptr) << '"' << id << '"';
}

} // namespace

} // namespace arcade::rules
