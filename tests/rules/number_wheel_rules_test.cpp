/*
 * Checks the number wheel's two rules: win, which pays one drawn number, and checkTicket, which
 * names what is wrong with a ticket. Both take one stake per spot, with the number as index, and
 * the stakes helper builds such a list from pairs of number and stake. win is given malformed
 * input too, because it must return 0 there by itself.
 */
#include "rules/NumberWheelRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace arcade::rules::numberwheel {

namespace {

// Numbers not named stay at 0. The number is used as an index unchecked, so it must lie in 0 to
// SpotCount - 1.
QList<double> stakes(std::initializer_list<std::pair<int, double>> placed)
{
    QList<double> values(SpotCount, 0.0);
    for (const auto &[number, stake] : placed)
        values[number] = stake;
    return values;
}

TEST(NumberWheelRules, WinIsTheStakeOnTheDrawnNumberTimesNineTimesTheBonus)
{
    // Only the drawn number's stake counts: with 10 on 0 and 20 on 9, number 9 at bonus 3 gives 20
    // x 9 x 3 = 540.
    const struct {
        QList<double> stakes;
        int number;
        double bonus;
        double win;
    } cases[] = {
        { stakes({ { 6, 5 } }), 6, 1, 45 },
        { stakes({ { 6, 5 } }), 5, 1, 0 },
        { stakes({ { 6, 5 } }), 6, 2, 90 },
        { stakes({ { 0, 10 }, { 9, 20 } }), 0, 1, 90 },
        { stakes({ { 0, 10 }, { 9, 20 } }), 9, 3, 540 },
        { stakes({ { 3, 2.5 }, { 4, 2.5 } }), 3, 1, 22.5 },
        { stakes({ { 9, SpotLimit } }), 9, 4, SpotLimit * 9 * 4 },
        { QList<double>(SpotCount, 1.0), 7, 1, 9 },
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(win(c.stakes, c.number, c.bonus), c.win) << "number " << c.number << " bonus " << c.bonus;
}

TEST(NumberWheelRules, MalformedInputNeverPays)
{
    const QList<double> good = stakes({ { 0, 5 }, { 9, 5 } });
    EXPECT_EQ(win(good, -1, 1), 0);
    EXPECT_EQ(win(good, SpotCount, 1), 0);
    EXPECT_EQ(win(good, 0, 0), 0);
    EXPECT_EQ(win(good, 0, -2), 0);
    EXPECT_EQ(win(good, 0, std::numeric_limits<double>::infinity()), 0);
    // Nine entries still contain the stake on 0, but a list of the wrong length pays nothing.
    EXPECT_EQ(win(good.mid(0, 9), 0, 1), 0);
    EXPECT_EQ(win(stakes({ { 0, SpotLimit + 1 } }), 0, 1), 0);
}

TEST(NumberWheelRules, TicketChecks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The minimum applies to the total and the limit to each spot: five stakes of 1 pass, 4.99
    // alone does not, and two spots at SpotLimit pass.
    const struct {
        QList<double> stakes;
        TicketFault fault;
    } cases[] = {
        { stakes({ { 6, 5 } }), TicketFault::None },
        { stakes({ { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 } }), TicketFault::None },
        { stakes({ { 0, SpotLimit }, { 1, SpotLimit } }), TicketFault::None },
        { stakes({ { 6, 4.99 } }), TicketFault::BelowMinimum },
        { stakes({}), TicketFault::BelowMinimum },
        { stakes({ { 6, SpotLimit + 0.01 } }), TicketFault::OverSpotLimit },
        { stakes({ { 6, 10 }, { 2, -1 } }), TicketFault::BadStake },
        { stakes({ { 6, nan } }), TicketFault::BadStake },
        { stakes({ { 6, std::numeric_limits<double>::infinity() } }), TicketFault::BadStake },
        { QList<double>(9, 5.0), TicketFault::WrongSpotCount },
        { QList<double>(11, 5.0), TicketFault::WrongSpotCount },
        { {}, TicketFault::WrongSpotCount },
    };
    int row = 0;
    for (const auto &c : cases)
        EXPECT_EQ(checkTicket(c.stakes), c.fault) << "row " << row++;
}

} // namespace

} // namespace arcade::rules::numberwheel
