/*
 * Drives the three-wheel controller through whole game cycles on a virtual clock and checks what
 * it asks the screen to show, what it posts, which sounds it starts and what it leaves in the
 * state. A test enters the screen, then answers the prestart and pushes feed messages in whatever
 * order it wants to examine. Nothing moves in between unless the test advances the clock. A cycle
 * lasts 90 seconds: the board is posted with 5 left, a result that came in time spins once the
 * clock runs out, and the stop 192 frames later asks for the next prestart. The state outlives a
 * visit, and the re-entry tests depend on that.
 */
#include "FakeFeed.h"
#include "Fakes.h"
#include "GameTestContext.h"
#include "Replies.h"

#include "audio/SoundBoard.h"
#include "audio/SoundContext.h"
#include "games/common/GameContext.h"
#include "games/three_wheel/ThreeWheelGame.h"
#include "net/GameEndpoints.h"
#include "platform/VirtualScheduler.h"
#include "session/PlayerState.h"
#include "ui/Stage.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <map>

namespace {

using namespace threewheel;

// The index is the number the cell stands for, so a draw of 407 hits single(7), twoDigit(7), which
// is shown as 07, and triple(407).
constexpr CellId single(int i)
{
    return { CellKind::Single, i };
}
constexpr CellId twoDigit(int i)
{
    return { CellKind::Double, i };
}
constexpr CellId triple(int i)
{
    return { CellKind::Triple, i };
}

// What the three-wheel screen shows, written down as the controller asks for it.
struct WheelScreen final : ThreeWheelView, ThreeWheelBoardView {
    // ThreeWheelView
    void showWelcome(const QString &text) override { welcome = text; }
    void showGameId(const QString &text) override { gameId = text; }
    // Texts are appended rather than replaced, so a test can check the whole sequence the clock
    // went through. A call without a face leaves the last one in place.
    void showClock(const QString &text, std::optional<ClockFace> shown) override
    {
        clock.append(text);
        if (shown)
            face = *shown;
    }
    void showBanner(const QString &text) override { banner = text; }
    void setSlowNetworkShown(bool shown) override { slowNetwork = shown; }
    void showNetworkError(const QString &text) override { networkError = text; }
    void showWheels(const WheelAngles &shown) override { wheels = shown; }
    void setCentreSpinning(bool spinning) override { centreSpinning = spinning; }
    void showHighlight(Wheel wheel, const QString &digit) override { highlights[int(wheel)] = digit; }
    void hideHighlights() override { highlights.clear(); }
    // Hiding clears the text, so to a test a hidden number and an empty one look the same. The win
    // display below works alike.
    void showResult(const QString &number) override { centreNumber = number; }
    void hideResult() override { centreNumber.clear(); }
    void showWinDisplay(const QString &text) override { winDisplay = text; }
    void hideWinDisplay() override { winDisplay.clear(); }
    void showBonusWindow(std::optional<int> shown) override { bonus = shown; }
    void setWinCoinsShown(bool shown) override { coins = shown; }
    // Cells pile up until hideWinningCells is called, so the size of the list also reveals a cell
    // that was reported twice.
    void showWinningCell(const WinningCell &cell) override { glows.push_back(cell); }
    void hideWinningCells() override { glows.clear(); }
    // The three texts are joined into one string, such as "7|07|407". A row the controller never
    // writes has no entry in the map, which is how a test tells a skipped row from an empty one.
    void showHistoryRow(int row, const QString &s, const QString &d, const QString &t) override
    {
        history[row] = s + QLatin1Char('|') + d + QLatin1Char('|') + t;
    }
    void clearHistoryRows() override { history.clear(); }
    void closeInfo() override { ++infoCloses; }
    void removeInfoHistory() override { ++infoHistoryRemovals; }

    // ThreeWheelBoardView
    void showCell(CellId cell, int look, const QString &, const QString &) override
    {
        looks[{ int(cell.kind), cell.index }] = look;
    }
    void showSelector(int hundreds, int look, const QString &label) override
    {
        selectors[hundreds] = look;
        selectorLabels[hundreds] = label;
    }
    void showHundredsWindow(int hundreds) override { shownWindow = hundreds; }
    // No test reads these calls, so they are accepted and dropped.
    void restLines(BetWindow) override { }
    void showChip(int, int) override { }
    void showButtons(const BoardButtons &shown) override { buttons = shown; }
    void showBalance(const QString &text) override { balance = text; }
    void showTotalBet(const QString &text) override { totalBet = text; }
    void restBanner() override { banner.clear(); }
    void showCellTooltip(CellId, const QString &, const QString &, const QString &) override { }
    void hideCellTooltip() override { }
    void showLineTooltip(const Line &, const QString &) override { }

    // A cell that was never drawn gives 0, which differs from the looks the tests expect: 1 for a
    // plain cell, 2 for a staked one and 3 for a drawn one without a stake.
    int look(CellId cell) const
    {
        const auto it = looks.find({ int(cell.kind), cell.index });
        return it == looks.end() ? 0 : it->second;
    }

    QString welcome, gameId, banner, networkError, centreNumber, winDisplay, balance, totalBet;
    QStringList clock;
    // Empty until the first clock call that brings a face, so comparing it with a face fails if
    // none was ever shown.
    std::optional<ClockFace> face;
    bool slowNetwork = false, centreSpinning = false, coins = false;
    WheelAngles wheels {};
    std::map<int, QString> highlights;
    // Empty means that no bonus window is shown.
    std::optional<int> bonus;
    std::vector<WinningCell> glows;
    std::map<int, QString> history;
    std::map<std::pair<int, int>, int> looks;
    std::array<int, 10> selectors {};
    std::array<QString, 10> selectorLabels;
    // -1 until the controller first shows a window, since 0 is a real one.
    int shownWindow = -1;
    BoardButtons buttons;
    int infoCloses = 0, infoHistoryRemovals = 0;
};

QJsonArray ints(std::initializer_list<int> values)
{
    QJsonArray array;
    for (int v : values)
        array.append(v);
    return array;
}

// Builds a feed message whose last draw and first history row agree. Digits run hundreds, tens,
// units: { 4, 0, 7 } gives a single of 7, a double of 0 * 10 + 7 = 7 and a triple of 407. The -1
// entries are rows without a result. The first key is spelled with three s, as in the raw messages
// further down, and must stay so.
QJsonObject feedMessage(const char *type, const Digits &last = { 0, 0, 0 })
{
    return { { QStringLiteral("messsage"), QLatin1String(type) }, { QStringLiteral("last_trip_value"), last[0] },
        { QStringLiteral("last_doub_value"), last[1] }, { QStringLiteral("last_sing_value"), last[2] },
        { QStringLiteral("historyS"), ints({ last[2], -1, -1, -1, -1, -1 }) },
        { QStringLiteral("historyD"), ints({ last[1] * 10 + last[2] }) },
        { QStringLiteral("historyT"), ints({ last[0] * 100 + last[1] * 10 + last[2] }) } };
}

// Despite its name the time_left field carries the seconds already gone: 30 here puts 60 on the
// clock, as 90 - 30.
QJsonObject initialStart(int secondsGone)
{
    QJsonObject message = feedMessage("initial_start");
    message.insert(QStringLiteral("time_left"), secondsGone);
    return message;
}

// Splits the number into one digit per wheel: 407 gives 407 / 100 = 4, 407 / 10 % 10 = 0 and 407 %
// 10 = 7. Its history rows are 7, 7 and 407, as the padding to 07 is left to the controller.
QJsonObject result(int number, std::optional<double> win, double bonus = 1)
{
    QJsonObject message { { QStringLiteral("messsage"), QStringLiteral("angle_no") },
        { QStringLiteral("value_triple"), number / 100 }, { QStringLiteral("value_double"), number / 10 % 10 },
        { QStringLiteral("value_single"), number % 10 }, { QStringLiteral("bonus"), bonus },
        { QStringLiteral("historyS"), ints({ number % 10 }) }, { QStringLiteral("historyD"), ints({ number % 100 }) },
        { QStringLiteral("historyT"), ints({ number }) } };
    // Without a win the field is left out altogether, which is a different message from one that
    // sends 0.
    if (win)
        message.insert(QStringLiteral("winamount"), *win);
    return message;
}

// The three-wheel controller on a virtual clock with a scripted server and feed.
struct WheelFixture : GameTestContext {
    // The balance equals the default credit of answerPrestart, so answering the prestart does not
    // change it. The uid and the token come back in the posted board.
    WheelFixture()
    {
        playerState.uid = 42;
        playerState.api = QStringLiteral("secret-token");
        playerState.user_name = QStringLiteral("QXbob");
        playerState.server_ip = QStringLiteral("games.example.test");
        playerState.balancePoints = 1000;
    }

    // The board must exist before the screen is entered, and the feed can be accepted only after
    // that, because entering is what opens it. Calling this again after closeGame makes a second
    // visit with the same state.
    void enter()
    {
        showing = ScreenId::ThreeWheel;
        game.newBoard(screen);
        game.enterScreen(screen);
        feed().accept();
    }
    // Looked up on each call, so after a second entry it gives the new visit's feed and not the
    // closed one.
    ScriptedFeed &feed() { return feedFactory.last(); }
    // Valid only after enter(), which makes the board.
    ThreeWheelBoard &board() { return *game.board(); }

    // The credit becomes the shown balance. The play id names the draw: it is posted with the
    // board as uniqid and decides on re-entry whether a submitted board is shown again.
    void answerPrestart(double credit = 1000, int playId = 5150)
    {
        server.reply(endpoint::PreStart,
            replies::json({ { QStringLiteral("status"), true }, { QStringLiteral("credit"), credit },
                { QStringLiteral("play_id"), playId }, { QStringLiteral("triple_game_id"), QStringLiteral("TW-9") } }));
    }
    // Entry in a cycle `secondsGone` into it, with the prestart answered.
    void enterOpen(int secondsGone = 0)
    {
        // The prestart is answered first, so it is the feed's message that opens betting, provided
        // more than 10 seconds are left.
        enter();
        answerPrestart();
        feed().push(initialStart(secondsGone));
    }
    void seconds(int count) { clock.advance(count * 1000); }
    // Bounded, since a stopped clock never gets there.
    void secondsUntilLeft(int left)
    {
        // Tests the time before each step, so it returns at once if the clock is already at or
        // below the target. 90 steps cover a whole cycle. It reports no failure when the target is
        // not reached; the checks after it have to notice.
        for (int i = 0; i < 90 && game.state().remainingTime > left; ++i)
            seconds(1);
    }
    // The division rounds down, so the extra millisecond makes sure the last frame is reached. At
    // a rate of 60, for example, 100 frames end at 1666.67 ms, which 1666 would miss and 1667 does
    // not.
    void frames(int count) { clock.advance(count * 1000 / Scheduler::FramesPerSecond + 1); }

    // Counts the starts since the fixture was made. Nothing resets it, so a test that spans two
    // cycles gets the sum of both.
    int played(SoundCue cue) const
    {
        int n = 0;
        for (const auto &start : soundBackend.started)
            n += start.id.cue == cue;
        return n;
    }
    int betsSent() const { return server.count(QStringLiteral("/index")); }
    // Searches from the newest request backwards, because a prestart may have been sent after the
    // board. The board travels as JSON text inside a single form field. An empty object comes back
    // if no board was posted.
    QJsonObject lastBet()
    {
        for (int i = server.count() - 1; i >= 0; --i)
            if (server.request(i).path == QLatin1String("/index"))
                return QJsonDocument::fromJson(server.request(i).fields.value(QStringLiteral("test1")).toUtf8())
                    .object();
        return {};
    }

    WheelScreen screen;
    ScriptedRandom random;
    ThreeWheelState state;
    // Declared last because it is constructed with the state and the random source: members are
    // built in order of declaration and destroyed in reverse, so both exist for as long as the
    // game does.
    ThreeWheelGame game { *this, state, random };
};

// --- Entry, the feed and the opening of betting ------------------------------------------

TEST(ThreeWheelEntry, AsksForThePrestartAndGreetsTheFeedWithTheToken)
{
    WheelFixture f;
    f.enter();
    EXPECT_EQ(f.screen.welcome, QStringLiteral("Welcome, QXbob"));
    ASSERT_EQ(f.server.count(endpoint::PreStart), 1);
    EXPECT_EQ(f.server.last().fields.value(QStringLiteral("game_id")), QStringLiteral("8"));
    EXPECT_EQ(f.feed().host, QStringLiteral("games.example.test"));
    EXPECT_EQ(f.feed().port, 3002);
    // Stops the test here if nothing was sent, as the next check reads the first message.
    ASSERT_EQ(f.feed().sent.size(), 1);
    EXPECT_EQ(f.feed().sentObject(0),
        QJsonObject({ { QStringLiteral("hello"), QStringLiteral("initial_start") },
            { QStringLiteral("api_token"), QStringLiteral("secret-token") } }));
}

TEST(ThreeWheelEntry, GameIdTextsFromThePrestartAndTheFeedAreWrittenAsTheyDiffer)
{
    WheelFixture f;
    f.enter();
    f.answerPrestart();
    EXPECT_EQ(f.screen.gameId, QStringLiteral("Game ID: TW-9"));
    // The feed's message carries no game id. It writes the one the prestart gave again, with "Id"
    // in place of "ID".
    f.feed().push(initialStart(30));
    EXPECT_EQ(f.screen.gameId, QStringLiteral("Game Id: TW-9"));
}

// Betting needs both the feed's timer and the prestart, in either order, with time to bet.
TEST(ThreeWheelEntry, BettingOpensOnTheSecondOfFeedAndPrestartWithMoreThanTenSecondsLeft)
{
    struct Case {
        const char *name;
        bool prestartFirst;
        int secondsGone;
        int waitBeforeSecond; // seconds between the feed's message and a late prestart
        bool opens;
    };
    // More than 10 seconds must be left at the moment the second of the two arrives. 80 gone
    // leaves exactly 10 and stays closed. A prestart 82 seconds after a fresh start finds 90 - 82
    // = 8 left and stays closed too, while after 79 seconds it finds 11 and opens.
    const Case cases[] = {
        { "prestart then feed at 30 gone", true, 30, 0, true },
        { "prestart then feed with 10 left", true, 80, 0, false },
        { "feed at 30 gone then prestart", false, 30, 0, true },
        { "feed at 85 gone, prestart first", true, 85, 0, false },
        { "prestart arrives with 8 left", false, 0, 82, false },
        { "prestart arrives with 11 left", false, 0, 79, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WheelFixture f;
        f.enter();
        if (c.prestartFirst)
            f.answerPrestart();
        f.feed().push(initialStart(c.secondsGone));
        EXPECT_EQ(f.state.remainingTime, 90 - c.secondsGone);
        // Zero in the cases that answer the prestart first, so the clock stands still there.
        f.seconds(c.waitBeforeSecond);
        if (!c.prestartFirst)
            f.answerPrestart();
        EXPECT_EQ(f.board().bettingOpen(), c.opens);
        // Comparing with the expected flag checks both directions: the banner must appear when
        // betting opens and must be absent when it does not. Its trailing space is part of the
        // text.
        EXPECT_EQ(f.screen.banner == QStringLiteral("Place Your Bets! "), c.opens);
        if (c.opens) {
            // openBetting resets both flags: the next cycle needs both anew
            EXPECT_FALSE(f.state.server_value_recieved);
            EXPECT_FALSE(f.state.socket_value_recieved);
        }
    }
}

TEST(ThreeWheelClock, FacesAndTextsFollowTheSecondsLeft)
{
    WheelFixture f;
    f.enterOpen(70); // 20 seconds left
    EXPECT_EQ(f.screen.face, ClockFace::Yellow);
    struct Step {
        int left;
        const char *text;
        ClockFace face;
    };
    // The pairs sit on both sides of each change: 16 and 15 for yellow to blue, 6 and 5 for blue
    // to red, 10 and 9 for the leading zero. They must run downwards, because the clock can only
    // be moved forward.
    const Step steps[] = {
        { 16, "16", ClockFace::Yellow },
        { 15, "15", ClockFace::Blue },
        { 11, "11", ClockFace::Blue },
        { 10, "10", ClockFace::Blue },
        { 9, "09", ClockFace::Blue },
        { 6, "06", ClockFace::Blue },
        { 5, "05", ClockFace::Red },
        { 0, "00", ClockFace::Red },
    };
    for (const Step &s : steps) {
        f.secondsUntilLeft(s.left);
        SCOPED_TRACE(s.left);
        EXPECT_EQ(f.screen.clock.last(), QLatin1String(s.text));
        EXPECT_EQ(f.screen.face, s.face);
    }
}

TEST(ThreeWheelClock, EntryWithFiveSecondsOfTheCycleLeftNeverOpensNorSubmits)
{
    WheelFixture f;
    f.enterOpen(85);
    f.seconds(5);
    // The feed's message writes the first text without a leading zero. The five ticks write 04 to
    // 00, and the end of the clock writes 00 once more.
    EXPECT_EQ(f.screen.clock, QStringList({ "5", "04", "03", "02", "01", "00", "00" }));
    EXPECT_FALSE(f.board().bettingOpen());
    // The board goes out when the clock ticks down to 5, not whenever less time is left. Entering
    // at 5 therefore posts nothing, while entering with 8 left posts an empty board on the way
    // down.
    EXPECT_EQ(f.betsSent(), 0);
}

TEST(ThreeWheelFeed, TimeLeftOfNinetyOrMoreKeepsTheClockStoppedUntilTheNextCycle)
{
    WheelFixture f;
    f.enter();
    f.answerPrestart();
    // 90 gone leaves no time, so the clock does not start. The prestart already answered still
    // counts, which is why the next start_timer opens betting without another one.
    f.feed().push(initialStart(90));
    f.seconds(3);
    EXPECT_FALSE(f.board().bettingOpen());
    f.feed().push(feedMessage("start_timer"));
    EXPECT_EQ(f.state.remainingTime, 90);
    EXPECT_TRUE(f.board().bettingOpen());
}

// --- The submission at 5 seconds ----------------------------------------------------------

TEST(ThreeWheelSubmit, TheBoardGoesOutAtFiveSecondsWithEveryStakeList)
{
    WheelFixture f;
    f.enterOpen(60);
    // The chosen chip stays selected, so the three cells take 10 each: a total of 30, and a
    // balance of 1000 - 30 = 970.
    f.board().clickChip(3); // 10
    f.board().placeChip(single(4));
    f.board().placeChip(twoDigit(45));
    f.board().placeChip(triple(517));
    // One second before the deadline nothing may have been sent; the next tick posts the board,
    // closes betting and closes the info window together.
    f.secondsUntilLeft(6);
    EXPECT_EQ(f.betsSent(), 0);
    f.seconds(1);
    ASSERT_EQ(f.betsSent(), 1);
    EXPECT_EQ(f.server.last().port, 3004);
    EXPECT_FALSE(f.board().bettingOpen());
    EXPECT_EQ(f.screen.banner, QStringLiteral("No more chips."));
    EXPECT_EQ(f.screen.infoCloses, 1);
    EXPECT_EQ(f.played(SoundCue::NoMoreChips), 1);

    const QJsonObject bet = f.lastBet();
    EXPECT_EQ(bet.value(QStringLiteral("hello")), QStringLiteral("values"));
    EXPECT_EQ(bet.value(QStringLiteral("api_token")), QStringLiteral("secret-token"));
    EXPECT_EQ(bet.value(QStringLiteral("uid")).toDouble(), 42);
    EXPECT_EQ(bet.value(QStringLiteral("uniqid")).toDouble(), 5150);
    EXPECT_EQ(bet.value(QStringLiteral("total_bet")).toDouble(), 30);
    EXPECT_EQ(bet.value(QStringLiteral("current_balance")).toDouble(), 970);
    EXPECT_EQ(bet.value(QStringLiteral("single_betvalues")).toArray().at(4).toDouble(), 10);
    EXPECT_EQ(bet.value(QStringLiteral("double_betvalues")).toArray().at(45).toDouble(), 10);
    // Triples are split into ten lists by their hundreds digit, so 517 is entry 17 of list 5. The
    // key's spelling with a double p is what the server is sent.
    EXPECT_EQ(bet.value(QStringLiteral("tripple_betvalues_5")).toArray().at(17).toDouble(), 10);
    EXPECT_EQ(f.board().previousTotal(), 30);
}

TEST(ThreeWheelSubmit, AnEmptyBoardStillSendsItsObjectAndLeavesTheRepeatOffer)
{
    WheelFixture f;
    f.enterOpen(60);
    // The first cycle stakes 1 on a single cell that wins 9 times its stake. It exists only to
    // leave a previous board behind for the repeat.
    f.board().placeChip(single(1));
    f.secondsUntilLeft(0);
    f.feed().push(result(1, 9));
    // One second past zero the spin is under way, and 192 frames bring it to its stop. Many tests
    // below end a draw with these same steps.
    f.seconds(1);
    f.frames(192);
    f.feed().push(feedMessage("start_timer", { 0, 0, 1 }));
    f.answerPrestart();
    ASSERT_TRUE(f.board().bettingOpen());
    EXPECT_EQ(f.board().buttons().repeat, 1);

    f.secondsUntilLeft(5);
    ASSERT_EQ(f.betsSent(), 2);
    const QJsonObject bet = f.lastBet();
    EXPECT_EQ(bet.value(QStringLiteral("total_bet")).toDouble(), 0);
    // With nothing staked the lists are left out instead of being sent full of zeros.
    EXPECT_FALSE(bet.contains(QStringLiteral("single_betvalues")));
    EXPECT_FALSE(bet.contains(QStringLiteral("tripple_betvalues_0")));
    // Still the 1 of the first cycle: an empty board does not overwrite the one that repeat would
    // place.
    EXPECT_EQ(f.board().previousTotal(), 1);
}

TEST(ThreeWheelSubmit, RepeatIsRefusedWithFiveSecondsLeft)
{
    WheelFixture f;
    f.enterOpen(60);
    f.board().placeChip(single(2));
    f.secondsUntilLeft(0);
    f.feed().push(result(2, 9));
    f.seconds(1);
    f.frames(192);
    // 1000 - 1 staked + 9 won = 1008. The prestart comes before the start here, the other order
    // from the test above.
    f.answerPrestart(1008);
    f.feed().push(feedMessage("start_timer"));
    f.secondsUntilLeft(6);
    ASSERT_TRUE(f.board().bettingOpen());
    f.seconds(1);
    f.board().repeatPreviousBet(); // betting is closed at 5
    EXPECT_EQ(f.board().totalBet(), 0);
}

// --- The result and its check ---------------------------------------------------------------

TEST(ThreeWheelResult, TheWinMustMatchTheBoard)
{
    struct Case {
        const char *name;
        std::optional<double> win;
        double bonus;
        bool matches;
    };
    // The controller works out the win from its own board and compares it with the one sent. A
    // stake of 1 on a triple pays 900, and a bonus of 2 makes it 1 * 900 * 2 = 1800. A missing win
    // counts as 0, which is wrong for a board that hits.
    const Case cases[] = {
        { "900 for 1 on the drawn triple", 900, 1, true },
        { "901 for it", 901, 1, false },
        { "bonus 2 doubles it", 1800, 2, true },
        { "no win sent for a stake that wins", std::nullopt, 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WheelFixture f;
        f.enterOpen(60);
        f.board().placeChip(triple(407));
        f.secondsUntilLeft(3);
        // Pushed with 3 seconds left to show that the check is made on arrival: a mismatch shows
        // the error and closes the feed at once, while a match only spins after the clock has run
        // out.
        f.feed().push(result(407, c.win, c.bonus));
        EXPECT_EQ(f.screen.networkError == QStringLiteral("Network Error!"), !c.matches);
        EXPECT_EQ(f.feed().closedByUs(), !c.matches);
        f.secondsUntilLeft(0);
        f.seconds(1);
        EXPECT_EQ(f.game.spinning(), c.matches);
    }
}

TEST(ThreeWheelResult, NoWinSentOnABoardThatMissesReadsAsZero)
{
    WheelFixture f;
    f.enterOpen(60);
    // 407 ends in 7, so a stake on 3 misses and the missing win, read as 0, agrees with the board.
    f.board().placeChip(single(3));
    f.secondsUntilLeft(2);
    f.feed().push(result(407, std::nullopt));
    EXPECT_TRUE(f.screen.networkError.isEmpty());
    EXPECT_EQ(f.state.winAmount, 0);
    // The three summary lists run in parallel: each staked draw adds one entry to every list.
    EXPECT_EQ(f.state.gameSummaryBet, QList<double>({ 1 }));
    EXPECT_EQ(f.state.gameSummaryWon, QList<double>({ 0 }));
    EXPECT_EQ(f.state.gameSummaryId, QList<double>({ 5150 }));
}

TEST(ThreeWheelResult, ADrawWithoutStakeAddsNoSummaryEntry)
{
    WheelFixture f;
    f.enterOpen(60);
    f.secondsUntilLeft(2);
    // The result is accepted as usual, but a draw with no stake has nothing to sum up.
    f.feed().push(result(407, 0));
    EXPECT_TRUE(f.state.gameSummaryBet.isEmpty());
}

TEST(ThreeWheelResult, AResultFourSecondsLateSpinsAtOnceAndTheNextOneWaitsForItsClock)
{
    WheelFixture f;
    f.enterOpen(60);
    f.secondsUntilLeft(0);
    f.seconds(1);
    EXPECT_TRUE(f.game.waiting());
    EXPECT_TRUE(f.screen.centreSpinning);
    EXPECT_EQ(f.screen.banner, QStringLiteral("For Amusement Only No Cash Value"));
    // Kept to show that the wheels go on turning while the controller waits, before any result has
    // told it where to stop.
    const WheelAngles before = f.screen.wheels;
    f.seconds(4);
    EXPECT_NE(f.screen.wheels, before);
    f.feed().push(result(123, 0));
    EXPECT_FALSE(f.game.waiting());
    EXPECT_TRUE(f.game.spinning());
    f.frames(192);
    EXPECT_FALSE(f.game.spinning());

    f.feed().push(feedMessage("start_timer", { 1, 2, 3 }));
    f.answerPrestart();
    // This time the result is early. It is held for the 3 seconds left on the clock, and 4 seconds
    // later the wheels are spinning.
    f.secondsUntilLeft(3);
    f.feed().push(result(456, 0));
    EXPECT_FALSE(f.game.spinning());
    f.seconds(4);
    EXPECT_TRUE(f.game.spinning());
}

TEST(ThreeWheelResult, NoResultForTenSecondsShowsTheSlowNetworkAndAsksAgain)
{
    WheelFixture f;
    f.enterOpen(60);
    f.secondsUntilLeft(0); // the clock's end comes with its last tick
    ASSERT_TRUE(f.game.waiting());
    // Counted before the wait so that the check below sees only the request the timeout adds.
    const int prestarts = f.server.count(endpoint::PreStart);
    // The wait is counted from the end of the clock, so 9 seconds are still within it and the
    // tenth ends it.
    f.seconds(9);
    EXPECT_FALSE(f.screen.slowNetwork);
    f.seconds(1);
    EXPECT_TRUE(f.screen.slowNetwork);
    EXPECT_FALSE(f.game.waiting());
    EXPECT_FALSE(f.screen.centreSpinning);
    EXPECT_EQ(f.server.count(endpoint::PreStart), prestarts + 1);
    EXPECT_GT(f.soundBackend.stopAllCalls, 0);

    // The result that finally comes for this draw no longer spins the wheels.
    f.answerPrestart();
    // After the timeout the draw is given up. A late result neither spins nor opens betting, even
    // with the prestart answered; it takes the next start_timer to do that and to clear the
    // slow-network sign.
    f.feed().push(result(321, 0));
    EXPECT_FALSE(f.game.spinning());
    EXPECT_FALSE(f.board().bettingOpen());
    f.feed().push(feedMessage("start_timer"));
    EXPECT_TRUE(f.board().bettingOpen());
    EXPECT_FALSE(f.screen.slowNetwork);
}

// --- The spin and the result display ------------------------------------------------------

TEST(ThreeWheelSpin, StartsInSilenceWithTheDrumRollAndLocksEachWheelOnItsFrame)
{
    WheelFixture f;
    f.enterOpen(60);
    f.secondsUntilLeft(2);
    // 45 is drawn as 0, 4, 5, so this also covers the leading zero of the hundreds wheel.
    f.feed().push(result(45, 0));
    f.secondsUntilLeft(1);
    const int stopsBefore = f.soundBackend.stopAllCalls;
    f.seconds(1);
    ASSERT_TRUE(f.game.spinning());
    EXPECT_GT(f.soundBackend.stopAllCalls, stopsBefore);
    ASSERT_FALSE(f.soundBackend.started.empty());
    // The drum roll is the newest sound, so stopping all the others came before it. In the other
    // order it would be cut off as well.
    EXPECT_EQ(f.soundBackend.started.back().id.cue, SoundCue::DrumRoll);
    EXPECT_EQ(f.soundBackend.started.back().loops, 5);
    EXPECT_TRUE(f.screen.centreSpinning);

    // Frame by frame, the cling counts at the locks' frames.
    struct Mark {
        int frame;
        int clings;
    };
    // Each pair is the frame before a lock and the lock itself: the wheels lock at frames 77, 147
    // and 192, each with one cling.
    for (const Mark m :
        { Mark { 76, 0 }, Mark { 77, 1 }, Mark { 146, 1 }, Mark { 147, 2 }, Mark { 191, 2 }, Mark { 192, 3 } }) {
        // Moves one millisecond at a time so that no frame is skipped. The bound ends the loop if
        // the spin stalls, and the assertion after it then fails.
        for (int ms = 0; ms < 10000 && f.game.spinFrame() < m.frame; ++ms)
            f.clock.advance(1);
        ASSERT_EQ(f.game.spinFrame(), m.frame);
        EXPECT_EQ(f.played(SoundCue::WheelCling), m.clings) << "frame " << m.frame;
    }
    EXPECT_FALSE(f.game.spinning());
    EXPECT_FALSE(f.screen.centreSpinning);
    EXPECT_EQ(f.screen.wheels, restAngles({ 0, 4, 5 }));
    EXPECT_EQ(f.screen.centreNumber, QStringLiteral("045"));
    // The highlights appear within the second after the stop and bring no further cling.
    f.seconds(1);
    EXPECT_EQ(f.screen.highlights, (std::map<int, QString> { { 0, "0" }, { 1, "4" }, { 2, "5" } }));
    EXPECT_EQ(f.played(SoundCue::WheelCling), 3);
}

TEST(ThreeWheelSpin, TheStopMarksTheDrawnCellsAndSwitchesToTheirWindow)
{
    WheelFixture f;
    f.enterOpen(60);
    f.board().clickChip(1); // 2
    f.board().placeChip(triple(407));
    // Leaves another window showing, so that the switch to 4 below can only come from the stop.
    f.board().selectWindow(2);
    f.secondsUntilLeft(2);
    f.feed().push(result(407, 1800));
    f.secondsUntilLeft(0);
    f.seconds(1);
    f.frames(192);

    EXPECT_EQ(f.screen.shownWindow, 4);
    EXPECT_EQ(f.board().selectedWindow(), 4);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(f.screen.selectors[std::size_t(n)], n == 4 ? 2 : 1) << "the drawn window's selector, staked or not";
    // Only the triple holds a stake, so it alone glows with its number, stake and win of 2 * 900 =
    // 1800. The single and the double that were drawn too just get the look of an unstaked hit.
    ASSERT_EQ(f.screen.glows.size(), 1u);
    EXPECT_EQ(f.screen.glows[0].cell, triple(407));
    EXPECT_EQ(f.screen.glows[0].number, QStringLiteral("407"));
    EXPECT_EQ(f.screen.glows[0].stake, QStringLiteral("2"));
    EXPECT_EQ(f.screen.glows[0].win, QStringLiteral("1800"));
    EXPECT_EQ(f.screen.look(single(7)), 3);
    EXPECT_EQ(f.screen.look(twoDigit(7)), 3);
    EXPECT_EQ(f.played(SoundCue::BigWin), 1);
    EXPECT_TRUE(f.screen.coins);
    // The total-bet text keeps the draw's total while the board's total is spent.
    EXPECT_EQ(f.screen.totalBet, QStringLiteral("2"));
    EXPECT_EQ(f.board().totalBet(), 0);
    EXPECT_EQ(f.screen.winDisplay, QStringLiteral("1800"));
    // The new credit is 1000 - 2 + 1800 = 2798. Answering the prestart must not wipe the total-bet
    // text.
    f.answerPrestart(2798);
    EXPECT_EQ(f.screen.totalBet, QStringLiteral("2")) << "as long as the stakes show";
}

TEST(ThreeWheelSpin, WinAndBonusEffects)
{
    struct Case {
        const char *name;
        double stake; // on single cell 5, which pays 9: whole chips give no win of exactly 1000
        double bonus;
        std::optional<int> bonusWindow;
        int bigWins, smallWins;
        bool coins;
    };
    // The first two cases lie on both sides of the step from small to big win: 112 * 9 = 1008 and
    // 111 * 9 = 999. Coins come with the big win only. The bonus window depends on the bonus
    // alone, so it shows even when nothing was staked or won.
    const Case cases[] = {
        { "1008 with no bonus", 112, 1, std::nullopt, 1, 0, true },
        { "999 with no bonus", 111, 1, std::nullopt, 0, 1, false },
        { "90 with bonus 2", 5, 2, 2, 0, 1, false },
        { "nothing with bonus 3", 0, 3, 3, 0, 0, false },
        { "nothing", 0, 1, std::nullopt, 0, 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WheelFixture f;
        f.playerState.balancePoints = 5000;
        f.enter();
        f.answerPrestart(5000);
        f.feed().push(initialStart(60));
        if (c.stake > 0) {
            // whole chips for the stake; the win follows from it
            double left = c.stake;
            // Goes from the largest chip to the smallest and places each as often as it fits: of
            // 112 the 100 goes first and the smaller chips share the remaining 12.
            for (int i = int(ChipValues.size()) - 1; i >= 0; --i) {
                f.board().clickChip(i);
                while (left >= ChipValues[std::size_t(i)]) {
                    f.board().placeChip(single(5));
                    left -= ChipValues[std::size_t(i)];
                }
            }
        }
        // Taken from what the board really holds, so the sent win passes the controller's own
        // check. 5 is drawn as 005 and only the single cell has a stake, hence 5 * 9 * 2 = 90 in
        // the bonus case.
        const double win = f.board().cell(single(5)).value * 9 * c.bonus;
        f.secondsUntilLeft(2);
        f.feed().push(result(5, win, c.bonus));
        f.secondsUntilLeft(0);
        f.seconds(1);
        f.frames(192);
        EXPECT_EQ(f.screen.bonus, c.bonusWindow);
        EXPECT_EQ(f.played(SoundCue::BigWin), c.bigWins);
        EXPECT_EQ(f.played(SoundCue::SmallWin), c.smallWins);
        EXPECT_EQ(f.screen.coins, c.coins);
    }
}

TEST(ThreeWheelSpin, TheStopAsksForTheNextPrestart)
{
    WheelFixture f;
    f.enterOpen(60);
    f.secondsUntilLeft(2);
    f.feed().push(result(0, 0));
    f.secondsUntilLeft(0);
    f.seconds(1);
    // Counted during the spin, so the one extra request must come from the stop.
    const int prestarts = f.server.count(endpoint::PreStart);
    f.frames(192);
    EXPECT_EQ(f.server.count(endpoint::PreStart), prestarts + 1);
    // The angles are written out here rather than taken from restAngles, which pins the actual
    // resting position of digit 0 on each wheel.
    EXPECT_EQ(f.screen.wheels, WheelAngles({ 71, 106.49, 1260 }));
    EXPECT_EQ(f.screen.centreNumber, QStringLiteral("000"));
    EXPECT_EQ(f.screen.selectorLabels[0], QStringLiteral("000"));
}

// The next cycle's timer may come while the wheels still turn: the stop then invites bets.
TEST(ThreeWheelSpin, AStopAfterTheNextCycleBeganInvitesBets)
{
    for (const bool nextCycleStarted : { false, true }) {
        SCOPED_TRACE(nextCycleStarted);
        WheelFixture f;
        f.enterOpen(60);
        f.secondsUntilLeft(2);
        f.feed().push(result(45, 0));
        f.secondsUntilLeft(0);
        // The last tick starts the spin, so 100 frames are a little over half of it. The next 100
        // carry it past the stop at 192.
        f.frames(100);
        if (nextCycleStarted)
            f.feed().push(feedMessage("start_timer", { 0, 4, 5 }));
        f.frames(100);
        ASSERT_FALSE(f.game.spinning());
        EXPECT_EQ(f.screen.banner == QStringLiteral("Place your bets."), nextCycleStarted);
        EXPECT_EQ(f.played(SoundCue::PlaceYourBets), nextCycleStarted ? 1 : 0);
    }
}

// --- A cycle that starts before the result is shown ------------------------------------------

// The operator sends the result and the next cycle's start together, a few seconds before
// this client's clock runs out: the result still spins and shows, and the stakes go out once.
TEST(ThreeWheelEarlyStart, AResultSentWithTheNextStartIsSpunAndShownInFull)
{
    WheelFixture f;
    f.enterOpen(60);
    f.board().placeChip(triple(407));
    f.board().placeChip(single(7));
    f.secondsUntilLeft(3);
    ASSERT_EQ(f.betsSent(), 1);
    // The win is 900 for the triple and 9 for the single. Both messages arrive at the same moment
    // with 3 seconds left, so the start must not replace a result that has not been shown yet.
    f.feed().push(result(407, 909));
    f.feed().push(feedMessage("start_timer", { 4, 0, 7 }));
    EXPECT_TRUE(f.game.spinning()) << "the result spins at once";
    // The count is tested first because indexing a map would add an empty row.
    EXPECT_TRUE(f.screen.history.count(0) == 0 || f.screen.history[0] != QStringLiteral("7|07|407"))
        << "the rows wait for the stop";
    EXPECT_FALSE(f.board().bettingOpen()) << "not while the wheels turn";
    f.seconds(1);
    EXPECT_EQ(f.screen.clock.last(), QStringLiteral("89")) << "the new cycle's clock runs from its start";

    f.frames(192);
    ASSERT_FALSE(f.game.spinning());
    EXPECT_TRUE(f.screen.networkError.isEmpty());
    EXPECT_EQ(f.screen.winDisplay, QStringLiteral("909"));
    EXPECT_EQ(f.played(SoundCue::SmallWin), 1);
    EXPECT_EQ(f.screen.centreNumber, QStringLiteral("407"));
    EXPECT_EQ(f.screen.history[0], QStringLiteral("7|07|407"));
    EXPECT_EQ(f.screen.glows.size(), 2u);
    EXPECT_EQ(f.screen.banner, QStringLiteral("Place your bets."));
    EXPECT_EQ(f.state.winAmount, 0) << "the start's reset of the win, after the stop";

    // 1000 - 2 staked + 909 won = 1907, and a new play id for the new cycle. Betting opens only
    // now, as the start alone is not enough.
    f.answerPrestart(1907, 5151);
    EXPECT_TRUE(f.board().bettingOpen());
    EXPECT_EQ(f.board().totalBet(), 0) << "the finished draw's stakes are gone";
    f.board().clickChip(6); // 100
    f.board().placeChip(single(5));
    f.secondsUntilLeft(4);
    ASSERT_EQ(f.betsSent(), 2) << "one board per cycle";
    EXPECT_EQ(f.lastBet().value(QStringLiteral("total_bet")).toDouble(), 100);
    EXPECT_EQ(f.lastBet().value(QStringLiteral("uniqid")).toDouble(), 5151);
}

// Entered with 10 seconds or less left, the prestart is in before the draw; the result comes
// late and the next start comes during its spin.
TEST(ThreeWheelEarlyStart, ALateSpinThatOverlapsTheNextStartKeepsTheNewCyclesChipsAndTotal)
{
    WheelFixture f;
    f.enter();
    f.answerPrestart();
    // 8 seconds are left, too few for betting to open, so the answered prestart is still unused
    // when the draw begins.
    f.feed().push(initialStart(82));
    f.secondsUntilLeft(0);
    ASSERT_TRUE(f.game.waiting());
    f.seconds(4);
    f.feed().push(result(45, 0));
    ASSERT_TRUE(f.game.spinning());
    f.frames(100);
    f.feed().push(feedMessage("start_timer", { 0, 4, 5 }));
    EXPECT_FALSE(f.board().bettingOpen()) << "the stop comes first";
    // Betting is closed, so the press must place nothing; otherwise the chip would land on the
    // board of the draw still spinning.
    f.board().pressCell(single(5));
    EXPECT_EQ(f.board().totalBet(), 0);

    f.frames(92);
    ASSERT_FALSE(f.game.spinning());
    // The prestart answered before the draw does not count for the new cycle, although its start
    // is already in. The one asked for at the stop has to be answered first.
    EXPECT_FALSE(f.board().bettingOpen()) << "its prestart brings the balance first";
    f.answerPrestart(1000, 5151);
    ASSERT_TRUE(f.board().bettingOpen());
    f.board().clickChip(6); // 100
    f.board().pressCell(single(5));
    EXPECT_EQ(f.board().totalBet(), 100);
    EXPECT_EQ(f.screen.totalBet, QStringLiteral("100"));
    // Runs past the deadline at 5, so this cycle's board is out by then.
    f.secondsUntilLeft(4);
    ASSERT_EQ(f.betsSent(), 2) << "the entry cycle's empty board, then this one";
    EXPECT_EQ(f.lastBet().value(QStringLiteral("total_bet")).toDouble(), 100);
}

TEST(ThreeWheelEarlyStart, AStartDuringTheSpinLeavesItsWinToTheStop)
{
    WheelFixture f;
    f.enterOpen(60);
    f.board().clickChip(1); // 2
    f.board().placeChip(triple(407));
    f.secondsUntilLeft(2);
    f.feed().push(result(407, 1800));
    f.secondsUntilLeft(0);
    f.frames(50);
    // A start resets the win. Coming 50 frames into the spin, it has to wait for the stop, or the
    // 1800 would be gone before it is shown.
    f.feed().push(feedMessage("start_timer", { 4, 0, 7 }));
    f.frames(150);
    ASSERT_FALSE(f.game.spinning());
    EXPECT_EQ(f.screen.winDisplay, QStringLiteral("1800"));
    EXPECT_EQ(f.played(SoundCue::BigWin), 1);
    EXPECT_TRUE(f.screen.coins);
}

// --- Leaving and coming back ----------------------------------------------------------------

TEST(ThreeWheelReentry, ABoardSubmittedInTheRunningCycleShowsAgainAndItsResultMatches)
{
    WheelFixture f;
    f.enterOpen(60);
    f.board().clickChip(1); // 2
    f.board().placeChip(triple(407));
    f.secondsUntilLeft(3);
    ASSERT_EQ(f.betsSent(), 1);
    // 1000 - 2 = 998. Unsent chips are given back on leaving, but a posted board stays paid for.
    f.game.closeGame();
    EXPECT_EQ(f.playerState.balancePoints, 998) << "a sent board is the server's";

    f.enter();
    // The same play id means the draw is still running, so the posted board is put back with its
    // stakes. The credit already has them taken off and is shown unchanged.
    f.answerPrestart(998, 5150);
    EXPECT_EQ(f.board().totalBet(), 2);
    EXPECT_EQ(f.screen.look(triple(407)), 2);
    EXPECT_EQ(f.screen.balance, QStringLiteral("998.00")) << "the stake is not taken twice";
    // Leaving again gives nothing back: the shown board is the server's.
    f.game.closeGame();
    EXPECT_EQ(f.playerState.balancePoints, 998);
    f.enter();
    f.answerPrestart(998, 5150);
    ASSERT_EQ(f.board().totalBet(), 2);
    // 2 seconds are left, below the posting time, so the restored board is not posted again. It
    // still serves to check the result.
    f.feed().push(initialStart(88));
    f.feed().push(result(407, 1800));
    EXPECT_TRUE(f.screen.networkError.isEmpty());
    f.secondsUntilLeft(0);
    f.frames(192);
    EXPECT_EQ(f.screen.winDisplay, QStringLiteral("1800"));
    EXPECT_EQ(f.betsSent(), 1) << "never sent again";

    // The draw is shown: a later visit starts with an empty board.
    f.game.closeGame();
    f.enter();
    // The id is the same as before, so the id alone does not bring a board back: once its draw has
    // been shown it is dropped.
    f.answerPrestart(2798, 5150);
    EXPECT_EQ(f.board().totalBet(), 0);
}

TEST(ThreeWheelReentry, ABoardOfADrawThatIsOverDoesNotShowAgain)
{
    WheelFixture f;
    f.enterOpen(60);
    f.board().placeChip(triple(407));
    f.secondsUntilLeft(3);
    f.game.closeGame();
    f.enter();
    // Another play id means the submitted draw is over, so its board stays away and the cell has
    // its plain look.
    f.answerPrestart(999, 5151);
    EXPECT_EQ(f.board().totalBet(), 0);
    EXPECT_EQ(f.screen.look(triple(407)), 1);
}

TEST(ThreeWheelReentry, LeavingGivesUnsentChipsBackToTheBalance)
{
    WheelFixture f;
    f.playerState.balancePoints = 1250.5;
    f.enter();
    f.answerPrestart(1250.5);
    f.feed().push(initialStart(30));
    f.board().clickChip(7); // 500
    f.board().placeChip(single(1));
    f.board().clickChip(5); // 50
    f.board().placeChip(twoDigit(12));
    // 1250.5 - 500 - 50 = 700.5. Chips are taken from the balance as they are placed, and leaving
    // adds the 550 back without losing the half.
    EXPECT_EQ(f.playerState.balancePoints, 700.5);
    f.game.closeGame();
    EXPECT_EQ(f.playerState.balancePoints, 1250.5);
}

TEST(ThreeWheelReentry, EnteringInTheResultPhaseShowsNoClockOfAnEarlierVisit)
{
    WheelFixture f;
    f.enterOpen(50);
    f.game.closeGame();
    // Makes sure the old time really is still in the state, as otherwise the check on the new
    // visit would prove nothing.
    ASSERT_EQ(f.state.remainingTime, 40);
    f.enter();
    // 95 gone is past the 90 of the cycle. The clock shows 0, neither -5 nor the 40 of the visit
    // before.
    f.feed().push(initialStart(95));
    EXPECT_EQ(f.screen.clock.last(), QStringLiteral("0"));
    f.answerPrestart();
    EXPECT_FALSE(f.board().bettingOpen()) << "no seconds are left to bet in";
}

TEST(ThreeWheelHistory, RowsShowTheirTwoAndThreeDigitFormsAndKeepRowsWithoutAResult)
{
    WheelFixture f;
    f.enter();
    QJsonObject message = initialStart(30);
    // Replaces the rows feedMessage put in. Each column is read from its own list, so they need
    // not agree: row 0 becomes 7, 05 and 042. Row 2 has -1 as its single and is not written, even
    // though the other two lists hold 0 there.
    message.insert(QStringLiteral("historyS"), ints({ 7, 2, -1 }));
    message.insert(QStringLiteral("historyD"), ints({ 5, 12, 0 }));
    message.insert(QStringLiteral("historyT"), ints({ 42, 912, 0 }));
    f.feed().push(message);
    EXPECT_EQ(f.screen.history,
        (std::map<int, QString> { { 0, QStringLiteral("7|05|042") }, { 1, QStringLiteral("2|12|912") } }));
}

// --- Failures -------------------------------------------------------------------------------

TEST(ThreeWheelFailures, EachShowsTheNetworkErrorBoxAndStopsTheGame)
{
    struct Case {
        const char *name;
        std::function<void(WheelFixture &)> fault;
        QString text;
    };
    // A refusal shows the server's own message; the other faults show the general text.
    const Case cases[] = {
        { "prestart refused",
            [](WheelFixture &f) {
                f.server.reply(endpoint::PreStart,
                    replies::json({ { QStringLiteral("status"), false }, { QStringLiteral("message"), "Blocked" } }));
            },
            QStringLiteral("Blocked") },
        { "prestart not JSON", [](WheelFixture &f) { f.server.reply(endpoint::PreStart, QStringLiteral("<html>")); },
            QStringLiteral("Network Error!") },
        { "prestart transport failure",
            [](WheelFixture &f) { f.server.respond(endpoint::PreStart, ApiOutcome::networkFailure()); },
            QStringLiteral("Network Error!") },
        { "feed closed by the server", [](WheelFixture &f) { f.feed().end(FeedState::ClosedByPeer); },
            QStringLiteral("Network Error!") },
        { "feed security failure", [](WheelFixture &f) { f.feed().end(FeedState::Failed, FeedFailure::Security); },
            QStringLiteral("Network Error!") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WheelFixture f;
        f.enter();
        // The timer is started while the prestart is still open, so the prestart faults have a
        // request to answer and there is a running clock to stop.
        f.feed().push(initialStart(30));
        c.fault(f);
        EXPECT_EQ(f.screen.networkError, c.text);
        EXPECT_FALSE(f.board().bettingOpen());
        // A copy, compared after 5 more seconds: one further tick would have added a text.
        const QStringList clock = f.screen.clock;
        f.seconds(5);
        EXPECT_EQ(f.screen.clock, clock) << "the clock stopped";
    }
}

TEST(ThreeWheelFailures, APrestartWithAnotherStatusAsksForNothing)
{
    WheelFixture f;
    f.enter();
    // The status is neither true nor false. It counts neither as a refusal, so no error is shown,
    // nor as an answer, so betting still waits for one.
    f.server.reply(endpoint::PreStart, replies::json({ { QStringLiteral("status"), "maybe" } }));
    EXPECT_TRUE(f.screen.networkError.isEmpty());
    EXPECT_FALSE(f.state.server_value_recieved);
}

TEST(ThreeWheelFailures, MalformedFeedMessagesAreDropped)
{
    // In turn: text that is not JSON, a digit above 9, a digit sent as text, a negative time, a
    // triple above 999, a win sent as text, a type that changes nothing here, and an array where
    // an object is expected.
    const QByteArray messages[] = {
        "not json",
        R"({"messsage":"angle_no","value_single":12,"value_double":0,"value_triple":0,"bonus":1})",
        R"({"messsage":"start_timer","last_sing_value":"x","last_doub_value":0,"last_trip_value":0})",
        R"({"messsage":"initial_start","time_left":-4,"last_sing_value":1,"last_doub_value":0,"last_trip_value":0})",
        R"({"messsage":"start_timer","last_sing_value":1,"last_doub_value":0,"last_trip_value":0,"historyT":[1000]})",
        R"({"messsage":"angle_no","value_single":1,"value_double":0,"value_triple":0,"bonus":1,"winamount":"9"})",
        R"({"messsage":"bet_not_accepted"})",
        R"([1,2,3])",
    };
    for (const QByteArray &message : messages) {
        SCOPED_TRACE(message.toStdString());
        WheelFixture f;
        f.enter();
        // With the prestart in, a start that got through would open betting and a result that got
        // through would set winReceived, so the checks below would notice either.
        f.answerPrestart();
        f.feed().push(message);
        EXPECT_TRUE(f.screen.networkError.isEmpty());
        EXPECT_FALSE(f.board().bettingOpen());
        EXPECT_FALSE(f.state.winReceived);
    }
}

TEST(ThreeWheelClose, StopsEverythingAndClosingOurSocketIsNoError)
{
    WheelFixture f;
    f.enter();
    // The prestart is left unanswered on purpose, so its request is still open when the game is
    // closed. The clock runs down without it.
    f.feed().push(initialStart(60));
    f.secondsUntilLeft(0);
    ASSERT_TRUE(f.game.waiting());
    f.game.closeGame();
    EXPECT_EQ(f.showing, ScreenId::LobbyScreen);
    EXPECT_TRUE(f.feed().closedByUs());
    EXPECT_TRUE(f.screen.networkError.isEmpty());
    EXPECT_EQ(f.screen.infoHistoryRemovals, 1);
    EXPECT_FALSE(f.game.waiting());
    EXPECT_FALSE(f.state.waitForWheelRotate);
    // No timer may outlive the visit, neither the turning of the wheels nor the wait for the
    // result.
    EXPECT_EQ(f.clock.activeCount(), 0);
    // A reply to this visit's prestart is ignored in the lobby.
    f.answerPrestart(12);
    // Had the late answer been taken, its credit would now be the balance.
    EXPECT_NE(f.playerState.balancePoints, 12);
}

} // namespace
