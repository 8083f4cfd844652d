/*
 * Checks what the lobby shows and where its icons and game rows lead, from login through the start
 * request to the game screen and back. A test presses an element, answers the start request with a
 * whole or altered reply, and reads the screen, the player data and the state of the game's
 * module. Time moves only when a test advances h.scheduler. The modules keep their state while
 * screens change, so tests can fill it before a visit and inspect it afterwards. Icons are
 * numbered from 1 and rows from 0, which makes row(5) the sixth row.
 */
#include "ClientHarness.h"
#include "Replies.h"

#include "games/number_wheel/NumberWheelModule.h"
#include "games/roulette/RouletteModules.h"
#include "games/three_wheel/ThreeWheelModule.h"
#include "net/AccountEndpoints.h"
#include "net/GameEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

namespace {

using replies::json;
using replies::zeros;

QJsonObject startReply(const QString &gameId, int gameTime = 20)
{
    return replies::start(gameId, gameTime);
}

// The balance tests below replace the quoted "1250.5" in this text. QString::replace leaves the
// text as it is when nothing matches, so a change to that value or its quotes has to be made there
// too.
const QString Accepted = replies::Login;

// What an element paints, on a transparent ground.
QImage painted(Element *element)
{
    // The image is as large as the element and begins at its origin, so anything painted beyond
    // the element's size is cut off.
    QImage image(element->size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    element->paint(&painter, nullptr, nullptr);
    return image;
}

class LobbyTest : public ::testing::Test
{
protected:
    void SetUp() override { enterLobby(Accepted); }

    void enterLobby(const QString &loginReply)
    {
        h.logInWith(loginReply);
        ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    }
    Element *icon(int n) { return h.element(QStringLiteral("lobby.icon%1").arg(n)); }
    Element *row(int n) { return h.element(QStringLiteral("lobby.gameRow%1").arg(n)); }
    QString status() { return h.label(QStringLiteral("lobby.status")); }
    // Entry 0 belongs to icon 1. State 1 is normal and 2 highlighted, so count(2) gives the number
    // of lit icons.
    QList<int> iconStates()
    {
        QList<int> states;
        for (int i = 1; i <= 10; ++i)
            states.append(icon(i)->visualState());
        return states;
    }
    // Answers a start request that a press has already sent.
    void replyStart(const QJsonObject &reply) { h.api.reply(endpoint::StartGame, json(reply)); }

    ClientHarness h;
};

// A fresh lobby has ten unlit icons, seventeen rows 25 units apart and a closed password panel,
// and it has asked for the pending credits by itself.
TEST_F(LobbyTest, EntryShowsThePlayerTheIconsAndTheGameList)
{
    EXPECT_EQ(h.label(QStringLiteral("lobby.userName")), QStringLiteral("QXbob"));
    EXPECT_EQ(h.label(QStringLiteral("lobby.balance")), QStringLiteral("1250.5"));
    EXPECT_EQ(h.label(QStringLiteral("lobby.welcome")), QStringLiteral("Welcome back!"));
    EXPECT_EQ(iconStates(), QList<int>(10, 1));
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(row(i)->pos().y(), i * 25);
        EXPECT_EQ(row(i)->visualState(), 1);
    }
    // Rows run from 0 to 16, so there must be no element under the next number.
    EXPECT_EQ(h.stage.find(QStringLiteral("lobby.gameRow17")), nullptr);
    EXPECT_FALSE(h.visible(QStringLiteral("password.panel")));
    // No test step has pressed anything yet: this load comes from entering the lobby, with the uid
    // from the login and the token.
    ASSERT_EQ(h.api.count(endpoint::CreditPending), 1);
    EXPECT_EQ(h.api.last().fields.value(QStringLiteral("uid")), QStringLiteral("42"));
    EXPECT_TRUE(h.api.last().withToken);
}

// A reply with status false counts as an empty list and shows the note; an unreadable one does
// not.
TEST_F(LobbyTest, AnEmptyPendingListSaysSoAndOneWithCreditsDoesNot)
{
    const struct {
        const char *reply;
        bool empty;
    } cases[] = {
        { R"({"status":true,"slid":[],"credit_from":[],"pending_credit":[],"credit_type":[]})", true },
        { R"({"status":true,"slid":[11],"credit_from":["QXagent"],"pending_credit":[250],"credit_type":["gift"]})",
            false },
        { R"({"status":false})", true }, { "not json", false }, // nothing known: no claim that the list is empty
    };
    // Answering this load first leaves only the refresh open in each round, so every reply below
    // belongs to the refresh just clicked.
    h.api.reply(endpoint::CreditPending, QStringLiteral(R"({"status":false})")); // the entry's own load
    for (const auto &c : cases) {
        h.click(QStringLiteral("credits.refresh"));
        // The note goes as soon as a new load starts, even if the round before ended with it
        // showing.
        EXPECT_FALSE(h.visible(QStringLiteral("credits.empty"))) << "while the list loads";
        h.api.reply(endpoint::CreditPending, QString::fromLatin1(c.reply));
        EXPECT_EQ(h.visible(QStringLiteral("credits.empty")), c.empty) << c.reply;
    }
}

TEST_F(LobbyTest, WelcomeTextScrollsFrameByFrameWhileTheLobbyShows)
{
    Element *welcome = h.element(QStringLiteral("lobby.welcome"));
    // One second makes thirty frames, a little over 33 ms each.
    h.scheduler.advance(1000);
    EXPECT_EQ(welcome->frame(), 30);
    h.click(QStringLiteral("lobby.close"));
    // Moving time on after the close would let a timer left behind fire or book itself again; the
    // count then shows that none is active.
    h.scheduler.advance(100);
    EXPECT_EQ(h.scheduler.activeCount(), 0) << "the animation stopped with the lobby";
}

// The credit arrives as a number or as a quoted string and must come out the same way: 200 without
// decimals, 0.1 without a tail of rounding digits, and a million without an exponent.
TEST(LobbyBalance, ShowsTheShortestExactForm)
{
    const struct {
        const char *credit;
        const char *shown;
    } cases[] = { { "12.5", "12.5" }, { "200", "200" }, { "0.1", "0.1" }, { "\"1000000\"", "1000000" } };
    for (const auto &c : cases) {
        // The balance comes in with the login, so each value needs a client of its own.
        ClientHarness h;
        h.logInWith(QString(Accepted).replace(QStringLiteral("\"1250.5\""), QString::fromLatin1(c.credit)));
        EXPECT_EQ(h.label(QStringLiteral("lobby.balance")).toStdString(), c.shown);
    }
}

// The balance box is narrow: a long balance shrinks to fit rather than losing its leading digits.
TEST(LobbyBalance, ALongBalanceShowsWhole)
{
    // The columns of a painted image that hold any ink.
    const auto inkColumns = [](Element *element) {
        const QImage image = painted(element);
        // The starting values lie beyond both ends, so the first inked column found replaces them
        // both.
        int first = image.width(), last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 0) {
                    first = qMin(first, x);
                    last = qMax(last, x);
                }
        return std::pair { first, last };
    };
    for (const char *credit : { "123456789.5", "9999999999.99", "12345.25" }) {
        ClientHarness h;
        h.logInWith(QString(Accepted).replace(QStringLiteral("\"1250.5\""), QString::fromLatin1(credit)));
        Element *balance = h.element(QStringLiteral("lobby.balance"));
        ASSERT_EQ(balance->label().toStdString(), credit);
        // The picture is cut at the box, so a text too long on the left would leave ink in column
        // 0. A first column above 0 means that the leading digit is whole.
        const auto [first, last] = inkColumns(balance);
        EXPECT_GT(first, 0) << credit << ": the text runs out of its box on the left";
        EXPECT_LT(last, int(balance->size().width())) << credit;
    }
}

// The pointer can enter an icon before the last one hears that it left, so lighting one icon has
// to put out the other without waiting for that event.
TEST_F(LobbyTest, HoverNeverLeavesTwoIconsHighlighted)
{
    icon(3)->hoverEnter();
    EXPECT_EQ(iconStates().count(2), 1);
    EXPECT_EQ(icon(3)->visualState(), 2);
    icon(7)->hoverEnter(); // moved on before the pointer-out of icon 3 arrived
    EXPECT_EQ(iconStates().count(2), 1);
    EXPECT_EQ(icon(7)->visualState(), 2);
    // The late pointer-out of icon 3 arrives while icon 7 is lit, and all ten icons go back to
    // normal.
    icon(3)->hoverLeave();
    EXPECT_EQ(iconStates(), QList<int>(10, 1));
    // Icon 1 is checked by itself because a search that passes over the first icon would still
    // have worked for 3 and 7.
    icon(1)->hoverEnter();
    icon(2)->hoverEnter();
    EXPECT_EQ(iconStates().count(2), 1);
    EXPECT_EQ(icon(1)->visualState(), 1) << "the first icon goes back too";

    row(4)->hoverEnter();
    EXPECT_EQ(row(4)->visualState(), 2);
    row(4)->hoverLeave();
    EXPECT_EQ(row(4)->visualState(), 1);
}

// Four kinds of icon: 1 does nothing, 5, 7 and 10 only write to the status line, and 4 and 6 send
// a start request and stay in the lobby until it is answered.
TEST_F(LobbyTest, IconsReactToThePressOfThePointer)
{
    const struct {
        int icon;
        ScreenId screen;
        const char *status;
        const char *startedGame;
    } cases[] = { { 1, ScreenId::LobbyScreen, "", nullptr }, { 5, ScreenId::LobbyScreen, "Coming Soon...", nullptr },
        { 7, ScreenId::LobbyScreen, "Coming Soon...", nullptr },
        { 10, ScreenId::LobbyScreen, "Coming Soon...", nullptr }, { 4, ScreenId::LobbyScreen, "", "32" },
        { 6, ScreenId::LobbyScreen, "", "33" } };
    for (const auto &c : cases) {
        // A new client for each icon keeps the status line and request count of one case out of
        // the next.
        ClientHarness t;
        t.logInWith(Accepted);
        t.element(QStringLiteral("lobby.icon%1").arg(c.icon))->press();
        EXPECT_EQ(t.screen(), c.screen) << c.icon;
        EXPECT_EQ(t.label(QStringLiteral("lobby.status")).toStdString(), c.status) << c.icon;
        EXPECT_EQ(t.api.count(endpoint::StartGame), c.startedGame ? 1 : 0) << c.icon;
        if (c.startedGame) {
            EXPECT_EQ(t.api.last().fields.value(QStringLiteral("game_id")).toStdString(), c.startedGame);
            EXPECT_EQ(t.api.last().fields.value(QStringLiteral("uid")), QStringLiteral("42"));
        }
    }
}

// These two icons put their values into the player data and change screen without a start request.
// The second visit must replace the first one's game id and port: 9 and 2085 become 11 and 2081.
TEST_F(LobbyTest, LiveAndSpinRouletteIconsSetTheirLaunchValuesAndMoveAtOnce)
{
    icon(2)->press();
    EXPECT_EQ(h.screen(), ScreenId::LiveRoulette);
    EXPECT_EQ(h.player.gameID, QStringLiteral("9"));
    EXPECT_EQ(h.player.roulettePort, 2085);
    EXPECT_EQ(h.player.roulGameTimer, 60);
    EXPECT_EQ(h.api.count(endpoint::StartGame), 0);

    h.click(QStringLiteral("rouletteClose"));
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    icon(3)->press();
    EXPECT_EQ(h.screen(), ScreenId::SpinRoulette);
    EXPECT_EQ(h.player.gameID, QStringLiteral("11"));
    EXPECT_EQ(h.player.roulettePort, 2081);
}

// Each roulette screen raises its game's sound-on flag when it is set up, so its gated cues
// play there; the live roulette's close lets its sounds run on, the others stop them all.
TEST_F(LobbyTest, RouletteScreensRaiseTheirSoundFlagAndCloseWithTheirOwnSoundPolicy)
{
    struct Case {
        int icon;
        ScreenId screen;
        SoundCue gatedCue;
        bool closeStopsSounds;
        const char *closeButton;
    };
    for (const Case &c : { Case { 2, ScreenId::LiveRoulette, SoundCue::RouletteSpin, false, "rouletteClose" },
             Case { 3, ScreenId::SpinRoulette, SoundCue::RouletteSpin, true, "rouletteClose" },
             Case { 4, ScreenId::TimedRoulette32, SoundCue::TableSpin, true, "roulette.close" } }) {
        icon(c.icon)->press();
        // The timed table is the only one of the three that waits for a start reply before it
        // shows.
        if (c.screen == ScreenId::TimedRoulette32)
            replyStart(replies::start(gameid::TimedTable32));
        ASSERT_EQ(h.screen(), c.screen);
        const auto before = h.sound.started.size();
        // The cue is played through the application's sounds, where the flag is looked at, so one
        // more started sound proves that the flag is up.
        h.app->sounds().play(c.gatedCue);
        ASSERT_EQ(h.sound.started.size(), before + 1) << "icon " << c.icon;
        EXPECT_EQ(h.sound.started.back().id.cue, c.gatedCue);

        // Counted just before the close, so stops from opening the screen do not matter. The
        // policy is then read from whether the count has grown.
        const int stops = h.sound.stopAllCalls;
        h.click(QLatin1String(c.closeButton));
        ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
        EXPECT_EQ(h.sound.stopAllCalls > stops, c.closeStopsSounds) << "icon " << c.icon;
    }
}

TEST_F(LobbyTest, EntryEmptiesTheThreeWheelSummaryAndItsIconLeadsNowhere)
{
    // A reference into the module, which outlives the lobby screen, so it still shows the current
    // state after the round trip below.
    ThreeWheelState &threeWheel = h.module<ThreeWheelModule>().state();
    threeWheel.gameSummaryId = { 7 };
    threeWheel.gameSummaryBet = { 20 };
    threeWheel.gameSummaryWon = { 180 };
    icon(5)->press();
    EXPECT_EQ(h.screen(), ScreenId::LobbyScreen) << "the three-wheel screen is never shown";
    EXPECT_EQ(h.label(QStringLiteral("lobby.status")), QStringLiteral("Coming Soon..."));
    // The refused icon has not touched the summary. Only the return from the live roulette, a new
    // entry into the lobby, empties all three lists.
    EXPECT_EQ(threeWheel.gameSummaryBet.size(), 1) << "only the lobby's entry empties it";

    icon(2)->press();
    h.click(QStringLiteral("rouletteClose"));
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    EXPECT_TRUE(threeWheel.gameSummaryId.isEmpty());
    EXPECT_TRUE(threeWheel.gameSummaryBet.isEmpty());
    EXPECT_TRUE(threeWheel.gameSummaryWon.isEmpty());
}

// Turned on by the installation, the icon opens the game, which asks for its own start.
TEST(LobbyThreeWheel, TheInstallationSettingOpensTheGameAndItsCloseEmptiesTheSummary)
{
    // The setting is made before the harness is built, because the client takes its settings at
    // construction.
    ClientSettings installed = ClientHarness::testSettings();
    installed.threeWheel = true;
    ClientHarness h(installed);
    h.logInWith(Accepted);
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    ThreeWheelState &threeWheel = h.module<ThreeWheelModule>().state();
    // Filled by hand so that the return to the lobby has something to empty.
    threeWheel.gameSummaryBet = { 20 };

    h.element(QStringLiteral("lobby.icon5"))->press();
    ASSERT_EQ(h.screen(), ScreenId::ThreeWheel);
    // The lobby sends no start request for this game. The newest request is the game's own
    // PreStart, sent as its screen opens.
    EXPECT_EQ(h.api.count(endpoint::StartGame), 0);
    EXPECT_EQ(h.api.last().path, endpoint::PreStart);
    EXPECT_EQ(h.feeds.last().port, 3002);
    EXPECT_TRUE(h.visible(QStringLiteral("threewheel.window0")));
    EXPECT_FALSE(h.visible(QStringLiteral("threewheel.window1")));

    h.click(QStringLiteral("threewheel.lobby"));
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    // The feed opened on port 3002 must be ended from this side when the player leaves.
    EXPECT_TRUE(h.feeds.last().closedByUs());
    EXPECT_TRUE(threeWheel.gameSummaryBet.isEmpty());
}

// With the game turned on, its row is a game of the list like the number wheel's: it lights
// under the pointer and opens the game as its icon does. The list keeps its order.
TEST(LobbyThreeWheel, TheInstallationSettingMakesItsRowOpenTheGame)
{
    ClientSettings installed = ClientHarness::testSettings();
    installed.threeWheel = true;
    ClientHarness h(installed);
    h.logInWith(Accepted);
    ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
    Element *row = h.element(QStringLiteral("lobby.gameRow4"));
    EXPECT_EQ(row->label(), QStringLiteral("Triple Wheel"));
    EXPECT_EQ(h.label(QStringLiteral("lobby.gameRow5")), QStringLiteral("Number Wheel"));
    // The last row still exists and Number Wheel is still in row 5, so turning the game on neither
    // adds a row nor moves one.
    EXPECT_NE(h.stage.find(QStringLiteral("lobby.gameRow16")), nullptr);
    const QImage normal = painted(row);
    row->hoverEnter();
    EXPECT_NE(painted(row), normal) << "the row lights up under the pointer";
    row->hoverLeave();

    row->press();
    ASSERT_EQ(h.screen(), ScreenId::ThreeWheel);
    EXPECT_EQ(h.api.count(endpoint::StartGame), 0);
    EXPECT_EQ(h.api.last().path, endpoint::PreStart);
}

// The line is emptied by the press of the number wheel's row, before any reply; the table's
// request leaves the older text standing.
TEST_F(LobbyTest, OnlyTheNumberWheelsStartEmptiesTheStatusLine)
{
    icon(7)->press();
    icon(4)->press();
    EXPECT_EQ(status(), QStringLiteral("Coming Soon...")) << "a table's start leaves the line";
    row(5)->press();
    EXPECT_EQ(status(), QString());
}

TEST_F(LobbyTest, OnlyTheSixthRowStartsTheNumberWheel)
{
    for (int i = 0; i < 17; ++i)
        if (i != 5)
            row(i)->press();
    EXPECT_EQ(h.api.count(endpoint::StartGame), 0);
    row(5)->press();
    // Nothing has been answered in between, so an open start request does not block another press.
    row(5)->press();
    ASSERT_EQ(h.api.count(endpoint::StartGame), 2) << "every press sends its own request";
    EXPECT_EQ(h.api.last().fields.value(QStringLiteral("game_id")), QStringLiteral("23"));
}

// A row that starts nothing must not look like it would: it names no game the lobby opens
// elsewhere, and the pointer over it (state 2, as for every row) does not light it up. The
// sixth row names its game and does light up.
TEST_F(LobbyTest, RowsThatStartNothingNeitherNameAnOfferedGameNorLightUp)
{
    for (int i = 0; i < 17; ++i) {
        const QString title = row(i)->label();
        const QImage normal = painted(row(i));
        // Both pictures are taken before the pointer leaves again, and compared only afterwards.
        row(i)->hoverEnter();
        // Without this check, equal pictures could also mean that the hover never reached the row.
        // State 2 shows that it did and that the painting ignores it.
        ASSERT_EQ(row(i)->visualState(), 2) << i;
        const QImage underPointer = painted(row(i));
        row(i)->hoverLeave();
        if (i == 5) {
            EXPECT_EQ(title, QStringLiteral("Number Wheel"));
            EXPECT_NE(underPointer, normal) << "the playable row lights up";
            continue;
        }
        EXPECT_FALSE(title.contains(QStringLiteral("Roulette")) || title.contains(QStringLiteral("Number Wheel")))
            << i << " " << title.toStdString();
        EXPECT_FALSE(title.isEmpty()) << i;
        EXPECT_EQ(underPointer, normal) << i << " " << title.toStdString();
    }
}

// One start reply and its expected result. The outcome is a function, so the reply is built inside
// the running test and not while the cases are being listed. The status counts only when the
// screen is the lobby.
struct LaunchCase {
    const char *name;
    QString gameId;
    std::function<ApiOutcome()> outcome;
    ScreenId screen;
    QString status;

    // Lets the test framework print the case's name in its messages instead of the raw bytes of
    // the struct.
    friend void PrintTo(const LaunchCase &c, std::ostream *out) { *out << c.name; }
};

class LaunchTest : public LobbyTest, public ::testing::WithParamInterface<LaunchCase>
{
};

// Presses the control that belongs to the game id, so a case needs to name only the game: row 5
// for the number wheel, icon 4 for table 32 and icon 6 for table 33.
TEST_P(LaunchTest, MovesOrReportsAsTheReplySays)
{
    const LaunchCase &c = GetParam();
    if (c.gameId == gameid::NumberWheel)
        row(5)->press();
    else
        icon(c.gameId == gameid::TimedTable32 ? 4 : 6)->press();
    h.api.respond(endpoint::StartGame, c.outcome());
    EXPECT_EQ(h.screen(), c.screen);
    // The status label belongs to the lobby, so it cannot be looked up once another screen shows.
    if (c.screen == ScreenId::LobbyScreen) {
        EXPECT_EQ(status(), c.status);
    }
}

// A well-formed refusal: status is the boolean false, and the message decides what the lobby does
// with it.
ApiOutcome refusal(const char *message)
{
    return ApiOutcome::reply(
        json({ { QStringLiteral("status"), false }, { QStringLiteral("message"), QString::fromUtf8(message) } }));
}

// A good reply opens the game. "Game blocked" is replaced by the lobby's own text, "User blocked"
// leads to the login, and other messages are shown as sent. A reply that cannot be read or has the
// wrong shape also leads to the login, while a network or security failure stays in the lobby with
// an empty status line.
INSTANTIATE_TEST_SUITE_P(Replies, LaunchTest,
    ::testing::Values(
        LaunchCase { "NumberWheel", gameid::NumberWheel,
            [] { return ApiOutcome::reply(json(startReply(gameid::NumberWheel))); }, ScreenId::NumberWheel, {} },
        LaunchCase { "Table32", gameid::TimedTable32,
            [] { return ApiOutcome::reply(json(startReply(gameid::TimedTable32))); }, ScreenId::TimedRoulette32, {} },
        LaunchCase { "Table33", gameid::TimedTable33,
            [] { return ApiOutcome::reply(json(startReply(gameid::TimedTable33))); }, ScreenId::TimedRoulette33, {} },
        LaunchCase { "GameBlocked", gameid::TimedTable32, [] { return refusal("Game blocked"); }, ScreenId::LobbyScreen,
            QStringLiteral("Could Not Connect To Server") },
        LaunchCase {
            "UserBlocked", gameid::NumberWheel, [] { return refusal("User blocked"); }, ScreenId::LoginScreen, {} },
        LaunchCase { "OtherRefusal", gameid::TimedTable33, [] { return refusal("Table closed for maintenance"); },
            ScreenId::LobbyScreen, QStringLiteral("Table closed for maintenance") },
        LaunchCase { "StatusStringTrue", gameid::NumberWheel,
            [] {
                // The rest of the reply is that of a good start, so only the status being a string
                // can turn it into a refusal.
                QJsonObject reply = startReply(gameid::NumberWheel);
                reply.insert(QStringLiteral("status"), QStringLiteral("true"));
                reply.insert(QStringLiteral("message"), QStringLiteral("Not started"));
                return ApiOutcome::reply(json(reply));
            },
            ScreenId::LobbyScreen, QStringLiteral("Not started") },
        LaunchCase { "Unreadable", gameid::NumberWheel,
            [] { return ApiOutcome::reply(QStringLiteral("{\"status\":tr")); }, ScreenId::LoginScreen, {} },
        LaunchCase { "WrongTicketSize", gameid::TimedTable33,
            [] {
                // Only the number of ticket entries is wrong. The reply is then thrown out whole,
                // and not padded or cut to fit.
                QJsonObject reply = startReply(gameid::TimedTable33);
                reply.insert(QStringLiteral("playdetails"), zeros(156));
                return ApiOutcome::reply(json(reply));
            },
            ScreenId::LoginScreen, {} },
        LaunchCase { "NetworkFailure", gameid::NumberWheel, [] { return ApiOutcome::networkFailure(); },
            ScreenId::LobbyScreen, {} },
        LaunchCase { "SecurityFailure", gameid::TimedTable32, [] { return ApiOutcome::securityFailure(); },
            ScreenId::LobbyScreen, {} }),
    [](const auto &info) { return std::string(info.param.name); });

// A start reply fills the game's state and starts its clock before the player does anything. The
// fields not set here keep the values of replies::start.
TEST_F(LobbyTest, StartReplyPreloadsTheNumberWheelAndStartsItsCountdown)
{
    row(5)->press();
    // The countdown is what is left of 60 seconds: 60 - 45 = 15, which is also the number of ticks
    // the clock plans.
    QJsonObject reply = startReply(gameid::NumberWheel, 45);
    reply.insert(QStringLiteral("flag"), 3);
    reply.insert(QStringLiteral("totalbet"), 25);
    QJsonArray bets = zeros(10);
    bets[6] = 25;
    reply.insert(QStringLiteral("playdetails"), bets);
    replyStart(reply);

    const NumberWheelState &state = h.module<NumberWheelModule>().game().state();
    const CycleState &cycle = h.module<NumberWheelModule>().game().cycle().state();
    // The balance in the start reply replaces the 1250.5 from the login.
    EXPECT_EQ(h.player.balancePoints, 480.5);
    EXPECT_EQ(cycle.timeLeftToSpin, 15);
    EXPECT_EQ(cycle.remainingTime, 15);
    EXPECT_EQ(h.module<NumberWheelModule>().game().clock().plannedTicks(), 15);
    // The newest number also stands first in the history checked below.
    EXPECT_EQ(state.lastWin, 3);
    EXPECT_EQ(state.lastBet, 25);
    EXPECT_EQ(state.numbersHistory, (QList<int> { 3, 7, 1 }));
    EXPECT_EQ(state.bonusVar, 2);
    EXPECT_EQ(h.player.nextDrawTime, QStringLiteral("18:41"));
    EXPECT_TRUE(cycle.gameEnable);
    EXPECT_TRUE(h.player.betPlaced);
    // value() gives 0 for a missing index, so an empty list fails this check instead of stopping
    // the run.
    EXPECT_EQ(state.lastBetArr.value(6), 25);

    // Fifteen ticks of one second run the countdown out, and the next round begins with the full
    // 60 seconds.
    h.scheduler.advance(15000);
    EXPECT_EQ(h.module<NumberWheelModule>().game().cycle().state().timeLeftToSpin, 60)
        << "the clock end restarts it at 60";
}

// A win not yet taken outranks the flag: the game starts disabled with no bet placed, but the last
// bets are still filled in. Without a win, flags 1 and 3 give an enabled game with a placed bet,
// and flag 2 gives an enabled game with no bet and no last bets.
TEST_F(LobbyTest, WinAwaitingItsTakeStartsTheGameDisabledWhateverTheFlag)
{
    const struct {
        double winAmount;
        int flag;
        bool enabled;
        bool betPlaced;
        bool lastBetsFilled;
    } cases[] = { { 40, 0, false, false, true }, { 40, 1, false, false, true }, { 0, 2, true, false, false },
        { 0, 1, true, true, true }, { 0, 3, true, true, true } };
    for (const auto &c : cases) {
        // Both games must read the reply alike, so each row of the table is played once on either,
        // through its own module.
        for (const QString &gameId : { gameid::NumberWheel, gameid::TimedTable32 }) {
            if (gameId == gameid::NumberWheel)
                row(5)->press();
            else
                icon(4)->press();
            QJsonObject reply = startReply(gameId);
            reply.insert(QStringLiteral("winamount"), c.winAmount);
            reply.insert(QStringLiteral("flag"), c.flag);
            // The ticket needs exactly as many entries as the game has spots, otherwise the reply
            // is thrown out and the game never opens.
            QJsonArray bets = zeros(gameid::ticketSpotCount(gameId));
            bets[0] = 5;
            reply.insert(QStringLiteral("playdetails"), bets);
            replyStart(reply);

            const bool wheel = gameId == gameid::NumberWheel;
            const bool enabled = wheel ? h.module<NumberWheelModule>().game().cycle().state().gameEnable
                                       : h.module<TimedRouletteModule>().game().cycle().state().gameEnable;
            const QList<double> last = wheel ? h.module<NumberWheelModule>().game().state().lastBetArr
                                             : h.module<TimedRouletteModule>().game().state().lastBetArr;
            EXPECT_EQ(enabled, c.enabled) << c.winAmount << " " << c.flag;
            EXPECT_EQ(h.player.betPlaced, c.betPlaced) << c.winAmount << " " << c.flag;
            EXPECT_EQ(!last.isEmpty(), c.lastBetsFilled) << c.winAmount << " " << c.flag;
            // Going back to the lobby makes the icons and rows available for the next round, and
            // the state left by this game must not show through in it.
            h.element(wheel ? QStringLiteral("wheel.close") : QStringLiteral("roulette.close"))->click();
            ASSERT_EQ(h.screen(), ScreenId::LobbyScreen);
        }
    }
}

// The player has already moved on to the live roulette when the number wheel's reply comes. Its
// data is still loaded and its clock started, with 60 - 50 = 10 seconds left, but the screen
// stays.
TEST_F(LobbyTest, LateStartReplyLoadsTheGameButNeverMovesThePlayer)
{
    row(5)->press();
    icon(2)->press();
    ASSERT_EQ(h.screen(), ScreenId::LiveRoulette);
    replyStart(startReply(gameid::NumberWheel, 50));
    EXPECT_EQ(h.screen(), ScreenId::LiveRoulette);
    EXPECT_EQ(h.module<NumberWheelModule>().game().cycle().state().timeLeftToSpin, 10);
    EXPECT_TRUE(h.module<NumberWheelModule>().game().clock().isRunning());
    // The balance belongs to the player and not to one game, so the late reply updates it as well.
    EXPECT_EQ(h.player.balancePoints, 480.5);
}

TEST_F(LobbyTest, ClosingAGameStopsItsClockAndShowsTheCurrentBalance)
{
    icon(6)->press();
    replyStart(startReply(gameid::TimedTable33));
    ASSERT_EQ(h.screen(), ScreenId::TimedRoulette33);
    const int stops = h.sound.stopAllCalls;
    // Changed by hand to differ from both the login's and the start reply's balance, so the label
    // can show 470 only by reading the player data on return.
    h.player.balancePoints = 470;
    h.click(QStringLiteral("roulette.close"));
    EXPECT_EQ(h.screen(), ScreenId::LobbyScreen);
    EXPECT_FALSE(h.module<TimedRouletteModule>().game().clock().isRunning());
    // The close stops the sounds exactly once.
    EXPECT_EQ(h.sound.stopAllCalls, stops + 1);
    EXPECT_EQ(h.label(QStringLiteral("lobby.balance")), QStringLiteral("470"));
}

// Closing the lobby ends the session: the login screen shows, and the player's api text and
// balance are back to empty and 0.
TEST_F(LobbyTest, CloseButtonLogsOut)
{
    h.click(QStringLiteral("lobby.close"));
    EXPECT_EQ(h.screen(), ScreenId::LoginScreen);
    EXPECT_EQ(h.player.api, QString());
    EXPECT_EQ(h.player.balancePoints, 0);
}

} // namespace
