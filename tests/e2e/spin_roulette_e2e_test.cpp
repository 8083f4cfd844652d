/*
 * Plays spin roulette through the client's screen against a real server, then posts altered spin
 * reports straight to the bet endpoint. The screen tests pick a win setting before the client
 * enters the lobby, stake on red, autospin, and compare the game's history and labels with the
 * server's balance and ledger. The report tests skip the game screen: they fetch a play id with a
 * prestart call, send a report that differs from an honest one in a single respect, and require a
 * refusal that leaves balance and ledger unchanged.
 */
#include "ClientStack.h"

#include "games/roulette/RouletteModules.h"
#include "net/GameEndpoints.h"
#include "rules/RouletteRules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <map>

namespace {

namespace rr = arcade::rules::roulette;

// Red's index both in the screen's spot names and in the bet array that report() builds.
constexpr int RedSpot = 45;
constexpr int Chip10 = 2;
constexpr int Chip1000 = 6;

// A reply without a boolean "ok" counts as a failure.
bool ok(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("ok")).toBool();
}

class SpinRouletteEndToEnd : public EndToEndTest
{
protected:
    bool setSetting(const QString &setting)
    {
        return ok(server->control(QStringLiteral("set-win-setting"),
            { { QStringLiteral("username"), userName() }, { QStringLiteral("setting"), setting } }));
    }
    // The lobby's icon, then the prestart reply.
    SpinRouletteGame &toSpinRoulette(ClientStack &client)
    {
        client.element(QStringLiteral("lobby.icon3"))->press();
        SpinRouletteGame &game = client.app->games().find<SpinRouletteModule>()->game();
        // EXPECT_TRUE rather than ASSERT_TRUE, since the function returns a reference and a fatal
        // assertion needs a void one. After a timeout the caller still gets the game.
        EXPECT_TRUE(client.pumpUntil([&] { return game.phase() == SpinPhase::Betting; }));
        return game;
    }
    // Puts one chip down per call, and repeated calls add up: two calls with Chip10 on red stake
    // 20.
    void stake(ClientStack &client, int chip, int spot)
    {
        client.element(QStringLiteral("roulette.chip%1").arg(chip))->click();
        Element *element = client.element(QStringLiteral("roulette.spot%1").arg(spot));
        element->press();
        element->release();
    }
    // The count builds up from zero, one click per spin, so three clicks give three spins.
    void autospin(ClientStack &client, int count)
    {
        client.element(QStringLiteral("spin.autospin"))->click();
        for (int i = 0; i < count; ++i)
            client.element(QStringLiteral("spin.autoPlus"))->click();
    }
    double ledgerSum()
    {
        return server->control(QStringLiteral("balance"), { { QStringLiteral("username"), userName() } })
            .value(QStringLiteral("ledger_sum"))
            .toDouble();
    }
};

TEST_F(SpinRouletteEndToEnd, AutospinThreeEndsWithScreenAndHistoryEqualToTheLedger)
{
    ASSERT_TRUE(setSetting(QStringLiteral("return"))); // red can win, so the wins are booked too
    auto client = clientInLobby();
    const double start = server->balance(userName());
    SpinRouletteGame &game = toSpinRoulette(*client);
    stake(*client, Chip10, RedSpot);
    stake(*client, Chip10, RedSpot);
    autospin(*client, 3);
    client->element(QStringLiteral("spin.spin"))->click();
    // The third history entry alone is not enough; the game must also be back in its betting phase
    // before the totals are compared.
    ASSERT_TRUE(client->advanceClientUntil(
        [&] { return game.gameHistory().size() == 3 && game.phase() == SpinPhase::Betting; }, 60000));

    const SpinGameHistory &history = game.gameHistory();
    double won = 0;
    for (int spin = 0; spin < 3; ++spin) {
        EXPECT_EQ(history.bets[spin], 20);
        const bool red = rr::colourOf(history.results[spin]) == rr::Colour::Red;
        // A win includes the stake: 20 on red returns 40. With one red in three spins, a start of
        // 1234.5 ends at 1234.5 - 60 + 40 = 1214.5.
        EXPECT_EQ(history.wins[spin], red ? 40 : 0) << "result " << history.results[spin];
        won += history.wins[spin];
    }
    const double booked = server->balance(userName());
    EXPECT_EQ(booked, start - 60 + won);
    EXPECT_EQ(ledgerSum(), booked);
    EXPECT_EQ(client->player.balancePoints, booked);
    EXPECT_EQ(client->label(QStringLiteral("roulette.balance")), QString::number(booked));

    client->element(QStringLiteral("spin.historyButton"))->click();
    EXPECT_EQ(client->label(QStringLiteral("totPlay_txt")), QStringLiteral("60"));
    EXPECT_EQ(client->label(QStringLiteral("totWon_txt")), QString::number(won));
}

TEST_F(SpinRouletteEndToEnd, AutospinBeyondTheBalanceIsRefusedByTheServerAndStopsWithTheAlert)
{
    // Under "low" a bet on red always loses.
    ASSERT_TRUE(setSetting(QStringLiteral("low")));
    auto client = clientInLobby();
    // Enough for one spin of 1000 but not two: the first loses and leaves 234.5, so the second is
    // refused.
    const double start = server->balance(userName()); // 1234.5
    SpinRouletteGame &game = toSpinRoulette(*client);
    stake(*client, Chip1000, RedSpot);
    autospin(*client, 2);
    client->element(QStringLiteral("spin.spin"))->click();
    ASSERT_TRUE(client->advanceClientUntil([&] { return game.phase() == SpinPhase::Stopped; }, 60000));
    EXPECT_EQ(client->label(QStringLiteral("roulette.alertText")), QStringLiteral("Insufficient balance\n"));
    // The refused spin has a history entry as well, although only the first one was booked.
    EXPECT_EQ(game.gameHistory().size(), 2);
    EXPECT_EQ(server->balance(userName()), start - 1000);
    EXPECT_EQ(ledgerSum(), start - 1000);

    client->element(QStringLiteral("roulette.alertClose"))->click();
    EXPECT_TRUE(client->app->isShowing(ScreenId::LobbyScreen));
}

// --- Reports a device could doctor ----------------------------------------------------------

struct Doctored {
    const char *what;
    std::map<QString, QString> fields; // replacing the honest report's
    // Sends an honest report with the same play id first, so that the tested report is a repeat.
    bool reusePlayId = false;
};

// GoogleTest finds this overload by its parameter type and prints the case's description instead
// of raw bytes.
void PrintTo(const Doctored &c, std::ostream *os)
{
    *os << c.what;
}

class DoctoredSpin : public SpinRouletteEndToEnd, public testing::WithParamInterface<Doctored>
{
protected:
    // Posts through the client's API object and waits for the outcome. Without one it returns an
    // empty object, whose missing status does not equal false, so silence is not mistaken for a
    // refusal.
    QJsonObject call(ClientStack &client, const QString &path, const FormFields &fields)
    {
        std::optional<ApiOutcome> outcome;
        client.api->post(path, fields, true, [&](const ApiOutcome &o) { outcome = o; });
        EXPECT_TRUE(client.pumpUntil([&] { return outcome.has_value(); }));
        return outcome ? QJsonDocument::fromJson(outcome->text.toUtf8()).object() : QJsonObject {};
    }
    // Red 10 under "low", result 15 (a candidate, wins 0), with 'changes' applied.
    FormFields report(const QString &playId, const std::map<QString, QString> &changes)
    {
        QJsonArray bets;
        for (int i = 0; i < rr::spotCount(rr::Layout::SingleZero); ++i)
            bets.append(i == RedSpot ? 10 : 0);
        std::map<QString, QString> fields { { "uid", "0" }, { "game_id", "11" }, { "dev", "2" },
            { "bet_values", QString::fromUtf8(QJsonDocument(bets).toJson(QJsonDocument::Compact)) },
            { "current_balance", "0" }, { "bet", "10" }, { "uniqid", playId }, { "won", "0" }, { "win_position", "15" },
            { "bonus", "1" } };
        // Overwriting in the map sends each field once, with the changed value replacing the
        // honest one.
        for (const auto &[name, value] : changes)
            fields[name] = value;
        FormFields form;
        for (const auto &[name, value] : fields)
            form.add(name, value);
        return form;
    }
};

TEST_P(DoctoredSpin, IsRefusedEachTimeAndBooksNothing)
{
    const Doctored &c = GetParam();
    ASSERT_TRUE(setSetting(QStringLiteral("low")));
    auto client = clientInLobby();
    const double start = server->balance(userName());
    const QJsonObject prestart = call(*client, endpoint::PreStart, preStartFields(QStringLiteral("11")));
    // Fixed notation with no decimals keeps every digit of the id; the default format would turn
    // 1234567 into 1.23457e+06.
    QString playId = QString::number(prestart.value(QStringLiteral("play_id")).toDouble(), 'f', 0);
    if (c.reusePlayId) {
        const QJsonObject honest = call(*client, endpoint::PlayBet, report(playId, {}));
        ASSERT_TRUE(honest.value(QStringLiteral("status")).toBool());
    }
    // Taken after the honest report, if there was one, so its loss of 10 is not blamed on the
    // refused ones.
    const double before = server->balance(userName());
    // The second attempt shows that a refusal does not make the same report acceptable afterwards.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QJsonObject reply = call(*client, endpoint::PlayBet, report(playId, c.fields));
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false)) << attempt;
        EXPECT_FALSE(reply.value(QStringLiteral("message")).toString().isEmpty());
        EXPECT_EQ(server->balance(userName()), before);
        EXPECT_EQ(ledgerSum(), before);
    }
    EXPECT_EQ(before, c.reusePlayId ? start - 10 : start);
}

// Each case breaks one rule. For result 1, a red number, the claimed 20 is the right win for 10 on
// red, so only the position is at fault. The reused id changes no field, and the mismatched total
// claims 1 while the bet array adds up to 10.
INSTANTIATE_TEST_SUITE_P(Reports, DoctoredSpin,
    testing::Values(Doctored { "a wrong won", { { "won", "20" } } },
        Doctored { "a result outside the candidates", { { "win_position", "1" }, { "won", "20" } } },
        Doctored { "a reused play id", {}, true }, Doctored { "a mismatched total", { { "bet", "1" } } }));

} // namespace
