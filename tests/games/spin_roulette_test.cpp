/*
 * Drives the spin roulette controller through entry, bets, spins, auto-spin, failures and leaving.
 * SpinFixture ties it to a recording screen, a scripted server and a virtual clock, and puts a
 * value set by the test in place of the random draw. A spin waits for three outside events: the
 * PlayBet reply, the end of the wheel's animation and the passing of ContinueAfterMs. The tests
 * supply these by hand and vary their order. What the controller shows collects in SpinScreen's
 * fields, what it sends in the server's request list. The last test works the history panel on a
 * Stage without the controller.
 */
#include "FakeFeed.h"
#include "Fakes.h"
#include "GameTestContext.h"
#include "Replies.h"

#include "audio/SoundBoard.h"
#include "audio/SoundContext.h"
#include "games/common/GameContext.h"
#include "games/roulette/SpinHistoryPanel.h"
#include "games/roulette/SpinRouletteGame.h"
#include "net/GameEndpoints.h"
#include "platform/VirtualScheduler.h"
#include "session/PlayerState.h"
#include "ui/ScrollPane.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <map>

namespace {

namespace rr = arcade::rules::roulette;

const QString NetworkError = QStringLiteral("NETWORK ERROR!");

// Looks a spot up by name in the single-zero layout. The index is the one placeChip takes and also
// the position in the sent bet_values. An unknown name fails the test but still returns 0, so the
// test runs on.
int spotIndex(const char *name)
{
    const QList<rr::Spot> &spots = rr::spots(rr::Layout::SingleZero);
    for (int i = 0; i < spots.size(); ++i)
        if (spots[i].name == QLatin1String(name))
            return i;
    ADD_FAILURE() << "no spot " << name;
    return 0;
}

// What screen 9 shows, written down as the controller asks for it.
struct SpinScreen : SpinRouletteView, RouletteBoardView {
    // SpinRouletteView
    void showPlayer(const QString &, const QString &) override { }
    void setBackgroundState(int state) override { background = state; }
    void showPlayId(const QString &text) override { playId = text; }
    void setControlsEnabled(bool enabled) override { controls = enabled; }
    // An empty body, here and further down, means that no test in this file looks at that call.
    void hideRulesPanel() override { }
    void setLobbyButtonShown(bool shown) override { lobby = shown; }
    void showAutospinOn(bool on) override { autospinLook = on; }
    // Kept as a list and not just as the last text, because a test checks the order in which the
    // counts appear.
    void showAutospinCount(const QString &text) override { counts.append(text); }
    void setAutospinStopShown(bool shown) override { stopShown = shown; }
    void showAlert(const QString &line1, const QString &line2) override { alert = { line1, line2 }; }
    void hideAlert() override { alert.clear(); }
    void showInfoBoxAtRest() override { infoBoxAtRest = true; }
    void hideHistoryPanel() override { }
    void setMinimumBetHidden() override { }
    void showRestingWheel() override { }
    void setIdleRotation(bool on) override { idling = on; }
    void spinWheel(int number) override
    {
        spins.append(number);
        // Notes how many reports had gone out when the wheel started. With the report sent first,
        // the first spin notes 1; the other way round it would note 0. `server` must be set before
        // the first spin.
        requestsAtSpin.append(server->count(endpoint::PlayBet));
    }
    void stopAnimations() override { ++stops; }

    // RouletteResultView
    void clearMessages() override { }
    // The board interface's hideResultMarker clears the same field, so a test sees one marker
    // whichever interface the controller used.
    void showResultMarker(std::optional<int> spot) override { marker = spot; }
    void slideChip(int, double) override { }
    void showWin(const QString &text) override { wins.append(text); }
    void showBalance(const QString &text) override { balance = text; }
    void showWinNumber(const QString &, const QColor &) override { }
    void showPocket(int state) override { pocket = state; }
    void showHistory(const QList<int> &shown) override { history = shown; }

    // RouletteBoardView
    void showSpotAmount(int spot, std::optional<double> amount) override
    {
        // No amount means that the chip is taken off, so `chips` holds just the spots with a stake
        // on show.
        if (amount)
            chips[spot] = *amount;
        else
            chips.erase(spot);
    }
    void setSpotLook(int, SpotLook) override { }
    void setRacetrackCellLook(int, SpotLook) override { }
    void showSelectedChip(int, bool) override { }
    void showTotal(const QString &text) override { total = text; }
    void setButtonEnabled(BoardButton button, bool enabled) override { buttons[button] = enabled; }
    void setButtonVisible(BoardButton, bool) override { }
    void setSubmitShown(bool) override { }
    void setSubmitReady(bool) override { }
    void setBettingEnabled(bool enabled) override { betting = enabled; }
    void showTooltip(double, QPoint) override { }
    void hideTooltip() override { }
    void setMinimumBetPopupVisible(bool visible) override { minimumBetPopup = visible; }
    void hideWinningNumberMarkers() override { }
    void hideResultMarker() override { marker.reset(); }
    void setNeighbourButtonVisible(bool) override { }
    void setRacetrackPanelVisible(bool) override { }

    // Not owned. SpinFixture points it at its own server, which lives in the fixture's base and so
    // outlasts the screen.
    FakeServerApi *server = nullptr;
    int background = 0, stops = 0;
    QString playId, balance, total;
    int pocket = 0;
    QStringList counts, wins, alert;
    bool controls = false, lobby = false, autospinLook = false, stopShown = false, infoBoxAtRest = false;
    bool idling = false, betting = false, minimumBetPopup = false;
    std::optional<int> marker;
    QList<int> spins, requestsAtSpin, history;
    std::map<int, double> chips;
    std::map<BoardButton, bool> buttons;
};

// The same shape answers PreStart and PlayBet. `settings` goes in last and replaces a key already
// there, so a test can add margin, user or user_setting, or change one of the defaults.
QJsonObject settingsReply(double credit, int playId, const QJsonObject &settings = { { "setting", "low" } })
{
    QJsonObject reply { { "status", true }, { "credit", credit }, { "play_id", playId }, { "auto_bonus", 0 },
        { "bonus", 1 } };
    for (auto it = settings.begin(); it != settings.end(); ++it)
        reply.insert(it.key(), it.value());
    return reply;
}

// The spin roulette's controller on a virtual clock with a scripted server and a fixed draw.
struct SpinFixture : GameTestContext {
    // The uid of 7 is what a player_setting reply is matched against. The 100 points equal the
    // default credit of enterWith, so with the defaults the balance is the same before and after
    // the PreStart reply.
    SpinFixture()
    {
        playerState.uid = 7;
        playerState.balancePoints = 100;
        playerState.gameID = gameid::SpinRoulette;
        screen.server = &server;
    }

    // Creates the board before entering the screen, and leaves the PreStart request unanswered so
    // that a test can look at the state in between. Called again after closeGame, it makes a
    // second visit with a new board.
    void enter()
    {
        showing = ScreenId::SpinRoulette;
        game.newBoard(screen);
        game.enterScreen(screen);
    }
    // Enters and has PreStart accepted, which opens betting under play id 101.
    void enterWith(const QJsonObject &settings = { { "setting", "low" } }, double credit = 100)
    {
        enter();
        server.reply(endpoint::PreStart, replies::json(settingsReply(credit, 101, settings)));
    }
    RouletteBoard &board() { return *game.board(); }
    // Placing takes the chip off the player's balance at once. If the placement is refused, the
    // assertion leaves this helper but not the calling test.
    void stake(const char *spot, double chip)
    {
        board().setChipValue(chip);
        ASSERT_EQ(board().placeChip(spotIndex(spot)), Placement::Placed);
    }
    // Accepts the report of the spin under way. `credit` becomes the balance to show, and
    // nextPlayId is the id the next spin will be sent under.
    void acceptSpin(double credit, int nextPlayId, const QJsonObject &settings = { { "setting", "low" } })
    {
        server.reply(endpoint::PlayBet, replies::json(settingsReply(credit, nextPlayId, settings)));
    }
    QString sent(int playBet, const QString &field)
    {
        // Finds a report by its number, counting from 0 and stepping over requests to other
        // endpoints: && stops at a different path, so seen++ runs just for PlayBet. With one
        // PreStart and two PlayBet requests, playBet 1 is the third request.
        int seen = 0;
        for (int i = 0; i < server.count(); ++i)
            if (server.request(i).path == endpoint::PlayBet && seen++ == playBet)
                return server.request(i).fields.value(field);
        ADD_FAILURE() << "no playbet " << playBet;
        return {};
    }
    // The spin just started ends, its report accepted; then the continuation's time passes.
    void finishSpin(double credit, int nextPlayId)
    {
        // With the reply already in, nothing holds the next spin back once the time has passed. In
        // an auto-spin series it therefore starts inside advance(), and on return that spin is
        // under way.
        acceptSpin(credit, nextPlayId);
        game.spinEnded();
        clock.advance(SpinRouletteGame::ContinueAfterMs);
    }

    double draw = 0; // the uniform value each draw takes
    SpinScreen screen;
    // The lambda reads `draw` at each call, so a test can change it after construction. `game` is
    // declared after the screen it is given and is therefore destroyed before it.
    SpinRouletteGame game { *this, [this] { return draw; } };
};

// --- Set-up and settings ------------------------------------------------------------------

TEST(SpinRouletteEntry, BettingWaitsForThePrestartReply)
{
    SpinFixture f;
    // What an earlier visit left on show.
    f.screen.stopShown = f.screen.autospinLook = f.screen.betting = f.screen.controls = true;
    f.screen.marker = 3;
    f.enter();
    EXPECT_FALSE(f.screen.stopShown);
    EXPECT_FALSE(f.screen.autospinLook);
    EXPECT_FALSE(f.screen.marker);
    EXPECT_TRUE(f.screen.idling);
    EXPECT_EQ(f.server.count(endpoint::PreStart), 1);
    EXPECT_EQ(f.server.last().fields.value(QStringLiteral("game_id")), QStringLiteral("11"));
    EXPECT_EQ(f.screen.background, 2);
    EXPECT_TRUE(f.screen.infoBoxAtRest);
    // Both flags were set to true above, so false here is the work of entering the screen and not
    // just the field's starting value.
    EXPECT_FALSE(f.screen.betting);
    EXPECT_FALSE(f.screen.controls);
    // No reply has named a setting yet, so this is the one in force from the start.
    EXPECT_EQ(f.game.setting().name, QStringLiteral("low"));

    // The credit differs from the 100 points the player came with, which shows that the balance
    // follows the reply.
    f.server.reply(endpoint::PreStart, replies::json(settingsReply(250.5, 101)));
    EXPECT_TRUE(f.screen.betting);
    EXPECT_TRUE(f.screen.controls);
    EXPECT_TRUE(f.screen.lobby);
    EXPECT_EQ(f.screen.playId, QStringLiteral("101"));
    EXPECT_EQ(f.screen.balance, QStringLiteral("250.5"));
}

// The settings of a PreStart reply and what must come into force from them. The expected margin
// can differ from the one sent, as just some settings use it.
struct SettingCase {
    const char *what;
    QJsonObject settings;
    QString setting;
    double margin;
};

void PrintTo(const SettingCase &c, std::ostream *os)
{
    *os << c.what;
}

class SpinSettingsFromAReply : public testing::TestWithParam<SettingCase>
{
};

TEST_P(SpinSettingsFromAReply, SetTheSettingInForce)
{
    SpinFixture f;
    f.enterWith(GetParam().settings);
    EXPECT_EQ(f.game.setting().name, GetParam().setting);
    EXPECT_EQ(f.game.setting().margin, GetParam().margin);
}

// medium drops the margin of 40 sent with it, while percentage keeps its 15. player_setting turns
// into user_setting when `user` equals the fixture's uid of 7; for user 8 the name stays as it
// came. The labels contain spaces, so they cannot serve as test names and appear through PrintTo
// instead.
INSTANTIATE_TEST_SUITE_P(Replies, SpinSettingsFromAReply,
    testing::Values(SettingCase { "a named setting", { { "setting", "medium" }, { "margin", 40 } }, "medium", 0 },
        SettingCase {
            "percentage takes its margin", { { "setting", "percentage" }, { "margin", 15 } }, "percentage", 15 },
        SettingCase { "player_setting for this player",
            { { "setting", "player_setting" }, { "user", 7 }, { "user_setting", "high" } }, "high", 0 },
        SettingCase { "player_setting for another player",
            { { "setting", "player_setting" }, { "user", 8 }, { "user_setting", "high" } }, "player_setting", 0 }));

// --- The spin -----------------------------------------------------------------------------

TEST(SpinRouletteSpin, AnEmptyBoardSendsNothingAndDoesNotSpin)
{
    SpinFixture f;
    f.enterWith();
    f.game.pressSpin();
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 0);
    EXPECT_TRUE(f.screen.spins.isEmpty());
    // Betting still being open shows that the press was ignored as a whole: it did not shut the
    // table before finding the board empty.
    EXPECT_TRUE(f.screen.betting);
}

TEST(SpinRouletteSpin, ReportsTheDrawnResultAndItsWinBeforeTheWheelStarts)
{
    SpinFixture f;
    f.enterWith({ { "setting", "return" } });
    f.stake("objRed", 10);
    f.stake("obj_1", 2);
    // Under "return" the eight lowest non-paying pockets go (0, 2, 4, 6, 8, 10, 11, 13): 1 is first.
    f.game.pressSpin();
    ASSERT_EQ(f.screen.spins, QList<int> { 1 });
    EXPECT_EQ(f.screen.requestsAtSpin, QList<int> { 1 });
    EXPECT_EQ(f.sent(0, QStringLiteral("win_position")), QStringLiteral("1"));
    EXPECT_EQ(f.sent(0, QStringLiteral("won")), QStringLiteral("90")); // 20 on red, 70 straight up
    // The stakes of 10 and 2 make 12, and the balance sent is 100 less those 12. The win of 90
    // goes in its own field and is not added.
    EXPECT_EQ(f.sent(0, QStringLiteral("bet")), QStringLiteral("12"));
    EXPECT_EQ(f.sent(0, QStringLiteral("uniqid")), QStringLiteral("101"));
    EXPECT_EQ(f.sent(0, QStringLiteral("current_balance")), QStringLiteral("88"));
    EXPECT_EQ(f.sent(0, QStringLiteral("bonus")), QStringLiteral("1"));
    // The bets travel as text holding a JSON array of 156 entries, read here by the same index
    // that spotIndex gives.
    const QJsonArray bets = QJsonDocument::fromJson(f.sent(0, QStringLiteral("bet_values")).toUtf8()).array();
    EXPECT_EQ(bets.size(), 156);
    EXPECT_EQ(bets[spotIndex("objRed")].toDouble(), 10);
    EXPECT_FALSE(f.screen.betting);
    EXPECT_FALSE(f.screen.controls);
    EXPECT_FALSE(f.screen.buttons[BoardButton::Clear] || f.screen.buttons[BoardButton::RemoveMode]);
    // The total is forgotten, not shown as 0.
    EXPECT_EQ(f.board().totalBet(), 0);
    EXPECT_EQ(f.screen.total, QStringLiteral("12"));
}

TEST(SpinRouletteSpin, FewCheapPocketsUnderPercentageReplaceTheSettingUntilTheNextReply)
{
    SpinFixture f;
    f.enterWith({ { "setting", "percentage" }, { "margin", 0 } });
    // 2 on each of 0 to 27: those pay 70 against a total of 56, so only 28 to 36 are cheap (9).
    f.board().setChipValue(2);
    // Spot indexes 0 to 27 are the numbers themselves, so no name is looked up. The 28 chips of 2
    // make the total of 56 and stay within the balance of 100.
    for (int number = 0; number <= 27; ++number)
        ASSERT_EQ(f.board().placeChip(number), Placement::Placed);
    // 0.99 of 37 pockets is 36.63, which falls in the last one, 36.
    f.draw = 0.99;
    f.game.pressSpin();
    EXPECT_EQ(f.screen.spins, QList<int> { 36 }); // drawn from all 37 pockets
    // medium is in force although the server has sent percentage. The next reply names the setting
    // again, and its margin of 5 replaces the earlier 0.
    EXPECT_EQ(f.game.setting().name, QStringLiteral("medium"));
    f.acceptSpin(100, 102, { { "setting", "percentage" }, { "margin", 5 } });
    EXPECT_EQ(f.game.setting().name, QStringLiteral("percentage"));
    EXPECT_EQ(f.game.setting().margin, 5);
}

TEST(SpinRouletteSpin, TheHistoryKeepsThePlayIdEachSpinWasSentUnder)
{
    SpinFixture f;
    f.enterWith();
    f.stake("objRed", 10);
    f.game.pressSpin();
    f.acceptSpin(90, 102);
    // The reply's play id waits for the next spin; the one shown stays.
    EXPECT_EQ(f.screen.playId, QStringLiteral("101"));
    f.game.spinEnded();
    f.clock.advance(SpinRouletteGame::ContinueAfterMs);
    // Ten again and not twenty: the chips of the first spin no longer count in the second, as the
    // recorded bets of 10 and 10 show.
    f.stake("objRed", 10);
    f.game.pressSpin();
    EXPECT_EQ(f.sent(1, QStringLiteral("uniqid")), QStringLiteral("102"));
    EXPECT_EQ(f.screen.playId, QStringLiteral("102")) << "the field follows the spin under way";
    EXPECT_EQ(f.game.gameHistory().playIds, (QList<QString> { QStringLiteral("101"), QStringLiteral("102") }));
    EXPECT_EQ(f.game.gameHistory().bets, (QList<double> { 10, 10 }));
}

TEST(SpinRouletteSpin, TheResultShowsTheRepliedBalanceAndBettingReopensAfterThreeSeconds)
{
    SpinFixture f;
    f.enterWith();
    f.stake("objRed", 10);
    f.game.pressSpin();
    f.acceptSpin(90, 102);
    f.game.spinEnded();
    EXPECT_TRUE(f.screen.idling);
    EXPECT_EQ(f.screen.balance, QStringLiteral("90"));
    // The draw gave 15, a black number, so the stake on red wins 0.
    EXPECT_EQ(f.screen.wins.last(), QStringLiteral("Win : 0"));
    EXPECT_EQ(f.screen.history, QList<int> { 15 });
    EXPECT_EQ(f.screen.pocket, 16) << "pocket n is state n + 1";
    // Stops one millisecond short of the pause's end to show that betting does not open early.
    f.clock.advance(SpinRouletteGame::ContinueAfterMs - 1);
    EXPECT_FALSE(f.screen.betting);
    f.clock.advance(1);
    EXPECT_TRUE(f.screen.betting);
    EXPECT_FALSE(f.screen.marker);
    EXPECT_EQ(f.game.phase(), SpinPhase::Betting);
    EXPECT_EQ(f.screen.pocket, 16) << "the last result stays lit until the next spin";
    f.stake("objRed", 10);
    f.game.pressSpin();
    // The 37 pockets 0 to 36 take the states 1 to 37, which leaves 38 for a wheel in motion.
    EXPECT_EQ(f.screen.pocket, 38) << "the spinning state";
}

// --- Auto-spin ----------------------------------------------------------------------------

TEST(SpinRouletteAutospin, ACountOfThreeGivesThreeSpinsWithTheSameBets)
{
    SpinFixture f;
    f.enterWith();
    f.stake("objRed", 10);
    f.game.toggleAutospin();
    for (int i = 0; i < 3; ++i)
        f.game.autospinPlus();
    // Drops the texts shown by the three presses on plus, so that the list holds what the spins
    // themselves show.
    f.screen.counts.clear();
    QList<bool> stopShown;

    f.game.pressSpin();
    // finishSpin runs on into the next spin, so each pass reads the Stop button for the spin then
    // under way. The count goes down as a spin starts, from 3 to 2, 1 and 0, and the button is
    // hidden for the third because nothing is left to stop. The credits of 90, 80 and 70 follow
    // the stake of 10.
    for (int spin = 0; spin < 3; ++spin) {
        stopShown.append(f.screen.stopShown);
        f.finishSpin(90 - 10 * spin, 102 + spin);
    }
    EXPECT_EQ(f.screen.counts, (QStringList { "2", "1", "0" }));
    EXPECT_EQ(stopShown, (QList<bool> { true, true, false }));
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 3);
    for (int spin = 0; spin < 3; ++spin)
        EXPECT_EQ(f.sent(spin, QStringLiteral("bet")), QStringLiteral("10"));
    EXPECT_TRUE(f.screen.betting);
    // A further minute passes to show that the series has ended and that no spin follows later.
    f.clock.advance(60'000);
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 3);
}

TEST(SpinRouletteAutospin, ALateReplyHoldsTheNextSpinUntilItBringsThePlayId)
{
    SpinFixture f;
    f.enterWith();
    f.stake("objRed", 10);
    f.game.toggleAutospin();
    f.game.autospinPlus();
    f.game.autospinPlus();
    f.game.pressSpin();
    // The wheel stops while the report is still unanswered, and ten times the usual pause goes by.
    // The next spin needs the reply as well as the pause, so time alone must not release it.
    f.game.spinEnded();
    f.clock.advance(10 * SpinRouletteGame::ContinueAfterMs);
    // Sent now it would go under the spent play id.
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 1);
    EXPECT_FALSE(f.screen.betting);
    // The pause is long over, so the reply itself starts the next spin; the clock is not moved
    // again.
    f.acceptSpin(90, 102);
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 2);
    EXPECT_EQ(f.sent(1, QStringLiteral("uniqid")), QStringLiteral("102"));
}

TEST(SpinRouletteAutospin, ACountOfZeroGivesOneSpin)
{
    SpinFixture f;
    f.enterWith();
    f.stake("objRed", 10);
    f.game.toggleAutospin();
    f.game.pressSpin();
    // Auto-spin with nothing counted acts as a plain single spin, and starting it must not take
    // the count to -1.
    EXPECT_EQ(f.game.autospinCount(), 0);
    f.finishSpin(90, 102);
    f.clock.advance(60'000);
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 1);
}

TEST(SpinRouletteAutospin, WithAutospinOffACountIsKeptAndGivesNoFurtherSpins)
{
    SpinFixture f;
    f.enterWith();
    f.stake("objRed", 10);
    f.game.toggleAutospin();
    f.game.autospinPlus();
    f.game.autospinPlus();
    // Set by hand, so that the hidden button after the toggle is a change and not the field's
    // starting value.
    f.screen.stopShown = true;
    f.game.toggleAutospin();
    EXPECT_FALSE(f.screen.stopShown);
    f.game.pressSpin();
    // Still 2 after the press: a spin uses up the count just when auto-spin is on.
    EXPECT_EQ(f.game.autospinCount(), 2);
    f.finishSpin(90, 102);
    f.clock.advance(60'000);
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 1);
}

TEST(SpinRouletteAutospin, StopDuringASpinLetsItFinishAndOpensBetting)
{
    SpinFixture f;
    f.enterWith();
    f.stake("objRed", 10);
    f.game.toggleAutospin();
    f.game.autospinPlus();
    f.game.autospinPlus();
    f.game.autospinPlus();
    f.game.pressSpin();
    // Stop works during a spin, when betting is shut. Unlike switching off with the toggle, which
    // keeps the count, it also sets the count to 0. The spin already reported still needs its
    // reply and its end.
    f.game.autospinStop();
    EXPECT_FALSE(f.game.autospinOn());
    EXPECT_EQ(f.game.autospinCount(), 0);
    EXPECT_FALSE(f.screen.stopShown);
    EXPECT_FALSE(f.screen.autospinLook);
    EXPECT_EQ(f.screen.counts.last(), QString());
    f.finishSpin(90, 102);
    EXPECT_TRUE(f.screen.betting);
    f.clock.advance(60'000);
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 1);
}

TEST(SpinRouletteAutospin, ControlsActOnlyWhileBettingIsOpenAndMinusStopsAtZero)
{
    SpinFixture f;
    // Entered but not yet answered, so betting is shut and the two presses that follow have no
    // effect.
    f.enter();
    f.game.toggleAutospin();
    f.game.autospinPlus();
    EXPECT_FALSE(f.game.autospinOn());
    EXPECT_EQ(f.game.autospinCount(), 0);
    f.server.reply(endpoint::PreStart, replies::json(settingsReply(100, 101)));
    f.game.autospinMinus();
    EXPECT_EQ(f.game.autospinCount(), 0);
    f.game.autospinPlus();
    f.game.autospinPlus();
    f.game.autospinMinus();
    EXPECT_EQ(f.game.autospinCount(), 1);
    f.game.autospinMinus();
    EXPECT_EQ(f.game.autospinCount(), 0);
    // Brings the count back to 1, so that switching auto-spin on and off has something to keep.
    f.game.autospinPlus();
    f.game.toggleAutospin();
    EXPECT_TRUE(f.game.autospinOn());
    EXPECT_TRUE(f.screen.autospinLook);
    f.game.toggleAutospin();
    EXPECT_FALSE(f.game.autospinOn());
    // Off again, the count is kept for the next time.
    EXPECT_EQ(f.game.autospinCount(), 1);
}

TEST(SpinRouletteAutospin, AResultWithSeveralWinningSpotsContinuesOnce)
{
    SpinFixture f;
    f.enterWith({ { "setting", "return" } });
    f.stake("objRed", 10);
    f.stake("objOdd", 10);
    f.stake("obj_1", 2);
    f.game.toggleAutospin();
    f.game.autospinPlus();
    f.game.autospinPlus();
    f.game.pressSpin();
    // 1 is red and odd, so each of the three stakes wins and the result has three chips to sweep.
    ASSERT_EQ(f.screen.spins, QList<int> { 1 });
    f.acceptSpin(200, 102, { { "setting", "return" } });
    f.game.spinEnded();
    // The sweep of the three winning stakes ends once, and with it one more spin starts.
    f.clock.advance(SpinRouletteGame::ContinueAfterMs);
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 2);
    // The second spin has neither reply nor end here, so a third request would mean that the first
    // result had continued more than once.
    f.clock.advance(60'000);
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 2);
}

TEST(SpinRouletteAutospin, RestakesBeyondTheBalanceUntilTheReplyReplacesIt)
{
    SpinFixture f;
    f.enterWith({ { "setting", "low" } }, 15);
    f.stake("objRed", 10);
    f.game.toggleAutospin();
    f.game.autospinPlus();
    f.game.autospinPlus();
    f.game.pressSpin();
    // The first stake of 10 leaves 5 of the 15 points, and the reply confirms those 5. The pause
    // inside finishSpin then starts the next spin, whose stake of 10 brings the balance to -5.
    f.finishSpin(5, 102);
    // No balance test on the automatic re-staking: the shown balance goes below 0.
    EXPECT_EQ(f.screen.balance, QStringLiteral("-5"));
    EXPECT_EQ(f.sent(1, QStringLiteral("current_balance")), QStringLiteral("-5"));
    EXPECT_EQ(f.sent(1, QStringLiteral("bet")), QStringLiteral("10"));
    // The reply's credit is also -5, and the result shows it as it came, without raising it to 0.
    f.acceptSpin(-5, 103);
    f.game.spinEnded();
    EXPECT_EQ(f.screen.balance, QStringLiteral("-5"));
}

// --- Failures and leaving -----------------------------------------------------------------

struct FailureCase {
    const char *what;
    // False fails the PreStart reply. True has PreStart accepted first and fails the PlayBet reply
    // of a spin under way.
    bool duringSpin;
    ApiOutcome outcome;
    QStringList alert;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.what;
}

class SpinRouletteFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(SpinRouletteFailure, StopsTheGameWithItsAlertAndNothingFollows)
{
    const FailureCase &c = GetParam();
    SpinFixture f;
    f.enter();
    if (c.duringSpin) {
        f.server.reply(endpoint::PreStart, replies::json(settingsReply(100, 101)));
        f.stake("objRed", 10);
        // With two further spins counted, a game that went on after the failure would send another
        // report in the minute that passes below.
        f.game.toggleAutospin();
        f.game.autospinPlus();
        f.game.autospinPlus();
        f.game.pressSpin();
        f.server.respond(endpoint::PlayBet, c.outcome);
    } else {
        f.server.respond(endpoint::PreStart, c.outcome);
    }
    EXPECT_EQ(f.screen.alert, c.alert);
    EXPECT_EQ(f.game.phase(), SpinPhase::Stopped);
    EXPECT_FALSE(f.screen.betting);
    EXPECT_FALSE(f.screen.idling);
    const qsizetype winsShown = f.screen.wins.size();
    // Tries the ways a stopped game could go on: the wheel's end, which would show a win, the
    // passing of time, which would continue the series, and a new press on spin. The counts taken
    // before must not move.
    f.game.spinEnded();
    f.clock.advance(60'000);
    f.game.pressSpin();
    EXPECT_EQ(f.screen.wins.size(), winsShown);
    EXPECT_EQ(f.server.count(endpoint::PlayBet), c.duringSpin ? 1 : 0);
    // The failure does not lead back to the lobby; the alert stands on the game's own screen.
    EXPECT_EQ(f.showing, ScreenId::SpinRoulette);
}

// Built from NetworkError, which must stay above it: globals in one file are set up in the order
// they are written, and a later one would still be without its value here.
const QStringList NetworkLines { NetworkError, QStringLiteral("Please contact your administrator.") };

// A refusal puts the server's message on the first line and leaves the second empty. A body that
// does not parse and a request that failed on the way both show NetworkLines, before a spin as
// well as during one.
INSTANTIATE_TEST_SUITE_P(Replies, SpinRouletteFailure,
    testing::Values(
        FailureCase { "prestart refused", false,
            ApiOutcome::reply(QStringLiteral(R"({"status":false,"message":"Game blocked"})")), { "Game blocked", "" } },
        FailureCase { "prestart not JSON", false, ApiOutcome::reply(QStringLiteral("<html>")), NetworkLines },
        FailureCase { "prestart network failure", false, ApiOutcome::networkFailure(), NetworkLines },
        FailureCase { "prestart security failure", false, ApiOutcome::securityFailure(), NetworkLines },
        FailureCase { "playbet refused during a spin", true,
            ApiOutcome::reply(QStringLiteral(R"({"status":false,"message":"Insufficient balance"})")),
            { "Insufficient balance", "" } },
        FailureCase { "playbet not JSON", true, ApiOutcome::reply(QStringLiteral("{")), NetworkLines },
        FailureCase { "playbet network failure", true, ApiOutcome::networkFailure(), NetworkLines }));

TEST(SpinRouletteClose, DuringASpinReturnsToTheLobbyAndIgnoresTheSpinsReplyAndEnd)
{
    SpinFixture f;
    f.enterWith();
    f.stake("objRed", 10);
    f.game.pressSpin();
    f.game.closeGame();
    EXPECT_EQ(f.showing, ScreenId::LobbyScreen);
    EXPECT_GE(f.screen.stops, 1);
    // In an open game a refusal raises an alert and stops play. After closeGame the reply still
    // arrives, and so does the wheel's end; neither may touch the screen any more.
    f.server.reply(endpoint::PlayBet, QStringLiteral(R"({"status":false,"message":"late"})"));
    f.game.spinEnded();
    f.clock.advance(60'000);
    EXPECT_TRUE(f.screen.alert.isEmpty());
    EXPECT_EQ(f.server.count(endpoint::PlayBet), 1);
}

TEST(SpinRouletteClose, LeavingGivesChipsPlacedSinceTheLastSpinBackToTheBalance)
{
    SpinFixture f;
    f.enterWith();
    f.stake("objRed", 10);
    f.game.pressSpin();
    f.finishSpin(90, 102);
    ASSERT_EQ(f.game.phase(), SpinPhase::Betting);
    f.stake("objBlack", 50);
    EXPECT_EQ(f.playerState.balancePoints, 40);
    // The 10 of the finished spin were settled by its reply, and 50 have been placed since, so 40
    // is left. Closing gives back the 50 and not 60, which makes 90.
    f.game.closeGame();
    EXPECT_EQ(f.playerState.balancePoints, 90) << "the spun chips stay the server's, the new ones come back";
}

TEST(SpinRouletteClose, AReplyOfAnEarlierVisitFindsTheNextOneAndIsDropped)
{
    SpinFixture f;
    f.enter();
    f.game.closeGame();
    f.enter();
    // Two PreStart requests are waiting, and this reply goes to the one of the first visit.
    // Dropping it must leave the second visit's request alive, which the next reply shows with
    // play id 202.
    f.server.reply(endpoint::PreStart, QStringLiteral(R"({"status":false,"message":"stale"})"));
    EXPECT_TRUE(f.screen.alert.isEmpty());
    f.server.reply(endpoint::PreStart, replies::json(settingsReply(100, 202)));
    EXPECT_EQ(f.screen.playId, QStringLiteral("202"));
}

// --- The history panel --------------------------------------------------------------------

TEST(SpinHistoryPanelRows, ShowFractionsAndTotalsOfASnapshot)
{
    VirtualScheduler clock;
    Stage stage;
    // The panel is built closed. Its elements are already on the stage but hidden, so they can be
    // found by name before the first opening.
    SpinHistoryPanel panel({ clock, stage.layer(), [] { return true; } }, QRectF(300, 90, 680, 560));
    EXPECT_FALSE(panel.isOpen());
    EXPECT_FALSE(stage.find(QStringLiteral("spinHistory"))->isVisible());
    panel.open({});
    EXPECT_TRUE(panel.isOpen());
    // Looked up once and read again after the later openings, so open() has to refill this pane
    // and not put another in its place.
    auto *pane = stage.find<ScrollPane>(QStringLiteral("spinHistory.list"));
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->rows().isEmpty());
    EXPECT_TRUE(stage.find(QStringLiteral("spinHistory.empty"))->isVisible()) << "an empty list says so";
    EXPECT_EQ(stage.find(QStringLiteral("totPlay_txt"))->label(), QStringLiteral("0"));
    EXPECT_EQ(stage.find(QStringLiteral("totWon_txt"))->label(), QStringLiteral("0"));

    SpinGameHistory history;
    // The arguments are play id, result, bet and win, which the rows below show in the same order
    // after the serial number.
    history.append(QStringLiteral("101"), 5, 10, 87.5);
    history.append(QStringLiteral("102"), 0, 12.5, 0);
    history.append(QStringLiteral("103"), 36, 2, 72);
    panel.open(history);
    ASSERT_EQ(pane->rows().size(), 3);
    EXPECT_FALSE(stage.find(QStringLiteral("spinHistory.empty"))->isVisible());
    // Rows stand 50 apart, so the third one starts at 100.
    EXPECT_EQ(pane->rows()[2]->y(), 100);
    // The bets 10, 12.5 and 2 add up to 24.5, the wins 87.5, 0 and 72 to 159.5.
    EXPECT_EQ(stage.find(QStringLiteral("totPlay_txt"))->label(), QStringLiteral("24.5"));
    EXPECT_EQ(stage.find(QStringLiteral("totWon_txt"))->label(), QStringLiteral("159.5"));
    QStringList cells;
    // toGraphicsObject gives null for an item that is no QGraphicsObject, and qobject_cast passes
    // null through, so such items are skipped.
    for (QGraphicsItem *item : pane->rows()[0]->childItems())
        if (auto *cell = qobject_cast<Element *>(item->toGraphicsObject()))
            cells.append(cell->label());
    // The first cell is the row's place in the list counted from 1, not the play id, which comes
    // second.
    EXPECT_EQ(cells, (QStringList { "1", "101", "5", "10", "87.5" }));
    // The same texts can be had without a panel. They are in the order in which the spins were
    // appended, oldest first.
    const QList<SpinHistoryRow> rows = historyRows(history);
    EXPECT_EQ(rows[0].won, QStringLiteral("87.5"));
    EXPECT_EQ(rows[1].bet, QStringLiteral("12.5"));
    EXPECT_EQ(rows[2].serial, QStringLiteral("3"));
    EXPECT_EQ(rows[2].playId, QStringLiteral("103"));
    EXPECT_EQ(rows[2].result, QStringLiteral("36"));

    // Opened again with fewer spins, no row of the last opening is left.
    history.clear();
    history.append(QStringLiteral("201"), 1, 2, 0);
    panel.open(history);
    EXPECT_EQ(pane->rows().size(), 1);

    stage.find(QStringLiteral("spinHistory.close"))->click();
    EXPECT_FALSE(panel.isOpen());
    EXPECT_FALSE(stage.find(QStringLiteral("spinHistory"))->isVisible());
}

} // namespace
