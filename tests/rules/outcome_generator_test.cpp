/*
 * Checks how a spin result is picked on the single-zero board. candidates turns the stakes and a
 * win setting into the pockets that may still come up, and choose takes one of them with a value
 * from a uniform source; resolvedSetting separately decides which setting is in force. The tests
 * give exact pocket lists for hand-worked boards, script the source to reach the edges of the
 * draw, and finish with random boards on which both functions must agree. In percentage mode the
 * setting may be replaced, and the replacement comes back in nextSetting.
 */
#include "rules/OutcomeGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

namespace arcade::rules::roulette {

namespace {

// Looks a spot up by name so that the boards below read without index numbers. An unknown name
// fails the test and returns 0, which keeps the caller's indexing valid.
int spotIndex(const QString &name)
{
    const QList<Spot> &list = spots(Layout::SingleZero);
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return int(i);
    ADD_FAILURE() << "no spot " << name.toStdString();
    return 0;
}

struct Stake {
    QString spot;
    double amount;
};

QList<double> board(std::initializer_list<Stake> placed)
{
    QList<double> values(spotCount(Layout::SingleZero), 0.0);
    // Stakes are added, so naming a spot twice gives it both amounts.
    for (const Stake &stake : placed)
        values[spotIndex(stake.spot)] += stake.amount;
    return values;
}

// A stake of 'amount' on the straight-up spot of each number first .. last.
QList<double> straightUps(int first, int last, double amount)
{
    QList<double> values(spotCount(Layout::SingleZero), 0.0);
    // With last below first the loop does not run; straightUps(0, -1, 0) is the empty board used
    // below.
    for (int n = first; n <= last; ++n)
        values[spotIndex(QStringLiteral("obj_%1").arg(n))] = amount;
    return values;
}

QList<int> range(int first, int last)
{
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.append(n);
    return numbers;
}

// removeAll keeps the order, so the result stays ascending and can be compared directly with a
// candidate list.
QList<int> without(QList<int> numbers, std::initializer_list<int> gone)
{
    for (int n : gone)
        numbers.removeAll(n);
    return numbers;
}

const QList<int> All = range(0, 36);
const QList<int> Red { 1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36 };

// ---- candidates ----------------------------------------------------------------------------

struct CandidateCase {
    const char *what;
    QList<double> bets;
    WinSetting setting;
    QList<int> pockets;
    // Empty unless percentage mode gave up on its own rule and put a named setting in its place.
    std::optional<QString> nextSetting;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the raw bytes.
void PrintTo(const CandidateCase &c, std::ostream *os)
{
    *os << c.what;
}

class OutcomeCandidates : public testing::TestWithParam<CandidateCase>
{
};

TEST_P(OutcomeCandidates, AreExactlyThePocketsTheSettingLeaves)
{
    const CandidateCase &c = GetParam();
    const std::optional<Candidates> got = candidates(c.bets, c.setting);
    ASSERT_TRUE(got);
    // QList compares element by element, so the pockets must also come in ascending order.
    EXPECT_EQ(got->pockets, c.pockets);
    EXPECT_EQ(got->nextSetting, c.nextSetting);
}

const QList<double> Ten17 = straightUps(17, 17, 10); // 17 pays 350, every other pocket 0
const QList<double> TenOnRed = board({ { "objRed", 10 } }); // each red pocket pays 20

// Each setting removes a fixed number of the 37 pockets: return 8, high 1, medium 16, low 26,
// very_low 31, another name 9. Removal starts with the highest win, and ties go by the lowest
// number; return takes non-paying pockets in these cases instead. Ten on 17 with low: 17 goes,
// then 0 to 25 without 17, which makes 26 pockets and leaves 26 to 36.
INSTANTIATE_TEST_SUITE_P(RemovalSettings, OutcomeCandidates,
    testing::Values(
        // The single straight-up goes first, then the lowest of the tied zero pockets.
        CandidateCase { "straight-up, very_low", Ten17, { "very_low" }, range(31, 36), {} },
        CandidateCase { "straight-up, low", Ten17, { "low" }, range(26, 36), {} },
        CandidateCase { "straight-up, medium", Ten17, { "medium" }, without(range(15, 36), { 17 }), {} },
        CandidateCase { "straight-up, high", Ten17, { "high" }, without(All, { 17 }), {} },
        CandidateCase { "straight-up, unnamed", Ten17, { "jackpot" }, without(range(8, 36), { 17 }), {} },
        CandidateCase { "straight-up, empty name", Ten17, { "" }, without(range(8, 36), { 17 }), {} },
        CandidateCase {
            "straight-up, unresolved player_setting", Ten17, { "player_setting" }, without(range(8, 36), { 17 }), {} },
        CandidateCase { "letter case is unnamed", Ten17, { "High" }, without(range(8, 36), { 17 }), {} },
        CandidateCase { "spacing is unnamed", Ten17, { "low " }, without(range(8, 36), { 17 }), {} },
        CandidateCase { "straight-up, return", Ten17, { "return" }, range(8, 36), {} },
        CandidateCase { "equal straight-ups on 17 and 20, high: the lower goes",
            board({ { "obj_17", 5 }, { "obj_20", 5 } }), { "high" }, without(All, { 17 }), {} },
        CandidateCase { "larger stake on 20, high", board({ { "obj_17", 5 }, { "obj_20", 6 } }), { "high" },
            without(All, { 20 }), {} },
        CandidateCase { "red, low: reds then the eight lowest others", TenOnRed, { "low" },
            { 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35 }, {} },
        CandidateCase { "red, return: the eight lowest non-paying go", TenOnRed, { "return" },
            without(All, { 0, 2, 4, 6, 8, 10, 11, 13 }), {} },
        CandidateCase { "red, high: the lowest red goes", TenOnRed, { "high" }, without(All, { 1 }), {} },
        CandidateCase { "empty board, low: ties all the way", straightUps(0, -1, 0), { "low" }, range(26, 36), {} },
        CandidateCase { "empty board, return", straightUps(0, -1, 0), { "return" }, range(8, 36), {} }));

// The threshold T is the total staked plus the margin, and C counts the pockets that win less than
// T. With C at 10 or more, pockets above T go, then the 11 lowest, then the non-paying ones if a
// paying one is left; an empty result means all 37. With C below 10 all 37 stay and a named
// setting takes over. Ten on red at margin 0: T is 10, the 18 reds pay 20 and go, 11 of the other
// 19 follow, and 8 remain.
INSTANTIATE_TEST_SUITE_P(Percentage, OutcomeCandidates,
    testing::Values(CandidateCase { "red, margin 0: reds go, then the 11 lowest; all left pay 0", TenOnRed,
                        { "percentage", 0 }, { 22, 24, 26, 28, 29, 31, 33, 35 }, {} },
        CandidateCase { "red, margin 15: nothing dear, 11 lowest go, then the non-paying", TenOnRed,
            { "percentage", 15 }, Red, {} },
        // Straight-ups of 1 pay 35 against a threshold of the number of them.
        CandidateCase { "C = 10: empty after the 11 smallest", straightUps(0, 26, 1), { "percentage", 0 }, All, {} },
        CandidateCase { "C = 11: empty after the 11 smallest", straightUps(0, 25, 1), { "percentage", 0 }, All, {} },
        CandidateCase { "C = 12: one left", straightUps(0, 24, 1), { "percentage", 0 }, { 36 }, {} },
        CandidateCase { "C = 9 becomes medium", straightUps(0, 27, 1), { "percentage", 0 }, All, "medium" },
        CandidateCase { "C = 5 becomes medium", straightUps(0, 31, 1), { "percentage", 0 }, All, "medium" },
        CandidateCase { "C = 4 becomes low", straightUps(0, 32, 1), { "percentage", 0 }, All, "low" },
        // 35 on 35 staked: a win equal to the threshold is not below it.
        CandidateCase { "C = 2 (wins equal T do not count)", straightUps(0, 34, 1), { "percentage", 0 }, All, "low" },
        CandidateCase { "C = 1 becomes low", straightUps(0, 35, 1), { "percentage", -2 }, All, "low" },
        CandidateCase { "empty board, margin 0: C = 0 becomes very_low", straightUps(0, -1, 0), { "percentage", 0 },
            All, "very_low" },
        CandidateCase {
            "empty board, margin 5: the 11 lowest go", straightUps(0, -1, 0), { "percentage", 5 }, range(11, 36), {} },
        // T = 35 and only 5 pays it: the one pass finds nothing above T and drops the front
        // entry (0); then 1..12 but 5 go, and 5 is the only paying pocket left.
        CandidateCase {
            "a win equal to T drops the front entry", straightUps(5, 5, 1), { "percentage", 34 }, { 5 }, {} },
        CandidateCase { "margin read in whole cents", straightUps(5, 5, 1), { "percentage", 34.001 }, { 5 }, {} },
        // The street of 1..3 pays 3 x 11.66 = 34.98, and T = 31.98 + 3 is 34.98 as well: three
        // passes drop the front entries 0, 1 and 2; then 4..14 go and 3 alone pays.
        CandidateCase {
            "fractional payout equal to T", board({ { "objStreet_1", 3 } }), { "percentage", 31.98 }, { 3 }, {} },
        // Red and black at 10 each: every coloured pocket pays 20, the total, so only 0 is cheap.
        CandidateCase { "wins equal to the total, margin 0", board({ { "objRed", 10 }, { "objBlack", 10 } }),
            { "percentage", 0 }, All, "low" },
        CandidateCase { "a margin that is not a number counts as 0", board({ { "objRed", 10 }, { "objBlack", 10 } }),
            { "percentage", std::numeric_limits<double>::quiet_NaN() }, All, "low" },
        CandidateCase {
            "a margin below a cent is dropped", straightUps(0, 34, 1), { "percentage", 0.004 }, All, "low" },
        CandidateCase { "the margin is ignored outside percentage", TenOnRed, { "low", 1000 },
            { 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35 }, {} }));

TEST(OutcomeCandidatesRefused, ABetListTheBoardCannotHold)
{
    QList<double> shortList(spotCount(Layout::SingleZero) - 1, 0.0);
    QList<double> doubleZeroList(spotCount(Layout::DoubleZero), 0.0);
    // The bad entry is put into an otherwise valid board, so it alone can cause the refusal.
    QList<double> negative = straightUps(3, 3, 1);
    negative[0] = -1;
    QList<double> notANumber = straightUps(3, 3, 1);
    notANumber[4] = std::numeric_limits<double>::quiet_NaN();
    for (const QList<double> &bets : { shortList, doubleZeroList, negative, notANumber }) {
        EXPECT_FALSE(candidates(bets, { "low" }));
        EXPECT_FALSE(choose(bets, { "low" }, [] { return 0.0; }));
    }
}

// ---- the draw ------------------------------------------------------------------------------

struct DrawCase {
    const char *what;
    double r;
    int result;
};

void PrintTo(const DrawCase &c, std::ostream *os)
{
    *os << c.what;
}

class OutcomeDraw : public testing::TestWithParam<DrawCase>
{
};

// Red, low: 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35.
TEST_P(OutcomeDraw, TakesTheCandidateAtFloorOfRTimesCount)
{
    const DrawCase &c = GetParam();
    const std::optional<Draw> draw = choose(TenOnRed, { "low" }, [&] { return c.r; });
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->result, c.result);
    EXPECT_FALSE(draw->nextSetting);
}

// The index is floor(r x 11), held within 0 to 10: 0.5 x 11 = 5.5 gives index 5, which is 26,
// while 0.0909 x 11 = 0.9999 stays at index 0. The added 1e-12 keeps rounding from pulling 1/11 x
// 11 under 1. Values from 1 up take the last candidate, negative ones and NaN the first.
INSTANTIATE_TEST_SUITE_P(ScriptedSource, OutcomeDraw,
    testing::Values(DrawCase { "0", 0.0, 15 }, DrawCase { "just below 1/11", 0.0909, 15 },
        DrawCase { "exactly 1/11", 1.0 / 11 + 1e-12, 17 }, DrawCase { "one half", 0.5, 26 },
        DrawCase { "just below 1", std::nextafter(1.0, 0.0), 35 }, DrawCase { "1 from a faulty source", 1.0, 35 },
        DrawCase { "above 1", 7.5, 35 }, DrawCase { "negative", -0.25, 15 },
        DrawCase { "NaN", std::numeric_limits<double>::quiet_NaN(), 15 },
        DrawCase { "infinity", std::numeric_limits<double>::infinity(), 35 }));

TEST(OutcomeDrawing, EveryCandidateHasItsOwnSliceOfTheUnitInterval)
{
    // All 37 pockets; r just below 1 times 37 rounds to 37 itself and must still name 36.
    const QList<double> empty = straightUps(0, -1, 0);
    for (int i = 0; i < SpinPockets; ++i) {
        // The half puts r in the middle of slice i, clear of rounding at its edges. The candidates
        // are 0 to 36 in order, so the index drawn is the pocket itself.
        const double r = (i + 0.5) / SpinPockets;
        EXPECT_EQ(choose(empty, { "percentage", 0 }, [&] { return r; })->result, i) << r;
    }
    EXPECT_EQ(choose(empty, { "percentage", 0 }, [] { return std::nextafter(1.0, 0.0); })->result, 36);
}

TEST(OutcomeDrawing, PercentageWithFewCheapPocketsDrawsFromAllAndReplacesTheSetting)
{
    // 33 stakes of 1 give T = 33; only 33 to 36 win less, so C is 4 and low takes over.
    const std::optional<Draw> draw = choose(straightUps(0, 32, 1), { "percentage", 0 }, [] { return 0.0; });
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->result, 0); // a pocket that pays 35: all 37 are in the draw
    EXPECT_EQ(draw->nextSetting, QStringLiteral("low"));
}

TEST(OutcomeDrawing, TakesOneValueFromTheSourceAndRefusesAMissingOne)
{
    int calls = 0;
    choose(TenOnRed, { "low" }, [&] {
        ++calls;
        return 0.3;
    });
    EXPECT_EQ(calls, 1);
    // A default-constructed source holds nothing to call, so choose has to return no draw.
    EXPECT_FALSE(choose(TenOnRed, { "low" }, UniformSource {}));
}

TEST(OutcomeDrawing, TheSystemSourceStaysInTheUnitInterval)
{
    // The interval is half-open to suit floor(r x count), where 1.0 would give an index one past
    // the end. The source is random, so the loop samples the range and does not prove it.
    const UniformSource source = systemUniform();
    for (int i = 0; i < 1000; ++i) {
        const double r = source();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

// ---- the setting in force ------------------------------------------------------------------

TEST(OutcomeSetting, PlayerSettingHandsOverOnlyToThePlayerNamed)
{
    struct Case {
        // The setting is replaced only if it is exactly player_setting and user equals uid. In the
        // other rows it is returned as it came, so even a capital P leaves it alone.
        const char *setting, *user, *userSetting, *uid, *expected;
    } const cases[] = {
        { "player_setting", "42", "high", "42", "high" },
        { "player_setting", "42", "percentage", "42", "percentage" },
        { "player_setting", "7", "high", "42", "player_setting" }, // another player's setting
        { "player_setting", "", "high", "", "player_setting" }, // a player not yet known
        { "Player_setting", "42", "high", "42", "Player_setting" },
        { "low", "42", "high", "42", "low" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolvedSetting(c.setting, c.user, c.userSetting, c.uid), QString(c.expected))
            << c.setting << " " << c.user << " " << c.uid;
}

// ---- every board ---------------------------------------------------------------------------

TEST(OutcomeProperty, TheDrawIsAlwaysACandidateAndTheNamedSettingsLeaveTheirCounts)
{
    // Pockets left of 37, whatever the stakes are. The last two names are not removal settings, so
    // both fall to the default of 9 removed: 37 - 9 = 28.
    const std::map<QString, qsizetype> leftBy {
        { "return", 29 },
        { "very_low", 6 },
        { "low", 11 },
        { "medium", 21 },
        { "high", 36 },
        { "player_setting", 28 },
        { "Low", 28 },
    };
    // The fixed seed repeats the same boards on each run with the same standard library, so a
    // failing round can be found again.
    std::mt19937 rng(20240611);
    // Zero is allowed, so a round may leave the board empty. Spots are drawn with repeats, and
    // their amounts add up.
    std::uniform_int_distribution<int> spotsStaked(0, spotCount(Layout::SingleZero));
    std::uniform_int_distribution<int> spot(0, spotCount(Layout::SingleZero) - 1);
    std::uniform_int_distribution<int> centsStaked(1, 5000);
    std::uniform_int_distribution<int> marginCents(-2000, 20000);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    for (int round = 0; round < 300; ++round) {
        QList<double> bets(spotCount(Layout::SingleZero), 0.0);
        // Rounds 1, 51, 101, 151, 201 and 251 stake every spot, a board that random stakes would
        // hardly reach.
        if (round % 50 == 1)
            bets.fill(1.0); // full house
        else
            for (int n = spotsStaked(rng); n > 0; --n)
                bets[spot(rng)] += centsStaked(rng) / 100.0;

        for (const auto &[name, left] : leftBy) {
            const std::optional<Candidates> allowed = candidates(bets, { name });
            ASSERT_TRUE(allowed);
            EXPECT_EQ(allowed->pockets.size(), left) << name.toStdString();
        }
        const WinSetting settings[] = { { "return" }, { "very_low" }, { "low" }, { "medium" }, { "high" }, { "other" },
            { "percentage", marginCents(rng) / 100.0 }, { "percentage", 0 } };
        for (const WinSetting &setting : settings) {
            const std::optional<Candidates> allowed = candidates(bets, setting);
            ASSERT_TRUE(allowed);
            // Also guards the begin and rbegin reads below, which need at least one element.
            ASSERT_FALSE(allowed->pockets.isEmpty());
            const std::set<int> unique(allowed->pockets.cbegin(), allowed->pockets.cend());
            EXPECT_EQ(qsizetype(unique.size()), allowed->pockets.size());
            EXPECT_TRUE(std::is_sorted(allowed->pockets.cbegin(), allowed->pockets.cend()));
            EXPECT_GE(*unique.begin(), 0);
            EXPECT_LE(*unique.rbegin(), 36);

            // r is fixed before the call so that the draw depends on it alone, and choose has to
            // arrive at the same pockets and next setting as the separate candidates call.
            const double r = unit(rng);
            const std::optional<Draw> draw = choose(bets, setting, [&] { return r; });
            ASSERT_TRUE(draw);
            EXPECT_TRUE(allowed->pockets.contains(draw->result))
                << setting.name.toStdString() << " round " << round << " drew " << draw->result;
            EXPECT_EQ(draw->nextSetting, allowed->nextSetting);
        }
    }
}

} // namespace

} // namespace arcade::rules::roulette
