// The catalogue's properties, each checked against the rules it must agree with rather than
// against a second copy of the table.
#include "rules/GameCatalog.h"
#include "rules/NumberWheelRules.h"
#include "rules/RouletteRules.h"
#include "rules/ThreeWheelRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace arcade::rules {

namespace {

bool isRoulette(GameKind kind)
{
    return kind == GameKind::TimedRoulette || kind == GameKind::LiveRoulette || kind == GameKind::SpinRoulette;
}

// The highest number any spot of the layout covers.
int highestCovered(roulette::Layout layout)
{
    int highest = -1;
    for (const roulette::Spot &spot : roulette::spots(layout))
        for (int number : spot.numbers)
            highest = std::max(highest, number);
    return highest;
}

TEST(GameCatalog, IdsScreensAndSocketPortsAreEachTheirGamesAlone)
{
    std::set<QString> ids;
    std::set<int> screens;
    std::set<int> ports;
    for (const GameEntry &game : gameCatalog()) {
        SCOPED_TRACE(game.id.toStdString());
        EXPECT_TRUE(ids.insert(game.id).second);
        EXPECT_EQ(findGame(game.id), &game);
        EXPECT_EQ(QString::number(game.id.toInt()), game.id) << "ids travel as plain decimal text";
        EXPECT_GT(game.screen, 0);
        EXPECT_TRUE(screens.insert(game.screen).second);
        for (int port : { game.port, game.betPort }) {
            if (port != 0) {
                EXPECT_TRUE(ports.insert(port).second) << port;
            }
        }
    }
}

TEST(GameCatalog, TheNamedIdsAreTheGamesOfTheirKind)
{
    const struct {
        const QString &id;
        GameKind kind;
    } named[] = {
        { gameid::NumberWheel, GameKind::NumberWheel },
        { gameid::TimedTable32, GameKind::TimedRoulette },
        { gameid::TimedTable33, GameKind::TimedRoulette },
        { gameid::LiveRoulette, GameKind::LiveRoulette },
        { gameid::SpinRoulette, GameKind::SpinRoulette },
        { gameid::ThreeWheel, GameKind::ThreeWheel },
    };
    EXPECT_EQ(gameCatalog().size(), std::size(named)) << "every game has its named id";
    for (const auto &n : named) {
        const GameEntry *game = findGame(n.id);
        ASSERT_NE(game, nullptr) << n.id.toStdString();
        EXPECT_EQ(game->kind, n.kind) << n.id.toStdString();
    }
    EXPECT_NE(gameid::TimedTable32, gameid::TimedTable33);
}

// A roulette's bets are its layout's spots, and its results name at least every number the
// layout covers and nothing off the wheel; the double-zero board's wheel names "00".
TEST(GameCatalog, RoulettesCountTheSpotsAndPocketsOfTheirLayout)
{
    int roulettes = 0;
    for (const GameEntry &game : gameCatalog()) {
        if (!isRoulette(game.kind))
            continue;
        ++roulettes;
        SCOPED_TRACE(game.id.toStdString());
        const auto board = roulette::boardRules(game.id);
        ASSERT_TRUE(board.has_value());
        EXPECT_EQ(game.spotCount, roulette::spotCount(board->layout));
        EXPECT_GT(game.pocketCount, highestCovered(board->layout));
        EXPECT_LE(game.pocketCount, roulette::NumberCount);
        if (board->layout == roulette::Layout::DoubleZero) {
            EXPECT_EQ(game.pocketCount, roulette::NumberCount);
        }
        // The timed tables pay whole factors; the others the fractional table.
        EXPECT_EQ(board->payouts == roulette::PayoutTable::Timed, game.kind == GameKind::TimedRoulette);
    }
    EXPECT_EQ(roulettes, 4);
    EXPECT_EQ(highestCovered(roulette::Layout::SingleZero), 36);
    EXPECT_EQ(highestCovered(roulette::Layout::DoubleZero), roulette::DoubleZero);
}

TEST(GameCatalog, TheOtherGamesCountTheirOwnRules)
{
    const GameEntry &wheel = *findGame(gameid::NumberWheel);
    EXPECT_EQ(wheel.spotCount, numberwheel::SpotCount);
    EXPECT_EQ(wheel.pocketCount, numberwheel::SpotCount) << "each number is one spot";

    using threewheel::CellKind;
    const GameEntry &threeWheel = *findGame(gameid::ThreeWheel);
    EXPECT_EQ(threeWheel.pocketCount, threewheel::NumberCount);
    EXPECT_EQ(threeWheel.spotCount,
        threewheel::cellRules(CellKind::Single).count + threewheel::cellRules(CellKind::Double).count
            + threewheel::cellRules(CellKind::Triple).count);
    EXPECT_EQ(threeWheel.pocketCount, threewheel::cellRules(CellKind::Triple).count) << "a triple cell per number";
}

// The games the lobby starts run on the server's minute and bet over HTTP; the others open
// their socket and draw on a cycle of their own, or on the device (no cycle).
TEST(GameCatalog, CyclesAndPortsFollowHowEachGameStarts)
{
    for (const GameEntry &game : gameCatalog()) {
        SCOPED_TRACE(game.id.toStdString());
        if (game.startedByLobby) {
            EXPECT_EQ(game.cycleSeconds, TimedCycleSeconds);
            EXPECT_EQ(game.port, 0);
            EXPECT_EQ(game.betPort, 0);
        } else {
            EXPECT_NE(game.port, 0);
            EXPECT_EQ(game.cycleSeconds == 0, game.kind == GameKind::SpinRoulette) << "only the device draws at once";
        }
    }
    EXPECT_EQ(findGame(gameid::LiveRoulette)->cycleSeconds, TimedCycleSeconds);
    EXPECT_EQ(findGame(gameid::ThreeWheel)->cycleSeconds, ThreeWheelCycleSeconds);
    EXPECT_EQ(findGame(gameid::ThreeWheel)->port, port::ThreeWheelFeed);
    EXPECT_EQ(findGame(gameid::ThreeWheel)->betPort, port::ThreeWheelBet);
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
