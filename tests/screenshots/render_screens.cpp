// Renders the client's screens in their main states to PNG files, offscreen, so a person
// can look at what a player sees: arcade-screenshots OUTDIR
#include "ClientHarness.h"
#include "Replies.h"

#include "net/AccountEndpoints.h"
#include "net/GameEndpoints.h"

#include "ui/Art.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <functional>

namespace {

// The version 1.65 lets the login through to the lobby, whereas the 1.70 in shot 05 brings up the
// update state. The credit 12500.75 is repeated in the later replies so that the balance stays the
// same from screen to screen. Shot 06 with the long balance replaces that exact text, so a change
// of the number here has to be made there too.
const QString Accepted = QStringLiteral(
    R"({"status":true,"gameversion":"1.65","userid":7,"usercredit":12500.75,"api_token":"t","useragent":"a",
        "userstocke":"s","welcome_message":"Welcome to the arcade! New tables open every minute.",
        "updatedBuild_name_apk":"arcade-1.65"})");

// Only fills the two fields; the caller clicks the button, so a shot can also stop at the filled
// form.
void fillLogin(ClientHarness &h)
{
    h.field(QStringLiteral("login.userName"))->setText(QStringLiteral("demo"));
    h.field(QStringLiteral("login.password"))->setText(QStringLiteral("demo1234"));
}

// The shared first leg of the routes to the game screens. The click has to come before the reply,
// because the reply answers the login request that the click sends.
void toLobby(ClientHarness &h)
{
    h.startToLogin();
    fillLogin(h);
    h.click(QStringLiteral("login.loginButton"));
    h.api.reply(endpoint::Login, Accepted);
    h.scheduler.advance(2500); // the welcome text scrolls in
}

// Taken by value because the credit is added to it. The caller decides where in the minute the
// visit begins and whether a win is waiting, through the object it passes.
void toNumberWheel(ClientHarness &h, QJsonObject start)
{
    toLobby(h);
    h.element(QStringLiteral("lobby.gameRow5"))->press();
    start.insert(QStringLiteral("usercredit"), 12500.75);
    h.api.reply(endpoint::StartGame, replies::json(start));
    h.scheduler.advance(400);
}

// The chip is picked first because the spot takes the chip that is selected at the time. A second
// call for the same spot adds another chip, as shot 09 does on 7.
void bet(ClientHarness &h, int spot, int chip)
{
    h.element(QStringLiteral("wheel.chip%1").arg(chip))->click();
    h.element(QStringLiteral("wheel.spot%1").arg(spot))->press();
    h.element(QStringLiteral("wheel.spot%1").arg(spot))->release();
}

// Opens one of the two timed tables: the id picks the lobby icon, 4 for TimedTable32 and 6 for the
// other. As with toNumberWheel, 'start' is the caller's own copy and gains the keys that are the
// same in each table shot.
void toTable(ClientHarness &h, const QString &gameId, QJsonObject start)
{
    toLobby(h);
    h.element(gameId == gameid::TimedTable32 ? QStringLiteral("lobby.icon4") : QStringLiteral("lobby.icon6"))->press();
    start.insert(QStringLiteral("usercredit"), 12500.75);
    // 37 is put in the history of the second table only; the first gets another 0 in its place.
    const int zeros = gameId == gameid::TimedTable32 ? 0 : 37;
    start.insert(QStringLiteral("roulhistory"), QJsonArray { 17, 32, 0, 5, 36, 11, zeros, 8, 23, 14 });
    start.insert(QStringLiteral("bonus"), 1);
    h.api.reply(endpoint::StartGame, replies::json(start));
    h.scheduler.advance(400);
}

// The chip is clicked once and used for the whole list, so a stack of mixed chips needs one call
// per chip. A spot listed twice gets two chips: { 17, 17, 45 } puts two on 17 and one on 45. The
// ids are shared by the timed, spin and live tables, which is why all three use this.
void tableBet(ClientHarness &h, const QList<int> &spots, int chip)
{
    h.element(QStringLiteral("roulette.chip%1").arg(chip))->click();
    for (int spot : spots) {
        h.element(QStringLiteral("roulette.spot%1").arg(spot))->press();
        h.element(QStringLiteral("roulette.spot%1").arg(spot))->release();
    }
}

// A table's draw in the last seconds: the result is in, the clock runs out, the wheel turns.
void tableSpin(ClientHarness &h, const QString &gameId, int number, int framesIn)
{
    // Second 56 leaves four seconds of the minute, which the 4000 ms below use up. The draw reply
    // goes in before that, so the result is known when the wheel starts to turn.
    toTable(h, gameId, replies::start(gameId, 56));
    QJsonObject draw = replies::draw(number, 0, 12500.75);
    // The list holds ten results with the number just drawn in front.
    draw.insert(QStringLiteral("amruolhistory"), QJsonArray { number, 17, 32, 0, 5, 36, 11, 26, 8, 23 });
    h.api.reply(endpoint::DrawBet, replies::json(draw));
    // Multiplying before dividing keeps the rounding of the frame time below one millisecond.
    // toTable has already run 400 ms, so the wheel is slightly further on than framesIn alone
    // suggests.
    h.scheduler.advance(4000 + framesIn * 1000 / Scheduler::FramesPerSecond);
}

// A table's draw won: the spin runs out and the win figure shows over the wheel.
void tableWinMoment(ClientHarness &h, const QString &gameId, int number)
{
    // The same start as in tableSpin, but the draw pays 360 instead of 0, which is what makes a
    // win figure appear.
    toTable(h, gameId, replies::start(gameId, 56));
    QJsonObject draw = replies::draw(number, 360, 12500.75);
    draw.insert(QStringLiteral("amruolhistory"), QJsonArray { number, 17, 32, 0, 5, 36, 11, 26, 8, 23 });
    h.api.reply(endpoint::DrawBet, replies::json(draw));
    // The moment the figure appears is found by looking every 100 ms rather than by a fixed wait,
    // so it is caught at most 100 ms late. The element may not exist yet, hence the null check.
    // After 30 seconds of scheduler time the loop gives up, so it cannot run forever.
    for (int waited = 0; waited < 30000; waited += 100) {
        const Element *figure = h.stage.find(QStringLiteral("roulette.winFigure"));
        if (figure && figure->isVisible())
            break;
        h.scheduler.advance(100);
    }
    // Half a second more, so the figure is caught after it has appeared and not in its first
    // frame.
    h.scheduler.advance(500);
}

// A start reply for a player who comes back to a win not yet taken. For the spots { 19, 45 } the
// total bet is 20 and the ticket is all zeros but for a 10 at index 19 and at index 45. The spots
// must be distinct, since a repeat would raise the total but not the ticket, and each must be
// below the game's ticket spot count.
QJsonObject tableWinAwaitingTake(const QString &gameId, int number, const QList<int> &spots)
{
    QJsonObject start = replies::start(gameId, 38);
    start.insert(QStringLiteral("winamount"), 380);
    start.insert(QStringLiteral("winposition"), number);
    start.insert(QStringLiteral("totalbet"), 10.0 * spots.size());
    QJsonArray bets = replies::zeros(gameid::ticketSpotCount(gameId));
    for (int spot : spots)
        bets[spot] = 10;
    start.insert(QStringLiteral("playdetails"), bets);
    start.insert(QStringLiteral("bonus"), 2);
    return start;
}

// This game is opened by a PreStart reply, where the number wheel and the timed tables get a
// StartGame reply. The play id 4711 belongs to the first round; the PlayBet reply in spinRunning
// hands out 4712 for the next.
void toSpinRoulette(ClientHarness &h)
{
    toLobby(h);
    h.element(QStringLiteral("lobby.icon3"))->press();
    h.api.reply(endpoint::PreStart,
        QStringLiteral(R"({"status":true,"credit":12500.75,"play_id":4711,"setting":"return","margin":0,"user":0,)"
                       R"("user_setting":"","auto_bonus":0,"bonus":1})"));
    h.scheduler.advance(400);
}

// Chips on red, a split, a corner and two straight ups.
void spinBets(ClientHarness &h)
{
    // Two calls because the stakes use two different chips. Shots 21 and 39 call this again after
    // a finished spin to lay the bets of the next one.
    tableBet(h, { 32, 17 }, 2);
    tableBet(h, { 150, 60, 100 }, 4);
}

// The spin (or auto-spin) under way, 'framesIn' frames after its start, its report accepted.
void spinRunning(ClientHarness &h, bool autospin, int framesIn)
{
    toSpinRoulette(h);
    spinBets(h);
    if (autospin) {
        // Auto-spin is switched on and its count raised five times before the spin button is
        // clicked, so the run starts with that count.
        h.click(QStringLiteral("spin.autospin"));
        for (int i = 0; i < 5; ++i)
            h.click(QStringLiteral("spin.autoPlus"));
    }
    // The reply follows the click with no scheduler time in between, so framesIn counts from the
    // click itself. The credit in the reply is 100 lower than the one the visit began with.
    h.click(QStringLiteral("spin.spin"));
    h.api.reply(endpoint::PlayBet,
        QStringLiteral(R"({"status":true,"credit":12400.75,"play_id":4712,"setting":"return","margin":0,"user":0,)"
                       R"("user_setting":"","auto_bonus":0,"bonus":1})"));
    h.scheduler.advance(framesIn * 1000 / Scheduler::FramesPerSecond);
}

// The live table joined with `timeLeft` seconds of the draw to go, the account in.
void toLive(ClientHarness &h, int timeLeft)
{
    // The feed has to be accepted before it can deliver initial_start, and feeds.last() is the one
    // that the icon has just opened. The account reply comes after the feed message here, while
    // toThreeWheel does it the other way round.
    toLobby(h);
    h.element(QStringLiteral("lobby.icon2"))->press();
    h.feeds.last().accept();
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("initial_start") },
        { QStringLiteral("time_left"), timeLeft },
        { QStringLiteral("history"), QJsonArray { 4, 21, 2, 25, 0, 34, 6, 27, 13, 36 } },
        { QStringLiteral("bonus_history"), replies::zeros(10) } });
    h.api.reply(endpoint::PreStart,
        replies::json({ { QStringLiteral("status"), true }, { QStringLiteral("credit"), 12500.75 },
            { QStringLiteral("play_id"), 480113 } }));
    // These two seconds come off the draw's clock: a visit with 14 seconds left has 12 when this
    // returns, and one with 38 has 36. liveSpin and shot 36 count on it.
    h.scheduler.advance(2000);
}

// Chips down, then the clock run out with the result in and the wheel turning.
void liveSpin(ClientHarness &h, int number, int msIntoSpin)
{
    // 14 seconds less the 2 that toLive runs leave 12, which are the 12000 ms below. With 3000 for
    // msIntoSpin the shot falls three seconds after the clock has run out.
    toLive(h, 14);
    tableBet(h, { number, 40 }, 2);
    // The result is pushed while the clock still runs, so the wheel has a number to land on when
    // it starts.
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("win_no") },
        { QStringLiteral("numb"), number }, { QStringLiteral("win_amount"), 0 }, { QStringLiteral("bonus"), 1 } });
    h.scheduler.advance(12000 + msIntoSpin);
}

QJsonArray ints(std::initializer_list<int> values)
{
    QJsonArray array;
    for (int v : values)
        array.append(v);
    return array;
}

// time_left carries the seconds gone on this feed, whereas on the live roulette feed it is the
// seconds still to go. No scheduler time passes in here, so callers count from exactly
// secondsGone.
void toThreeWheel(ClientHarness &h, int secondsGone)
{
    toLobby(h);
    h.element(QStringLiteral("lobby.icon5"))->press();
    h.api.reply(endpoint::PreStart,
        QStringLiteral(R"({"status":true,"credit":12500.75,"play_id":88231,"triple_game_id":"TW-4417"})"));
    h.feeds.last().accept();
    // The three histories describe the same draws and have to agree: the newest is 381, whose last
    // two digits give 81 and whose last digit gives 1, and the last result is 3, 8, 1. In the
    // third column 50 stands for 050 in both lists.
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("initial_start") },
        { QStringLiteral("time_left"), secondsGone }, { QStringLiteral("last_trip_value"), 3 },
        { QStringLiteral("last_doub_value"), 8 }, { QStringLiteral("last_sing_value"), 1 },
        { QStringLiteral("historyS"), ints({ 1, 7, 0, 4, 9, 2 }) },
        { QStringLiteral("historyD"), ints({ 81, 17, 50, 4, 99, 62 }) },
        { QStringLiteral("historyT"), ints({ 381, 917, 50, 604, 199, 262 }) } });
}

void threeWheelBets(ClientHarness &h)
{
    // Selects the chip for each cell, so the lines below can be reordered without changing a
    // stake, apart from the selector, which has to stay between the cells it separates. A press
    // alone places the chip here; no release is sent.
    const auto place = [&h](const QString &cell, int chip) {
        h.element(QStringLiteral("threewheel.chip%1").arg(chip))->click();
        h.element(QStringLiteral("threewheel.") + cell)->press();
    };
    place(QStringLiteral("triple17"), 2);
    place(QStringLiteral("triple42"), 1);
    // Switches the triples to those that start with 5 before 517 and 588 are pressed; 17 and 42
    // are placed before the switch.
    h.element(QStringLiteral("threewheel.selector5"))->press();
    // Two chips on the same cell add up. The stake of 20 on 517 that threeWheelDraw counts is
    // therefore twice chip 3 at 10 each.
    place(QStringLiteral("triple517"), 3);
    place(QStringLiteral("triple517"), 3);
    place(QStringLiteral("triple588"), 1);
    place(QStringLiteral("double17"), 4);
    place(QStringLiteral("double63"), 2);
    place(QStringLiteral("single7"), 6);
    place(QStringLiteral("single2"), 3);
    // Leaves chip 3 selected, both for the picture and for shot 31, which goes on betting with it.
    h.element(QStringLiteral("threewheel.chip3"))->click();
}

// The draw of 517 comes in, and the clock runs out `msIntoSpin` before this shot.
void threeWheelDraw(ClientHarness &h, int msIntoSpin)
{
    // 70 seconds gone plus 17 make 87, and the 3000 ms at the end bring the cycle to its 90
    // seconds. The draw arrives in between, while three seconds remain on the clock. Bets come
    // first because they need the betting time.
    toThreeWheel(h, 70);
    threeWheelBets(h);
    h.scheduler.advance(17000);
    // 20 on 517 (x900), 20 on 17 (x90) and 100 on 7 (x9)
    h.feeds.last().push(
        QJsonObject { { QStringLiteral("messsage"), QStringLiteral("angle_no") }, { QStringLiteral("value_triple"), 5 },
            { QStringLiteral("value_double"), 1 }, { QStringLiteral("value_single"), 7 },
            { QStringLiteral("bonus"), 1 }, { QStringLiteral("winamount"), 20 * 900 + 20 * 90 + 100 * 9 },
            { QStringLiteral("historyS"), ints({ 7, 1, 7, 0, 4, 9 }) },
            { QStringLiteral("historyD"), ints({ 17, 81, 17, 50, 4, 99 }) },
            { QStringLiteral("historyT"), ints({ 517, 381, 917, 50, 604, 199 }) } });
    h.scheduler.advance(3000 + msIntoSpin);
}

// The operator sends the draw of 517 and the next cycle's start together, three seconds before
// this client's clock runs out; the shot is `msIntoSpin` after them.
void threeWheelDrawWithNextStart(ClientHarness &h, int msIntoSpin)
{
    // The steps up to the draw are those of threeWheelDraw, but msIntoSpin has another origin. It
    // counts from the messages, three seconds before the clock ends, so 7500 here reaches 4500 ms
    // past the end of the clock.
    toThreeWheel(h, 70);
    threeWheelBets(h);
    h.scheduler.advance(17000);
    h.feeds.last().push(
        QJsonObject { { QStringLiteral("messsage"), QStringLiteral("angle_no") }, { QStringLiteral("value_triple"), 5 },
            { QStringLiteral("value_double"), 1 }, { QStringLiteral("value_single"), 7 },
            { QStringLiteral("bonus"), 1 }, { QStringLiteral("winamount"), 20 * 900 + 20 * 90 + 100 * 9 },
            { QStringLiteral("historyS"), ints({ 7, 1, 7, 0, 4, 9 }) },
            { QStringLiteral("historyD"), ints({ 17, 81, 17, 50, 4, 99 }) },
            { QStringLiteral("historyT"), ints({ 517, 381, 917, 50, 604, 199 }) } });
    // Pushed without advancing the scheduler, so the new cycle is announced before the draw has
    // been shown. It names 5, 1, 7 as the last result and repeats the same histories, so the two
    // messages do not contradict each other.
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("start_timer") },
        { QStringLiteral("last_trip_value"), 5 }, { QStringLiteral("last_doub_value"), 1 },
        { QStringLiteral("last_sing_value"), 7 }, { QStringLiteral("historyS"), ints({ 7, 1, 7, 0, 4, 9 }) },
        { QStringLiteral("historyD"), ints({ 17, 81, 17, 50, 4, 99 }) },
        { QStringLiteral("historyT"), ints({ 517, 381, 917, 50, 604, 199 }) } });
    h.scheduler.advance(msIntoSpin);
}

// The player's latest rounds, newest first: the one under way with `stake` on it, then one
// finished round for each result, every balance the one before it less the stake plus the win.
QString recallReply(double stake, double balance, const QStringList &results)
{
    // The value is in minutes: 29,981,520 / 1440 = 20820.5 days since the epoch, and the half day
    // gives the noon start.
    constexpr qint64 FirstRecalledCycle = 29'981'520; // 2027-01-02 12:00 UTC
    // 'minute' counts from noon and must not be negative. 65 becomes 13:05, with the minutes
    // padded to two digits, and round 29981585. An empty result marks the round as open, so
    // finished rounds need a non-empty one.
    const auto round = [](int minute, double stake, const QString &result, double win, double balance) {
        return QJsonObject {
            { QStringLiteral("time"),
                QStringLiteral("2027-01-02 %1:%2:00").arg(12 + minute / 60).arg(minute % 60, 2, 10, QLatin1Char('0')) },
            // The server numbers a round by its draw's minute since the epoch.
            { QStringLiteral("round"), QString::number(FirstRecalledCycle + minute) },
            { QStringLiteral("stake"), stake }, { QStringLiteral("result"), result }, { QStringLiteral("win"), win },
            { QStringLiteral("balance"), balance }, { QStringLiteral("open"), result.isEmpty() }
        };
    };
    // The open round is at minute 65 and the finished ones go back from 64, one minute each, which
    // leaves room for 65 results before the minutes would turn negative.
    QJsonArray rounds { round(65, stake, QString(), 0, balance) };
    // Walking back in time undoes each round. With a stake of 70 and a balance of 12430.75, the
    // newest finished round shows 12500.75.
    balance += stake;
    for (int i = 0; i < results.size(); ++i) {
        // Stakes repeat as 50, 100, 150 and the middle one wins 3.5 times its stake. If the newest
        // finished round shows 12500.75, the second shows 12550.75, and after its stake of 100 and
        // win of 350 are undone the third shows 12300.75.
        const double played = 50 * (i % 3 + 1), win = i % 3 == 1 ? played * 3.5 : 0;
        rounds.append(round(64 - i, played, results[i], win, balance));
        balance += played - win;
    }
    return replies::json({ { QStringLiteral("status"), true }, { QStringLiteral("rounds"), rounds } });
}

// One picture: the file to write and the steps that bring a newly made harness to the state to be
// shown. The picture is taken as soon as prepare returns, so any wait for an animation belongs
// inside it.
struct Shot {
    const char *file;
    std::function<void(ClientHarness &)> prepare;
};

// The entries are independent of one another and run in the order listed, which is not the order
// of their numbers. File names have to be unique, since a repeated one would overwrite the earlier
// picture.
const Shot Shots[] = {
    { "01-splash.png",
        [](ClientHarness &h) {
            // Starts the client directly and stops after 1800 ms, because startToLogin would go
            // past the splash.
            h.app->start();
            h.scheduler.advance(1800);
        } },
    { "02-login-empty.png", [](ClientHarness &h) { h.startToLogin(); } },
    { "03-login-filled-remember.png",
        [](ClientHarness &h) {
            h.startToLogin();
            fillLogin(h);
            h.click(QStringLiteral("login.remember"));
            // The hover is entered and not left again, so the picture shows the button
            // highlighted.
            h.element(QStringLiteral("login.loginButton"))->hoverEnter();
        } },
    { "04-login-error.png",
        [](ClientHarness &h) {
            h.startToLogin();
            fillLogin(h);
            h.click(QStringLiteral("login.loginButton"));
            h.api.reply(
                endpoint::Login, QStringLiteral(R"({"status":false,"message":"Invalid User Name or Password"})"));
        } },
    { "05-login-update.png",
        [](ClientHarness &h) {
            h.startToLogin();
            fillLogin(h);
            h.click(QStringLiteral("login.loginButton"));
            // The status is true as in an ordinary login, so it is the newer version number and
            // the build name that lead to the update state.
            h.api.reply(endpoint::Login,
                QStringLiteral(R"({"status":true,"gameversion":"1.70","updatedBuild_name_apk":"arcade-1.70"})"));
        } },
    { "06-lobby.png", [](ClientHarness &h) { toLobby(h); } },
    { "06-lobby-long-balance.png",
        [](ClientHarness &h) {
            h.startToLogin();
            fillLogin(h);
            h.click(QStringLiteral("login.loginButton"));
            // replace() changes the string it is called on, so it works on a copy and the shared
            // constant keeps its balance for the other shots.
            h.api.reply(
                endpoint::Login, QString(Accepted).replace(QStringLiteral("12500.75"), QStringLiteral("123456789.5")));
            h.scheduler.advance(2500);
            h.element(QStringLiteral("lobby.gameRow4"))->hoverEnter();
        } },
    { "07-lobby-credits.png",
        [](ClientHarness &h) {
            toLobby(h);
            // The four lists run in parallel: index 1 of each describes one credit, number 12 from
            // QXfriend, 75.5, a gift. They must stay equally long.
            h.api.reply(endpoint::CreditPending,
                QStringLiteral(
                    R"({"status":true,"slid":[11,12,13,14],"credit_from":["QXagent01","QXfriend","QXagent01","QXclub"],
                        "pending_credit":[250,75.5,1000,40],"credit_type":["transfer","gift","bonus","transfer"]})"));
            h.element(QStringLiteral("credits.row1"))->press();
            h.element(QStringLiteral("lobby.icon4"))->hoverEnter();
        } },
    { "08-lobby-password.png",
        [](ClientHarness &h) {
            toLobby(h);
            h.click(QStringLiteral("lobby.passwordOpen"));
            h.field(QStringLiteral("password.current"))->setText(QStringLiteral("demo1234"));
            h.field(QStringLiteral("password.new"))->setText(QStringLiteral("n3w-secret"));
            // Differs from the new password only in the case of its last letter, so the comparison
            // has to be exact to turn the change down.
            h.field(QStringLiteral("password.confirm"))->setText(QStringLiteral("n3w-secreT"));
            h.element(QStringLiteral("password.change"))->press();
        } },
    { "09-wheel-betting.png",
        [](ClientHarness &h) {
            toNumberWheel(h, replies::start(gameid::NumberWheel, 22));
            bet(h, 3, 4);
            bet(h, 7, 2);
            bet(h, 7, 2);
            bet(h, 0, 5);
            h.element(QStringLiteral("wheel.chip3"))->click();
        } },
    { "10-wheel-spinning.png",
        [](ClientHarness &h) {
            // Second 57 leaves three seconds of the minute. The 400 ms in toNumberWheel and the
            // 4500 ms here make 4.9 seconds, so the wheel has been turning for about 1.9.
            toNumberWheel(h, replies::start(gameid::NumberWheel, 57));
            h.api.reply(endpoint::DrawBet, replies::json(replies::draw(7, 0, 12500.75)));
            h.scheduler.advance(4500);
        } },
    { "11-wheel-win.png",
        [](ClientHarness &h) {
            // The figures fit together: 50 on number 3 and 100 on number 7 make the total of 150,
            // and 7 pays 9 times its 100, which is 900. The drawn 7 also stands first in the
            // history.
            QJsonObject start = replies::start(gameid::NumberWheel, 40);
            start.insert(QStringLiteral("winamount"), 900);
            start.insert(QStringLiteral("winposition"), 7);
            start.insert(QStringLiteral("totalbet"), 150);
            start.insert(QStringLiteral("playdetails"), replies::numbers({ 0, 0, 0, 50, 0, 0, 0, 100, 0, 0 }));
            start.insert(QStringLiteral("dravelhistory"), QJsonArray { 7, 3, 7, 1, 0, 9, 4 });
            toNumberWheel(h, start);
        } },
    { "12-table32-betting.png",
        [](ClientHarness &h) {
            toTable(h, gameid::TimedTable32, replies::start(gameid::TimedTable32, 18));
            tableBet(h, { 17, 17, 45, 40, 60, 101, 130 }, 2);
            tableBet(h, { 0, 23 }, 5);
            h.element(QStringLiteral("roulette.chip3"))->click();
            h.element(QStringLiteral("roulette.spot20"))->hoverEnter();
        } },
    { "13-table32-racetrack.png",
        [](ClientHarness &h) {
            toTable(h, gameid::TimedTable32, replies::start(gameid::TimedTable32, 18));
            tableBet(h, { 17, 45 }, 2);
            // The neighbour button goes first, since race2 belongs to the racetrack that it opens.
            h.click(QStringLiteral("roulette.neighbour"));
            h.element(QStringLiteral("roulette.race2"))->hoverEnter();
        } },
    { "14-table32-spinning.png", [](ClientHarness &h) { tableSpin(h, gameid::TimedTable32, 19, 70); } },
    { "15-table32-win.png",
        [](ClientHarness &h) {
            // No scheduler run or draw reply is needed here, because the start reply itself
            // already carries the win.
            toTable(h, gameid::TimedTable32, tableWinAwaitingTake(gameid::TimedTable32, 19, { 19, 45 }));
        } },
    { "16-table33-betting.png",
        [](ClientHarness &h) {
            toTable(h, gameid::TimedTable33, replies::start(gameid::TimedTable33, 18));
            tableBet(h, { 37, 75, 50, 112, 46, 41 }, 2);
            tableBet(h, { 17, 130, 1 }, 4);
            h.element(QStringLiteral("roulette.chip1"))->click();
        } },
    { "17-table33-spinning.png", [](ClientHarness &h) { tableSpin(h, gameid::TimedTable33, 37, 110); } },
    { "18-table33-win.png",
        [](ClientHarness &h) {
            toTable(h, gameid::TimedTable33, tableWinAwaitingTake(gameid::TimedTable33, 37, { 37, 46 }));
        } },
    { "19-spin-betting.png",
        [](ClientHarness &h) {
            toSpinRoulette(h);
            spinBets(h);
            h.element(QStringLiteral("roulette.spot60"))->hoverEnter();
        } },
    { "20-spin-autospin.png", [](ClientHarness &h) { spinRunning(h, true, 90); } },
    { "21-spin-history.png",
        [](ClientHarness &h) {
            // 200 frames are more than the 150 of the longest spin, so the first spin is over, and
            // four more seconds let what follows it finish before new bets go down. The history
            // then has a finished spin to show while the second one runs.
            spinRunning(h, false, 200);
            h.scheduler.advance(4000);
            spinBets(h);
            h.click(QStringLiteral("spin.spin"));
            h.scheduler.advance(500);
            h.click(QStringLiteral("spin.historyButton"));
        } },
    { "23-spin-win-sweep.png",
        [](ClientHarness &h) {
            toSpinRoulette(h);
            // Red, black and zero: whatever the device draws, a stake wins and slides off.
            tableBet(h, { 45, 46 }, 2);
            // A separate call because zero gets a different chip from the two even-money spots.
            tableBet(h, { 0 }, 0);
            h.click(QStringLiteral("spin.spin"));
            h.api.reply(endpoint::PlayBet,
                QStringLiteral(R"({"status":true,"credit":12400.75,"play_id":4712,"setting":"return",)"
                               R"("margin":0,"user":0,"user_setting":"","auto_bonus":0,"bonus":1})"));
            // Past the spin's longest run, then a second into the sweep.
            h.scheduler.advance(150 * 1000 / Scheduler::FramesPerSecond + 1000);
        } },
    { "22-spin-minimum-bet.png",
        [](ClientHarness &h) {
            toSpinRoulette(h);
            tableBet(h, { 150 }, 0);
        } },
    { "24-live-betting.png",
        [](ClientHarness &h) {
            toLive(h, 38);
            tableBet(h, { 17, 17, 45, 40, 60, 101, 130 }, 2);
            tableBet(h, { 0, 23 }, 4);
            h.element(QStringLiteral("roulette.chip3"))->click();
        } },
    { "25-live-spinning.png", [](ClientHarness &h) { liveSpin(h, 19, 3000); } },
    { "26-live-result.png", [](ClientHarness &h) { liveSpin(h, 19, 7800); } },
    { "27-live-network-error.png",
        [](ClientHarness &h) {
            toLive(h, 38);
            tableBet(h, { 17, 45 }, 2);
            // The connection ends while bets lie on the table, so the error is shown over a board
            // in use.
            h.feeds.last().end(FeedState::ClosedByPeer);
        } },
    { "28-threewheel-betting.png",
        [](ClientHarness &h) {
            toThreeWheel(h, 30);
            threeWheelBets(h);
            h.element(QStringLiteral("threewheel.triple517"))->hoverEnter();
        } },
    { "29-threewheel-spinning.png", [](ClientHarness &h) { threeWheelDraw(h, 1800); } },
    { "30-threewheel-win.png", [](ClientHarness &h) { threeWheelDraw(h, 7500); } },
    { "31-threewheel-info-slip.png",
        [](ClientHarness &h) {
            toThreeWheel(h, 30);
            threeWheelBets(h);
            // These are the eight digits that threeWheelBets leaves without a single bet; with its
            // 2 and 7, all ten singles carry a stake and the slip gets longer. Chip 3 is still
            // selected, so each of the eight gets 10.
            for (int d : { 0, 1, 3, 4, 5, 6, 8, 9 })
                h.element(QStringLiteral("threewheel.single%1").arg(d))->press();
            h.element(QStringLiteral("threewheel.info"))->press();
        } },
    { "32-threewheel-info-history.png",
        [](ClientHarness &h) {
            threeWheelDraw(h, 7500);
            // 12500.75 less 164 staked plus the 20700 won is 33036.75. The new play id and game id
            // belong to the cycle that start_timer opens next.
            h.api.reply(endpoint::PreStart,
                QStringLiteral(R"({"status":true,"credit":33036.75,"play_id":88232,"triple_game_id":"TW-4418"})"));
            h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("start_timer") },
                { QStringLiteral("last_trip_value"), 5 }, { QStringLiteral("last_doub_value"), 1 },
                { QStringLiteral("last_sing_value"), 7 } });
            h.element(QStringLiteral("threewheel.info"))->press();
            // The tab is part of the info panel, so the panel has to be opened first.
            h.element(QStringLiteral("threewheel.info.tab1"))->press();
        } },
    { "33-threewheel-info-rules.png",
        [](ClientHarness &h) {
            toThreeWheel(h, 30);
            h.element(QStringLiteral("threewheel.info"))->press();
            h.element(QStringLiteral("threewheel.info.tab2"))->press();
        } },
    { "34-table32-recall.png",
        [](ClientHarness &h) {
            toTable(h, gameid::TimedTable32, replies::start(gameid::TimedTable32, 18));
            tableBet(h, { 17, 17, 45, 40, 60, 101, 130 }, 2);
            h.click(QStringLiteral("roulette.recall"));
            // Seven chips of 10 make the stake of 70, and 12500.75 - 70 = 12430.75 is the balance
            // of the open round. The six results are listed newest first.
            h.api.reply(endpoint::Recall, recallReply(70, 12430.75, { "17", "32", "0", "5", "36", "11" }));
            h.scheduler.advance(1000);
        } },
    { "36-live-result-with-next-start.png",
        [](ClientHarness &h) {
            toLive(h, 14);
            tableBet(h, { 19, 40 }, 2);
            // toLive leaves 12 seconds, so after these ten the clock is at two when the messages
            // arrive. The 7800 ms further down then end 5.8 seconds after the clock has run out.
            h.scheduler.advance(10000);
            // The result and the next draw's start together, two seconds before this clock ends.
            h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("win_no") },
                { QStringLiteral("numb"), 19 }, { QStringLiteral("win_amount"), 0 }, { QStringLiteral("bonus"), 1 } });
            // This feed lists its history oldest first: compared with the one in toLive, the
            // leading 4 has gone and the new 19 is at the end. The timed tables' lists put the
            // newest in front.
            h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("start_timer") },
                { QStringLiteral("history"), QJsonArray { 21, 2, 25, 0, 34, 6, 27, 13, 36, 19 } },
                { QStringLiteral("bonus_history"), replies::zeros(10) } });
            h.scheduler.advance(7800);
        } },
    { "37-threewheel-win-with-next-start.png", [](ClientHarness &h) { threeWheelDrawWithNextStart(h, 7500); } },
    { "38-threewheel-result-phase-entry.png",
        [](ClientHarness &h) {
            // A visit left with 40 seconds on the clock, then a return in the result phase.
            toThreeWheel(h, 50);
            // Leaving and coming back opens a second feed, so feeds.last() below is a new
            // connection that needs its own accept and its own initial_start.
            h.element(QStringLiteral("threewheel.close"))->click();
            h.element(QStringLiteral("lobby.icon5"))->press();
            h.api.reply(endpoint::PreStart,
                QStringLiteral(R"({"status":true,"credit":12500.75,"play_id":88232,"triple_game_id":"TW-4418"})"));
            h.feeds.last().accept();
            // 95 seconds gone lies past the 90 of the betting clock, which puts the return in the
            // result phase. No draw message follows; the digits shown are those of the last
            // result, 3, 8, 1.
            h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("initial_start") },
                { QStringLiteral("time_left"), 95 }, { QStringLiteral("last_trip_value"), 3 },
                { QStringLiteral("last_doub_value"), 8 }, { QStringLiteral("last_sing_value"), 1 },
                { QStringLiteral("historyS"), ints({ 1, 7, 0, 4, 9, 2 }) },
                { QStringLiteral("historyD"), ints({ 81, 17, 50, 4, 99, 62 }) },
                { QStringLiteral("historyT"), ints({ 381, 917, 50, 604, 199, 262 }) } });
        } },
    { "39-spin-second-spin.png",
        [](ClientHarness &h) {
            // The second spin a second in: the last result's pocket is dark, the play id the new one.
            spinRunning(h, false, 200);
            // Waits out what follows the first spin, as in shot 21, before the second set of bets
            // is laid.
            h.scheduler.advance(4000);
            spinBets(h);
            h.click(QStringLiteral("spin.spin"));
            h.scheduler.advance(1000);
        } },
    { "42-table32-win-moment.png", [](ClientHarness &h) { tableWinMoment(h, gameid::TimedTable32, 19); } },
    { "43-table33-win-moment.png", [](ClientHarness &h) { tableWinMoment(h, gameid::TimedTable33, 37); } },
    { "44-table32-rules.png",
        [](ClientHarness &h) {
            toTable(h, gameid::TimedTable32, replies::start(gameid::TimedTable32, 18));
            h.click(QStringLiteral("roulette.rulesButton"));
        } },
    { "45-table33-rules.png",
        [](ClientHarness &h) {
            toTable(h, gameid::TimedTable33, replies::start(gameid::TimedTable33, 18));
            h.click(QStringLiteral("roulette.rulesButton"));
        } },
    { "46-wheel-rules.png",
        [](ClientHarness &h) {
            toNumberWheel(h, replies::start(gameid::NumberWheel, 22));
            h.click(QStringLiteral("wheel.rulesButton"));
        } },
    { "47-wheel-empty-board.png", [](ClientHarness &h) { toNumberWheel(h, replies::start(gameid::NumberWheel, 22)); } },
    { "48-live-payout-hint.png",
        [](ClientHarness &h) {
            toLive(h, 38);
            tableBet(h, { 17 }, 2);
            // The hover is on the spot that already holds a chip, while shot 49 hovers over a spot
            // with no bet.
            h.element(QStringLiteral("roulette.spot17"))->hoverEnter();
        } },
    { "49-table33-payout-hint.png",
        [](ClientHarness &h) {
            toTable(h, gameid::TimedTable33, replies::start(gameid::TimedTable33, 18));
            h.element(QStringLiteral("roulette.spot3"))->hoverEnter();
        } },
    { "40-lobby-sound-muted-no-credits.png",
        [](ClientHarness &h) {
            toLobby(h);
            // A false status is the answer for a player without pending credits.
            h.api.reply(endpoint::CreditPending, QStringLiteral(R"({"status":false})"));
            // The level is set before muting, so the picture shows the muted state together with a
            // chosen volume.
            h.click(QStringLiteral("sound.volume3"));
            h.click(QStringLiteral("sound.mute"));
        } },
    { "41-live-sound-volume.png",
        [](ClientHarness &h) {
            toLobby(h);
            // The volume is set in the lobby and the live table is opened afterwards, so the
            // picture shows the level carried over to another screen. The feed is left without an
            // answer here.
            h.click(QStringLiteral("sound.volume2"));
            h.element(QStringLiteral("lobby.icon2"))->press();
            h.scheduler.advance(400);
        } },
    { "35-number-wheel-recall.png",
        [](ClientHarness &h) {
            toNumberWheel(h, replies::start(gameid::NumberWheel, 22));
            bet(h, 3, 4);
            bet(h, 7, 2);
            h.click(QStringLiteral("wheel.recall"));
            // The balance of the open round is again the credit less its stake: 12500.75 - 110 =
            // 12390.75.
            h.api.reply(endpoint::Recall, recallReply(110, 12390.75, { "3", "7", "1", "9", "0", "4", "4", "8", "2" }));
            h.scheduler.advance(1000);
        } },
};

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, because the constructor picks the platform
    // plugin; with "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    // Fonts can be loaded only once the application object exists, and they have to be there
    // before the default font is set from them.
    loadGameFonts();
    QApplication::setFont(art::gameFont(16));
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    // Creates missing parent directories too and succeeds if the directory is already there.
    QDir().mkpath(out.path());
    int failures = 0;
    ClientSettings installed = ClientHarness::testSettings();
    // Switched on for all shots, since the three-wheel ones enter through that game's lobby icon.
    installed.threeWheel = true;
    for (const Shot &shot : Shots) {
        // A new harness for each shot, so bets, feeds and sound settings from one picture do not
        // carry over to the next.
        ClientHarness h(installed);
        shot.prepare(h);
        // Delivers the events that the preparation left in the queue, so the picture includes
        // their effect.
        QApplication::processEvents();
        const QString path = out.filePath(QString::fromLatin1(shot.file));
        // The format follows from the .png ending of the file name.
        const bool saved = h.stage.render().save(path);
        // A picture that cannot be written is counted, and the run goes on with the rest.
        failures += !saved;
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    }
    // Returns 1 and not the count, because on many systems only the low eight bits of an exit
    // status survive and 256 failures would look like success.
    return failures ? 1 : 0;
}
