/*
 * Drives a timed roulette controller through whole draw cycles on a virtual clock and checks what
 * it shows, sends to the server and plays as sound. TableFixture enters a table with a scripted
 * start reply, moves time in one-second steps and answers the requests that the clock or a press
 * has produced, while TableScreen records the display calls. Order matters: a test first advances
 * to the threshold that sends a request (11 seconds left for the ticket, 5 for the draw) and then
 * answers it. The screen animates nothing, so a test ends a spin itself by calling spinEnded. The
 * dial test is the exception and runs through ClientHarness from the login on.
 */
#include "ClientHarness.h"
#include "FakeFeed.h"
#include "Fakes.h"
#include "GameTestContext.h"
#include "Replies.h"

#include "audio/SoundBoard.h"
#include "audio/SoundContext.h"
#include "games/common/GameContext.h"
#include "games/roulette/TimedRouletteGame.h"
#include "net/GameEndpoints.h"
#include "platform/VirtualScheduler.h"
#include "session/PlayerState.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <map>

namespace {

// What a table screen shows, written down as the controller asks for it.
struct TableScreen : TimedRouletteView, RouletteBoardView {
    // TimedRouletteView
    void showCountdown(int remaining) override { countdown.append(remaining); }
    void showInfo(TableInfo shown) override { info = shown; }
    void showMessage(const QString &text) override { message = text; }
    void showBonus(std::optional<double> shown) override { bonus = shown; }
    void setTakeEnabled(bool enabled) override { take = enabled; }
    void setBlinkVisible(bool visible) override { blink = visible; }
    void showPlayer(const QString &, const QString &) override { }
    void showBalance(const QString &text) override { balance = text; }
    void showBet(const QString &text) override { bet = text; }
    // The latest text goes to win, while wins keeps the whole series until a test clears it.
    void showWin(const QString &text) override
    {
        win = text;
        wins.append(text);
    }
    void celebrateWin(const QString &amount) override { celebrated.append(amount); }
    void showWinningMarker(int number) override { marker = number; }
    // Writes the same field as hideWinningNumberMarkers below, so -1 tells that the marker is gone
    // but not which of the two views was asked.
    void hideWinningMarkers() override { marker = -1; }
    void showHistory(const QList<int> &shown) override { history = shown; }
    void showRestingWheel(int number) override { restingBall = number; }
    void hideBall() override { restingBall = -1; }
    // Spins are kept as a series, so a test can tell no spin from one, and one from a second spin
    // onto the same number.
    void spinWheel(int number) override { spins.append(number); }
    void setWheelCentreSpinning(bool spinning) override { centreSpinning = spinning; }
    void stopAnimations() override { ++stops; }

    // RouletteBoardView
    void showSpotAmount(int spot, std::optional<double> amount) override
    {
        // A spot without an amount is erased and not stored as 0, so tests can compare the whole
        // map with just the staked spots.
        if (amount)
            chips[spot] = *amount;
        else
            chips.erase(spot);
    }
    // The empty overrides record nothing, so the looks, tooltips and popups they stand for are not
    // checked through this screen.
    void setSpotLook(int, SpotLook) override { }
    void setRacetrackCellLook(int, SpotLook) override { }
    void showSelectedChip(int trayIndex, bool) override { selectedChip = trayIndex; }
    // The board's total and the view's showBet land in the same string; whichever call came last
    // is what a test reads.
    void showTotal(const QString &text) override { bet = text; }
    void setButtonEnabled(BoardButton button, bool enabled) override { buttons[button] = enabled; }
    void setButtonVisible(BoardButton, bool) override { }
    void setSubmitShown(bool) override { }
    void setSubmitReady(bool ready) override { submitReady = ready; }
    void setBettingEnabled(bool enabled) override { betting = enabled; }
    void showTooltip(double, QPoint) override { }
    void hideTooltip() override { }
    void setMinimumBetPopupVisible(bool) override { }
    void hideWinningNumberMarkers() override { marker = -1; }
    void hideResultMarker() override { }
    void setNeighbourButtonVisible(bool) override { }
    void setRacetrackPanelVisible(bool) override { }

    // Grows by one entry for each showCountdown call, which lets a test detect a frozen countdown
    // by its unchanged size.
    QList<int> countdown;
    // Empty until the first banner is requested, so a missing showInfo call does not pass for a
    // real TableInfo value.
    std::optional<TableInfo> info;
    QString message, balance, bet, win;
    QStringList wins, celebrated;
    std::optional<double> bonus;
    bool take = false, blink = false, betting = false, submitReady = false, centreSpinning = false;
    // Marker and ball use -1 for "not shown" because 0 is a real pocket.
    int marker = -1, restingBall = -1, selectedChip = -1, stops = 0;
    QList<int> history, spins;
    std::map<int, double> chips;
    // Reading a button through operator[] before the controller has set it adds it as false.
    std::map<BoardButton, bool> buttons;
};

// The timed-table controller on a virtual clock with a scripted server.
struct TableFixture : GameTestContext {
    explicit TableFixture(const QString &gameId = gameid::TimedTable32) : gameId(gameId)
    {
        playerState.uid = 7;
        playerState.balancePoints = 480.5;
    }

    // Reads gameId at each call, so a test can change the id between two entries to move to the
    // other table. An id other than TimedTable32 selects the table 33 screen.
    const TimedTableSetup &table() const
    {
        return *timedtable::setupFor(
            gameId == gameid::TimedTable32 ? ScreenId::TimedRoulette32 : ScreenId::TimedRoulette33);
    }

    // The lobby's start reply, then the move to the table.
    void enter(QJsonObject reply)
    {
        // A failed ASSERT returns from enter alone, and the calling test goes on. Accepted is then
        // bound to a value inside read, which has to live until preload has run.
        const auto read = readStartGameReply(replies::json(reply), gameId);
        ASSERT_TRUE(read);
        const auto &accepted = std::get<StartGameAccepted>(*read);
        // The credit in the reply replaces the balance set in the constructor, so expected
        // balances after entry start from the reply.
        playerState.balancePoints = accepted.userCredit;
        game.preload(gameId, accepted);
        // No lobby runs in this fixture, so the current screen is set by hand. Tests that leave
        // the table compare this field with the screen they land on.
        showing = table().screen;
        // The board is made before the table is entered, because entry may already put a held
        // ticket's chips on it.
        game.newBoard(screen);
        game.enterScreen(table(), screen);
    }
    void enterAt(int gameTime) { enter(replies::start(gameId, gameTime)); }

    RouletteBoard &board() { return *game.board(); }
    void seconds(int count) { clock.advance(count * 1000); }
    // Steps second by second so that no threshold on the way is jumped over. It returns at once
    // when the count is already at or below the target, and it needs a running countdown to end:
    // with 20 seconds left, a target of 11 takes nine steps.
    void secondsUntilLeft(int left)
    {
        while (game.cycle().state().remainingTime > left)
            seconds(1);
    }

    void answerDraw(int number, double win = 0, double credit = 470, double bonus = 1)
    {
        // The credit defaults to 470, the balance from which the later take tests count up.
        QJsonObject reply = replies::draw(number, win, credit, bonus);
        reply.remove(QStringLiteral("dravelhistory"));
        // The drawn number leads the list because the newest result comes first; a draw of 23
        // gives 23, 3, 17.
        reply.insert(QStringLiteral("amruolhistory"), QJsonArray { number, 3, 17 });
        server.reply(endpoint::DrawBet, replies::json(reply));
    }
    void answerTake(double credit, double bonus = 1)
    {
        // The history here begins with 9, unlike the draws in these tests, so a ball resting on 9
        // proves that the take's own reply was used.
        server.reply(endpoint::ClaimAllBet,
            replies::json({ { QStringLiteral("status"), true }, { QStringLiteral("credit"), credit },
                { QStringLiteral("amruolhistory"), QJsonArray { 9, 3, 17 } }, { QStringLiteral("bonus"), bonus } }));
    }

    // Reduces the started sounds to their cues, in playing order, with everything since the
    // fixture was built.
    std::vector<SoundCue> cues() const
    {
        std::vector<SoundCue> played;
        for (const auto &start : soundBackend.started)
            played.push_back(start.id.cue);
        return played;
    }

    // Chips down, the ticket at 11 seconds accepted, the result at 5, the spin at 0.
    void playDrawWith(int spot, double chip, int number, double win)
    {
        // The chip value has to be set first, since placeChip stakes the value selected at that
        // moment.
        board().setChipValue(chip);
        board().placeChip(spot);
        // Nobody presses submit here: reaching 11 seconds sends the staked board, and the reply
        // below answers that ticket. The table must therefore be entered with more than 11 seconds
        // left.
        secondsUntilLeft(11);
        server.reply(endpoint::PlayBet, replies::Accepted);
        secondsUntilLeft(5);
        answerDraw(number, win, 470);
        // Zero alone does not complete the cycle; the extra second starts the spin and wraps the
        // count to 59. Tests that call this helper go on from there.
        secondsUntilLeft(0);
        seconds(1);
        game.spinEnded();
    }

    QString gameId;
    TableScreen screen;
    // Declared last, so it is built after the screen and destroyed before it. It takes the fixture
    // itself as its context.
    TimedRouletteGame game { *this };
};

// Lays the changes over a normal start reply. Inserting under an existing key replaces its value,
// so a test names just the fields that matter to it.
QJsonObject startWith(const QString &gameId, int gameTime, const QJsonObject &changes)
{
    QJsonObject reply = replies::start(gameId, gameTime);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        reply.insert(it.key(), it.value());
    return reply;
}

// Builds a full-length ticket with one entry per spot of the given table; spots that are not named
// stay at zero. The spot is used directly as the index, so it must lie within that table's count.
QJsonArray ticketOf(const QString &gameId, const std::map<int, double> &stakes)
{
    QJsonArray bets = replies::zeros(gameid::ticketSpotCount(gameId));
    for (const auto &[spot, amount] : stakes)
        bets[spot] = amount;
    return bets;
}

// Searches backwards for the newest ticket, as draw requests may have been sent after it. The
// field holds JSON text inside a form value, hence the parsing; with no ticket sent, the result is
// an empty array.
QJsonArray sentArray(FakeServerApi &server, const QString &field)
{
    for (int i = server.count() - 1; i >= 0; --i)
        if (server.request(i).path == endpoint::PlayBet)
            return QJsonDocument::fromJson(server.request(i).fields.value(field).toUtf8()).array();
    return {};
}

// --- Table 32's dial on the screen ------------------------------------------------------

TEST(TimedTableDial, TheLastSecondLeavesTheDialAsItIs)
{
    ClientHarness h;
    h.logInWith(replies::Login);
    h.element(QStringLiteral("lobby.icon4"))->press();
    // Game time 57 leaves three seconds, and the dial's state equals the elapsed time. Two seconds
    // later it stands at 59 with 1 left; the third second changes the number but not the dial.
    h.api.reply(endpoint::StartGame, replies::json(replies::start(gameid::TimedTable32, 57)));
    Element *dial = h.element(QStringLiteral("roulette.dial"));
    Element *number = h.element(QStringLiteral("roulette.dialNumber"));
    ASSERT_TRUE(dial && number);
    EXPECT_EQ(dial->visualState(), 57);
    h.scheduler.advance(2000);
    EXPECT_EQ(dial->visualState(), 59);
    EXPECT_EQ(number->label(), QStringLiteral("1"));
    h.scheduler.advance(1000);
    EXPECT_EQ(number->label(), QStringLiteral("0"));
    EXPECT_EQ(dial->visualState(), 59) << "no jump back to the first state";
}

// --- Screen entry ----------------------------------------------------------------------

TEST(TimedTableEntry, ResumesTheCountdownWithTheSecondsLeft)
{
    TableFixture t;
    // The seconds left are 60 minus the game time: 45 elapsed leaves 15, and that value is shown
    // once on entry, before the clock first ticks.
    t.enterAt(45);
    EXPECT_EQ(t.screen.countdown, QList<int> { 15 });
    t.seconds(1);
    EXPECT_EQ(t.screen.countdown.last(), 14);
    EXPECT_TRUE(t.screen.betting);
    EXPECT_EQ(t.screen.info, TableInfo::MinimumBetAtEntry);
    EXPECT_EQ(t.screen.restingBall, 3) << "the ball rests on the newest result";
    EXPECT_EQ(t.screen.history, (QList<int> { 3, 17, 0 }));
    EXPECT_EQ(t.board().chipValue(), 1);
}

TEST(TimedTableEntry, ThreeSecondsLeftWithoutATicketKeepsBettingClosedAndAsksForTheDraw)
{
    TableFixture t;
    t.enterAt(57);
    EXPECT_FALSE(t.screen.betting);
    EXPECT_EQ(t.server.count(endpoint::DrawBet), 1);
}

// The request count is taken right after entry, before time moves, so it covers what entering
// alone has sent.
struct EntryCase {
    int gameTime;
    bool betting;
    int drawRequests;
};

// Betting opens with more than ten seconds left; from five seconds on, the draw is asked for.
TEST(TimedTableEntry, TheSecondsLeftDecideBettingAndTheDrawRequest)
{
    // The cases sit on both sides of each limit: 49 leaves 11 and betting opens, 50 leaves 10 and
    // it stays closed, 54 leaves 6 without a draw request, and 55 leaves 5 with one.
    for (const EntryCase &c : { EntryCase { 49, true, 0 }, { 50, false, 0 }, { 54, false, 0 }, { 55, false, 1 } }) {
        TableFixture t;
        t.enterAt(c.gameTime);
        EXPECT_EQ(t.screen.betting, c.betting) << c.gameTime;
        EXPECT_EQ(t.server.count(endpoint::DrawBet), c.drawRequests) << c.gameTime;
    }
}

TEST(TimedTableEntry, ATicketHeldForTheDrawShowsItsChipsAndSendsNoSecond)
{
    // With 20 elapsed there are 40 seconds left, when betting would normally be open, so the held
    // ticket is what closes it. With 52 elapsed there are 8 left, and the wait for 11 further down
    // returns at once.
    for (const int gameTime : { 20, 52 }) {
        TableFixture t;
        // The total agrees with the stakes, 10 on spot 17 and 20 on spot 45, so both the shown bet
        // and the board's own sum must read 30.
        t.enter(startWith(gameid::TimedTable32, gameTime,
            { { QStringLiteral("flag"), 1 }, { QStringLiteral("totalbet"), 30 },
                { QStringLiteral("playdetails"), ticketOf(gameid::TimedTable32, { { 17, 10 }, { 45, 20 } }) } }));
        EXPECT_FALSE(t.screen.betting) << gameTime;
        EXPECT_EQ(t.screen.chips, (std::map<int, double> { { 17, 10 }, { 45, 20 } })) << gameTime;
        EXPECT_EQ(t.screen.bet, QStringLiteral("30")) << gameTime;
        EXPECT_EQ(t.board().totalBet(), 30) << gameTime;
        EXPECT_EQ(t.screen.balance, QStringLiteral("480.5")) << "table 32 shows the plain number";
        t.secondsUntilLeft(11);
        EXPECT_EQ(t.server.count(endpoint::PlayBet), 0) << gameTime;
    }
}

TEST(TimedTableEntry, AWinAwaitingItsTakeOnDoubleZeroMarksTheDoubleZeroSpot)
{
    TableFixture t(gameid::TimedTable33);
    // Forty seconds are left, so it is the untaken win and not the clock that keeps betting
    // closed.
    t.enter(startWith(gameid::TimedTable33, 20,
        { { QStringLiteral("winamount"), 360 }, { QStringLiteral("winposition"), 37 },
            { QStringLiteral("totalbet"), 10 }, { QStringLiteral("bonus"), 2 },
            { QStringLiteral("playdetails"), ticketOf(gameid::TimedTable33, { { 37, 10 } }) } }));
    EXPECT_EQ(t.screen.marker, 37);
    EXPECT_EQ(t.screen.info, TableInfo::TakeWin);
    EXPECT_EQ(t.table().infoTexts[int(TableInfo::TakeWin)],
        QStringLiteral("Please Take Your Winning Points And Your Minimim Bet is 1"));
    EXPECT_TRUE(t.screen.take);
    EXPECT_FALSE(t.screen.betting);
    EXPECT_EQ(t.screen.win, QStringLiteral("360"));
    EXPECT_EQ(t.screen.bonus, 2);
    EXPECT_EQ(t.screen.balance, QStringLiteral("480.50")) << "table 33 shows two decimals";
    EXPECT_EQ(t.screen.chips, (std::map<int, double> { { 37, 10 } }));
}

// --- The clock's thresholds --------------------------------------------------------------

TEST(TimedTableClock, TheThresholdsShowWhatEachTableShows)
{
    // Table 33 is used because the blink is its own; entry at 40 leaves 20 seconds, above every
    // limit tested here.
    TableFixture t(gameid::TimedTable33);
    t.enterAt(40);
    t.secondsUntilLeft(15);
    EXPECT_TRUE(t.screen.blink) << "table 33 blinks from 15 seconds";
    t.secondsUntilLeft(11);
    EXPECT_FALSE(t.screen.betting);
    EXPECT_FALSE(t.screen.blink) << "closing betting hides the blink";
    EXPECT_EQ(t.server.count(endpoint::PlayBet), 0) << "an empty board sends nothing";
    t.secondsUntilLeft(10);
    EXPECT_EQ(t.screen.message, QStringLiteral("NO MORE PLAY"));
    EXPECT_EQ(t.screen.info, TableInfo::Empty);
    t.secondsUntilLeft(5);
    EXPECT_EQ(t.server.count(endpoint::DrawBet), 1);
}

TEST(TimedTableClock, AStakedBoardIsSubmittedForThePlayerAtElevenSeconds)
{
    TableFixture t;
    t.enterAt(40);
    t.board().placeChip(17);
    // Twelve is checked first to show that the ticket goes out exactly on the step to 11 and not
    // earlier.
    t.secondsUntilLeft(12);
    EXPECT_EQ(t.server.count(endpoint::PlayBet), 0);
    t.seconds(1);
    EXPECT_EQ(t.server.count(endpoint::PlayBet), 1);
}

// --- The ticket --------------------------------------------------------------------------

struct TicketShape {
    QString gameId;
    int bets;
    // One entry for each pocket that can be drawn: 0 to 36 gives 37, and the double zero makes 38.
    int wins;
};

TEST(TimedTableTicket, CarriesTheWholeBoardAndItsWinsForEveryPocket)
{
    for (const TicketShape &c : { TicketShape { gameid::TimedTable32, 156, 37 }, { gameid::TimedTable33, 161, 38 } }) {
        TableFixture t(c.gameId);
        t.enterAt(20);
        t.board().setChipValue(10);
        t.board().placeChip(19); // straight up
        // Red lies one index higher on table 33, where spot 37 is the double zero.
        const int red = c.gameId == gameid::TimedTable32 ? 45 : 46;
        t.board().placeChip(red);
        t.game.pressSubmit();
        ASSERT_EQ(t.server.count(endpoint::PlayBet), 1) << c.gameId.toStdString();
        const FormFields &fields = t.server.last().fields;
        const QJsonArray bets = sentArray(t.server, QStringLiteral("bet_values"));
        const QJsonArray wins = sentArray(t.server, QStringLiteral("win_values"));
        EXPECT_EQ(bets.size(), c.bets);
        EXPECT_EQ(wins.size(), c.wins);
        EXPECT_EQ(bets[19].toDouble(), 10);
        EXPECT_EQ(wins[19].toDouble(), 380) << "10 x 36 on 19 and 10 x 2 on red";
        // Zero wins nothing here, since neither the straight bet on 19 nor red covers it.
        EXPECT_EQ(wins[0].toDouble(), 0);
        EXPECT_EQ(fields.value(QStringLiteral("total_bet")), QStringLiteral("20"));
        // The ticket reports the balance with the stake already taken off: 480.5 minus 20.
        EXPECT_EQ(fields.value(QStringLiteral("current_balance")), QStringLiteral("460.5"));
        EXPECT_EQ(fields.value(QStringLiteral("house")), QStringLiteral("false"));
        EXPECT_EQ(fields.value(QStringLiteral("game_id")), c.gameId);
        // The first ticket is still unanswered at this press, so the guard against a second one
        // cannot wait for the server's reply.
        t.game.pressSubmit();
        EXPECT_EQ(t.server.count(endpoint::PlayBet), 1) << "one ticket per draw";
    }
}

TEST(TimedTableTicket, AcceptedClosesTheBoardAndKeepsTheTicketForRepeat)
{
    TableFixture t;
    t.enterAt(20);
    t.board().setChipValue(25);
    t.board().placeChip(5);
    t.game.pressSubmit();
    // Forty seconds remain at this point, so the closed board comes from the acceptance and not
    // from the countdown.
    t.server.reply(endpoint::PlayBet, replies::Accepted);
    EXPECT_EQ(t.screen.info, TableInfo::BetAccepted);
    EXPECT_FALSE(t.screen.betting);
    EXPECT_FALSE(t.screen.submitReady);
    for (BoardButton b : { BoardButton::Clear, BoardButton::Double, BoardButton::Repeat })
        EXPECT_FALSE(t.screen.buttons[b]);
    EXPECT_EQ(t.game.state().prevTotalBet, 25);
}

TEST(TimedTableTicket, RefusalShowsTheServersCreditAndLeavesTheChips)
{
    TableFixture t(gameid::TimedTable33);
    t.enterAt(20);
    t.board().placeChip(5);
    t.game.pressSubmit();
    // A refusal with a readable status keeps the player at the table, unlike the failures tested
    // below. The credit differs from the balance before it, which shows that the server's figure
    // is adopted.
    t.server.reply(endpoint::PlayBet, R"({"status":false,"msg":"win_exists","credit":481.25})");
    EXPECT_EQ(t.playerState.balancePoints, 481.25);
    EXPECT_EQ(t.screen.balance, QStringLiteral("481.25"));
    EXPECT_FALSE(t.screen.betting);
    EXPECT_EQ(t.screen.chips.count(5), 1u);
    EXPECT_EQ(t.showing, ScreenId::TimedRoulette33);
}

struct TicketFailure {
    const char *name;
    std::optional<QString> reply; // none: a transport failure
    ScreenId landsOn;
};

TEST(TimedTableTicket, FailuresLeaveTheTable)
{
    // Expired is the one reply that leads to the login; an odd status, a body that is not JSON and
    // a lost connection all lead to the lobby. Each case also has to stop the clock, or it would
    // go on driving a table the player has left.
    for (const TicketFailure &c : {
             TicketFailure { "expired", QStringLiteral(R"({"status":false,"msg":"Expired"})"), ScreenId::LoginScreen },
             TicketFailure { "oddStatus", QStringLiteral(R"({"status":"maybe"})"), ScreenId::LobbyScreen },
             TicketFailure { "notJson", QStringLiteral("<html>"), ScreenId::LobbyScreen },
             TicketFailure { "transport", std::nullopt, ScreenId::LobbyScreen },
         }) {
        TableFixture t;
        t.enterAt(20);
        t.board().placeChip(5);
        t.game.pressSubmit();
        t.server.respond(endpoint::PlayBet, c.reply ? ApiOutcome::reply(*c.reply) : ApiOutcome::networkFailure());
        EXPECT_EQ(t.showing, c.landsOn) << c.name;
        EXPECT_FALSE(t.game.clock().isRunning()) << c.name;
    }
}

TEST(TimedTableTicket, AcceptedAtFourSecondsAsksForTheDrawAgain)
{
    TableFixture t;
    t.enterAt(40);
    t.board().placeChip(5);
    // The ticket sent at 11 seconds is deliberately left unanswered past 5, where the first draw
    // request goes out. Its late acceptance at 4 must then raise the count from one to two.
    t.secondsUntilLeft(4);
    EXPECT_EQ(t.server.count(endpoint::DrawBet), 1);
    t.server.reply(endpoint::PlayBet, replies::Accepted);
    EXPECT_EQ(t.server.count(endpoint::DrawBet), 2);
}

// --- Spin, result and take ---------------------------------------------------------------

TEST(TimedTableResult, TheWheelSpinsOntoTheServersNumberAtTheClockEnd)
{
    TableFixture t;
    t.enterAt(40);
    t.secondsUntilLeft(5);
    t.answerDraw(23);
    // The result is already known at 5 seconds but has to wait for the clock's end before the
    // wheel moves.
    EXPECT_TRUE(t.screen.spins.isEmpty());
    t.secondsUntilLeft(0);
    t.seconds(1);
    EXPECT_EQ(t.screen.spins, QList<int> { 23 });
    EXPECT_TRUE(t.screen.centreSpinning);
    EXPECT_EQ(t.screen.info, TableInfo::Amusement) << "no stake: the amusement banner";
    EXPECT_EQ(t.cues().back(), SoundCue::TableSpin);
}

TEST(TimedTableResult, ALateResultSpinsWhenItArrives)
{
    TableFixture t;
    t.enterAt(40);
    t.secondsUntilLeft(5);
    t.secondsUntilLeft(0);
    // The clock end passes without a result, so nothing can spin yet; the answer then starts the
    // spin itself, without another tick.
    t.seconds(2);
    EXPECT_TRUE(t.screen.spins.isEmpty());
    t.answerDraw(8);
    EXPECT_EQ(t.screen.spins, QList<int> { 8 });
}

struct EndCues {
    QString gameId;
    double win;
    std::vector<SoundCue> cues;
};

TEST(TimedTableResult, EachTableEndsItsSpinWithItsOwnCues)
{
    for (const EndCues &c : {
             EndCues { gameid::TimedTable32, 0, { SoundCue::TableStop } },
             EndCues { gameid::TimedTable32, 36, { SoundCue::TableStop, SoundCue::TableWin } },
             EndCues { gameid::TimedTable33, 0, { SoundCue::TableStop } },
             EndCues { gameid::TimedTable33, 36, { SoundCue::TableWin } },
         }) {
        // No chips are placed, so the win is taken from the draw reply alone.
        TableFixture t(c.gameId);
        t.enterAt(40);
        t.secondsUntilLeft(5);
        t.answerDraw(17, c.win);
        t.secondsUntilLeft(0);
        t.seconds(1);
        // Remembers how many sounds had started, so that the spin's own cue is left out and just
        // those caused by spinEnded are compared.
        const size_t before = t.soundBackend.started.size();
        t.game.spinEnded();
        std::vector<SoundCue> after;
        for (size_t i = before; i < t.soundBackend.started.size(); ++i)
            after.push_back(t.soundBackend.started[i].id.cue);
        EXPECT_EQ(after, c.cues) << c.gameId.toStdString() << " " << c.win;
        EXPECT_FALSE(t.screen.centreSpinning);
    }
}

// The drawn number is marked on both tables' boards; a won draw also shows its amount large
// and offers Take, a lost one neither.
TEST(TimedTableResult, AWinMarksItsNumberAndIsCelebratedOnBothTables)
{
    for (const QString &gameId : { gameid::TimedTable32, gameid::TimedTable33 }) {
        // Both rounds stake 17 and draw 17; only the amount in the reply differs. A zero amount
        // must count as lost, which shows that the server and not the board decides the win.
        for (const double win : { 0.0, 360.0 }) {
            TableFixture t(gameId);
            t.enterAt(40);
            t.playDrawWith(17, 10, 17, win);
            const std::string label = gameId.toStdString() + " " + std::to_string(win);
            EXPECT_EQ(t.screen.marker, 17) << label;
            EXPECT_EQ(t.screen.celebrated, win > 0 ? QStringList { "360" } : QStringList {}) << label;
            EXPECT_EQ(t.screen.take, win > 0) << label;
        }
    }
}

// Repeat stakes its table's own previous ticket again after a return, and is not offered at
// the other table, whose board never held that ticket.
TEST(TimedTableRepeat, AfterReturningRepeatIsOfferedOnlyWhereItsTicketWasBought)
{
    TableFixture t;
    t.enterAt(40);
    t.playDrawWith(17, 5, 23, 0);
    // The lost draw has cleared the table, and the accepted 5 on spot 17 is now the ticket to
    // repeat.
    ASSERT_TRUE(t.board().isEnabled(BoardButton::Repeat));
    t.game.closeGame();

    // Chips placed and cleared again leave the board idle, which offers Repeat.
    const auto placeAndClear = [&t] {
        t.board().setChipValue(1);
        t.board().placeChip(3);
        t.board().clickButton(BoardButton::Clear);
    };
    // The same game object is entered again, so what it remembers of the earlier ticket is carried
    // into the new visit.
    t.enterAt(30);
    ASSERT_TRUE(t.screen.betting);
    placeAndClear();
    EXPECT_TRUE(t.board().isEnabled(BoardButton::Repeat));
    t.board().clickButton(BoardButton::Repeat);
    EXPECT_EQ(t.screen.chips, (std::map<int, double> { { 17, 5 } })) << "it stakes what it offers";
    EXPECT_EQ(t.board().totalBet(), 5);
    t.game.closeGame();

    // Changing the id is enough to switch tables, since both the start reply and the table setup
    // are derived from it.
    t.gameId = gameid::TimedTable33;
    t.enterAt(30);
    ASSERT_TRUE(t.screen.betting);
    placeAndClear();
    EXPECT_FALSE(t.board().isEnabled(BoardButton::Repeat));
    // Clicking a button that is not offered must stake nothing, so the chips stay empty and Clear
    // stays off.
    t.board().clickButton(BoardButton::Repeat);
    EXPECT_TRUE(t.screen.chips.empty());
    EXPECT_FALSE(t.board().isEnabled(BoardButton::Clear));
}

TEST(TimedTableResult, ALostDrawOpensBettingAndOffersRepeatForOneCycle)
{
    TableFixture t;
    t.enterAt(40);
    // One point is the lower edge for a ticket that Repeat must still offer.
    t.playDrawWith(17, 1, 23, 0); // a ticket of the smallest size, 1 point
    EXPECT_EQ(t.game.cycle().state().remainingTime, 59);
    EXPECT_TRUE(t.screen.betting);
    EXPECT_TRUE(t.screen.chips.empty());
    EXPECT_EQ(t.screen.history.first(), 23);
    EXPECT_TRUE(t.board().isEnabled(BoardButton::Repeat));

    // The next draw goes by without a ticket: Repeat is no longer offered.
    t.secondsUntilLeft(5);
    t.answerDraw(4);
    t.secondsUntilLeft(0);
    t.seconds(1);
    t.game.spinEnded();
    EXPECT_TRUE(t.screen.betting);
    EXPECT_FALSE(t.board().isEnabled(BoardButton::Repeat));
    // A new draw takes a new ticket.
    t.board().placeChip(5);
    t.game.pressSubmit();
    // The first ticket was sent by playDrawWith, this one by the press; the cycle between them
    // sent none.
    EXPECT_EQ(t.server.count(endpoint::PlayBet), 2);
}

struct BonusCase {
    double drawBonus;
    double takeBonus;
    // An empty optional means that the box is hidden.
    std::optional<double> afterResult;
    std::optional<double> afterTake;
};

// A multiplier shows in the bonus box only above 1, after the result and after the take.
TEST(TimedTableResult, TheBonusBoxShowsAMultiplierAboveOne)
{
    // In the second case the draw and the take carry different multipliers, so seeing 2 first and
    // 3 afterwards shows that the take's reply replaces the earlier value.
    for (const BonusCase &c : { BonusCase { 1, 1, std::nullopt, std::nullopt }, { 2, 3, 2, 3 } }) {
        TableFixture t;
        t.enterAt(40);
        // This stake is sent at 11 seconds and left unanswered; the win in the draw reply is what
        // makes the take possible.
        t.board().placeChip(17);
        t.secondsUntilLeft(5);
        t.answerDraw(17, 36, 470, c.drawBonus);
        t.secondsUntilLeft(0);
        t.seconds(1);
        EXPECT_EQ(t.screen.bonus, std::nullopt) << "the spin hides the box";
        t.game.spinEnded();
        EXPECT_EQ(t.screen.bonus, c.afterResult) << c.drawBonus;
        t.game.claimWin();
        t.answerTake(506, c.takeBonus);
        EXPECT_EQ(t.screen.bonus, c.afterTake) << c.takeBonus;
    }
}

TEST(TimedTableResult, AWinHoldsBettingClosedAndTheCountdownFrozenUntilTheTake)
{
    TableFixture t(gameid::TimedTable33);
    t.enterAt(40);
    t.playDrawWith(37, 10, 37, 360);
    EXPECT_EQ(t.screen.marker, 37);
    EXPECT_TRUE(t.screen.take);
    EXPECT_FALSE(t.screen.betting);
    EXPECT_EQ(t.screen.chips.count(37), 1u) << "the stakes stay until the take";

    // Two more cycles: the draws go on, the wheel does not turn, the board stays shut, and the
    // countdown stands still from the first clock end on.
    int frozen = 0;
    for (int cycle = 0; cycle < 2; ++cycle) {
        // The cycle itself keeps running while a win is waiting, otherwise this wait would not
        // end. What stands still is the countdown on the screen.
        t.secondsUntilLeft(5);
        t.answerDraw(2, 360);
        t.secondsUntilLeft(0);
        t.seconds(1);
        if (cycle == 0)
            frozen = t.screen.countdown.size();
    }
    // The single spin is the one from playDrawWith; the two draws after it turned nothing.
    EXPECT_EQ(t.screen.spins.size(), 1);
    EXPECT_FALSE(t.screen.betting);
    EXPECT_EQ(t.screen.countdown.size(), frozen);

    t.game.claimWin();
    t.answerTake(840.5);
    // The second cycle has just wrapped, so 59 seconds are left and the take can open betting at
    // once.
    EXPECT_TRUE(t.screen.betting);
    EXPECT_FALSE(t.screen.take);
    EXPECT_EQ(t.screen.marker, -1);
    EXPECT_EQ(t.screen.info, TableInfo::BetTime);
    EXPECT_EQ(t.screen.restingBall, 9);
    EXPECT_TRUE(t.screen.chips.empty());
    t.seconds(1);
    EXPECT_GT(t.screen.countdown.size(), frozen) << "the countdown resumes after the take";
}

TEST(TimedTableTake, CountsTheWinIntoTheBalanceThenShowsTheServersCredit)
{
    TableFixture t;
    t.enterAt(40);
    t.playDrawWith(17, 10, 23, 100);
    t.screen.wins.clear();
    t.game.claimWin();
    // The credit is 575 and not 470 + 100 = 570, so the last step reveals whether the balance ends
    // on the server's figure or on the counted sum.
    t.answerTake(575);
    EXPECT_EQ(t.cues().back(), SoundCue::TableTaken);
    // A win of 100 is moved over in ten steps of 10: after the third tick the win reads 70 and the
    // balance 500. The tenth is checked on its own because it ends on the server's credit.
    for (int tick = 1; tick <= 9; ++tick) {
        t.clock.advance(TakeCountUp::TickMs);
        EXPECT_EQ(t.screen.win, QString::number(100 - tick * 10)) << tick;
        EXPECT_EQ(t.screen.balance, QString::number(470 + tick * 10)) << tick;
    }
    t.clock.advance(TakeCountUp::TickMs);
    EXPECT_EQ(t.screen.win, QStringLiteral("0"));
    EXPECT_EQ(t.screen.balance, QStringLiteral("575"));
}

TEST(TimedTableTake, ARefusedTakeLeavesTakeOfferedForAnotherPress)
{
    TableFixture t;
    t.enterAt(40);
    t.playDrawWith(17, 10, 17, 360);
    t.game.claimWin();
    EXPECT_FALSE(t.screen.take) << "its pending request disables Take";
    // The second press comes while the first request is pending and must not reach the server.
    t.game.claimWin();
    EXPECT_EQ(t.server.count(endpoint::ClaimAllBet), 1) << "a take sends once";
    t.server.reply(endpoint::ClaimAllBet, R"({"status":false})");
    EXPECT_TRUE(t.screen.take);
    t.game.claimWin();
    EXPECT_EQ(t.server.count(endpoint::ClaimAllBet), 2);
}

TEST(TimedTableTake, PlaceYourBetsNeverShowsBesideNoMorePlay)
{
    for (const QString &gameId : { gameid::TimedTable32, gameid::TimedTable33 }) {
        SCOPED_TRACE(gameId.toStdString());
        TableFixture t(gameId);
        t.enterAt(40);
        t.playDrawWith(17, 10, 17, 360);
        // The new cycle starts at 59 and runs down with the win still untaken, so the banner for
        // closed betting replaces the one for the win.
        t.secondsUntilLeft(10);
        EXPECT_EQ(t.screen.message, QStringLiteral("NO MORE PLAY"));
        EXPECT_EQ(t.screen.info, TableInfo::Empty);
        t.game.claimWin();
        t.answerTake(575);
        EXPECT_NE(t.screen.info, TableInfo::BetTime) << "a take after betting closed invites no bets";
    }
}

TEST(TimedTableTake, ATakeWithTenSecondsLeftKeepsBettingClosedAndRepeatOff)
{
    TableFixture t;
    t.enterAt(40);
    t.playDrawWith(17, 10, 17, 360);
    // Eight seconds is below the limit for open betting but above the draw request at 5, so no
    // draw is involved.
    t.secondsUntilLeft(8);
    t.game.claimWin();
    t.answerTake(830);
    EXPECT_FALSE(t.screen.betting);
    EXPECT_FALSE(t.board().isEnabled(BoardButton::Repeat));
}

// --- Leaving -----------------------------------------------------------------------------

TEST(TimedTableClose, KeepsTheChipsOfAnUnsentBoardAndStopsEverything)
{
    TableFixture t;
    t.enterAt(20);
    t.board().setChipValue(50);
    t.board().placeChip(3);
    // Taken as a baseline because entering the table may already have stopped sounds; closing must
    // add exactly one call.
    const int stopsBefore = t.soundBackend.stopAllCalls;
    t.game.closeGame();
    EXPECT_EQ(t.showing, ScreenId::LobbyScreen);
    // The 50 staked but not sent is not paid back on leaving: 480.5 minus 50 is 430.5.
    EXPECT_EQ(t.playerState.balancePoints, 430.5) << "the next server reply sets the balance right";
    EXPECT_FALSE(t.game.clock().isRunning());
    EXPECT_EQ(t.soundBackend.stopAllCalls, stopsBefore + 1);
}

TEST(TimedTableClose, PreviousTicketTotalSurvivesLeavingAndOnlyTheLoginResetClearsIt)
{
    TableFixture t;
    t.enterAt(20);
    t.board().setChipValue(10);
    t.board().placeChip(3);
    t.game.pressSubmit();
    t.server.reply(endpoint::PlayBet, replies::Accepted);
    t.game.closeGame();
    // Entering again calls newBoard once more, so a previous total of 10 shows that the value
    // outlives both the closing and that call. The login reset below then clears it.
    t.enterAt(20);
    EXPECT_EQ(t.board().previousTotal(), 10);
    t.game.reset();
    EXPECT_EQ(t.game.state().prevTotalBet, 0);
}

} // namespace
