/*
 * Plays whole draws of live roulette against its controller on a virtual clock, with a scripted
 * feed and server in place of the network. A test pushes feed messages, answers the prestart
 * requests and advances the clock, then reads what the controller asked the screen to show, its
 * state, the player's balance and the messages it sent. LiveFixture owns all these parts and
 * enters the screen on construction, so each test begins with a feed not yet accepted and a
 * prestart not yet answered. The cases follow a draw from joining and betting to the result, then
 * cover starts that come early, faults, leaving and the log.
 */
#include "FakeFeed.h"
#include "Fakes.h"
#include "GameTestContext.h"
#include "Replies.h"

#include "audio/SoundBoard.h"
#include "audio/SoundContext.h"
#include "games/common/GameContext.h"
#include "games/roulette/LiveRouletteGame.h"
#include "net/GameEndpoints.h"
#include "platform/VirtualScheduler.h"
#include "session/PlayerState.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <map>

namespace {

namespace rr = arcade::rules::roulette;

// What screen 5 shows, written down as the controller asks for it.
struct LiveScreen : LiveRouletteView, RouletteBoardView {
    // RouletteResultView
    void clearMessages() override
    {
        // Both texts go together, while the win text and the alert stay, since they have calls of
        // their own.
        message.clear();
        infoText.clear();
    }
    // An empty optional means that no marker is shown.
    void showResultMarker(std::optional<int> spot) override { resultMarker = spot; }
    void slideChip(int, double) override { }
    void showWin(const QString &text) override { win = text; }
    void showBalance(const QString &text) override { balance = text; }
    void showWinNumber(const QString &text, const QColor &) override { winNumber = text; }
    void showPocket(int state) override { pocket = state; }
    void showHistory(const QList<int> &shown) override { history = shown; }

    // LiveRouletteView
    void showBackground(int state) override { background = state; }
    void showPlayer(const QString &, const QString &) override { }
    void showPlayId(const QString &text) override { playId = text; }
    void showTimer(const QString &text) override { timer = text; }
    void showClockState(int state) override { clockState = state; }
    void showInfoText(const QString &text) override { infoText = text; }
    void showMessage(const QString &text) override { message = text; }
    void hideTooltip() override { }
    // This call and the next two write one field, so it holds whichever was asked for last. That
    // fits a box which can be in only one of these conditions.
    void showInfoBoxAtRest() override { infoBox = InfoBox::AtRest; }
    void playInfoBoxWait() override { infoBox = InfoBox::PlayingWait; }
    void hideInfoBox() override { infoBox = InfoBox::Hidden; }
    // Stores both lines even when the second is empty, so a shown alert has two entries and an
    // empty list means that none is up.
    void showAlert(const QString &line1, const QString &line2) override { alert = { line1, line2 }; }
    void hideAlert() override { alert.clear(); }
    void setRulesEnabled(bool enabled) override { rules = enabled; }
    void setLobbyButtonVisible(bool visible) override { lobbyButton = visible; }
    void showRestingWheel(int number) override { restingBall = number; }
    // Uses -1 for no ball, because 0 is a real pocket.
    void hideBall() override { restingBall = -1; }
    void setIdleRotation(bool on) override { idling = on; }
    // Appends instead of overwriting, so a repeated spin or a wrong order is visible. Nothing is
    // reported back to the controller, which has to time the end of the spin on its own clock.
    void spinWheel(int number) override { spins.append(number); }
    void stopAnimations() override { ++stops; }

    // RouletteBoardView
    void showSpotAmount(int spot, std::optional<double> amount) override
    {
        // An empty amount removes the entry, so the size of the map is the number of spots that
        // carry chips.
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
    void setSubmitShown(bool shown) override { submitShown = shown; }
    void setSubmitReady(bool ready) override { submitReady = ready; }
    void setBettingEnabled(bool enabled) override { betting = enabled; }
    void showTooltip(double, QPoint) override { }
    void setMinimumBetPopupVisible(bool) override { }
    void hideWinningNumberMarkers() override { }
    // Leaves the recorded marker alone: resultMarker follows showResultMarker only, and tests that
    // expect no marker depend on that call.
    void hideResultMarker() override { }
    void setNeighbourButtonVisible(bool) override { }
    void setRacetrackPanelVisible(bool) override { }

    enum class InfoBox { Hidden, AtRest, PlayingWait };

    QString message, infoText, win, balance, total, winNumber, playId, timer;
    QStringList alert;
    InfoBox infoBox = InfoBox::Hidden;
    std::optional<int> resultMarker;
    // A pocket is kept as its state, which is the number plus one: 17 is state 18. State 38 serves
    // both double zero and the highlight while the wheel spins.
    int pocket = 0, background = 0, clockState = 0, restingBall = -1, stops = 0;
    bool rules = false, lobbyButton = false, idling = false, betting = false;
    bool submitShown = false, submitReady = false;
    QList<int> history, spins;
    std::map<int, double> chips;
    // Reading with [] a button that was never set adds it as false, so a missing entry reads as
    // disabled.
    std::map<BoardButton, bool> buttons;
};

QJsonArray intArray(const QList<int> &values)
{
    QJsonArray array;
    for (int value : values)
        array.append(value);
    return array;
}

// Runs from oldest to newest. The last entry, 36, is the one the wheel rests on when a player
// joins.
const QList<int> TenResults { 4, 21, 2, 25, 17, 34, 6, 27, 13, 36 };

// The greeting's answer, with the seconds left in the running draw. The key is spelled "messsage"
// in this protocol, and a message using the usual spelling is ignored, as
// BrokenOrUnknownMessagesChangeNothing shows.
QJsonObject initialStart(int timeLeft, const QList<int> &history = TenResults)
{
    return { { QStringLiteral("messsage"), QStringLiteral("initial_start") }, { QStringLiteral("time_left"), timeLeft },
        { QStringLiteral("history"), intArray(history) }, { QStringLiteral("bonus_history"), replies::zeros(10) } };
}

// Carries no time. A new draw runs for the full length in roulGameTimer, 60 in the fixture, so one
// second later the clock reads 59.
QJsonObject startTimer(const QList<int> &history = TenResults)
{
    return { { QStringLiteral("messsage"), QStringLiteral("start_timer") },
        { QStringLiteral("history"), intArray(history) }, { QStringLiteral("bonus_history"), replies::zeros(10) } };
}

// The win amount is left at 0 throughout. The wins that tests expect, such as 350, must therefore
// come from the controller's own reckoning over the board.
QJsonObject winNo(int number)
{
    return { { QStringLiteral("messsage"), QStringLiteral("win_no") }, { QStringLiteral("numb"), number },
        { QStringLiteral("win_amount"), 0 }, { QStringLiteral("bonus"), 1 } };
}

// A successful account reply. The credit becomes the player's balance and the play id returns to
// the server as "uniqid" in the bets.
QString prestart(double credit, int playId)
{
    return replies::json({ { QStringLiteral("status"), true }, { QStringLiteral("message"), QString() },
        { QStringLiteral("credit"), credit }, { QStringLiteral("play_id"), playId } });
}

// The index of the spot covering exactly these numbers.
int spotOf(const QList<int> &numbers)
{
    // Compares whole lists, so the numbers must be given in the order in which the layout holds
    // them. Straight-up bets need no search: tests use the number itself as the spot, 17 for 17.
    const QList<rr::Spot> &spots = rr::spots(rr::Layout::SingleZero);
    for (int i = 0; i < spots.size(); ++i)
        if (spots[i].numbers == numbers)
            return i;
    // Marks the test as failed but does not stop it, so a caller still gets -1 back.
    ADD_FAILURE() << "no such spot";
    return -1;
}

// Scripted feeds whose sockets can say they are no longer open while the script still reaches
// the code: the moment between a connection's loss and its report.
class DroppingFeedFactory final : public FeedSocketFactory
{
public:
    // Gives each socket a reference to the factory's flag, not a copy, so setting the flag later
    // also changes sockets that are already open.
    std::unique_ptr<FeedSocket> create() override { return std::make_unique<Socket>(scripts.create(), dropped); }

    FakeFeedSocketFactory scripts;
    bool dropped = false;

private:
    struct Socket final : FeedSocket {
        Socket(std::unique_ptr<FeedSocket> inner, const bool &dropped) : inner(std::move(inner)), dropped(dropped) { }
        void open(const QString &host, quint16 port, Handlers handlers) override
        {
            inner->open(host, port, std::move(handlers));
        }
        // Passes the message on even when dropped. If the controller sent bets without asking for
        // the state first, they would appear in the script and fail the test.
        void send(const QByteArray &message) override { inner->send(message); }
        void close() override { inner->close(); }
        // Reports the failure only when asked; no handler is called. The controller can thus learn
        // of the loss only by checking the state before it sends.
        FeedState state() const override { return dropped ? FeedState::Failed : inner->state(); }

        std::unique_ptr<FeedSocket> inner;
        // Refers to a member of the factory, which therefore has to outlive every socket it made.
        const bool &dropped;
    };
};

// The live controller on a virtual clock with a scripted feed and server, on screen 5.
struct LiveFixture : GameTestContext {
    explicit LiveFixture(bool droppingFeed = false) : dropping(droppingFeed)
    {
        // The player's values are set before the screen is entered, because entering already opens
        // the feed with this host and port and sends the first prestart.
        playerState.uid = 7;
        playerState.api = QStringLiteral("tok-secret-1234");
        playerState.gameID = gameid::LiveRoulette;
        playerState.roulGameTimer = 60;
        playerState.roulettePort = 2085;
        playerState.server_ip = QStringLiteral("games.example.test");
        playerState.balancePoints = 500;
        showing = ScreenId::LiveRoulette;
        // The board comes first, then the entry, and the visits in these tests all keep that
        // order.
        game.newBoard(screen);
        game.enterScreen(screen);
    }

    FeedSocketFactory &feeds() override
    {
        // The two factories are different types, so one side is cast to the base to give the
        // conditional a common type.
        return dropping ? static_cast<FeedSocketFactory &>(droppingFeeds) : feedFactory;
    }
    // Muted on purpose without losing any cue: nothing on screen 5 is gated by the mute flag, so
    // TimeCall, NoMoreBets and the others still reach the sound backend.
    bool muteSound() const override { return true; }

    ScriptedFeed &feed() { return dropping ? droppingFeeds.scripts.last() : feedFactory.last(); }
    RouletteBoard &board() { return *game.board(); }
    void seconds(int count) { clock.advance(count * 1000); }
    void secondsUntilLeft(int left)
    {
        // Moves in whole seconds and stops as soon as the clock no longer runs, so a game that has
        // halted cannot hold the test in an endless loop. It does nothing if the time is already
        // at or below the target.
        while (game.state().remaining > left && game.clockRunning())
            seconds(1);
    }
    // Answers a request that the controller has already made. The default credit equals the
    // fixture's starting balance, so joining leaves 500 points.
    void answerPrestart(double credit = 500, int playId = 9001)
    {
        server.reply(endpoint::PreStart, prestart(credit, playId));
    }
    // Connected, in a draw with `timeLeft` seconds left, the account in: betting is open.
    void joinAt(int timeLeft)
    {
        // Betting opens at the end of these steps only for a time above 10 and below the full 60
        // seconds. Tests pass 0 or 60 to join with betting closed.
        feed().accept();
        feed().push(initialStart(timeLeft));
        answerPrestart();
    }
    void place(int spot, double chip)
    {
        // Selects the chip before placing it. A failed check below leaves only this helper, not
        // the test that called it.
        board().setChipValue(chip);
        ASSERT_EQ(board().placeChip(spot), Placement::Placed);
    }
    // Counts starts that reached the backend, so a cue held back by its gate is not included.
    int cueCount(SoundCue cue) const
    {
        int count = 0;
        for (const auto &start : soundBackend.started)
            count += start.id.cue == cue;
        return count;
    }
    // The "values" messages sent so far.
    QList<QJsonObject> betsSent()
    {
        QList<QJsonObject> bets;
        for (qsizetype i = 0; i < feed().sent.size(); ++i) {
            const QJsonObject sent = feed().sentObject(i);
            // The greeting goes out on the same feed with "initial_start" under this key, so it
            // has to be filtered out here.
            if (sent.value(QStringLiteral("hello")) == QLatin1String("values"))
                bets.append(sent);
        }
        return bets;
    }

    // Comes before game in the declaration order, so feeds() already knows which factory to return
    // while game is being constructed.
    bool dropping;
    DroppingFeedFactory droppingFeeds;
    LiveScreen screen;
    // Declared last, so it is built when the screen and feeds exist and destroyed before them.
    LiveRouletteGame game { *this };
};

// --- Set-up and the feed's greeting ----------------------------------------------------

TEST(LiveRouletteEntry, ConnectsToTheLaunchersPortGreetsWithTheTokenAndAsksForTheAccount)
{
    LiveFixture t;
    // Entering the screen is enough to open one feed and send one prestart; neither waits for the
    // other.
    ASSERT_EQ(t.feedFactory.count(), 1);
    EXPECT_EQ(t.feed().host, QStringLiteral("games.example.test"));
    EXPECT_EQ(t.feed().port, 2085);
    EXPECT_EQ(t.server.count(endpoint::PreStart), 1);
    EXPECT_EQ(t.server.last().fields.value(QStringLiteral("game_id")), gameid::LiveRoulette);
    EXPECT_TRUE(t.feed().sent.isEmpty()) << "nothing goes out before the connection opens";

    t.feed().accept();
    ASSERT_EQ(t.feed().sent.size(), 1);
    // The greeting carries only its name and the token. The extra parentheses keep the commas of
    // the initialiser out of the macro's argument list.
    EXPECT_EQ(t.feed().sentObject(0),
        (QJsonObject { { QStringLiteral("hello"), QStringLiteral("initial_start") },
            { QStringLiteral("api_token"), QStringLiteral("tok-secret-1234") } }));
    EXPECT_EQ(t.screen.background, 1);
    EXPECT_TRUE(t.screen.idling);
    EXPECT_EQ(t.screen.infoBox, LiveScreen::InfoBox::AtRest);
    // An open connection is not enough for betting, which also needs the draw message and the
    // account.
    EXPECT_FALSE(t.screen.betting);
    EXPECT_FALSE(t.screen.lobbyButton);
}

// --- Opening betting -------------------------------------------------------------------

struct OpeningCase {
    // Betting and the clock are expected separately, because a player who joins with ten seconds
    // or fewer sees the clock run but cannot bet.
    const char *name;
    int timeLeft;
    bool prestartFirst;
    int secondsBeforePrestart; // after the draw message, when it comes second
    bool opens;
    bool clockRuns;
};

// The time that counts is what is left when the second of the two arrives. A draw message at 30
// with the prestart 20 seconds later leaves 10, too few; 19 seconds later leaves 11, which opens.
// At 60 or more the draw has not begun, so no clock runs and the player waits for a start_timer.
TEST(LiveRouletteOpening, BettingOpensOnWhicheverArrivesSecondWithMoreThanTenSecondsLeft)
{
    const OpeningCase cases[] = {
        { "draw message, then prestart", 40, false, 0, true, true },
        { "prestart, then draw message", 40, true, 0, true, true },
        { "eleven seconds left", 11, false, 0, true, true },
        { "ten seconds left", 10, false, 0, false, true },
        { "three seconds left", 3, true, 0, false, true },
        { "prestart late, ten left on its arrival", 30, false, 20, false, true },
        { "prestart late, eleven left on its arrival", 30, false, 19, true, true },
        { "a full draw still to come", 60, false, 0, false, false },
        { "a full draw still to come, prestart first", 60, true, 0, false, false },
        { "more than a draw", 75, false, 0, false, false },
    };
    for (const OpeningCase &c : cases) {
        // A new fixture for each case, since the order of the first two arrivals can be tried only
        // once in a visit.
        LiveFixture t;
        t.feed().accept();
        if (c.prestartFirst)
            t.answerPrestart();
        t.feed().push(initialStart(c.timeLeft));
        if (!c.prestartFirst) {
            t.seconds(c.secondsBeforePrestart);
            t.answerPrestart();
        }
        EXPECT_EQ(t.screen.betting, c.opens) << c.name;
        EXPECT_EQ(t.screen.lobbyButton, c.opens) << c.name;
        EXPECT_EQ(t.screen.rules, c.opens) << c.name;
        EXPECT_EQ(t.game.clockRunning(), c.clockRuns) << c.name;
        // The waiting animation and a running clock exclude each other: the info box plays only
        // while the player waits for the next draw.
        if (!c.clockRuns)
            EXPECT_EQ(t.screen.infoBox, LiveScreen::InfoBox::PlayingWait) << c.name;
        else
            EXPECT_EQ(t.screen.infoBox, LiveScreen::InfoBox::Hidden) << c.name;
    }
}

TEST(LiveRouletteOpening, AWaitingPlayerBetsFromTheNextStartTimer)
{
    LiveFixture t;
    t.joinAt(60);
    t.seconds(30);
    EXPECT_FALSE(t.screen.betting);
    EXPECT_EQ(t.screen.timer, QString()) << "no clock runs while waiting";
    // The account came in during the wait and is still valid, so this message alone opens betting.
    t.feed().push(startTimer());
    EXPECT_TRUE(t.screen.betting);
    t.seconds(1);
    EXPECT_EQ(t.screen.timer, QStringLiteral("Time left:59"));
}

TEST(LiveRouletteOpening, TheNewestResultRestsOnTheWheelUnlessThereIsNone)
{
    {
        LiveFixture t;
        t.joinAt(40);
        EXPECT_EQ(t.screen.restingBall, 36);
        EXPECT_EQ(t.screen.pocket, 37) << "pocket n is state n + 1";
        EXPECT_EQ(t.screen.history, TenResults);
    }
    {
        LiveFixture t;
        t.feed().accept();
        // A history of -1 entries means no results yet, and none of them may be put on the wheel
        // as a number.
        t.feed().push(initialStart(40, { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }));
        EXPECT_EQ(t.screen.restingBall, -1);
    }
}

// --- The clock -------------------------------------------------------------------------

TEST(LiveRouletteClock, ReadsTimeLeftAndCallsItsThresholds)
{
    // Starts at 55 to pass every threshold in one draw: the time call at 50, the end of betting at
    // 10, and the final zero.
    LiveFixture t;
    t.joinAt(55);
    t.seconds(1);
    EXPECT_EQ(t.screen.timer, QStringLiteral("Time left:54"));
    EXPECT_EQ(t.screen.clockState, 6);
    t.secondsUntilLeft(51);
    EXPECT_EQ(t.cueCount(SoundCue::TimeCall), 0);
    t.seconds(1);
    EXPECT_EQ(t.cueCount(SoundCue::TimeCall), 1);
    t.secondsUntilLeft(11);
    EXPECT_TRUE(t.screen.betting);
    EXPECT_EQ(t.cueCount(SoundCue::NoMoreBets), 0);
    // The step from 11 to 10 closes betting, the same limit that decides whether a late joiner may
    // still bet.
    t.seconds(1);
    EXPECT_FALSE(t.screen.betting);
    EXPECT_FALSE(t.screen.lobbyButton);
    EXPECT_EQ(t.cueCount(SoundCue::NoMoreBets), 1);
    t.secondsUntilLeft(0);
    EXPECT_EQ(t.screen.timer, QStringLiteral("Time left:0"));
}

TEST(LiveRouletteClock, AnEmptyBoardIsStillSentAtFiveSecondsAndAConfirmDoesNotCountAsSent)
{
    LiveFixture t;
    t.joinAt(30);
    // The message goes out with no stakes, but betSent stays false. That is why the clock sends a
    // second one when it reaches 5.
    t.game.pressConfirm();
    ASSERT_EQ(t.betsSent().size(), 1);
    EXPECT_FALSE(t.game.state().betSent) << "an empty board leaves confirm usable";
    t.secondsUntilLeft(6);
    EXPECT_EQ(t.betsSent().size(), 1);
    t.seconds(1);
    ASSERT_EQ(t.betsSent().size(), 2);
    const QJsonObject bets = t.betsSent().last();
    EXPECT_EQ(bets.value(QStringLiteral("total_bet")).toDouble(), 0);
    // The arrays keep their full length on an empty board, one entry for each of 156 spots and 38
    // pockets.
    EXPECT_EQ(bets.value(QStringLiteral("bet_values")).toArray(), replies::zeros(156));
    EXPECT_EQ(bets.value(QStringLiteral("win_values")).toArray(), replies::zeros(38));
}

// With chips on the board the automatic send at 5 seconds counts as sent, so neither a later
// confirm nor the rest of the clock sends the stakes again.
TEST(LiveRouletteClock, StakedBetsGoOutAtFiveSecondsOnlyOnce)
{
    LiveFixture t;
    t.joinAt(30);
    t.place(17, 10);
    t.secondsUntilLeft(5);
    ASSERT_EQ(t.betsSent().size(), 1);
    t.game.pressConfirm();
    t.secondsUntilLeft(0);
    EXPECT_EQ(t.betsSent().size(), 1);
}

// --- The bets --------------------------------------------------------------------------

TEST(LiveRouletteBets, CarryTheBoardItsFractionalWinsAndThePlayId)
{
    LiveFixture t;
    t.feed().accept();
    t.feed().push(initialStart(40));
    // Uses a play id unlike the default, so the bets must take theirs from this reply.
    t.answerPrestart(500, 31337);
    const int street = spotOf({ 1, 2, 3 });
    t.place(street, 2);
    t.place(0, 5);
    t.game.pressConfirm();

    ASSERT_EQ(t.betsSent().size(), 1);
    const QJsonObject bets = t.betsSent().first();
    EXPECT_EQ(bets.value(QStringLiteral("uid")).toDouble(), 7);
    EXPECT_EQ(bets.value(QStringLiteral("uniqid")), QJsonValue(31337)) << "the play id travels as a number";
    EXPECT_EQ(bets.value(QStringLiteral("dev")), QLatin1String("2"));
    EXPECT_EQ(bets.value(QStringLiteral("total_bet")).toDouble(), 7);
    // Placing a chip takes it from the balance at once: 500 less 2 on the street and 5 on zero.
    EXPECT_EQ(bets.value(QStringLiteral("current_balance")).toDouble(), 493) << "the chips are already off";
    EXPECT_EQ(bets.value(QStringLiteral("agent_id")), QLatin1String("aaa"));
    EXPECT_EQ(bets.value(QStringLiteral("stock_id")), QLatin1String("bbb"));
    const QJsonArray betValues = bets.value(QStringLiteral("bet_values")).toArray();
    ASSERT_EQ(betValues.size(), 156);
    // Stakes are indexed by spot, while the wins below are indexed by pocket, with 37 for double
    // zero.
    EXPECT_EQ(betValues.at(street).toDouble(), 2);
    EXPECT_EQ(betValues.at(0).toDouble(), 5);
    const QJsonArray wins = bets.value(QStringLiteral("win_values")).toArray();
    // Two points on a street of three give 23.32 on each of its numbers. That is 2 times 11.66,
    // the share of 35 cut to two decimals, and not 70 / 3, which would round to 23.33.
    ASSERT_EQ(wins.size(), 38);
    for (int n : { 1, 2, 3 })
        EXPECT_EQ(wins.at(n).toDouble(), 23.32) << n;
    EXPECT_EQ(wins.at(4).toDouble(), 0);
    EXPECT_EQ(wins.at(37).toDouble(), 0);
    EXPECT_TRUE(t.feed().sent.last().contains("23.32")) << "fractions travel as plain JSON numbers";

    // Once sent, the ticket is fixed: betting closes and the buttons that would change the stakes
    // are disabled.
    EXPECT_TRUE(t.game.state().betSent);
    EXPECT_TRUE(t.screen.submitReady) << "the confirm button shows it was sent";
    EXPECT_FALSE(t.screen.betting);
    EXPECT_FALSE(t.screen.buttons[BoardButton::Clear]);
    EXPECT_FALSE(t.screen.buttons[BoardButton::Double]);
    EXPECT_FALSE(t.screen.buttons[BoardButton::Repeat]);
}

TEST(LiveRouletteBets, DueWhileNotConnectedSendNothingButStillClearTheFlagsAndKeepTheTicket)
{
    LiveFixture t(true);
    t.joinAt(30);
    t.place(17, 10);
    t.place(18, 5);
    // Set after the chips are placed, so the loss falls between betting and sending. The scripted
    // feed itself stays open and would record a wrong send.
    t.droppingFeeds.dropped = true;
    t.game.pressConfirm();
    EXPECT_TRUE(t.betsSent().isEmpty());
    EXPECT_FALSE(t.game.state().feedReady);
    EXPECT_FALSE(t.game.state().accountReady);
    EXPECT_FALSE(t.game.state().betSent) << "nothing went out, so the clock tries again";
    EXPECT_EQ(t.board().previousTotal(), 15) << "the ticket is kept for Repeat all the same";
    // The clock's own attempt at 5 seconds meets the same dropped connection, so it sends nothing
    // either.
    t.secondsUntilLeft(5);
    EXPECT_TRUE(t.betsSent().isEmpty());
}

TEST(LiveRouletteBets, NoneGoOutOnceTheFeedHasFailed)
{
    LiveFixture t;
    t.joinAt(40);
    t.place(17, 10);
    // Here the feed reports its failure, unlike the silent drop above. The game stops, so neither
    // the confirm nor 40 further seconds may send the stakes.
    t.feed().end(FeedState::Failed, FeedFailure::Network);
    t.game.pressConfirm();
    t.seconds(40);
    EXPECT_TRUE(t.betsSent().isEmpty());
}

// --- Result ----------------------------------------------------------------------------

TEST(LiveRouletteResult, AResultInBeforeTheClockEndsSpinsAtTheEndForSevenSeconds)
{
    LiveFixture t;
    t.joinAt(20);
    t.place(17, 10);
    t.place(spotOf({ 1, 2, 3 }), 2);
    t.secondsUntilLeft(2);
    // The number arrives with 2 seconds left and is held. The wheel may not turn before the
    // client's own clock reaches zero.
    t.feed().push(winNo(17));
    EXPECT_TRUE(t.screen.spins.isEmpty());
    t.secondsUntilLeft(0);
    ASSERT_EQ(t.screen.spins, QList<int> { 17 });
    EXPECT_FALSE(t.screen.idling);
    EXPECT_EQ(t.screen.pocket, 38) << "the highlight's spinning state";
    EXPECT_EQ(t.cueCount(SoundCue::RouletteSpin), 1);
    // Taken before the spin ends, so the request that follows the result can be counted on its
    // own.
    const int prestarts = t.server.count(endpoint::PreStart);

    // One millisecond short of the full spin, then the last one, which pins the end to exactly
    // 7000.
    t.clock.advance(6999);
    EXPECT_EQ(t.screen.win, QString()) << "the spin runs its seven seconds";
    t.clock.advance(1);
    EXPECT_TRUE(t.screen.idling);
    EXPECT_EQ(t.screen.win, QStringLiteral("Win : 350")) << "35 a point straight up; the street lost";
    EXPECT_EQ(t.game.state().winAmount, 350);
    EXPECT_EQ(t.screen.winNumber, QStringLiteral("17"));
    EXPECT_EQ(t.screen.pocket, 18);
    EXPECT_EQ(t.screen.resultMarker, std::optional<int>(17));
    // The list keeps ten entries: 17 is added at the end and the oldest, 4, drops out.
    EXPECT_EQ(t.screen.history, (QList<int> { 21, 2, 25, 17, 34, 6, 27, 13, 36, 17 }));
    EXPECT_EQ(t.server.count(endpoint::PreStart), prestarts + 1) << "a prestart after every result";
    EXPECT_FALSE(t.game.state().resultReceived);

    // The winning chip stays through the sweep, and only after it is the board empty.
    t.clock.advance(RouletteResultPresenter::SweepMs);
    EXPECT_TRUE(t.screen.chips.empty());
    // The server's credit replaces the balance as it stands. The client's own sum would be 500 -
    // 12 + 350 = 838, but 850 is what counts.
    t.server.reply(endpoint::PreStart, prestart(850, 9002));
    EXPECT_EQ(t.playerState.balancePoints, 850);
    EXPECT_EQ(t.screen.playId, QStringLiteral("9002"));
}

TEST(LiveRouletteResult, ALateResultSpinsOnArrivalAndTheClockReadsZeroUntilThen)
{
    LiveFixture t;
    t.joinAt(20);
    t.secondsUntilLeft(0);
    // Five seconds past zero with no number in hand: the controller keeps waiting and the timer
    // does not go below zero.
    t.seconds(5);
    EXPECT_TRUE(t.game.state().waitingToSpin);
    EXPECT_TRUE(t.screen.spins.isEmpty());
    EXPECT_EQ(t.screen.timer, QStringLiteral("Time left:0"));
    t.feed().push(winNo(5));
    EXPECT_EQ(t.screen.spins, QList<int> { 5 });
    EXPECT_FALSE(t.game.state().waitingToSpin);
    t.clock.advance(LiveTiming::SpinMs);
    EXPECT_EQ(t.screen.winNumber, QStringLiteral("5"));
}

TEST(LiveRouletteResult, DoubleZeroFromTheFeedShowsItsTextAndWinsNothing)
{
    LiveFixture t;
    t.joinAt(20);
    // A stake on the single zero, to show that double zero is a pocket of its own and does not pay
    // it.
    t.place(0, 10);
    t.secondsUntilLeft(0);
    t.feed().push(winNo(37));
    t.clock.advance(LiveTiming::SpinMs);
    EXPECT_EQ(t.screen.winNumber, QStringLiteral("00"));
    EXPECT_EQ(t.screen.win, QStringLiteral("Win : 0"));
    EXPECT_EQ(t.screen.pocket, 38);
    EXPECT_EQ(t.screen.history.last(), 37);
}

TEST(LiveRouletteResult, StartTimerClearsTheFinishedDrawsChipsWithoutRefund)
{
    LiveFixture t;
    t.joinAt(20);
    t.place(17, 10);
    t.place(18, 5);
    EXPECT_EQ(t.playerState.balancePoints, 485);
    // Both counts are taken after the chips are placed, so the sounds of placing them are not
    // mistaken for those of the clear.
    const int clicks = t.cueCount(SoundCue::TableClick);
    const int stops = t.soundBackend.stopAllCalls;
    // No result has arrived, so the start acts at once: it empties the board with a single click
    // sound, stops what is playing and resets the clock display.
    t.feed().push(startTimer());
    EXPECT_TRUE(t.screen.chips.empty());
    EXPECT_EQ(t.board().totalBet(), 0);
    EXPECT_EQ(t.playerState.balancePoints, 485) << "nothing goes back";
    EXPECT_EQ(t.cueCount(SoundCue::TableClick), clicks + 1);
    EXPECT_FALSE(t.screen.submitShown);
    EXPECT_GT(t.soundBackend.stopAllCalls, stops);
    EXPECT_EQ(t.screen.clockState, 1);
    EXPECT_FALSE(t.screen.resultMarker.has_value());
}

// Sending the bets closes both conditions for betting again. The prestart after the result
// restores one of them, and the next start_timer the other.
TEST(LiveRouletteResult, AfterBetsGoOutBettingReopensOnlyWithTheNextDrawAndPrestart)
{
    LiveFixture t;
    t.joinAt(30);
    t.place(17, 10);
    t.game.pressConfirm();
    t.secondsUntilLeft(0);
    t.feed().push(winNo(3));
    t.clock.advance(LiveTiming::SpinMs + RouletteResultPresenter::SweepMs);
    t.answerPrestart(490, 9002);
    EXPECT_FALSE(t.screen.betting) << "the draw message of the next draw is still to come";
    t.feed().push(startTimer());
    EXPECT_TRUE(t.screen.betting);
}

// The same two conditions in the opposite order: here the start arrives first and the account
// reply opens betting.
TEST(LiveRouletteResult, TheNextDrawWaitsForThePrestartThatFollowsTheResult)
{
    LiveFixture t;
    t.joinAt(30);
    t.place(17, 10);
    t.secondsUntilLeft(0);
    t.feed().push(winNo(3));
    t.clock.advance(LiveTiming::SpinMs + RouletteResultPresenter::SweepMs);
    t.feed().push(startTimer());
    EXPECT_FALSE(t.screen.betting) << "the account of the new draw is not in yet";
    t.answerPrestart(490, 9002);
    EXPECT_TRUE(t.screen.betting);
}

TEST(LiveRouletteResult, JoiningWithNoSecondLeftWaitsForTheNumberAndSpinsOnIt)
{
    LiveFixture t;
    // Nothing is left to count down, so the game goes straight to waiting for the number and spins
    // the moment it comes.
    t.joinAt(0);
    EXPECT_FALSE(t.screen.betting);
    EXPECT_TRUE(t.game.state().waitingToSpin);
    t.feed().push(winNo(8));
    EXPECT_EQ(t.screen.spins, QList<int> { 8 });
}

// --- A start that comes before the result is shown ------------------------------------

// The history the operator's next start carries once `number` is drawn.
QList<int> historyAfter(int number)
{
    // Drops the oldest entry and adds the new number, which keeps ten. For 17 the list becomes 21,
    // 2, 25 and so on up to 36, 17.
    QList<int> next = TenResults.mid(1);
    next.append(number);
    return next;
}

// When the next draw's start comes relative to the result of the draw before it.
enum class StartComes {
    // The only case in which the start also cuts the old clock short, so the spin begins with 2
    // seconds still showing.
    WithTheResult, // win_no and start_timer together, this client's clock still running
    DuringTheSpin,
    DuringTheSweep,
};

// A start that arrives while a result is in hand is split in two. The new clock runs from the
// message, but clearing the board, stopping sounds and opening betting wait until the spin and
// sweep are over, so the old stakes are still there to work out the win.
TEST(LiveRouletteEarlyStart, TheFinishedDrawsResultIsSpunAndShownInFullWhileTheNewClockRuns)
{
    const std::pair<StartComes, const char *> cases[] = {
        { StartComes::WithTheResult, "with the result" },
        { StartComes::DuringTheSpin, "during the spin" },
        { StartComes::DuringTheSweep, "during the sweep" },
    };
    for (const auto &[when, name] : cases) {
        SCOPED_TRACE(name);
        LiveFixture t;
        t.joinAt(20);
        t.place(17, 10);
        t.place(spotOf({ 1, 2, 3 }), 2);
        t.secondsUntilLeft(2);
        // The stakes left at 5 seconds. This is checked before the result so that the later total
        // of 2 can mean only one further send.
        ASSERT_EQ(t.betsSent().size(), 1);
        int msIntoSpin = 0;
        t.feed().push(winNo(17));
        if (when == StartComes::WithTheResult) {
            t.feed().push(startTimer(historyAfter(17)));
            EXPECT_EQ(t.screen.spins, QList<int> { 17 }) << "the result spins at once";
        } else {
            t.secondsUntilLeft(0);
            // Either 3000 ms, inside the spin, or 7000 + 1000 = 8000 ms, one second into the
            // sweep.
            msIntoSpin = when == StartComes::DuringTheSpin ? 3000 : LiveTiming::SpinMs + 1000;
            t.clock.advance(msIntoSpin);
            const int stops = t.soundBackend.stopAllCalls;
            t.feed().push(startTimer(historyAfter(17)));
            EXPECT_EQ(t.soundBackend.stopAllCalls, stops) << "the start's stop of all sounds waits";
        }
        // During the sweep the losing street has already gone and only the chip on 17 remains; in
        // the other cases both are still on the board.
        EXPECT_EQ(t.screen.chips.size(), when == StartComes::DuringTheSweep ? 1u : 2u)
            << "the start's clear waits for the presentation";
        EXPECT_FALSE(t.screen.betting);
        t.seconds(1);
        EXPECT_EQ(t.screen.timer, QStringLiteral("Time left:59")) << "the new draw's clock runs from its start";

        // Advances to the end of the spin, counting the second just passed: 6000 ms more after a
        // start with the result and 3000 during the spin. For the sweep the sum is negative and
        // becomes 0, as the spin is already over.
        t.clock.advance(qMax(0, LiveTiming::SpinMs - msIntoSpin - 1000));
        EXPECT_EQ(t.screen.win, QStringLiteral("Win : 350")) << "the win from the finished draw's board";
        EXPECT_EQ(t.game.state().winAmount, 350);
        EXPECT_EQ(t.screen.winNumber, QStringLiteral("17"));
        EXPECT_EQ(t.screen.history, historyAfter(17)) << "each result once";
        EXPECT_EQ(t.cueCount(SoundCue::RouletteWin), 1);
        EXPECT_EQ(t.server.count(endpoint::PreStart), 2) << "one at entry, one after the result";
        t.answerPrestart(840, 9002);
        // The account is in and the new clock is running, so the sweep is the only thing that
        // still holds betting back.
        EXPECT_FALSE(t.screen.betting) << "the sweep still runs";
        EXPECT_EQ(t.screen.resultMarker, std::optional<int>(17));

        t.clock.advance(RouletteResultPresenter::SweepMs);
        EXPECT_TRUE(t.screen.chips.empty());
        EXPECT_FALSE(t.screen.resultMarker.has_value());
        // The delayed clear has now been carried out: board, marker and win amount are reset,
        // while the history is not given the same result again.
        EXPECT_EQ(t.board().totalBet(), 0);
        EXPECT_EQ(t.game.state().winAmount, 0);
        EXPECT_EQ(t.screen.history, historyAfter(17)) << "still once";
        EXPECT_EQ(t.playerState.balancePoints, 840);
        EXPECT_TRUE(t.screen.betting) << "the new draw opens once the presentation is over";

        t.place(5, 50);
        // Passes the 5 second mark of the new draw, where its own stakes go out under the play id
        // of the new prestart.
        t.secondsUntilLeft(0);
        ASSERT_EQ(t.betsSent().size(), 2) << "the finished draw's stakes went out once";
        EXPECT_EQ(t.betsSent().last().value(QStringLiteral("total_bet")).toDouble(), 50);
        EXPECT_EQ(t.betsSent().last().value(QStringLiteral("uniqid")), QJsonValue(9002));
    }
}

TEST(LiveRouletteEarlyStart, AnOperatorThatAlwaysSendsTheStartWithTheResultGetsEveryDrawSpun)
{
    LiveFixture t;
    t.joinAt(30);
    // Includes 0, so a drawn zero must be treated as a result and not as the lack of one.
    const QList<int> results { 4, 0, 32 };
    int prestarts = t.server.count(endpoint::PreStart);
    for (int number : results) {
        // The operator's draw ends a second before this client's clock.
        t.secondsUntilLeft(1);
        t.feed().push(winNo(number));
        t.feed().push(startTimer(historyAfter(number)));
        t.clock.advance(LiveTiming::SpinMs + RouletteResultPresenter::SweepMs);
        EXPECT_EQ(t.screen.winNumber, QString::number(number));
        // Raises the expected count by one for each draw, so a missing or doubled request shows at
        // the draw where it happens.
        EXPECT_EQ(t.server.count(endpoint::PreStart), ++prestarts);
        t.answerPrestart();
        EXPECT_TRUE(t.screen.betting) << number;
    }
    EXPECT_EQ(t.screen.spins, results);
}

// The counterpart to the delayed start: with no number in hand there is nothing to present, so the
// wait for a spin is dropped and the board is cleared without one.
TEST(LiveRouletteEarlyStart, AStartWithNoResultInHandClearsAtOnce)
{
    LiveFixture t;
    t.joinAt(20);
    t.place(17, 10);
    t.secondsUntilLeft(0);
    t.seconds(2);
    ASSERT_TRUE(t.game.state().waitingToSpin);
    t.feed().push(startTimer());
    EXPECT_TRUE(t.screen.chips.empty());
    EXPECT_TRUE(t.screen.spins.isEmpty());
    EXPECT_FALSE(t.game.state().waitingToSpin);
    t.seconds(1);
    EXPECT_EQ(t.screen.timer, QStringLiteral("Time left:59"));
}

// --- Failures --------------------------------------------------------------------------

struct FailureCase {
    const char *name;
    // Takes the fixture as an argument, so one table can hold faults that come from the feed and
    // faults that come from the server.
    std::function<void(LiveFixture &)> fault;
    QStringList alert;
};

TEST(LiveRouletteFailures, EveryFaultStopsTheGameWithItsAlertAndItsCloseLeadsToTheLobby)
{
    const QStringList network { QStringLiteral("NETWORK ERROR!"),
        QStringLiteral("Please contact your administrator.") };
    const FailureCase cases[] = {
        { "the server closes the feed", [](LiveFixture &t) { t.feed().end(FeedState::ClosedByPeer); }, network },
        { "feed I/O error", [](LiveFixture &t) { t.feed().end(FeedState::Failed, FeedFailure::Network); }, network },
        { "feed security error", [](LiveFixture &t) { t.feed().end(FeedState::Failed, FeedFailure::Security); },
            network },
        { "game idle",
            [](LiveFixture &t) {
                t.feed().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("game idle") } });
            },
            { QStringLiteral("Game is idle for an hour !"), QStringLiteral("click to exit game.") } },
        { "prestart refused",
            [](LiveFixture &t) {
                t.server.reply(endpoint::PreStart,
                    replies::json({ { QStringLiteral("status"), false },
                        { QStringLiteral("message"), QStringLiteral("Game blocked") } }));
            },
            { QStringLiteral("Game blocked"), QString() } },
        { "prestart not JSON", [](LiveFixture &t) { t.server.reply(endpoint::PreStart, QStringLiteral("<html>")); },
            network },
        { "prestart network failure",
            [](LiveFixture &t) { t.server.respond(endpoint::PreStart, ApiOutcome::networkFailure()); }, network },
        { "prestart security failure",
            [](LiveFixture &t) { t.server.respond(endpoint::PreStart, ApiOutcome::securityFailure()); }, network },
    };
    for (const FailureCase &c : cases) {
        LiveFixture t;
        t.feed().accept();
        // The prestart is left unanswered here, because several faults are replies to exactly that
        // request.
        t.feed().push(initialStart(40));
        c.fault(t);
        EXPECT_EQ(t.screen.alert, c.alert) << c.name;
        EXPECT_FALSE(t.game.clockRunning()) << c.name;
        EXPECT_FALSE(t.screen.betting) << c.name;
        EXPECT_FALSE(t.screen.idling) << c.name;
        // Holds for every row: a fault in the server's reply has to close the feed too.
        EXPECT_NE(t.feed().state(), FeedState::Open) << c.name;
        // Nothing more happens on the stopped table.
        t.seconds(60);
        EXPECT_TRUE(t.screen.spins.isEmpty()) << c.name;
        EXPECT_EQ(t.showing, ScreenId::LiveRoulette) << c.name;
        // The alert itself leaves the player on the table, and only closing the game shows the
        // lobby.
        t.game.closeGame();
        EXPECT_EQ(t.showing, ScreenId::LobbyScreen) << c.name;
    }
}

// A number must be a whole JSON number from 0 to 37, and a time must be present, numeric and not
// negative. Anything else is dropped without an alert and without disturbing the draw in progress.
TEST(LiveRouletteFailures, BrokenOrUnknownMessagesChangeNothing)
{
    const QByteArray ignored[] = {
        "not json",
        "[1,2,3]",
        R"({"messsage":"jackpot"})",
        R"({"message":"win_no","numb":3})",
        R"({"messsage":"win_no","numb":38})",
        R"({"messsage":"win_no","numb":-1})",
        R"({"messsage":"win_no","numb":"17"})",
        R"({"messsage":"win_no","numb":2.5})",
        R"({"messsage":"initial_start","time_left":-3})",
        R"({"messsage":"initial_start","time_left":"20"})",
        R"({"messsage":"initial_start"})",
    };
    for (const QByteArray &message : ignored) {
        LiveFixture t;
        t.joinAt(30);
        t.seconds(1);
        const QString timer = t.screen.timer;
        t.feed().push(message);
        t.seconds(1);
        EXPECT_TRUE(t.screen.alert.isEmpty()) << message.constData();
        EXPECT_TRUE(t.screen.betting) << message.constData();
        // From 30, one second before the message and one after it leave 28, so a rejected
        // initial_start did not restart or shift the clock.
        EXPECT_EQ(t.screen.timer, QStringLiteral("Time left:28")) << message.constData();
        EXPECT_FALSE(t.game.state().resultReceived) << message.constData();
    }
}

// --- Closing ---------------------------------------------------------------------------

TEST(LiveRouletteClose, ClosingWhileConnectedClosesTheFeedWithoutAlertOrSoundStop)
{
    for (const QString &closer : { QStringLiteral("while betting"), QStringLiteral("during the spin") }) {
        LiveFixture t;
        t.joinAt(20);
        if (closer == QLatin1String("during the spin")) {
            // The result is pushed before the clock runs out, so the wheel is turning as soon as
            // zero is reached.
            t.feed().push(winNo(4));
            t.secondsUntilLeft(0);
            ASSERT_TRUE(t.game.spinning());
        }
        // Counted just before closing, so only what the close itself causes is compared.
        const int stops = t.soundBackend.stopAllCalls;
        const int prestarts = t.server.count(endpoint::PreStart);
        t.game.closeGame();
        EXPECT_TRUE(t.feed().closedByUs()) << closer.toStdString();
        EXPECT_TRUE(t.screen.alert.isEmpty()) << closer.toStdString();
        EXPECT_EQ(t.showing, ScreenId::LobbyScreen) << closer.toStdString();
        EXPECT_EQ(t.soundBackend.stopAllCalls, stops) << closer.toStdString();
        // Longer than a whole spin, so a timer left over from the visit would have fired and asked
        // for another prestart.
        t.clock.advance(10000);
        EXPECT_EQ(t.server.count(endpoint::PreStart), prestarts) << "no result step after leaving";
    }
}

// Chips that were not sent never became a bet, so the 50 goes back and the balance is 500 again.
// After a confirm the stake belongs to the draw and the balance stays at 450.
TEST(LiveRouletteClose, LeavingGivesUnsentChipsBackToTheBalanceButNotSentOnes)
{
    for (const bool sent : { false, true }) {
        SCOPED_TRACE(sent);
        LiveFixture t;
        t.joinAt(30);
        t.place(17, 50);
        EXPECT_EQ(t.playerState.balancePoints, 450);
        if (sent)
            t.game.pressConfirm();
        t.game.closeGame();
        EXPECT_EQ(t.playerState.balancePoints, sent ? 450 : 500);
    }
}

TEST(LiveRouletteClose, AReplyMeantForAnEarlierVisitChangesNothing)
{
    LiveFixture t;
    // Leaves while the first prestart is still open, so after the second entry two requests are
    // waiting.
    t.game.closeGame();
    t.showing = ScreenId::LiveRoulette;
    t.game.newBoard(t.screen);
    t.game.enterScreen(t.screen);
    // Answers the older request first. Its credit of 1 would be easy to see in the balance if the
    // reply were accepted.
    t.server.reply(endpoint::PreStart, prestart(1, 1));
    EXPECT_FALSE(t.game.state().accountReady) << "the first visit's reply";
    t.answerPrestart(700, 5);
    EXPECT_TRUE(t.game.state().accountReady);
    EXPECT_EQ(t.playerState.balancePoints, 700);
}

// --- Secrets ---------------------------------------------------------------------------

QStringList *g_logged = nullptr;
void keepLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (g_logged)
        g_logged->append(text);
}

TEST(LiveRouletteSecrets, TheTokenNeverReachesTheLog)
{
    QStringList logged;
    g_logged = &logged;
    // Turns on debug output for every category, so messages that are normally hidden are searched
    // as well.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    {
        // Lives in its own block, so it is destroyed while the handler is still installed and
        // anything logged during its destruction is kept too.
        LiveFixture t;
        t.joinAt(20);
        // Puts the token into a message that cannot be parsed, the case in which code is most
        // tempted to log the raw text.
        t.feed().push(QByteArray("garbage tok-secret-1234"));
        t.secondsUntilLeft(0);
        t.feed().end(FeedState::ClosedByPeer);
    }
    // The former handler returns before the list goes out of scope, so no later message can be
    // written to a list that no longer exists.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    g_logged = nullptr;
    // Without this, a run that logged nothing would pass the search below without having checked
    // anything.
    EXPECT_FALSE(logged.isEmpty()) << "the run logs something";
    for (const QString &line : logged)
        EXPECT_FALSE(line.contains(QStringLiteral("tok-secret"))) << line.toStdString();
}

} // namespace
