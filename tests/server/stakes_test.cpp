/*
 * Checks that stakes are taken in whole cents or not at all, first on the reader alone and then in
 * the games. The first half calls wholeCents and readStakes directly and names the fault expected
 * for each bad board. The second half sends such boards through the table games, the spin, the
 * three-wheel and the live table, each of which refuses in its own form, and compares the books
 * before and after. Play ids are fetched before the books are noted, so only the bets can make a
 * difference.
 */
#include "allgamesfixture.h"
#include "games/stakereader.h"
#include "games/threewheelservice.h"

#include <cmath>
#include <limits>

namespace arcade::server::test {

namespace {

// --- The reader itself ---------------------------------------------------------------------

TEST(StakeReaderTest, AnAmountIsWholeCentsExactlyFromZeroToTheMaximum)
{
    // Multiplying by 100 is not exact in a double: 0.07 gives 7.000000000000001 and 1.1 gives
    // 110.00000000000001, yet both are whole cents. The reader has to forgive that error without
    // forgiving a real fraction such as 1.004.
    const struct {
        double points;
        // No value means the amount is refused. The maximum itself, 1e10 points, is still taken
        // and one cent more is not.
        std::optional<Cents> cents;
    } cases[] = {
        { 0, 0 },
        { -0.0, 0 },
        { 0.01, 1 },
        { 0.07, 7 },
        { 1.1, 110 },
        { 9999999999.99, MaxAmountCents - 1 },
        { 1e10, MaxAmountCents },
        { 0.005, std::nullopt },
        { 1.004, std::nullopt },
        // The size of the amount gives no room: a thousandth is a thousandth.
        { 600000.001, std::nullopt },
        { 2000000.004, std::nullopt },
        { 1e10 + 0.01, std::nullopt },
        { 1e308, std::nullopt },
        { -0.01, std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
        { std::numeric_limits<double>::infinity(), std::nullopt },
        { -std::numeric_limits<double>::infinity(), std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(wholeCents(c.points), c.cents) << c.points;
}

TEST(StakeReaderTest, ABoardIsEveryListOfItsCountEachEntryAnAmountAndTheTotalTheirSum)
{
    // Every board here has three spots and its total as text, as in a form field.
    const auto read = [](const QString &values, const QString &total) { return readStakes(values, 3, total); };
    // Yields no value for an accepted board, so one that is wrongly taken fails the comparison
    // instead of throwing.
    const auto fault = [&](const QString &values, const QString &total) {
        const auto result = read(values, total);
        return std::holds_alternative<StakeFault>(result) ? std::optional(std::get<StakeFault>(result)) : std::nullopt;
    };
    // The total is compared as an amount and not as text: "1.50" and the stake 1.5 are both 150
    // cents.
    const auto taken = read(QStringLiteral("[1.5,0,-0]"), QStringLiteral("1.50"));
    ASSERT_TRUE(std::holds_alternative<Stakes>(taken));
    EXPECT_EQ(std::get<Stakes>(taken).cents, (QList<Cents> { 150, 0, 0 }));
    EXPECT_EQ(std::get<Stakes>(taken).total, 150);
    // Negative zero equals zero in a comparison, so only the sign bit can tell whether it was
    // kept.
    EXPECT_FALSE(std::signbit(std::get<Stakes>(taken).points().at(2))) << "negative zero reads as zero";

    EXPECT_EQ(fault(QStringLiteral("[1,2]"), QStringLiteral("3")), StakeFault::WrongCount);
    EXPECT_EQ(fault(QStringLiteral("[1,2,0,0]"), QStringLiteral("3")), StakeFault::WrongCount);
    // Text that holds no list counts as a wrong count too, be it an object or, as in the next
    // line, something that is no JSON because of the NaN.
    EXPECT_EQ(fault(QStringLiteral("{\"a\":1}"), QStringLiteral("1")), StakeFault::WrongCount);
    EXPECT_EQ(fault(QStringLiteral("[1,2,NaN]"), QStringLiteral("3")), StakeFault::WrongCount);
    // A stake has to be a JSON number; "2" in quotes is refused although the total may be text.
    EXPECT_EQ(fault(QStringLiteral("[1,\"2\",0]"), QStringLiteral("3")), StakeFault::BadStake);
    EXPECT_EQ(fault(QStringLiteral("[1,2,0.005]"), QStringLiteral("3")), StakeFault::BadStake);
    // The total of 2 is the true sum of 1, 2 and -1, so only the negative entry is at fault.
    EXPECT_EQ(fault(QStringLiteral("[1,2,-1]"), QStringLiteral("2")), StakeFault::BadStake);
    // Too large has a fault of its own, apart from stakes that are negative or finer than a cent.
    EXPECT_EQ(fault(QStringLiteral("[1,2,1e308]"), QStringLiteral("3")), StakeFault::OverMaximum);
    EXPECT_EQ(fault(QStringLiteral("[1,2,0]"), QStringLiteral("3.01")), StakeFault::TotalMismatch);
    EXPECT_EQ(fault(QStringLiteral("[1,2,0]"), QStringLiteral("2.99")), StakeFault::TotalMismatch);
    // Each stake finer than a cent, though the sum is the total to the cent.
    EXPECT_EQ(fault(QStringLiteral("[1.004,1.996,0]"), QStringLiteral("3")), StakeFault::BadStake);
    // A total that is no amount at all is told apart from one that is an amount but the wrong one.
    // Qt converts "nan" to a number without complaint, so a successful conversion is not enough.
    EXPECT_EQ(fault(QStringLiteral("[1,2,0]"), QStringLiteral("three")), StakeFault::BadTotal);
    EXPECT_EQ(fault(QStringLiteral("[1,2,0]"), QStringLiteral("nan")), StakeFault::BadTotal);
    EXPECT_EQ(fault(QStringLiteral("[1,2,0]"), QStringLiteral("3.001")), StakeFault::BadTotal);
    EXPECT_EQ(fault(QStringLiteral("[0,0,0]"), QStringLiteral("-0.01")), StakeFault::BadTotal);

    // Several lists, each of its own count, read as one.
    const QJsonValue one(QJsonArray { 1 }), two(QJsonArray { 2, 3 });
    // The counts are 1 and 2 and the total is a JSON number; the cents come out in the order of
    // the lists, 100 + 200 + 300 making 600.
    const auto lists = readStakes({ StakeList { one, 1 }, StakeList { two, 2 } }, QJsonValue(6));
    ASSERT_TRUE(std::holds_alternative<Stakes>(lists));
    EXPECT_EQ(std::get<Stakes>(lists).cents, (QList<Cents> { 100, 200, 300 }));
    // The entries in the wrong lists: the counts are each list's own.
    const QJsonValue none(QJsonArray {}), three(QJsonArray { 1, 2, 3 });
    // Three entries in all, as the counts ask for together, but split 0 and 3 instead of 1 and 2.
    EXPECT_TRUE(std::holds_alternative<StakeFault>(readStakes({ StakeList { none, 1 }, StakeList { three, 2 } }, 6)));
    // Here the total is a JSON value, and then it has to be a number: the right sum of 6 written
    // as a string is refused.
    EXPECT_TRUE(std::holds_alternative<StakeFault>(readStakes(QJsonValue(three), 3, QJsonValue(QStringLiteral("6")))));
}

// --- Every game on the wire ----------------------------------------------------------------

// Stakes as written on the wire, on the first entries of a board; the rest are 0.
struct StakeCase {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    // Kept as text because NaN and the exact spelling of a number have to reach the wire
    // unchanged.
    QStringList stakes;
    // Entries more (or fewer) than the game's board has.
    int countOff = 0;
    QString total;
    // What the games that name the fault say: the stakes or the total; nothing when the board is
    // no JSON at all.
    enum class Says { Stakes, Total, Nothing } says = Says::Stakes;
};

void PrintTo(const StakeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Joins the entries by hand, as a QJsonArray could not carry NaN or a chosen spelling. A count of
// 4 with 6 and 4 gives [6,4,0,0].
QByteArray list(int count, const QStringList &first)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries.append(i < first.size() ? first.at(i) : QStringLiteral("0"));
    return "[" + entries.join(QLatin1Char(',')).toUtf8() + "]";
}

class StakeRefusal : public AllGamesFixture, public ::testing::WithParamInterface<StakeCase>
{
protected:
    QByteArray board(int count) const { return list(count + GetParam().countOff, GetParam().stakes); }
    // The three-wheel board as its JSON text, the case's stakes on the first singles and any entry
    // more or fewer in the last window.
    QByteArray wheelText(double playId) const
    {
        // 1110 is 10 singles, 100 doubles and ten windows of 100 triples. The brackets are cut off
        // so that the entries can be dealt out to the separate lists.
        const QByteArray all = board(1110).mid(1).chopped(1);
        const QList<QByteArray> entries = all.split(',');
        const auto part
            = [&entries](qsizetype from, qsizetype count) { return "[" + entries.mid(from, count).join(',') + "]"; };
        QByteArray text = "{\"hello\":\"values\",\"api_token\":\"" + token.toUtf8()
            + "\",\"uid\":" + QByteArray::number(uid) + ",\"uniqid\":" + QByteArray::number(qint64(playId))
            + ",\"total_bet\":" + GetParam().total.toUtf8()
            + ",\"current_balance\":0,\"single_betvalues\":" + part(0, 10) + ",\"double_betvalues\":" + part(10, 100);
        // The last window takes whatever remains: 100 entries as a rule, 99 or 101 when the case
        // is one off. The other lists keep their proper length, so a single list carries the
        // fault.
        for (int n = 0; n < 10; ++n)
            text += ",\"tripple_betvalues_" + QByteArray::number(n) + "\":" + part(110 + n * 100, n == 9 ? -1 : 100);
        return text + "}";
    }
};

// One bad board goes to all the games in turn, and the books are compared once at the end.
TEST_P(StakeRefusal, EveryGameRefusesTheBoardInItsOwnFormAndBooksNothing)
{
    const StakeCase &c = GetParam();
    const QString spinPlayId
        = QString::number(prestart(QStringLiteral("11")).value(QStringLiteral("play_id")).toDouble(), 'f', 0);
    const QJsonValue livePlayId = prestart(QStringLiteral("9")).value(QStringLiteral("play_id"));
    const double wheelPlayId = prestart(QStringLiteral("8")).value(QStringLiteral("play_id")).toDouble();
    auto live = admitted(h.server().liveRouletteFeed());
    // Noted after the prestarts and the live connection, right before the first bet.
    const Books before = books();

    for (const QString &game : { QStringLiteral("23"), QStringLiteral("32"), QStringLiteral("33") }) {
        // Not accepted, and the table goes on with the balance it is told.
        const QJsonObject reply = playBet(game, QString::fromUtf8(board(spotCount(game))), c.total);
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false)) << game.toStdString();
        // A closed round would refuse the bet as well; this makes sure the board was the reason.
        EXPECT_NE(reply.value(QStringLiteral("msg")).toString(), QStringLiteral("Expired"));
        EXPECT_EQ(reply.value(QStringLiteral("credit")).toDouble(), toPoints(before.balance)) << game.toStdString();
        // An equality of two conditions: the message has to appear when the total is at fault and
        // must not appear otherwise.
        EXPECT_EQ(reply.value(QStringLiteral("msg")) == QLatin1String("Total bet mismatch"),
            c.says == StakeCase::Says::Total);
    }
    // The spin's alert shows "message".
    const QJsonObject spun = spin(spinPlayId, QString::fromUtf8(board(156)), c.total);
    EXPECT_EQ(spun.value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_FALSE(spun.value(QStringLiteral("message")).toString().isEmpty());
    // So does the three-wheel's error box.
    const QJsonObject wheel = wheelBetRaw({}, wheelText(wheelPlayId));
    EXPECT_EQ(wheel.value(QStringLiteral("status")), QJsonValue(false));
    // With NaN in it the whole request body is no JSON, so there is no stake or total to name and
    // only the refusal is checked.
    if (c.says != StakeCase::Says::Nothing) {
        EXPECT_EQ(wheel.value(QStringLiteral("message")),
            c.says == StakeCase::Says::Total ? QLatin1String("Wrong total") : QLatin1String("Wrong stakes"));
    }
    // The live table answers bets with nothing: they are simply not booked.
    sendLiveBets(*live, liveBets(board(156), c.total.toUtf8(), livePlayId));
    EXPECT_EQ(h.server().liveRoulette().ticketsBooked(), 0);

    EXPECT_EQ(books(), before);
    EXPECT_TRUE(audited());
}

// In the cases with a wrong count the surplus or missing entry is a 0, so the sum still matches
// the total. In the last case 5.004 and 4.996 would each round to 5.00 and add up to 10, which is
// why every stake is checked before summing.
INSTANTIATE_TEST_SUITE_P(Stakes, StakeRefusal,
    ::testing::Values(StakeCase { "HalfACent", { QStringLiteral("0.005") }, 0, QStringLiteral("0.005") },
        StakeCase { "AThousandthOnALargeStake", { QStringLiteral("600000.001") }, 0, QStringLiteral("600000.001") },
        StakeCase { "FarPastTheMaximum", { QStringLiteral("1e308") }, 0, QStringLiteral("1e308") },
        StakeCase { "NotANumber", { QStringLiteral("NaN") }, 0, QStringLiteral("10"), StakeCase::Says::Nothing },
        StakeCase { "OneEntryTooFew", { QStringLiteral("10") }, -1, QStringLiteral("10") },
        StakeCase { "OneEntryTooMany", { QStringLiteral("10") }, 1, QStringLiteral("10") },
        StakeCase { "TotalACentAbove", { QStringLiteral("6"), QStringLiteral("4") }, 0, QStringLiteral("10.01"),
            StakeCase::Says::Total },
        StakeCase { "TotalACentBelow", { QStringLiteral("6"), QStringLiteral("4") }, 0, QStringLiteral("9.99"),
            StakeCase::Says::Total },
        StakeCase { "SubCentStakesWhoseRoundedSumIsTheTotal", { QStringLiteral("5.004"), QStringLiteral("4.996") }, 0,
            QStringLiteral("10") }),
    [](const ::testing::TestParamInfo<StakeCase> &info) { return std::string(info.param.name); });

// The counterpart to the refusals: a stake of -0 must not cost the player the bet, and must not be
// stored with its sign.
TEST_F(AllGamesFixture, NegativeZeroReadsAsZeroInEveryGame)
{
    const QString spinPlayId
        = QString::number(prestart(QStringLiteral("11")).value(QStringLiteral("play_id")).toDouble(), 'f', 0);
    const QJsonValue livePlayId = prestart(QStringLiteral("9")).value(QStringLiteral("play_id"));
    const double wheelPlayId = prestart(QStringLiteral("8")).value(QStringLiteral("play_id")).toDouble();
    auto live = admitted(h.server().liveRouletteFeed());
    const Books before = books();
    const QStringList stakes { QStringLiteral("10"), QStringLiteral("-0") };

    for (const QString &game : { QStringLiteral("23"), QStringLiteral("32"), QStringLiteral("33") })
        EXPECT_EQ(playBet(game, QString::fromUtf8(list(spotCount(game), stakes)), QStringLiteral("10"))
                      .value(QStringLiteral("status")),
            QJsonValue(true))
            << game.toStdString();
    // The last spot of the spin's board is no red one.
    const QString red = text(redBoard(10)).chopped(2) + QStringLiteral("-0]");
    // The closing "0]" of the board was replaced by "-0]", which is valid only while the last spot
    // carries no stake.
    EXPECT_EQ(spin(spinPlayId, red, QStringLiteral("10")).value(QStringLiteral("status")), QJsonValue(true));
    QByteArray wheelBoardText
        = QJsonDocument(wheelBoard(oneStake(1110, 5), 5, wheelPlayId)).toJson(QJsonDocument::Compact);
    // A replacement that finds nothing changes nothing, and the test would then pass without ever
    // sending a negative zero.
    ASSERT_TRUE(wheelBoardText.contains("[5,0,"));
    wheelBoardText.replace("[5,0,", "[5,-0,");
    EXPECT_EQ(wheelBetRaw({}, wheelBoardText).value(QStringLiteral("status")), QJsonValue(true));
    sendLiveBets(*live, liveBets(list(156, stakes), "10", livePlayId));
    EXPECT_EQ(h.server().liveRoulette().ticketsBooked(), 1);

    // Three table games at 10, the spin at 10, the three-wheel at 5 and the live table at 10 come
    // to 55 points.
    EXPECT_EQ(books().balance, before.balance - toCents(10 * 3 + 10 + 5 + 10));
    EXPECT_TRUE(audited());
    // Kept as the zero it is, never as a negative stake.
    Store &store = h.server().store();
    // The tickets are looked up by the cycle of this moment, so the clock must not have passed
    // into another cycle since the bets.
    const qint64 now = h.clock().nowMs();
    // Each kind of game reckons its cycle in its own way, so the live table and the three-wheel
    // are looked up apart from the three table games.
    QList<std::optional<Ticket>> tickets {
        store.tickets().ticketFor(
            uid, QStringLiteral("9"), liveCyclePosition(now, h.server().liveRoulette().timing()).cycle),
        store.tickets().ticketFor(uid, QStringLiteral("8"), h.server().threeWheel().position(now).cycle),
    };
    for (const QString &game : { QStringLiteral("23"), QStringLiteral("32"), QStringLiteral("33") })
        tickets.append(
            store.tickets().ticketFor(uid, game, cyclePosition(now, store.settings().cycleOffset(game)).cycle));
    for (const auto &ticket : tickets) {
        ASSERT_TRUE(ticket);
        for (const QJsonValue &stake : ticket->betValues)
            EXPECT_FALSE(std::signbit(stake.toDouble())) << ticket->id;
    }
}

} // namespace

} // namespace arcade::server::test
