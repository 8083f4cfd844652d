/*
 * Plays the spin roulette through the game port as a device would and checks what is booked. A
 * prestart hands out a play id together with the win setting in force; a bet reports stakes,
 * result and win under that id, and an accepted one brings the next id. The fixture keeps the
 * current id in m_playId, so a test that needs an older one has to save it first. A setting has to
 * be changed before the id it is meant for goes out. Balances are read back through the control
 * port.
 */
#include "gameportfixture.h"
#include "games/spinrouletteservice.h"

#include "net/GameEndpoints.h"
#include "rules/RouletteRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace arcade::server::test {

namespace {

namespace roulette = arcade::rules::roulette;

const QString PreStart = QStringLiteral("/game/prestart");
const QString PlayBet = QStringLiteral("/game/playbet");

QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Looks the name up in the single-zero layout, whose order is taken as the order of the stakes in
// bet_values. An unknown name records a failure and yields 0, so the test runs on but cannot pass.
int spotIndex(const QString &name)
{
    const QList<roulette::Spot> &spots = roulette::spots(roulette::Layout::SingleZero);
    for (qsizetype i = 0; i < spots.size(); ++i)
        if (spots[i].name == name)
            return int(i);
    ADD_FAILURE() << "no spot " << name.toStdString();
    return 0;
}

// The 156 stakes as JSON text with 'amount' on the named spot and nothing elsewhere.
QString board(const char *spot, double amount, int count = 156)
{
    // With the default count, 10 on "objRed" gives 155 zeros and one 10. The named spot's index
    // has to lie below count, as the entry is overwritten and not appended.
    QJsonArray values;
    for (int i = 0; i < count; ++i)
        values.append(0);
    if (spot)
        values[spotIndex(QLatin1String(spot))] = amount;
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

// A spin report as the device sends it.
struct Report {
    // The defaults are an honest losing spin: 10 on red and a total of 10, with black 15 as the
    // result, so the win is 0 and a balance of 100 falls to 90.
    QString bets = board("objRed", 10);
    QString bet = QStringLiteral("10");
    QString won = QStringLiteral("0");
    QString position = QStringLiteral("15"); // under "low" red 10 leaves 15, 17, 20, ... 35
    // Left unset, playBet sends m_playId. An empty string is a value too and is sent as it is,
    // which is how the case without a play id is made.
    std::optional<QString> playId; // the one the player holds
};

class SpinRouletteFixture : public GamePortFixture
{
protected:
    void SetUp() override
    {
        GamePortFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so it has
        // to be asked for here before any account is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_settings.tokenLifetimeSeconds = 24 * 3600;
        m_spin.addControlActions(m_control);
        m_demo = makeAccount(QStringLiteral("QXdemo"), 100, QStringLiteral("demo1234"));
        m_other = makeAccount(QStringLiteral("QXother"), 100, QStringLiteral("demo1234"));
        m_token = loginToken(QStringLiteral("QXdemo"));
        ASSERT_FALSE(m_token.isEmpty());
    }

    // Adds the account name to the request and returns the "ok" of the reply; a reply without one
    // counts as a refusal.
    bool setSetting(const QJsonObject &request)
    {
        QJsonObject full = request;
        full.insert(QStringLiteral("username"), QStringLiteral("QXdemo"));
        return control(QStringLiteral("set-win-setting"), full).value(QStringLiteral("ok")).toBool();
    }
    // Asks as QXdemo unless given another token. m_playId is overwritten either way, so after a
    // prestart for the other player it holds that player's id.
    QJsonObject preStart(const QString &token = {})
    {
        const QJsonObject reply = m_games.handle(
            PreStart, token.isEmpty() ? m_token : token, { { QStringLiteral("game_id"), QStringLiteral("11") } });
        // The id arrives as a JSON number. Plain number formatting keeps six digits and would turn
        // 1234567 into 1.23457e+06, so it is written out in full with no decimals.
        m_playId = QString::number(reply.value(QStringLiteral("play_id")).toDouble(), 'f', 0);
        return reply;
    }
    // Sends the report as QXdemo, all fields as text. The current_balance field is a fixed 0 and
    // the tests still expect credits worked out from the stored balance of 100.
    QJsonObject playBet(const Report &report)
    {
        const QJsonObject reply = m_games.handle(PlayBet, m_token,
            { { QStringLiteral("game_id"), QStringLiteral("11") }, { QStringLiteral("uid"), QString::number(m_demo) },
                { QStringLiteral("dev"), QStringLiteral("2") },
                { QStringLiteral("uniqid"), report.playId.value_or(m_playId) }, { QStringLiteral("bet"), report.bet },
                { QStringLiteral("bet_values"), report.bets },
                { QStringLiteral("current_balance"), QStringLiteral("0") }, { QStringLiteral("won"), report.won },
                { QStringLiteral("win_position"), report.position },
                { QStringLiteral("bonus"), QStringLiteral("1") } });
        // Only an accepted spin brings a new id. After a refusal m_playId stays as it was, so a
        // test can try again under the same id.
        if (reply.value(QStringLiteral("status")).toBool())
            m_playId = QString::number(reply.value(QStringLiteral("play_id")).toDouble(), 'f', 0);
        return reply;
    }
    // Reports the reply's text on failure and also returns the outcome, so that a caller can wrap
    // it in ASSERT_TRUE where the rest of the test depends on the booking.
    bool accepted(const Report &report)
    {
        const QJsonObject reply = playBet(report);
        EXPECT_TRUE(reply.value(QStringLiteral("status")).toBool()) << text(reply).toStdString();
        return reply.value(QStringLiteral("status")).toBool();
    }
    // Balance and ledger sum must agree; returns the balance.
    double reconciledBalance()
    {
        const QJsonObject check = control(QStringLiteral("balance"), { { "username", "QXdemo" } });
        EXPECT_EQ(check.value(QStringLiteral("balance")), check.value(QStringLiteral("ledger_sum")));
        return check.value(QStringLiteral("balance")).toDouble();
    }

    // Built from members of the base class, which exist before it and are destroyed after it.
    SpinRouletteService m_spin { m_games, m_store, m_clock };
    qint64 m_demo = 0;
    qint64 m_other = 0;
    QString m_token;
    QString m_playId;
};

// The reply is first read with readPreStartReply, then the raw object is searched for four more
// keys. Those have to be present under the default setting as well; their values are not looked
// at.
TEST_F(SpinRouletteFixture, PreStartCarriesCreditPlayIdAndTheDefaultSettingsTheClientReads)
{
    const QJsonObject reply = preStart();
    const auto read = readPreStartReply(text(reply), QStringLiteral("11"));
    ASSERT_TRUE(read && std::holds_alternative<PreStartAccepted>(*read)) << text(reply).toStdString();
    const PreStartAccepted &accepted = std::get<PreStartAccepted>(*read);
    EXPECT_EQ(accepted.credit, 100);
    EXPECT_FALSE(accepted.playId.isEmpty());
    ASSERT_TRUE(accepted.spin);
    EXPECT_EQ(accepted.spin->setting, QStringLiteral("low"));
    EXPECT_EQ(accepted.spin->bonus, 1);
    for (const char *key : { "margin", "user", "user_setting", "auto_bonus" })
        EXPECT_TRUE(reply.contains(QLatin1String(key))) << key;
}

TEST_F(SpinRouletteFixture, ACheckedSpinBooksStakeAndWinOnceAndIssuesTheNextPlayId)
{
    // The setting goes first because it is tied to the play id at prestart; set afterwards, it
    // would not apply to this spin.
    ASSERT_TRUE(setSetting({ { "setting", "return" } }));
    preStart();
    const QString first = m_playId;
    // Under "return", red 10 keeps every red pocket: 1 wins 20.
    Report win;
    win.position = QStringLiteral("1");
    win.won = QStringLiteral("20");
    const QJsonObject reply = playBet(win);
    ASSERT_TRUE(reply.value(QStringLiteral("status")).toBool()) << text(reply).toStdString();
    // 100 less the stake of 10 plus the win of 20 is 110.
    EXPECT_EQ(reply.value(QStringLiteral("credit")).toDouble(), 110);
    EXPECT_EQ(reply.value(QStringLiteral("setting")).toString(), QStringLiteral("return"));
    EXPECT_NE(m_playId, first);
    EXPECT_EQ(reconciledBalance(), 110);

    // The same report again under the spent id books nothing.
    win.playId = first;
    EXPECT_FALSE(playBet(win).value(QStringLiteral("status")).toBool());
    EXPECT_EQ(reconciledBalance(), 110);
}

// Overstated wins are among the doctored reports further down; here the player claims less than is
// due, which would cost the house nothing and is refused all the same.
TEST_F(SpinRouletteFixture, AReportThatUnderStatesTheWinIsRefused)
{
    ASSERT_TRUE(setSetting({ { "setting", "return" } }));
    preStart();
    // Red 10 on 1 wins 20: neither a cent less nor nothing at all is booked.
    Report win;
    win.position = QStringLiteral("1");
    for (const char *won : { "19.99", "0" }) {
        win.won = QLatin1String(won);
        EXPECT_EQ(playBet(win).value(QStringLiteral("message")), QLatin1String("Invalid win")) << won;
    }
    EXPECT_EQ(reconciledBalance(), 100);
    win.won = QStringLiteral("20");
    // Both refusals left the play id unused, so the correct claim goes through under the very same
    // id.
    EXPECT_TRUE(accepted(win));
}

TEST_F(SpinRouletteFixture, AStakeOfTheWholeBalanceIsTakenAndACentMoreIsNot)
{
    preStart();
    Report all;
    // Board and total agree, so the balance of 100 is the only thing that can refuse this stake.
    all.bets = board("objRed", 100.01);
    all.bet = QStringLiteral("100.01");
    EXPECT_EQ(playBet(all).value(QStringLiteral("message")), QLatin1String("Insufficient balance"));
    all.bets = board("objRed", 100);
    all.bet = QStringLiteral("100");
    ASSERT_TRUE(accepted(all));
    EXPECT_EQ(reconciledBalance(), 0);
}

TEST_F(SpinRouletteFixture, FractionalWinsAreComparedInWholeCents)
{
    ASSERT_TRUE(setSetting({ { "setting", "return" } }));
    preStart();
    // A corner of 10 pays 8.75 per point.
    Report corner;
    corner.bets = board("objSqr_1_2_4_5", 10);
    corner.position = QStringLiteral("5");
    corner.won = QStringLiteral("87.5");
    ASSERT_TRUE(accepted(corner));
    // 10 at 8.75 per point wins 87.5, and 100 - 10 + 87.5 is 177.5.
    EXPECT_DOUBLE_EQ(reconciledBalance(), 177.5);
}

struct DoctoredCase {
    const char *what;
    Report report;
};

// googletest finds this by argument type and uses it to name the case in its output instead of
// dumping the struct's bytes.
void PrintTo(const DoctoredCase &c, std::ostream *os)
{
    *os << c.what;
}

class DoctoredReport : public SpinRouletteFixture, public testing::WithParamInterface<DoctoredCase>
{
};

// Each case starts from the honest report and spoils it, and has to leave both the balance and the
// play id untouched.
TEST_P(DoctoredReport, IsRefusedWithAMessageAndBooksNothing)
{
    preStart();
    const QString held = m_playId;
    const QJsonObject reply = playBet(GetParam().report);
    // Compared with a JSON false and not through toBool(), which would also read a missing status
    // as false.
    EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false)) << text(reply).toStdString();
    EXPECT_FALSE(reply.value(QStringLiteral("message")).toString().isEmpty());
    EXPECT_EQ(reconciledBalance(), 100);
    // Nothing was used up: the honest report under the held id still books.
    Report honest;
    honest.playId = held;
    EXPECT_TRUE(accepted(honest));
    EXPECT_EQ(reconciledBalance(), 90);
}

// Starts from the honest defaults, so a case spells out only what it changes.
Report with(std::function<void(Report &)> change)
{
    Report report;
    change(report);
    return report;
}

// Where a change would trip a second check, the other fields are adjusted to match: pocket 1 is
// sent with its proper win of 20, and an odd stake with a total equal to it. That leaves one
// reason for the refusal.
INSTANTIATE_TEST_SUITE_P(Checks, DoctoredReport,
    testing::Values(DoctoredCase { "a wrong win", with([](Report &r) { r.won = QStringLiteral("20"); }) },
        DoctoredCase { "a win a cent off", with([](Report &r) { r.won = QStringLiteral("0.01"); }) },
        DoctoredCase { "a win that is no number", with([](Report &r) { r.won = QStringLiteral("lots"); }) },
        // Under "low" red pockets are never left for a bet on red.
        DoctoredCase { "a result outside the candidates", with([](Report &r) {
                          r.position = QStringLiteral("1");
                          r.won = QStringLiteral("20");
                      }) },
        DoctoredCase { "a result off the wheel", with([](Report &r) { r.position = QStringLiteral("37"); }) },
        DoctoredCase { "a result that is no number", with([](Report &r) { r.position = QStringLiteral("15x"); }) },
        DoctoredCase { "a total that does not match", with([](Report &r) { r.bet = QStringLiteral("5"); }) },
        DoctoredCase { "an unknown play id", with([](Report &r) { r.playId = QStringLiteral("999999"); }) },
        DoctoredCase { "a play id that is not digits", with([](Report &r) { r.playId = QStringLiteral("1 OR 1=1"); }) },
        DoctoredCase { "no play id", with([](Report &r) { r.playId = QString(); }) },
        // 26 is a candidate of an empty board under "low": only the missing stake refuses it.
        DoctoredCase { "an empty board", with([](Report &r) {
                          r.bets = board(nullptr, 0);
                          r.bet = QStringLiteral("0");
                          r.position = QStringLiteral("26");
                      }) },
        DoctoredCase { "a stake of a fraction of a cent", with([](Report &r) {
                          // The same 10.005 stands on the board and in the total, so comparing the
                          // two finds nothing wrong.
                          r.bets = board("objRed", 10.005);
                          r.bet = QStringLiteral("10.005");
                      }) },
        DoctoredCase { "a negative stake", with([](Report &r) {
                          r.bets = board("objRed", -10);
                          r.bet = QStringLiteral("-10");
                      }) },
        DoctoredCase { "the wrong number of spots", with([](Report &r) { r.bets = board("objRed", 10, 155); }) },
        DoctoredCase { "a stake the balance does not cover", with([](Report &r) {
                          // One cent above the opening balance of 100.
                          r.bets = board("objRed", 100.01);
                          r.bet = QStringLiteral("100.01");
                      }) }));

// Zero loses for a bet on red, so the default win of 0 is right and the stake of 10 is booked. A
// check that took position 0 for a missing value would fail here.
TEST_F(SpinRouletteFixture, ZeroIsAResultLikeAnyOther)
{
    ASSERT_TRUE(setSetting({ { "setting", "high" } })); // only the first red pocket goes
    preStart();
    Report zero;
    zero.position = QStringLiteral("0");
    EXPECT_TRUE(accepted(zero));
    EXPECT_EQ(reconciledBalance(), 90);
}

TEST_F(SpinRouletteFixture, AnotherPlayersPlayIdIsRefused)
{
    preStart(loginToken(QStringLiteral("QXother")));
    const QString theirs = m_playId;
    // Gives QXdemo an id of its own, so the refusal below is about whose id is sent and not about
    // the player having none.
    preStart();
    Report report;
    report.playId = theirs;
    EXPECT_FALSE(playBet(report).value(QStringLiteral("status")).toBool());
    EXPECT_EQ(reconciledBalance(), 100);
}

// A player holds one open id at a time: the second prestart makes the first id worthless, though
// no spin was ever booked under it.
TEST_F(SpinRouletteFixture, AnEarlierPlayIdGoesWhenANewOneIsIssued)
{
    preStart();
    const QString earlier = m_playId;
    preStart();
    Report report;
    report.playId = earlier;
    EXPECT_FALSE(playBet(report).value(QStringLiteral("status")).toBool());
    EXPECT_TRUE(accepted(Report {}));
}

// The id issued under "low" keeps that rule after the change to "return"; the new setting arrives
// with the following id.
TEST_F(SpinRouletteFixture, TheCheckUsesTheSettingSentWithThePlayIdNotTheOneSetSince)
{
    preStart(); // goes out with "low"
    ASSERT_TRUE(setSetting({ { "setting", "return" } }));
    Report red;
    red.position = QStringLiteral("1");
    red.won = QStringLiteral("20");
    EXPECT_FALSE(playBet(red).value(QStringLiteral("status")).toBool());
    // The next id goes out with "return", under which red may come.
    ASSERT_TRUE(accepted(Report {}));
    // The losing spin left 90; this one takes 10 and wins 20, which makes 100 again.
    EXPECT_TRUE(accepted(red));
    EXPECT_EQ(reconciledBalance(), 100);
}

struct SettingCase {
    const char *what;
    // Sent as it is to the control action; setSetting adds the account name.
    QJsonObject setting;
    // Red 10: is 1 (red, wins 20) a result this setting allows, and is 15 (wins 0)?
    bool redAllowed;
    bool blackAllowed;
};

void PrintTo(const SettingCase &c, std::ostream *os)
{
    *os << c.what;
}

class SpinSettingCheck : public SpinRouletteFixture, public testing::WithParamInterface<SettingCase>
{
};

TEST_P(SpinSettingCheck, AllowsExactlyTheGeneratorsPocketsForTheResolvedSetting)
{
    ASSERT_TRUE(setSetting(GetParam().setting));
    for (const auto &[position, won, allowed] :
        { std::tuple { "1", "20", GetParam().redAllowed }, std::tuple { "15", "0", GetParam().blackAllowed } }) {
        // A fresh id for each pocket, so the second try does not depend on whether the first was
        // booked or refused.
        preStart();
        Report report;
        report.position = QLatin1String(position);
        report.won = QLatin1String(won);
        EXPECT_EQ(playBet(report).value(QStringLiteral("status")).toBool(), allowed) << position;
    }
}

// The two flags are for red 1 and then black 15. Between them the rows cover all four
// combinations, so a check that lets everything or nothing through cannot pass.
INSTANTIATE_TEST_SUITE_P(Settings, SpinSettingCheck,
    testing::Values(SettingCase { "low", { { "setting", "low" } }, false, true },
        SettingCase { "return", { { "setting", "return" } }, true, true },
        // Margin 0: T = 10, the reds go; 15 is among the 11 smallest that go next.
        SettingCase { "percentage, margin 0", { { "setting", "percentage" }, { "margin", 0 } }, false, false },
        // Margin 15: only red pockets are left.
        SettingCase { "percentage, margin 15", { { "setting", "percentage" }, { "margin", 15 } }, true, false },
        SettingCase { "player_setting for this player",
            { { "setting", "player_setting" }, { "user", "QXdemo" }, { "user_setting", "return" } }, true, true },
        // Aimed at someone else it is an unnamed setting: the 9 largest go, 1 among them.
        SettingCase { "player_setting for another player",
            { { "setting", "player_setting" }, { "user", "QXother" }, { "user_setting", "return" } }, false, true }));

// Pins the edge of the removed group: 18 is the ninth red pocket and 19 the tenth, with the same
// win of 20 claimed for both.
TEST_F(SpinRouletteFixture, AnUnresolvedPlayerSettingStillRemovesTheNineDearest)
{
    ASSERT_TRUE(setSetting({ { "setting", "player_setting" }, { "user", "QXother" }, { "user_setting", "return" } }));
    preStart();
    // The 9 largest of red 10 are the first nine red pockets, 1 to 18; 19 stays.
    Report red;
    red.position = QStringLiteral("18");
    red.won = QStringLiteral("20");
    EXPECT_FALSE(playBet(red).value(QStringLiteral("status")).toBool());
    red.position = QStringLiteral("19");
    EXPECT_TRUE(accepted(red));
}

// Each request has one flaw: wrong letter case, a margin that is absent or negative, an unknown
// player, or a per-player setting that is "percentage" or no setting at all.
TEST_F(SpinRouletteFixture, TheControlActionRefusesSettingsTheDeviceCouldNotFollow)
{
    for (const QJsonObject &request : {
             QJsonObject { { "setting", "High" } },
             QJsonObject { { "setting", "percentage" } },
             QJsonObject { { "setting", "percentage" }, { "margin", -1 } },
             QJsonObject { { "setting", "player_setting" }, { "user", "nobody" }, { "user_setting", "low" } },
             QJsonObject { { "setting", "player_setting" }, { "user", "QXdemo" }, { "user_setting", "percentage" } },
             QJsonObject { { "setting", "player_setting" }, { "user", "QXdemo" }, { "user_setting", "jackpot" } },
         })
        EXPECT_FALSE(setSetting(request)) << text(request).toStdString();
}

} // namespace

} // namespace arcade::server::test
