// Every amount that enters the store is checked against one maximum that keeps every sum exact.
#include "serverharness.h"
#include "support.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace arcade::server::test {

namespace {

using AmountTest = StoreFixture;

// Shows how toCents treats values at and past the limit: in range it converts points to cents
// exactly, and out of range it still returns an amount, one that isStorableAmount then turns down,
// so callers need only that one check.
TEST(Amounts, PointsBeyondTheMaximumBecomeAnAmountTheStoreRefuses)
{
    EXPECT_EQ(toCents(12.34), 1234);
    // The maximum itself survives the conversion, so the limit is inclusive.
    EXPECT_EQ(toCents(double(MaxAmountCents) / 100), MaxAmountCents);
    // 9.2e16 points are 9.2e18 cents, which still fits a signed 64-bit integer, so only the
    // maximum can catch it. 1e300 and infinity fit no integer, and NaN compares false with every
    // number, so a plain range test on the double could miss it.
    for (double points : { 9.2e16, 1e300, std::numeric_limits<double>::infinity(), std::nan("") })
        EXPECT_FALSE(isStorableAmount(toCents(points))) << points;
    // The limit holds below zero as well, so a huge debit is refused like a huge credit.
    EXPECT_FALSE(isStorableAmount(toCents(-9.2e16)));
    // Every sum the store forms stays exact in a JSON number.
    EXPECT_LT(2 * MaxAmountCents, Cents(1) << 53);
    // Cents to points and back loses nothing even at the maximum, where the rounding of a double
    // is coarsest.
    EXPECT_EQ(toCents(toPoints(MaxAmountCents)), MaxAmountCents);
}

TEST_F(AmountTest, EachWayInChecksTheMaximum)
{
    // The account starts at 0, so the refusals below come from the amount itself and not from a
    // sum with the balance.
    const qint64 user = makeAccount(QStringLiteral("QXrich"), 0);
    // One cent over the maximum is refused as an opening balance, while the account after it opens
    // with exactly the maximum. Together they fix the limit to the cent.
    EXPECT_FALSE(m_store.accounts().createAccount(
        QStringLiteral("QXover"), QStringLiteral("x"), MaxAmountCents + 1, {}, {}, m_clock.nowMs()));
    EXPECT_TRUE(m_store.accounts().createAccount(
        QStringLiteral("QXtop"), QStringLiteral("x"), MaxAmountCents, {}, {}, m_clock.nowMs()));
    EXPECT_FALSE(
        m_store.ledger().addPendingCredit(user, QStringLiteral("op"), MaxAmountCents + 1, {}, m_clock.nowMs()));
    // The two calls put the excess first in one amount and then in the other, with the other
    // amount absent or 0, so each amount has to be checked on its own.
    EXPECT_FALSE(m_store.tickets().createTicket(
        user, QStringLiteral("23"), 1, QJsonArray(), MaxAmountCents + 1, std::nullopt, m_clock.nowMs()));
    EXPECT_FALSE(m_store.tickets().createTicket(
        user, QStringLiteral("23"), 2, QJsonArray(), 0, MaxAmountCents + 1, m_clock.nowMs()));
}

// A balance never passes the maximum: the credit that would take it there is refused, booked
// nowhere and stays pending.
TEST_F(AmountTest, BookingPastTheMaximumBalanceIsRefused)
{
    const qint64 user = makeAccount(QStringLiteral("QXrich"), 0);
    // Fills the balance to exactly the maximum, which is still allowed. With no id given,
    // acceptPendingCredits books what is pending.
    ASSERT_TRUE(m_store.ledger().addPendingCredit(user, QStringLiteral("op"), MaxAmountCents, {}, m_clock.nowMs()));
    ASSERT_TRUE(m_store.ledger().acceptPendingCredits(user, std::nullopt, m_clock.nowMs()));
    // One cent is a storable amount, so adding it as pending succeeds. The balance counts only
    // when the credit is accepted.
    const auto second = m_store.ledger().addPendingCredit(user, QStringLiteral("op"), 1, {}, m_clock.nowMs());
    ASSERT_TRUE(second);
    // Names the one credit by the id that addPendingCredit returned.
    const auto refused = m_store.ledger().acceptPendingCredits(user, *second.value, m_clock.nowMs());
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error, QStringLiteral("balance limit reached"));
    EXPECT_EQ(m_store.ledger().pendingCredits(user).size(), 1);
    const auto check = m_store.ledger().ledgerCheck(user);
    ASSERT_TRUE(check);
    // Balance and ledger sum both stay at the maximum: a refusal that had written only one of the
    // two would set them a cent apart.
    EXPECT_EQ(check.value->balance, MaxAmountCents);
    EXPECT_EQ(check.value->ledgerSum, MaxAmountCents);
}

// Probe: a control-port credit of 9.2e16 points overflowed a balance into a real number; the
// client was shown -92233720368547760 and the ledger sum failed.
TEST(AmountsOnTheWire, HugeCreditsAndBalancesAreRefusedAtTheControlPort)
{
    ServerHarness h;
    QString error;
    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    // 9.2e16 points still fit 64 bits once turned into cents, 9.3e18 is past the 64-bit range even
    // before that, and 1e300 is far beyond both.
    for (double amount : { 9.2e16, 9.3e18, 1e300 }) {
        const QJsonObject credit = h.control(QStringLiteral("add-pending-credit"),
                                        { { "username", "QXdemo" }, { "amount", amount }, { "from", "op" } })
                                       .json();
        EXPECT_EQ(credit.value(QStringLiteral("ok")), QJsonValue(false)) << amount;
        EXPECT_EQ(h.control(QStringLiteral("create-account"),
                       { { "username", "QXhuge" }, { "password", "pw-huge" }, { "balance", amount } })
                      .json()
                      .value(QStringLiteral("ok")),
            QJsonValue(false))
            << amount;
    }
    // Ten entries with a single stake of 1, so the stakes are small and the win amount is the only
    // one out of range.
    QJsonArray bets;
    for (int i = 0; i < 10; ++i)
        bets.append(i == 0 ? 1 : 0);
    EXPECT_EQ(h.control(QStringLiteral("create-ticket"),
                   { { "username", "QXdemo" }, { "game_id", "23" }, { "bet_values", bets }, { "win_amount", 9.2e16 } })
                  .json()
                  .value(QStringLiteral("ok")),
        QJsonValue(false));

    // Credits up to the maximum balance are booked; the one past it is refused on the game port.
    const QString token = h.loginToken();
    // The account need not start at 0, so the test reads its balance and works out the credit that
    // brings it exactly to the maximum.
    const double balance = h.control(QStringLiteral("balance"), { { "username", "QXdemo" } })
                               .json()
                               .value(QStringLiteral("balance"))
                               .toDouble();
    const double room = toPoints(MaxAmountCents) - balance;
    const QJsonObject toTop = h.control(QStringLiteral("add-pending-credit"),
                                   { { "username", "QXdemo" }, { "amount", room }, { "from", "op" } })
                                  .json();
    ASSERT_TRUE(toTop.value(QStringLiteral("ok")).toBool());
    // Accepts just the credit named by slid. The reply's credit field is then compared with the
    // full balance, not with the amount added.
    const QJsonObject topped = h.post(QStringLiteral("/game/addpendingcredit?api_token=") + token,
                                    "all=0&slid=" + QByteArray::number(toTop.value(QStringLiteral("slid")).toInteger()))
                                   .json();
    EXPECT_EQ(topped.value(QStringLiteral("credit")).toDouble(), toPoints(MaxAmountCents));
    // 0.01 points is one cent, the smallest step past the maximum. The control port takes it as
    // pending, and the refusal comes when the player accepts it.
    ASSERT_TRUE(h.control(QStringLiteral("add-pending-credit"),
                     { { "username", "QXdemo" }, { "amount", 0.01 }, { "from", "op" } })
                    .json()
                    .value(QStringLiteral("ok"))
                    .toBool());
    const QJsonObject refused = h.post(QStringLiteral("/game/addpendingcredit?api_token=") + token, "all=1").json();
    EXPECT_EQ(refused.value(QStringLiteral("status")), QJsonValue(false));
    // Asks the control port as well, so the refusal is confirmed by the stored balance and the
    // ledger and not only by the reply to the player.
    const QJsonObject check = h.control(QStringLiteral("balance"), { { "username", "QXdemo" } }).json();
    EXPECT_EQ(check.value(QStringLiteral("balance")).toDouble(), toPoints(MaxAmountCents));
    EXPECT_EQ(check.value(QStringLiteral("ledger_sum")).toDouble(), toPoints(MaxAmountCents));
}

} // namespace

} // namespace arcade::server::test
