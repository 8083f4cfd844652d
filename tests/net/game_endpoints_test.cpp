/*
 * Checks both directions of the game protocol: the form fields built for a request and the typed
 * outcome read from a reply's text. Reply readers answer on two levels: an empty optional means
 * the text was unreadable, while a variant inside it tells success from a refusal or another
 * outcome. Helpers build complete good replies, and the tests copy one and change a single key, so
 * that a failure can be put down to that key. Hazards shared by the endpoints run from tables
 * first; the later sections take the endpoints one by one.
 */
#include "net/GameEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Turns a built object into real JSON text, so the readers go through their own parsing just as
// they would with a reply off the wire.
QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Serves as a bet list without stakes. The count is the point: zeros(10) fits the number wheel,
// while zeros(9) is how a test gets a list one entry short.
QJsonArray zeros(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(0);
    return array;
}

// The entries of a JSON array text, or -1 entries when it is not an array of numbers.
QList<double> arrayEntries(const QString &text)
{
    // One entry that is not a number replaces the whole list by a single -1, while text holding no
    // array gives an empty list. In both cases the callers' size checks fail, since they expect
    // between 37 and 161 entries.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    QList<double> entries;
    for (const QJsonValue &value : document.array()) {
        if (!value.isDouble())
            return { -1 };
        entries.append(value.toDouble());
    }
    return entries;
}

// Gives a board of the wanted size with default spots, whose bets read 0. Tests then fill in
// single spots by index.
QList<TicketSpot> emptySpots(int count)
{
    return QList<TicketSpot>(count, TicketSpot {});
}

// Fixes uid 42, device "2" and balance 95, so a test varies only the game and its spots. The field
// checks below expect these same values back as text.
TimedTicket ticket(const QString &gameId, QList<TicketSpot> spots)
{
    return TimedTicket { 42, gameId, QStringLiteral("2"), std::move(spots), 95 };
}

// ---- value forms ---------------------------------------------------------------------------

TEST(GameValueForms, ArrayTextHasNoSpacesAndShortestNumbers)
{
    // Shortest means the fewest digits that read back as the same number: 0.1 stays "0.1" without
    // the tail of its binary value, and 1000 is neither grouped nor turned into an exponent.
    EXPECT_EQ(numberArrayText({}), QStringLiteral("[]"));
    EXPECT_EQ(numberArrayText({ 0, 5, 2.5, 1000, 0.1 }), QStringLiteral("[0,5,2.5,1000,0.1]"));
}

TEST(GameValueForms, FullHouseNeedsEveryEntryAboveZero)
{
    // Two cases are easy to get wrong. An empty list is no full house, although "every entry is
    // above zero" holds for it in the logical sense. NaN must fail too, and a test for "some entry
    // is zero or less" would miss it, because comparisons with NaN are false.
    const struct {
        QList<double> bets;
        bool fullHouse;
    } cases[] = { { { 1, 2, 3 }, true }, { { 1, 0, 3 }, false }, { { 0.5 }, true }, { {}, false },
        { { 1, std::numeric_limits<double>::quiet_NaN() }, false } };
    for (const auto &c : cases)
        EXPECT_EQ(isFullHouse(c.bets), c.fullHouse) << numberArrayText(c.bets).toStdString();
}

TEST(GameValueForms, NextDrawKeepsHoursAndMinutesAndNeverOverruns)
{
    // The hours and minutes sit at characters 11 to 15, so at least 16 characters are needed:
    // "2026-12-22 13:4" has 15 and gives empty text. Seconds and fractions may follow or be
    // absent. Letters in place of digits, or a missing colon as in "1345:00", also give empty
    // text.
    const struct {
        const char *timestamp;
        const char *hoursMinutes;
    } cases[] = { { "2026-12-22 13:45:00", "13:45" }, { "2026-12-22 13:45", "13:45" },
        { "2026-12-22 09:05:59.123", "09:05" }, { "2026-12-22 13:4", "" }, { "2026-12-22", "" }, { "", "" },
        { "x", "" }, { "2026-12-22 ab:cd:00", "" }, { "2026-12-22 1345:00", "" } };
    for (const auto &c : cases)
        EXPECT_EQ(nextDrawHoursMinutes(QString::fromUtf8(c.timestamp)).toStdString(), c.hoursMinutes) << c.timestamp;
}

TEST(GameValueForms, WinValuesSumOverEverySpotCoveringThePocket)
{
    // A spot adds its bet times its payout to each pocket it covers. Pocket 17 is on the first
    // three spots: 10 * 36 = 360, 5 * 18 = 90 and 2 * 3 = 6, together 456. Pocket 20 gets only the
    // last two, 96. The spot that lists 0 twice pays 1 * 2.5 once, not 5.
    const QList<TicketSpot> spots = {
        { 10, { 17 }, 36 }, // straight up
        { 5, { 17, 20 }, 18 }, // split
        { 2, { 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24 }, 3 }, // dozen
        { 1, { 0, 0 }, 2.5 }, // a pocket listed twice counts once
        { 0, { 17 }, 36 }, // no stake, no win
    };
    // The second argument is the number of pockets, so the result has the indices 0 to 36, with 0
    // for a pocket no spot covers.
    const QList<double> wins = winValues(spots, 37);
    ASSERT_EQ(wins.size(), 37);
    EXPECT_EQ(wins[17], 360 + 90 + 6);
    EXPECT_EQ(wins[20], 90 + 6);
    EXPECT_EQ(wins[13], 6);
    EXPECT_EQ(wins[0], 2.5);
    EXPECT_EQ(wins[36], 0);
}

// ---- tickets --------------------------------------------------------------------------------

TEST(GameTicket, NumberWheelTicketWithFivePointsOnSix)
{
    // A spot's index is its place in bet_values, so spots[6] comes out as the seventh entry and
    // the other nine stay 0. Those zeros are also why house is "false".
    QList<TicketSpot> spots = emptySpots(10);
    spots[6].bet = 5;
    const auto fields = timedPlayBetFields(ticket(gameid::NumberWheel, spots));
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->value(QStringLiteral("bet_values")), QStringLiteral("[0,0,0,0,0,0,5,0,0,0]"));
    EXPECT_EQ(fields->value(QStringLiteral("house")), QStringLiteral("false"));
    EXPECT_EQ(fields->value(QStringLiteral("total_bet")), QStringLiteral("5"));
    EXPECT_EQ(fields->value(QStringLiteral("uid")), QStringLiteral("42"));
    EXPECT_EQ(fields->value(QStringLiteral("game_id")), QStringLiteral("23"));
    EXPECT_EQ(fields->value(QStringLiteral("dev")), QStringLiteral("2"));
    EXPECT_EQ(fields->value(QStringLiteral("print_stat")), QStringLiteral("1"));
    // The balance goes out as the ticket holds it: still 95, not 90, although 5 is staked.
    EXPECT_EQ(fields->value(QStringLiteral("current_balance")), QStringLiteral("95"));
    // The number wheel's ticket leaves this key out altogether; the table tickets below do carry
    // it.
    EXPECT_FALSE(fields->contains(QStringLiteral("win_values")));
}

TEST(GameTicket, FullNumberWheelBoardIsAHouse)
{
    // Stakes run from 0.5 to 9.5. The whole parts 0 to 9 add up to 45 and the ten halves to 5, so
    // total_bet is 50, written without a decimal point. No spot is at zero, which makes the board
    // a house.
    QList<TicketSpot> spots = emptySpots(10);
    for (int i = 0; i < 10; ++i)
        spots[i].bet = i + 0.5;
    const auto fields = timedPlayBetFields(ticket(gameid::NumberWheel, spots));
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->value(QStringLiteral("house")), QStringLiteral("true"));
    EXPECT_EQ(fields->value(QStringLiteral("total_bet")), QStringLiteral("50"));
    EXPECT_EQ(fields->value(QStringLiteral("bet_values")), QStringLiteral("[0.5,1.5,2.5,3.5,4.5,5.5,6.5,7.5,8.5,9.5]"));
}

TEST(GameTicket, TablesSendOneBetPerSpotAndOneWinPerPocket)
{
    // The bet list and the win list have different lengths: one entry per spot on the layout
    // against one per pocket on the wheel. Table 33 has one pocket more than table 32, with 00
    // carried as index 37.
    const struct {
        QString gameId;
        int spots;
        int pockets;
    } cases[] = { { gameid::TimedTable32, 156, 37 }, { gameid::TimedTable33, 161, 38 } };
    for (const auto &c : cases) {
        QList<TicketSpot> spots = emptySpots(c.spots);
        // A win list one pocket too short would lose just this entry. The expected value there is
        // 10 * 36 = 360.
        spots[3] = { 10, { c.pockets - 1 }, 36 }; // the highest pocket: 36, or 00 on table 33
        const auto fields = timedPlayBetFields(ticket(c.gameId, spots));
        ASSERT_TRUE(fields) << c.gameId.toStdString();
        const QList<double> bets = arrayEntries(fields->value(QStringLiteral("bet_values")));
        const QList<double> wins = arrayEntries(fields->value(QStringLiteral("win_values")));
        // Both sizes are asserted before the lists are indexed, since reading past the end of a
        // QList is not allowed.
        ASSERT_EQ(bets.size(), c.spots) << c.gameId.toStdString();
        ASSERT_EQ(wins.size(), c.pockets) << c.gameId.toStdString();
        EXPECT_EQ(bets[3], 10);
        EXPECT_EQ(wins[c.pockets - 1], 360);
        EXPECT_EQ(fields->value(QStringLiteral("total_bet")), QStringLiteral("10"));
        EXPECT_FALSE(fields->value(QStringLiteral("win_values")).contains(QLatin1Char(' ')));
    }
}

TEST(GameTicket, RefusesToBuildAMalformedTicket)
{
    // Spoils only the first spot on a board of the right size, so a refusal comes from that spot
    // and not from the count.
    const auto spotsWith = [](int count, TicketSpot spot) {
        QList<TicketSpot> spots = emptySpots(count);
        spots[0] = spot;
        return spots;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The valid counts are 10 spots for the number wheel, 156 for table 32 and 161 for table 33,
    // and a count that fits one table is refused on the other. Pockets stop at 36 on table 32 and
    // 37 on table 33, so 37 and 38 are the first ones past the end. NaN and infinity have rows of
    // their own because a check for negative numbers lets them through. Spin roulette is refused
    // even with 156 spots, as its tickets go through spinPlayBetFields.
    const struct {
        const char *what;
        TimedTicket ticket;
    } cases[] = {
        { "9 number wheel spots", ticket(gameid::NumberWheel, emptySpots(9)) },
        { "11 number wheel spots", ticket(gameid::NumberWheel, emptySpots(11)) },
        { "table 32 with table 33's spots", ticket(gameid::TimedTable32, emptySpots(161)) },
        { "table 33 with table 32's spots", ticket(gameid::TimedTable33, emptySpots(156)) },
        { "no spots", ticket(gameid::TimedTable32, {}) },
        { "spin roulette id", ticket(gameid::SpinRoulette, emptySpots(156)) },
        { "unknown id", ticket(QStringLiteral("7"), emptySpots(10)) },
        { "negative bet", ticket(gameid::NumberWheel, spotsWith(10, { -5, {}, 0 })) },
        { "NaN bet", ticket(gameid::NumberWheel, spotsWith(10, { nan, {}, 0 })) },
        { "infinite bet", ticket(gameid::TimedTable32, spotsWith(156, { inf, { 1 }, 36 })) },
        { "infinite payout", ticket(gameid::TimedTable32, spotsWith(156, { 1, { 1 }, inf })) },
        { "00 on table 32", ticket(gameid::TimedTable32, spotsWith(156, { 1, { 37 }, 36 })) },
        { "pocket 38 on table 33", ticket(gameid::TimedTable33, spotsWith(161, { 1, { 38 }, 36 })) },
        { "negative pocket", ticket(gameid::TimedTable33, spotsWith(161, { 1, { -1 }, 36 })) },
    };
    // A malformed ticket yields an empty optional, not a shortened or corrected set of fields.
    for (const auto &c : cases)
        EXPECT_FALSE(timedPlayBetFields(c.ticket)) << c.what;
}

// A valid ticket that the refusal test spoils in single places. Its two bets sit at the first and
// last of the 156 entries, so losing either end would change the total of 11.
SpinTicket spinTicket()
{
    SpinTicket spin { 7, QStringLiteral("2"), QList<double>(156, 0.0), 480, QStringLiteral("9001"), 35, 17 };
    spin.betValues[0] = 1;
    spin.betValues[155] = 10;
    return spin;
}

TEST(GameTicket, SpinTicketCarriesTheDrawnResultAndItsWin)
{
    const auto fields = spinPlayBetFields(spinTicket());
    ASSERT_TRUE(fields);
    // Order matters here, since the loop compares item by item. The "bet" of 11 is the sum 1 + 10
    // and only happens to equal the game id "11". The ticket is given no bonus, yet "1" is
    // expected for it.
    const QList<QPair<QString, QString>> expected = { { QStringLiteral("uid"), QStringLiteral("7") },
        { QStringLiteral("game_id"), QStringLiteral("11") }, { QStringLiteral("dev"), QStringLiteral("2") },
        { QStringLiteral("bet_values"), {} }, { QStringLiteral("current_balance"), QStringLiteral("480") },
        { QStringLiteral("bet"), QStringLiteral("11") }, { QStringLiteral("uniqid"), QStringLiteral("9001") },
        { QStringLiteral("won"), QStringLiteral("35") }, { QStringLiteral("win_position"), QStringLiteral("17") },
        { QStringLiteral("bonus"), QStringLiteral("1") } };
    ASSERT_EQ(fields->items().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fields->items()[i].first, expected[i].first);
        // An empty expected value means that only the key is compared. This spares writing out 156
        // numbers for bet_values, which is parsed and checked after the loop.
        if (!expected[i].second.isEmpty()) {
            EXPECT_EQ(fields->items()[i].second, expected[i].second) << expected[i].first.toStdString();
        }
    }
    const QList<double> bets = arrayEntries(fields->value(QStringLiteral("bet_values")));
    ASSERT_EQ(bets.size(), 156);
    EXPECT_EQ(bets[155], 10);
}

TEST(GameTicket, RefusesAMalformedSpinTicket)
{
    // Each function makes one change to a good ticket. This game takes exactly 156 bets, so both
    // 155 and table 33's 161 are refused. Its positions end at 36, so 37, the 00 of table 33,
    // cannot have been drawn.
    const struct {
        const char *what;
        std::function<void(SpinTicket &)> spoil;
    } cases[] = {
        { "155 entries", [](SpinTicket &t) { t.betValues.removeLast(); } },
        { "161 entries", [](SpinTicket &t) { t.betValues.resize(161); } },
        { "negative bet", [](SpinTicket &t) { t.betValues[4] = -1; } },
        { "NaN bet", [](SpinTicket &t) { t.betValues[4] = std::numeric_limits<double>::quiet_NaN(); } },
        { "no play id", [](SpinTicket &t) { t.playId.clear(); } },
        { "00 drawn", [](SpinTicket &t) { t.winPosition = 37; } },
        { "negative position", [](SpinTicket &t) { t.winPosition = -1; } },
        { "negative win", [](SpinTicket &t) { t.won = -3; } },
        { "infinite win", [](SpinTicket &t) { t.won = std::numeric_limits<double>::infinity(); } },
    };
    for (const auto &c : cases) {
        // Built anew for each case, so that one change does not carry over into the next.
        SpinTicket spoilt = spinTicket();
        c.spoil(spoilt);
        EXPECT_FALSE(spinPlayBetFields(spoilt)) << c.what;
    }
}

TEST(GameFields, SimpleRequestsCarryTheirIds)
{
    // Comparing the encoded bytes fixes the order of the keys as well as their values. The game
    // ids show up as their wire numbers: 33, 8, 23 and 32.
    EXPECT_EQ(startGameFields(42, gameid::TimedTable33).encoded(), QByteArray("uid=42&game_id=33"));
    EXPECT_EQ(preStartFields(gameid::ThreeWheel).encoded(), QByteArray("game_id=8"));
    EXPECT_EQ(
        drawBetFields(42, gameid::NumberWheel, QStringLiteral("2")).encoded(), QByteArray("uid=42&game_id=23&dev=2"));
    EXPECT_EQ(claimAllBetFields(42, gameid::TimedTable32, QStringLiteral("2")).encoded(),
        QByteArray("uid=42&game_id=32&dev=2"));
    EXPECT_EQ(updateTimeFields(gameid::TimedTable32).encoded(), QByteArray("game_id=32"));
}

// ---- replies: shared hazards ----------------------------------------------------------------

using Reader = std::function<bool(const QString &)>; // true: the reply was readable

// Gives readers with different result types one common shape: each wraps its call and keeps only
// whether the optional holds a value. The name appears in the failure text.
struct NamedReader {
    const char *name;
    Reader read;
};

// A new reader, or another game for an existing one, has to be added here by hand to get the
// shared checks. The lambdas look up the game ids when they run, not while this table is built at
// program start, so they do not depend on the order of static initialisation.
const NamedReader AllReaders[] = {
    { "startgame 23", [](const QString &t) { return readStartGameReply(t, gameid::NumberWheel).has_value(); } },
    { "startgame 32", [](const QString &t) { return readStartGameReply(t, gameid::TimedTable32).has_value(); } },
    { "startgame 33", [](const QString &t) { return readStartGameReply(t, gameid::TimedTable33).has_value(); } },
    { "prestart 9", [](const QString &t) { return readPreStartReply(t, gameid::LiveRoulette).has_value(); } },
    { "prestart 11", [](const QString &t) { return readPreStartReply(t, gameid::SpinRoulette).has_value(); } },
    { "prestart 8", [](const QString &t) { return readPreStartReply(t, gameid::ThreeWheel).has_value(); } },
    { "playbet timed", [](const QString &t) { return readTimedPlayBetReply(t).has_value(); } },
    { "playbet spin", [](const QString &t) { return readSpinPlayBetReply(t).has_value(); } },
    { "drawbet 23", [](const QString &t) { return readDrawBetReply(t, gameid::NumberWheel).has_value(); } },
    { "drawbet 33", [](const QString &t) { return readDrawBetReply(t, gameid::TimedTable33).has_value(); } },
    { "claimallbet 23", [](const QString &t) { return readClaimAllBetReply(t, gameid::NumberWheel).has_value(); } },
    { "claimallbet 32", [](const QString &t) { return readClaimAllBetReply(t, gameid::TimedTable32).has_value(); } },
    { "updatetime", [](const QString &t) { return readUpdateTimeReply(t).has_value(); } },
    { "recall", [](const QString &t) { return readRecallReply(t).has_value(); } },
};

TEST(GameReplies, AnythingButOneObjectIsUnreadableForEveryReader)
{
    // An array around a good object is not unwrapped. The number 1e999 is well-formed JSON but
    // larger than a double can hold, and it makes the text unreadable even for readers that have
    // no use for a credit key. The bytes ff fe are not valid UTF-8 and become replacement
    // characters in front of the braces.
    const char *texts[] = { "", "garbage", "[]", R"([{"status":true}])", "null", "\"ok\"", "42", "true",
        R"({"status":tru)", R"({"status":true,"credit":1e999})", "\xff\xfe{}" };
    for (const auto &reader : AllReaders)
        for (const char *text : texts)
            EXPECT_FALSE(reader.read(QString::fromUtf8(text))) << reader.name << ": " << text;
}

// Fully formed replies with status true, one per reader, keyed as the readers above.
QJsonObject startGameReply(const QString &gameId)
{
    // Common keys come first and the game's own history, bonus and next-draw keys after them. The
    // total of 15 does not match the all-zero bet list, and the reply still counts as good: the
    // reader takes both as given and does not add up the bets.
    QJsonObject object { { "status", true }, { "message", "" }, { "usercredit", 250.5 }, { "gametime", 45 },
        { "winposition", 7 }, { "totalbet", 15 }, { "winamount", 0 }, { "flag", 1 }, { "gameplay", "991" },
        { "dravelwinposition", 7 } };
    // The list must have exactly the game's spot count; another length makes the reply unreadable.
    object.insert("playdetails", zeros(gameid::ticketSpotCount(gameId)));
    // The wheel and the tables use different key names for the same things, for example
    // dravelhistory against roulhistory, and a reader looks only for those of its own game.
    if (gameId == gameid::NumberWheel) {
        object.insert("dravelhistory", QJsonArray { 7, 3, 9 });
        object.insert("dravelbonus_variable", 2);
        object.insert("dravelnextdraw", "2026-12-22 13:45:00");
        object.insert("dravelbonus_history", QJsonArray { 1, 1, 2 });
        object.insert("draveltime_history", QJsonArray { "13:44", "13:43", "13:42" });
    } else {
        object.insert("roulhistory", QJsonArray { 7, 0, 36 });
        object.insert("bonus", 2);
        object.insert("roulnextdraw", "2026-12-22 13:45:00");
        object.insert("roulbonus_history", QJsonArray { 1, 1, 1 });
    }
    return object;
}

QJsonObject preStartReply(const QString &gameId)
{
    // Live roulette needs no more than these keys. play_id is a number here, although the readers
    // hand it on as text.
    QJsonObject object { { "status", true }, { "message", "" }, { "credit", 480 }, { "play_id", 9001 } };
    if (gameId == gameid::ThreeWheel)
        object.insert("triple_game_id", "T-77");
    // The spin game alone gets settings. "low" is a setting that needs no margin, so the base
    // reply is complete without one.
    if (gameId == gameid::SpinRoulette) {
        object.insert("setting", "low");
        object.insert("auto_bonus", 0);
        object.insert("bonus", 1);
    }
    return object;
}

QJsonObject drawResultReply(const QString &gameId)
{
    // The text key is "msg" here, where startgame and prestart use "message".
    QJsonObject object { { "status", true }, { "msg", "" }, { "usercredit", 300 }, { "win_number", 7 },
        { "win_amount", 45 }, { "gamebonus", 1 }, { "next_draw", "2026-12-22 13:46:00" }, { "gameplay", "992" } };
    if (gameId == gameid::NumberWheel) {
        object.insert("bonus_variable", 3);
        object.insert("dravelhistory", QJsonArray { 7, 7, 3 });
        object.insert("fortune_finalposition", 118);
        object.insert("dravelhistory_bonus", QJsonArray { 1, 1, 1 });
    } else {
        // A draw names the tables' history amruolhistory, not roulhistory as startgame does, so
        // the two replies cannot stand in for each other.
        object.insert("amruolhistory", QJsonArray { 7, 0, 36 });
        object.insert("amruolhistory_bonus", QJsonArray { 1, 1, 1 });
    }
    return object;
}

QJsonObject claimReply(const QString &gameId)
{
    // The smallest reply that books a win: status, credit and the game's history, with a bonus for
    // the tables only.
    QJsonObject object { { "status", true }, { "credit", 345 } };
    if (gameId == gameid::NumberWheel)
        object.insert("dravelhistory", QJsonArray { 7, 3 });
    else {
        object.insert("amruolhistory", QJsonArray { 7, 0 });
        object.insert("bonus", 3);
    }
    return object;
}

// An accepted spin bet answers in the form of a prestart. The id is raised from 9001 to 9002 so
// that a test can tell the next play from the one just bet on.
QJsonObject spinBetReply()
{
    QJsonObject object = preStartReply(gameid::SpinRoulette);
    object.insert("play_id", 9002);
    return object;
}

// Each reader against its good reply: "accepted" tells whether the success outcome came out.
struct SuccessCase {
    const char *name;
    // Kept as an object, not as text, so a test can copy it and replace the status.
    QJsonObject reply;
    std::function<std::optional<bool>(const QString &)> accepted; // nothing: unreadable
};

// Gives three answers: nothing for an unreadable reply, true when the variant holds Success, and
// false when it holds another outcome. The caller names Success; the compiler works out Reply from
// the argument.
template<typename Success, typename Reply> std::optional<bool> isSuccessOutcome(const std::optional<Reply> &reply)
{
    if (!reply)
        return std::nullopt;
    return std::holds_alternative<Success>(*reply);
}

std::vector<SuccessCase> successCases()
{
    std::vector<SuccessCase> cases;
    // Three timed games with three endpoints each give nine cases; the three prestart games and
    // the two kinds of playbet below bring the list to 14.
    for (const QString &id : { gameid::NumberWheel, gameid::TimedTable32, gameid::TimedTable33 }) {
        // The id is captured by value because the lambda runs long after this loop's list of ids
        // is gone.
        cases.push_back({ "startgame", startGameReply(id),
            [id](const QString &t) { return isSuccessOutcome<StartGameAccepted>(readStartGameReply(t, id)); } });
        cases.push_back({ "drawbet", drawResultReply(id),
            [id](const QString &t) { return isSuccessOutcome<DrawResult>(readDrawBetReply(t, id)); } });
        cases.push_back({ "claimallbet", claimReply(id),
            [id](const QString &t) { return isSuccessOutcome<WinBooked>(readClaimAllBetReply(t, id)); } });
    }
    for (const QString &id : { gameid::LiveRoulette, gameid::SpinRoulette, gameid::ThreeWheel })
        cases.push_back({ "prestart", preStartReply(id),
            [id](const QString &t) { return isSuccessOutcome<PreStartAccepted>(readPreStartReply(t, id)); } });
    cases.push_back({ "playbet timed", QJsonObject { { "status", true }, { "msg", "" }, { "credit", 10 } },
        [](const QString &t) { return isSuccessOutcome<TicketAccepted>(readTimedPlayBetReply(t)); } });
    cases.push_back({ "playbet spin", spinBetReply(),
        [](const QString &t) { return isSuccessOutcome<SpinBetAccepted>(readSpinPlayBetReply(t)); } });
    return cases;
}

TEST(GameReplies, GoodRepliesSucceedAndTheStringTrueNeverDoes)
{
    for (const auto &c : successCases()) {
        // An empty optional does not equal true, so an unreadable reply fails this check as well
        // as a refusal does.
        EXPECT_EQ(c.accepted(json(c.reply)), true) << c.name << " " << json(c.reply).toStdString();
        // Only the JSON boolean true may lead to success. Text, the number 1 and null each stand
        // in for a server that sends the status in another type.
        for (const QJsonValue &status : { QJsonValue("true"), QJsonValue(1), QJsonValue(QJsonValue::Null) }) {
            QJsonObject spoilt = c.reply;
            spoilt.insert("status", status);
            // Asks only that it is no success, since the outcome differs by endpoint: a text
            // status is an unknown outcome for a timed playbet but a refusal for startgame.
            EXPECT_NE(c.accepted(json(spoilt)), true) << c.name << " " << json(spoilt).toStdString();
        }
    }
}

TEST(GameReplies, HugeOrNotANumberValuesAreUnreadable)
{
    // Each case pairs a good reply with one number in it that the reader needs. The refused ticket
    // is here because its credit is read on the false branch, which the good replies do not reach.
    const struct {
        const char *name;
        QJsonObject reply;
        const char *key;
        std::function<bool(const QString &)> readable;
    } cases[] = {
        { "startgame credit", startGameReply(gameid::NumberWheel), "usercredit",
            [](const QString &t) { return readStartGameReply(t, gameid::NumberWheel).has_value(); } },
        { "startgame time", startGameReply(gameid::TimedTable32), "gametime",
            [](const QString &t) { return readStartGameReply(t, gameid::TimedTable32).has_value(); } },
        { "startgame position", startGameReply(gameid::TimedTable33), "winposition",
            [](const QString &t) { return readStartGameReply(t, gameid::TimedTable33).has_value(); } },
        { "prestart credit", preStartReply(gameid::LiveRoulette), "credit",
            [](const QString &t) { return readPreStartReply(t, gameid::LiveRoulette).has_value(); } },
        { "spin bet credit", spinBetReply(), "credit",
            [](const QString &t) { return readSpinPlayBetReply(t).has_value(); } },
        { "drawbet number", drawResultReply(gameid::TimedTable33), "win_number",
            [](const QString &t) { return readDrawBetReply(t, gameid::TimedTable33).has_value(); } },
        { "drawbet win", drawResultReply(gameid::NumberWheel), "win_amount",
            [](const QString &t) { return readDrawBetReply(t, gameid::NumberWheel).has_value(); } },
        { "claim credit", claimReply(gameid::TimedTable32), "credit",
            [](const QString &t) { return readClaimAllBetReply(t, gameid::TimedTable32).has_value(); } },
        { "refused ticket credit", QJsonObject { { "status", false }, { "msg", "win_exists" }, { "credit", 1 } },
            "credit", [](const QString &t) { return readTimedPlayBetReply(t).has_value(); } },
        { "updatetime", QJsonObject { { "seconds", 35 } }, "seconds",
            [](const QString &t) { return readUpdateTimeReply(t).has_value(); } },
    };
    // JSON has no way to write NaN or infinity as numbers, so they arrive as text. Numeric text
    // such as "250.5" is accepted elsewhere, so a text conversion that knows these names would let
    // them in unless the result is also checked to be finite.
    const QJsonValue spoilers[] = { QJsonValue("NaN"), QJsonValue("inf"), QJsonValue("-Infinity"), QJsonValue("x"),
        QJsonValue(QJsonValue::Null), QJsonValue(QJsonArray { 1 }), QJsonValue(true) };
    for (const auto &c : cases) {
        // Without this check a reply that was unreadable from the start would pass each spoiler
        // below for the wrong reason.
        ASSERT_TRUE(c.readable(json(c.reply))) << c.name;
        for (const QJsonValue &spoiler : spoilers) {
            QJsonObject spoilt = c.reply;
            spoilt.insert(c.key, spoiler);
            EXPECT_FALSE(c.readable(json(spoilt))) << c.name << " " << json(spoilt).toStdString();
        }
        // Only whole-number keys have a range; a huge balance is still a balance.
        QJsonObject huge = c.reply;
        // 1e300 is finite and whole, so neither a check for infinity nor one for fractions stops
        // it; only a range does.
        huge.insert(c.key, 1e300);
        // A new case whose key has a range must be added to this list, or the test will expect
        // 1e300 to be readable for it. Credits and win amounts are left out on purpose.
        const bool ranged = QByteArray(c.key) == "gametime" || QByteArray(c.key) == "winposition"
            || QByteArray(c.key) == "win_number" || QByteArray(c.key) == "seconds";
        EXPECT_EQ(c.readable(json(huge)), !ranged) << c.name;
    }
}

// ---- startgame ------------------------------------------------------------------------------

TEST(GameStartReply, NumberWheelAcceptedCarriesItsState)
{
    // insert replaces a key that is already there, so only the bets and the credit differ from the
    // helper's reply.
    QJsonObject object = startGameReply(gameid::NumberWheel);
    QJsonArray details = zeros(10);
    details[6] = 5;
    object.insert("playdetails", details);
    object.insert("usercredit", "250.5"); // numbers may come as text
    const auto reply = readStartGameReply(json(object), gameid::NumberWheel);
    ASSERT_TRUE(reply);
    // get_if gives null when the variant holds another outcome, so the assert below stops the test
    // before the pointer is used.
    const auto *accepted = std::get_if<StartGameAccepted>(&*reply);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->userCredit, 250.5);
    EXPECT_EQ(accepted->gameTime, 45);
    EXPECT_EQ(accepted->winPosition, 7);
    // Taken from the reply's own totalbet: the bets listed above come to only 5.
    EXPECT_EQ(accepted->totalBet, 15);
    EXPECT_EQ(accepted->winAmount, 0);
    EXPECT_TRUE(accepted->ticketHeld());
    EXPECT_EQ(accepted->playDetails, (QList<double> { 0, 0, 0, 0, 0, 0, 5, 0, 0, 0 }));
    EXPECT_EQ(accepted->history, (QList<int> { 7, 3, 9 }));
    EXPECT_EQ(accepted->bonusVariable, 2);
    EXPECT_EQ(nextDrawHoursMinutes(accepted->nextDraw), QStringLiteral("13:45"));
    // stored keeps the reply's values under their wire names, including the bonus and time lists.
    // A table key is absent because the wheel's reply never had it.
    EXPECT_EQ(accepted->stored.value("draveltime_history").toArray().size(), 3);
    EXPECT_EQ(accepted->stored.value("gameplay").toString(), QStringLiteral("991"));
    EXPECT_FALSE(accepted->stored.contains("roulbonus_history"));
}

TEST(GameStartReply, TicketFlagIsOneOrThree)
{
    // The flag is compared with exact values. The 2 between them rules out a range check, and 1.5
    // rules out cutting to a whole number, which would give 1. An odd flag still leaves the reply
    // readable, while a missing one does not.
    const struct {
        QJsonValue flag;
        bool held;
    } cases[] = { { 0, false }, { 1, true }, { 2, false }, { 3, true }, { "3", true }, { 4, false }, { 1.5, false } };
    for (const auto &c : cases) {
        QJsonObject object = startGameReply(gameid::TimedTable32);
        object.insert("flag", c.flag);
        const auto reply = readStartGameReply(json(object), gameid::TimedTable32);
        ASSERT_TRUE(reply);
        EXPECT_EQ(std::get<StartGameAccepted>(*reply).ticketHeld(), c.held) << json(object).toStdString();
    }
}

TEST(GameStartReply, TableIgnoresTheNumberWheelsWinPosition)
{
    // The two replies differ in this one key, so any difference between the parsed fields would
    // come from it. A position of 99 would be refused if the table reader took it for its own.
    QJsonObject without = startGameReply(gameid::TimedTable32);
    without.remove("dravelwinposition");
    QJsonObject with = without;
    with.insert("dravelwinposition", 99); // off the table, yet only stored
    const auto a = readStartGameReply(json(without), gameid::TimedTable32);
    const auto b = readStartGameReply(json(with), gameid::TimedTable32);
    ASSERT_TRUE(a && b);
    const auto &x = std::get<StartGameAccepted>(*a);
    const auto &y = std::get<StartGameAccepted>(*b);
    // The 7 comes from winposition, the key the table does read.
    EXPECT_EQ(y.winPosition, 7);
    EXPECT_EQ(x.userCredit, y.userCredit);
    EXPECT_EQ(x.gameTime, y.gameTime);
    EXPECT_EQ(x.winPosition, y.winPosition);
    EXPECT_EQ(x.history, y.history);
    EXPECT_EQ(x.playDetails, y.playDetails);
    EXPECT_EQ(x.bonus, y.bonus);
    EXPECT_EQ(y.bonus, 2);
    EXPECT_EQ(x.nextDraw, y.nextDraw);
    // The ignored value is still passed on unchanged for whoever looks it up by name.
    EXPECT_EQ(y.stored.value("dravelwinposition").toInt(), 99);
}

TEST(GameStartReply, OptionalKeysDefaultAndAnEmptyHistoryMeansNoResult)
{
    // Both bonus keys fall back to 1 when they are missing. A history that is present but empty
    // turns into the single entry -1, the mark for no result; a history that is missing makes the
    // reply unreadable.
    QJsonObject wheel = startGameReply(gameid::NumberWheel);
    wheel.remove("dravelbonus_variable");
    wheel.insert("dravelhistory", QJsonArray {});
    const auto reply = readStartGameReply(json(wheel), gameid::NumberWheel);
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::get<StartGameAccepted>(*reply).bonusVariable, 1);
    EXPECT_EQ(std::get<StartGameAccepted>(*reply).history, QList<int> { -1 });

    QJsonObject table = startGameReply(gameid::TimedTable33);
    table.remove("bonus");
    const auto tableReply = readStartGameReply(json(table), gameid::TimedTable33);
    ASSERT_TRUE(tableReply);
    EXPECT_EQ(std::get<StartGameAccepted>(*tableReply).bonus, 1);
}

TEST(GameStartReply, ValuesThatWouldCorruptAGameAreUnreadable)
{
    // Each row breaks one key of a good reply. Game time runs from 0 to 60 in whole seconds, bet
    // lists must match the game's spot count, and history entries lie between -1 and the game's
    // highest pocket: 9, 36 or 37. A bonus key may be absent, but one that is present must hold a
    // proper number, so "big" is refused and does not fall back to 1.
    const struct {
        const char *what;
        QString gameId;
        const char *key;
        QJsonValue value; // undefined: the key is removed
    } cases[] = {
        { "game time above the cycle", gameid::NumberWheel, "gametime", 61 },
        { "negative game time", gameid::NumberWheel, "gametime", -1 },
        { "fractional game time", gameid::TimedTable32, "gametime", 30.5 },
        { "short bet list", gameid::NumberWheel, "playdetails", zeros(9) },
        { "table 33's bets on table 32", gameid::TimedTable32, "playdetails", zeros(161) },
        { "table 32's bets on table 33", gameid::TimedTable33, "playdetails", zeros(156) },
        { "bets not a list", gameid::NumberWheel, "playdetails", "0,0,0" },
        { "negative bet", gameid::NumberWheel, "playdetails", QJsonArray { 0, 0, 0, -5, 0, 0, 0, 0, 0, 0 } },
        { "text in the bets", gameid::NumberWheel, "playdetails", QJsonArray { 0, 0, 0, "x", 0, 0, 0, 0, 0, 0 } },
        { "history not a list", gameid::NumberWheel, "dravelhistory", "7,3" },
        { "text in the history", gameid::NumberWheel, "dravelhistory", QJsonArray { 7, "x" } },
        { "list in the history", gameid::TimedTable32, "roulhistory", QJsonArray { 7, QJsonArray { 1 } } },
        { "10 on the number wheel", gameid::NumberWheel, "dravelhistory", QJsonArray { 10 } },
        { "00 on table 32", gameid::TimedTable32, "roulhistory", QJsonArray { 37 } },
        { "38 on table 33", gameid::TimedTable33, "roulhistory", QJsonArray { 38 } },
        { "below -1", gameid::TimedTable33, "roulhistory", QJsonArray { -2 } },
        { "the table's history for the wheel", gameid::NumberWheel, "dravelhistory", QJsonValue::Undefined },
        { "win position off the wheel", gameid::NumberWheel, "winposition", 10 },
        { "no credit", gameid::TimedTable32, "usercredit", QJsonValue::Undefined },
        { "no game time", gameid::TimedTable32, "gametime", QJsonValue::Undefined },
        { "no flag", gameid::TimedTable32, "flag", QJsonValue::Undefined },
        { "no win amount", gameid::TimedTable32, "winamount", QJsonValue::Undefined },
        { "no total bet", gameid::TimedTable32, "totalbet", QJsonValue::Undefined },
        { "no next draw", gameid::TimedTable33, "roulnextdraw", QJsonValue::Undefined },
        { "bonus look as text", gameid::NumberWheel, "dravelbonus_variable", "big" },
        { "bonus look past its last state", gameid::NumberWheel, "dravelbonus_variable", 1001 },
        { "negative bonus look", gameid::NumberWheel, "dravelbonus_variable", -1 },
        { "bonus as text", gameid::TimedTable32, "bonus", "big" },
    };
    for (const auto &c : cases) {
        QJsonObject object = startGameReply(c.gameId);
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        EXPECT_FALSE(readStartGameReply(json(object), c.gameId)) << c.what;
    }
    // Edges that are fine: 00 on table 33, -1 meaning no result, the cycle's ends.
    QJsonObject edge = startGameReply(gameid::TimedTable33);
    edge.insert("roulhistory", QJsonArray { -1, 37, 0 });
    edge.insert("winposition", 37);
    edge.insert("gametime", 60);
    EXPECT_TRUE(readStartGameReply(json(edge), gameid::TimedTable33));
    // Time sent as text has to pass the same range check, here at its lower end.
    edge.insert("gametime", "0");
    edge.insert("winposition", -1);
    EXPECT_TRUE(readStartGameReply(json(edge), gameid::TimedTable33));
    QJsonObject wheel = startGameReply(gameid::NumberWheel);
    // The last look that is still accepted; 1001 is refused in the table above.
    wheel.insert("dravelbonus_variable", 1000);
    EXPECT_TRUE(readStartGameReply(json(wheel), gameid::NumberWheel));
}

TEST(GameStartReply, RefusalCarriesItsMessage)
{
    // A status of "true" as text takes the same path as false and carries the message along, so a
    // mistyped status cannot open a game.
    for (const QJsonValue &status : { QJsonValue(false), QJsonValue("true") }) {
        const auto reply
            = readStartGameReply(json({ { "status", status }, { "message", "Game blocked" } }), gameid::NumberWheel);
        ASSERT_TRUE(reply);
        ASSERT_TRUE(std::holds_alternative<StartGameRefused>(*reply));
        EXPECT_EQ(std::get<StartGameRefused>(*reply).message, QStringLiteral("Game blocked"));
    }
    // A refusal without its message is unreadable, not a refusal with empty text.
    EXPECT_FALSE(readStartGameReply(json({ { "status", false } }), gameid::NumberWheel));
    // A complete number wheel reply is still refused when asked for under spin roulette's id: the
    // reader answers only for games that use startgame.
    EXPECT_FALSE(readStartGameReply(json(startGameReply(gameid::NumberWheel)), gameid::SpinRoulette));
}

// ---- prestart ------------------------------------------------------------------------------

TEST(GamePreStartReply, EachGameGetsItsOwnKeys)
{
    // The numeric play_id 9001 comes out as the text "9001", and spin stays empty for a game
    // without settings.
    const auto live = readPreStartReply(json(preStartReply(gameid::LiveRoulette)), gameid::LiveRoulette);
    ASSERT_TRUE(live);
    const auto &liveAccepted = std::get<PreStartAccepted>(*live);
    EXPECT_EQ(liveAccepted.credit, 480);
    EXPECT_EQ(liveAccepted.playId, QStringLiteral("9001"));
    EXPECT_FALSE(liveAccepted.spin);

    const auto triple = readPreStartReply(json(preStartReply(gameid::ThreeWheel)), gameid::ThreeWheel);
    ASSERT_TRUE(triple);
    EXPECT_EQ(std::get<PreStartAccepted>(*triple).tripleGameId, QStringLiteral("T-77"));
    // The extra id is required for the three wheel game alone; the live reply above passes without
    // it.
    QJsonObject noTriple = preStartReply(gameid::ThreeWheel);
    noTriple.remove("triple_game_id");
    EXPECT_FALSE(readPreStartReply(json(noTriple), gameid::ThreeWheel));

    const auto spin = readPreStartReply(json(preStartReply(gameid::SpinRoulette)), gameid::SpinRoulette);
    ASSERT_TRUE(spin);
    const auto &settings = std::get<PreStartAccepted>(*spin).spin;
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->setting, QStringLiteral("low"));
    // The uid makes no difference here, since a named setting such as "low" applies to each
    // player.
    EXPECT_EQ(settings->effectiveSetting(7), QStringLiteral("low"));

    QJsonObject textId = preStartReply(gameid::LiveRoulette);
    textId.insert("play_id", "A-17");
    EXPECT_EQ(std::get<PreStartAccepted>(*readPreStartReply(json(textId), gameid::LiveRoulette)).playId,
        QStringLiteral("A-17"));
    // An id has to be a number or text that is not empty. An empty one would be of no use later,
    // as spinPlayBetFields refuses a ticket without a play id.
    for (const QJsonValue &badId : { QJsonValue(""), QJsonValue(QJsonValue::Null), QJsonValue(QJsonArray {}) }) {
        textId.insert("play_id", badId);
        EXPECT_FALSE(readPreStartReply(json(textId), gameid::LiveRoulette));
    }

    const auto refused
        = readPreStartReply(json({ { "status", false }, { "message", "Closed" } }), gameid::SpinRoulette);
    ASSERT_TRUE(refused);
    EXPECT_EQ(std::get<PreStartRefused>(*refused).message, QStringLiteral("Closed"));
    // The reply would do for live roulette; it is the number wheel's id that this reader does not
    // accept.
    EXPECT_FALSE(readPreStartReply(json(preStartReply(gameid::LiveRoulette)), gameid::NumberWheel));
}

TEST(GamePreStartReply, PlayerSettingAppliesOnlyToItsOwnUser)
{
    const double myUid = 42;
    // user_setting takes effect under three conditions together: the setting is "player_setting",
    // user equals the given uid, and user_setting is present. If one fails, the setting itself is
    // returned as it stands. User 41 against uid 42 therefore gives "player_setting", while 42, as
    // a number or as text, gives "high" or "very_low".
    const struct {
        const char *what;
        QJsonObject extra;
        const char *effective;
    } cases[] = {
        { "another user", { { "setting", "player_setting" }, { "user", 41 }, { "user_setting", "high" } },
            "player_setting" },
        { "own uid", { { "setting", "player_setting" }, { "user", 42 }, { "user_setting", "high" } }, "high" },
        { "own uid as text", { { "setting", "player_setting" }, { "user", "42" }, { "user_setting", "very_low" } },
            "very_low" },
        { "no user", { { "setting", "player_setting" }, { "user_setting", "high" } }, "player_setting" },
        { "own uid, no user setting", { { "setting", "player_setting" }, { "user", 42 } }, "player_setting" },
        { "a named setting ignores the user", { { "setting", "medium" }, { "user", 42 }, { "user_setting", "high" } },
            "medium" },
    };
    for (const auto &c : cases) {
        QJsonObject object = preStartReply(gameid::SpinRoulette);
        // Overwrites the helper's "low" where a row names a setting of its own.
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            object.insert(it.key(), it.value());
        const auto reply = readPreStartReply(json(object), gameid::SpinRoulette);
        ASSERT_TRUE(reply) << c.what;
        const auto &spin = std::get<PreStartAccepted>(*reply).spin;
        ASSERT_TRUE(spin) << c.what;
        EXPECT_EQ(spin->effectiveSetting(myUid).toStdString(), c.effective) << c.what;
    }
}

TEST(GamePreStartReply, PercentageNeedsItsMargin)
{
    // "percentage" cannot be used without its number, so the missing margin makes the whole reply
    // unreadable. Once it is there, the text "15" is read as 15.
    QJsonObject object = preStartReply(gameid::SpinRoulette);
    object.insert("setting", "percentage");
    EXPECT_FALSE(readPreStartReply(json(object), gameid::SpinRoulette));
    object.insert("margin", "15");
    const auto reply = readPreStartReply(json(object), gameid::SpinRoulette);
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::get<PreStartAccepted>(*reply).spin->margin, 15);

    // Outside "percentage" the margin is not read, whatever it holds.
    QJsonObject low = preStartReply(gameid::SpinRoulette);
    // A value that would be refused if it were read shows that this branch leaves it alone; margin
    // then stays at 0.
    low.insert("margin", "junk");
    const auto lowReply = readPreStartReply(json(low), gameid::SpinRoulette);
    ASSERT_TRUE(lowReply);
    EXPECT_EQ(std::get<PreStartAccepted>(*lowReply).spin->margin, 0);

    QJsonObject noSetting = preStartReply(gameid::SpinRoulette);
    noSetting.remove("setting");
    EXPECT_FALSE(readPreStartReply(json(noSetting), gameid::SpinRoulette));
}

// ---- playbet --------------------------------------------------------------------------------

TEST(GameTimedPlayBetReply, OutcomesByStatusAndMsg)
{
    // The order must match the alternatives of the reply variant, because the test compares
    // index() with these numbers: Accepted is 0 and Unknown is 3. Unreadable has no alternative
    // and is dealt with before that comparison.
    enum Kind { Accepted, Refused, Expired, Unknown, Unreadable };
    // The type of the status decides first: anything but a real true or false is Unknown, whatever
    // the msg says. With false, exactly "Expired" needs no credit, while any other msg is a
    // refusal and must bring one. So "expired" in small letters with credit 5 is a refusal with 5,
    // and "win_exists" without a credit is unreadable. The credit column is compared only for
    // refusals.
    const struct {
        const char *reply;
        Kind kind;
        double credit;
    } cases[] = {
        { R"({"status":true,"msg":"ok"})", Accepted, 0 },
        { R"({"status":true})", Accepted, 0 },
        { R"({"status":false,"msg":"win_exists","credit":120})", Refused, 120 },
        { R"({"status":false,"msg":"No more bets","credit":"87.5"})", Refused, 87.5 },
        { R"({"status":false,"msg":"Expired"})", Expired, 0 },
        { R"({"status":false,"msg":"Expired","credit":5})", Expired, 0 },
        { R"({"status":false,"msg":"expired","credit":5})", Refused, 5 },
        { R"({"status":false,"msg":"win_exists"})", Unreadable, 0 },
        { R"({"status":false,"credit":3})", Unreadable, 0 },
        { R"({"status":"true","msg":"ok","credit":3})", Unknown, 0 },
        { R"({"status":"false","msg":"Expired"})", Unknown, 0 },
        { R"({"status":1})", Unknown, 0 },
        { R"({"msg":"Expired"})", Unknown, 0 },
    };
    for (const auto &c : cases) {
        const auto reply = readTimedPlayBetReply(QString::fromUtf8(c.reply));
        // These rows end here, since index() below needs an optional that holds a reply.
        if (c.kind == Unreadable) {
            EXPECT_FALSE(reply) << c.reply;
            continue;
        }
        ASSERT_TRUE(reply) << c.reply;
        EXPECT_EQ(int(reply->index()), int(c.kind)) << c.reply;
        if (const auto *refused = std::get_if<TicketRefused>(&*reply)) {
            EXPECT_EQ(refused->credit, c.credit) << c.reply;
        }
    }
    // The msg is handed on word for word, so a caller can tell "win_exists" from other refusals.
    const auto winExists = readTimedPlayBetReply(QStringLiteral(R"({"status":false,"msg":"win_exists","credit":1})"));
    EXPECT_EQ(std::get<TicketRefused>(*winExists).msg, QStringLiteral("win_exists"));
}

TEST(GameSpinPlayBetReply, AcceptedBringsTheNextPlayAndSettings)
{
    QJsonObject object = spinBetReply();
    // The reply sets a player's own choice for user 7. The uid is passed in only when the setting
    // is looked up, so the same settings give "return" for 7 and "player_setting" for 8.
    object.insert("setting", "player_setting");
    object.insert("user", 7);
    object.insert("user_setting", "return");
    const auto reply = readSpinPlayBetReply(json(object));
    ASSERT_TRUE(reply);
    const auto &accepted = std::get<SpinBetAccepted>(*reply);
    EXPECT_EQ(accepted.credit, 480);
    EXPECT_EQ(accepted.playId, QStringLiteral("9002"));
    EXPECT_EQ(accepted.settings.effectiveSetting(7), QStringLiteral("return"));
    EXPECT_EQ(accepted.settings.effectiveSetting(8), QStringLiteral("player_setting"));

    // A refused spin bet explains itself in "message", where a refused timed ticket uses "msg" and
    // adds a credit.
    const auto refused = readSpinPlayBetReply(QStringLiteral(R"({"status":false,"message":"Bet refused"})"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(std::get<SpinBetRefused>(*refused).message, QStringLiteral("Bet refused"));
    EXPECT_FALSE(readSpinPlayBetReply(QStringLiteral(R"({"status":false})")));
    // Without the id of the next play an accepted bet is unreadable, even though its credit and
    // settings are complete.
    object.remove("play_id");
    EXPECT_FALSE(readSpinPlayBetReply(json(object)));
}

// ---- drawbet --------------------------------------------------------------------------------

TEST(GameDrawBetReply, OutcomesByStatusAndMsg)
{
    // Compared with index() as above, so the order has to follow the variant's alternatives.
    // Result has no row in the table; the reply after the loop covers it.
    enum Kind { Wait, Result, Failed, Ignored };
    // "wait" is looked at before the msg, so it wins over "fail". After that only the spellings
    // "fail" and "Fail" mean failure, with a status that is false, text or absent. Everything else
    // here, even {}, is ignored and still counts as readable, unlike a reply that is no JSON
    // object.
    const struct {
        const char *reply;
        Kind kind;
    } cases[] = {
        { R"({"status":"wait"})", Wait },
        { R"({"status":"wait","msg":"fail"})", Wait },
        { R"({"status":false,"msg":"fail"})", Failed },
        { R"({"status":false,"msg":"Fail"})", Failed },
        { R"({"status":"true","msg":"fail"})", Failed },
        { R"({"msg":"Fail"})", Failed },
        { R"({"status":false,"msg":"FAIL"})", Ignored },
        { R"({"status":false,"msg":"no draw"})", Ignored },
        { R"({"status":"Wait"})", Ignored },
        { R"({"status":false})", Ignored },
        { R"({})", Ignored },
    };
    // The same rows hold for the three games because these outcomes need none of the keys that
    // differ between them.
    for (const QString &id : { gameid::NumberWheel, gameid::TimedTable32, gameid::TimedTable33 })
        for (const auto &c : cases) {
            const auto reply = readDrawBetReply(QString::fromUtf8(c.reply), id);
            ASSERT_TRUE(reply) << c.reply;
            EXPECT_EQ(int(reply->index()), int(c.kind)) << id.toStdString() << " " << c.reply;
        }
    // A true status wins over a "fail" text.
    QJsonObject result = drawResultReply(gameid::NumberWheel);
    result.insert("msg", "fail");
    EXPECT_TRUE(std::holds_alternative<DrawResult>(*readDrawBetReply(json(result), gameid::NumberWheel)));
}

TEST(GameDrawBetReply, ResultCarriesTheDrawOfItsGame)
{
    // Numbers drawn twice in a row stay in the history as two entries, as 7, 7, 3 shows. The next
    // draw is kept as the full timestamp and shortened only by nextDrawHoursMinutes.
    const auto wheel = readDrawBetReply(json(drawResultReply(gameid::NumberWheel)), gameid::NumberWheel);
    ASSERT_TRUE(wheel);
    const auto &w = std::get<DrawResult>(*wheel);
    EXPECT_EQ(w.userCredit, 300);
    EXPECT_EQ(w.winNumber, 7);
    EXPECT_EQ(w.winAmount, 45);
    EXPECT_EQ(w.gameBonus, 1);
    EXPECT_EQ(w.bonusVariable, 3);
    EXPECT_EQ(w.history, (QList<int> { 7, 7, 3 }));
    EXPECT_EQ(nextDrawHoursMinutes(w.nextDraw), QStringLiteral("13:46"));
    EXPECT_EQ(w.stored.value("fortune_finalposition").toInt(), 118);

    const auto table = readDrawBetReply(json(drawResultReply(gameid::TimedTable32)), gameid::TimedTable32);
    ASSERT_TRUE(table);
    EXPECT_EQ(std::get<DrawResult>(*table).history, (QList<int> { 7, 0, 36 }));
    EXPECT_TRUE(std::get<DrawResult>(*table).stored.contains("amruolhistory_bonus"));

    // Each game reads its own history key.
    EXPECT_FALSE(readDrawBetReply(json(drawResultReply(gameid::TimedTable32)), gameid::NumberWheel));
    EXPECT_FALSE(readDrawBetReply(json(drawResultReply(gameid::NumberWheel)), gameid::TimedTable33));
}

TEST(GameDrawBetReply, WinningNumberMustBeOnTheGamesWheel)
{
    // A draw has to name a real pocket: 0 to 9 on the wheel, 0 to 36 on table 32 and 0 to 37 on
    // table 33. The -1 that startgame allows for no result is refused here. 4294967303 is 2^32 +
    // 7, which would pass as pocket 7 if it were cut to 32 bits before the range check.
    const struct {
        QString gameId;
        QJsonValue winNumber;
        bool readable;
    } cases[] = {
        { gameid::NumberWheel, 0, true },
        { gameid::NumberWheel, 9, true },
        { gameid::NumberWheel, 10, false },
        { gameid::NumberWheel, -1, false },
        { gameid::TimedTable32, 36, true },
        { gameid::TimedTable32, 37, false },
        { gameid::TimedTable33, 37, true },
        { gameid::TimedTable33, "37", true },
        { gameid::TimedTable33, 38, false },
        { gameid::TimedTable33, 3.5, false },
        { gameid::TimedTable32, 4294967303.0, false },
    };
    for (const auto &c : cases) {
        QJsonObject object = drawResultReply(c.gameId);
        object.insert("win_number", c.winNumber);
        const auto reply = readDrawBetReply(json(object), c.gameId);
        EXPECT_EQ(reply.has_value(), c.readable) << c.gameId.toStdString() << " " << json(object).toStdString();
    }
    // None of these keys has a default: each is taken out of a fresh good reply in turn, and the
    // result is unreadable every time.
    for (const char *key : { "usercredit", "win_amount", "gamebonus", "next_draw", "win_number" }) {
        QJsonObject object = drawResultReply(gameid::TimedTable33);
        object.remove(key);
        EXPECT_FALSE(readDrawBetReply(json(object), gameid::TimedTable33)) << key;
    }
}

// ---- claimallbet and updatetime -------------------------------------------------------------

TEST(GameClaimAllBetReply, BookedOrNot)
{
    // The wheel's claim brings no bonus, so only credit and history are checked for it; the
    // table's bonus of 3 is checked below.
    const auto wheel = readClaimAllBetReply(json(claimReply(gameid::NumberWheel)), gameid::NumberWheel);
    ASSERT_TRUE(wheel);
    EXPECT_EQ(std::get<WinBooked>(*wheel).credit, 345);
    EXPECT_EQ(std::get<WinBooked>(*wheel).history, (QList<int> { 7, 3 }));

    const auto table = readClaimAllBetReply(json(claimReply(gameid::TimedTable33)), gameid::TimedTable33);
    ASSERT_TRUE(table);
    EXPECT_EQ(std::get<WinBooked>(*table).bonus, 3);
    EXPECT_EQ(std::get<WinBooked>(*table).history, (QList<int> { 7, 0 }));

    // Any status other than a real true means the win was not booked, and that is a readable
    // answer. The credit of 5 next to a text "true" changes nothing.
    for (const char *text : { R"({"status":false})", R"({"status":"true","credit":5})", R"({})" })
        EXPECT_TRUE(
            std::holds_alternative<WinNotBooked>(*readClaimAllBetReply(QString::fromUtf8(text), gameid::TimedTable32)))
            << text;

    // Once the status is true, the rest must hold as well: a pocket past 36 on table 32 or a
    // missing credit makes the reply unreadable, not "not booked".
    QJsonObject offTable = claimReply(gameid::TimedTable32);
    offTable.insert("amruolhistory", QJsonArray { 37 });
    EXPECT_FALSE(readClaimAllBetReply(json(offTable), gameid::TimedTable32));
    QJsonObject noCredit = claimReply(gameid::NumberWheel);
    noCredit.remove("credit");
    EXPECT_FALSE(readClaimAllBetReply(json(noCredit), gameid::NumberWheel));
}

TEST(GameUpdateTimeReply, SecondsWithinTheCycle)
{
    // An empty optional stands for unreadable and is different from 0, which is a valid time. The
    // range is 0 to 60 with both ends included, and 12.5 is refused, not rounded.
    const struct {
        const char *reply;
        std::optional<int> seconds;
    } cases[] = { { R"({"seconds":35})", 35 }, { R"({"seconds":"35"})", 35 }, { R"({"seconds":0})", 0 },
        { R"({"seconds":60})", 60 }, { R"({"seconds":61})", {} }, { R"({"seconds":-1})", {} },
        { R"({"seconds":12.5})", {} }, { R"({"status":true})", {} }, { R"({"seconds":"NaN"})", {} } };
    for (const auto &c : cases)
        EXPECT_EQ(readUpdateTimeReply(QString::fromUtf8(c.reply)), c.seconds) << c.reply;
}

} // namespace

// ---- recall ---------------------------------------------------------------------------------

namespace {

// A good finished round by default, won at 00 with 21 on a stake of 10.5. The open flag changes
// result and win along with it, because a round still open has neither.
QJsonObject recalledRound(const QString &round, bool open = false)
{
    return { { "time", "2026-12-24 01:02:03" }, { "round", round }, { "stake", 10.5 }, { "result", open ? "" : "00" },
        { "win", open ? 0 : 21 }, { "balance", 5045.5 }, { "open", open } };
}

// Takes the array as it is, so a test can also put in entries that are not rounds.
QJsonObject recallReply(const QJsonArray &rounds)
{
    return { { "status", true }, { "rounds", rounds } };
}

} // namespace

TEST(GameRecallReply, RoundsComeNewestFirstWithEveryValue)
{
    EXPECT_EQ(recallFields(gameid::TimedTable33).encoded(), QByteArray("game_id=33"));
    // Whole numbers and an empty result are valid for an open round; its values differ from those
    // of the first, so mixed-up rows would show.
    const QJsonObject open { { "time", "2026-12-24 01:01:03" }, { "round", "29411229" }, { "stake", 2 },
        { "result", "" }, { "win", 0 }, { "balance", 5034.5 }, { "open", true } };
    // The rounds come back in the order of the reply, 29411230 ahead of 29411229, so the sender's
    // newest-first order is kept.
    const auto rounds = readRecallReply(json(recallReply({ recalledRound("29411230"), open })));
    ASSERT_TRUE(rounds);
    ASSERT_EQ(rounds->size(), 2);
    const RecalledRound &drawn = rounds->at(0);
    EXPECT_EQ(drawn.time, QStringLiteral("2026-12-24 01:02:03"));
    EXPECT_EQ(drawn.round, QStringLiteral("29411230"));
    EXPECT_EQ(drawn.stake, 10.5);
    EXPECT_EQ(drawn.result, QStringLiteral("00"));
    EXPECT_EQ(drawn.win, 21);
    EXPECT_EQ(drawn.balance, 5045.5);
    EXPECT_FALSE(drawn.open);
    EXPECT_EQ(rounds->at(1).round, QStringLiteral("29411229"));
    EXPECT_EQ(rounds->at(1).stake, 2);
    EXPECT_EQ(rounds->at(1).balance, 5034.5);
    EXPECT_TRUE(rounds->at(1).open);
    // The comparison with an empty list fails for an empty optional, which keeps "no rounds" apart
    // from "unreadable".
    EXPECT_EQ(readRecallReply(json(recallReply({}))), QList<RecalledRound>())
        << "no rounds yet is a list, not a failure";
}

TEST(GameRecallReply, OddButHarmlessValuesAreReadTheirSafeWay)
{
    // Text that is too long is cut, not refused: time to the 19 characters of "2026-12-24
    // 01:02:03", round to 16 and result to 3. The newline, the tab and the direction mark U+202E
    // are dropped from "294\n112\t30", leaving "29411230". Setting open on a round that carries
    // the result "00" empties that result, so a draw cannot show before its round is closed.
    const struct {
        const char *name;
        const char *key;
        QJsonValue value;
        std::function<bool(const RecalledRound &)> holds;
    } cases[] = {
        { "amount as text", "stake", QJsonValue("7.25"), [](const RecalledRound &r) { return r.stake == 7.25; } },
        { "round as number", "round", QJsonValue(4712), [](const RecalledRound &r) { return r.round == "4712"; } },
        { "negative balance", "balance", QJsonValue(-3), [](const RecalledRound &r) { return r.balance == -3; } },
        { "long time cut", "time", QJsonValue("2026-12-24 01:02:03.123456789 UTC+01:00"),
            [](const RecalledRound &r) { return r.time == "2026-12-24 01:02:03"; } },
        { "long round cut", "round", QJsonValue(QString(5000, QLatin1Char('9'))),
            [](const RecalledRound &r) { return r.round == QString(16, QLatin1Char('9')); } },
        { "long result cut", "result", QJsonValue("042 and more"),
            [](const RecalledRound &r) { return r.result == "042"; } },
        { "control characters dropped", "round", QJsonValue("294\n112\t30\u202e"),
            [](const RecalledRound &r) { return r.round == "29411230"; } },
        { "open round hides its result", "open", QJsonValue(true),
            [](const RecalledRound &r) { return r.open && r.result.isEmpty(); } },
    };
    for (const auto &c : cases) {
        QJsonObject round = recalledRound("29411230");
        round.insert(c.key, c.value);
        const auto rounds = readRecallReply(json(recallReply({ round })));
        // The size is asserted first, because front() needs a list that is not empty.
        ASSERT_TRUE(rounds && rounds->size() == 1) << c.name;
        EXPECT_TRUE(c.holds(rounds->front())) << c.name;
    }
}

TEST(GameRecallReply, MoreThanTenRoundsKeepTheNewestTen)
{
    // The rounds are numbered from 100 down to 76, so the ten that are kept end at 100 - 9 = 91.
    QJsonArray many;
    for (int i = 0; i < 25; ++i)
        many.append(recalledRound(QString::number(100 - i)));
    // Text in place of a round would make the reply unreadable if the reader got to it, so a
    // successful read shows that it stops after ten.
    many.append(QJsonValue("past the tenth, never read"));
    const auto rounds = readRecallReply(json(recallReply(many)));
    ASSERT_TRUE(rounds);
    ASSERT_EQ(rounds->size(), 10);
    EXPECT_EQ(rounds->front().round, QStringLiteral("100"));
    EXPECT_EQ(rounds->back().round, QStringLiteral("91"));
}

TEST(GameRecallReply, AnyMalformedRoundOrEnvelopeIsUnreadable)
{
    // Amounts have limits here, unlike the credit in startgame: a stake of 1e13 and a balance of
    // -1e300 are refused, although a small negative balance such as -3 is accepted. Stake and win
    // may not be below zero. The open flag must be a real boolean, so neither "true" nor 1 will
    // do.
    const struct {
        const char *name;
        const char *key; // a key of the second round, or nothing to spoil the envelope
        QJsonValue value;
    } cases[] = {
        { "time missing", "time", QJsonValue(QJsonValue::Undefined) },
        { "time a flag", "time", QJsonValue(true) },
        { "round null", "round", QJsonValue(QJsonValue::Null) },
        { "round a list", "round", QJsonValue(QJsonArray { 1 }) },
        { "result an object", "result", QJsonValue(QJsonObject { { "n", 1 } }) },
        { "stake not a number", "stake", QJsonValue("ten") },
        { "stake below zero", "stake", QJsonValue(-1) },
        { "stake absurd", "stake", QJsonValue(1e13) },
        { "win missing", "win", QJsonValue(QJsonValue::Undefined) },
        { "win below zero", "win", QJsonValue(-0.5) },
        { "balance absurd", "balance", QJsonValue(-1e300) },
        { "balance infinite", "balance", QJsonValue("inf") },
        { "open as text", "open", QJsonValue("true") },
        { "open as number", "open", QJsonValue(1) },
        { "open missing", "open", QJsonValue(QJsonValue::Undefined) },
    };
    for (const auto &c : cases) {
        // The spoilt round follows a good one, so the test also shows that a single bad round
        // makes the whole reply unreadable and is not just left out.
        QJsonObject spoilt = recalledRound("29411229");
        if (c.value.isUndefined())
            spoilt.remove(c.key);
        else
            spoilt.insert(c.key, c.value);
        EXPECT_FALSE(readRecallReply(json(recallReply({ recalledRound("29411230"), spoilt })))) << c.name;
    }
    // Recall has no refusal outcome of its own: a false status is unreadable, with or without
    // rounds beside it. A true status needs a real array, so an object, the text "[]" and a
    // missing key all fail, as does a number standing in the second place.
    const QJsonObject envelopes[] = {
        { { "status", false }, { "msg", "Unknown game" } },
        { { "status", false }, { "msg", "Expired" }, { "rounds", QJsonArray { recalledRound("1") } } },
        { { "rounds", QJsonArray { recalledRound("1") } } },
        { { "status", true } },
        { { "status", true }, { "rounds", recalledRound("1") } },
        { { "status", true }, { "rounds", "[]" } },
        { { "status", true }, { "rounds", QJsonArray { recalledRound("1"), 7 } } },
    };
    for (const QJsonObject &envelope : envelopes)
        EXPECT_FALSE(readRecallReply(json(envelope))) << json(envelope).toStdString();
}
