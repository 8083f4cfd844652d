/*
 * Tests the round list a player recalls for each game: which rounds it holds, what a row shows,
 * and when it is refused. Most tests book rounds straight into the store through playRound or spin
 * and read them back through m_games.handle, so a row can be compared with known figures. The
 * wheel test goes through the game's own endpoints and checks the rows against the ledger. Time
 * comes from m_clock, which moves when a test advances it, and that fixes the cycle a ticket
 * belongs to. The last test asks a running server over its game port.
 */
#include "gameportfixture.h"
#include "games/gamecatalog.h"
#include "games/numberwheelservice.h"
#include "games/roulettetableservice.h"
#include "games/roundrecall.h"
#include "serverharness.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <initializer_list>

namespace arcade::server::test {

namespace {

const QString Recall = QStringLiteral("/game/recall");
const QString SpinGame = QStringLiteral("11");

QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The reply's time format, written out here rather than taken from the server.
QString localTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Every game of the catalogue, with the wheel and tables on the real services so that a recall
// settles their draws as the game port does.
class RecallFixture : public GamePortFixture
{
protected:
    // Both accounts start here, so an expected balance is this less the stakes plus the booked
    // wins.
    static constexpr double OpeningBalance = 5000;
    // Between a stake and its draw, so that a reply showing the booking time instead is caught.
    static constexpr qint64 DrawDelayMs = 7000;

    void SetUp() override
    {
        GamePortFixture::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be looked for here before the accounts are made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Tests advance the clock by whole cycles. A day's lifetime keeps the tokens valid
        // meanwhile, so an expired reply can come only from a test that asks for it.
        m_settings.tokenLifetimeSeconds = 24 * 3600;
        m_games.draws().addControlActions(m_control);
        m_player = makeAccount(QStringLiteral("QXdemo"), OpeningBalance, QStringLiteral("demo1234"));
        m_other = makeAccount(QStringLiteral("QXother"), OpeningBalance, QStringLiteral("other1234"));
        m_token = loginToken(QStringLiteral("QXdemo"), QStringLiteral("demo1234"));
        m_otherToken = loginToken(QStringLiteral("QXother"), QStringLiteral("other1234"));
        ASSERT_FALSE(m_token.isEmpty());
        ASSERT_FALSE(m_otherToken.isEmpty());
    }

    // The uid field names m_player whichever token is passed. A call with m_otherToken therefore
    // shows that the token, not the field, picks whose rounds are listed.
    QJsonObject recall(const QString &gameId, const QString &token)
    {
        return m_games.handle(Recall, token,
            { { QStringLiteral("uid"), QString::number(m_player) }, { QStringLiteral("game_id"), gameId } });
    }
    // A refused recall is recorded as a failure with the reply's text, and the array comes back
    // empty. Callers check the size before they index it.
    QJsonArray rounds(const QString &gameId, const QString &token)
    {
        const QJsonObject reply = recall(gameId, token);
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(true)) << text(reply).toStdString();
        return reply.value(QStringLiteral("rounds")).toArray();
    }
    QJsonArray rounds(const QString &gameId) { return rounds(gameId, m_token); }

    // The cycle depends on the clock and on the game's own offset, so it has to be read again
    // after the clock has moved.
    qint64 runningCycle(const QString &gameId)
    {
        return cyclePosition(m_clock.nowMs(), m_store.settings().cycleOffset(gameId)).cycle;
    }

    // One round of 'user', booked as its game books it: a ticket staked, drawn DrawDelayMs later
    // and its win taken; or a spin booked under the player's current play id. Its round number.
    qint64 playRound(qint64 user, const QString &gameId, qint64 cycle, int result, double stake, double win = 0)
    {
        // A spin belongs to no cycle, so 'cycle' is ignored here and the play id is returned as
        // the round number.
        if (gameId == SpinGame)
            return spin(user, result, stake, win);
        // The draw below closes the cycle for stakes, so two calls for one game need different
        // cycles.
        const auto ticket
            = m_store.tickets().createTicket(user, gameId, cycle, {}, toCents(stake), std::nullopt, m_clock.nowMs());
        EXPECT_TRUE(ticket) << ticket.error.toStdString();
        const qint64 id = ticket.value.value_or(0);
        // The callback gives this ticket its win and other tickets of the draw nullopt. A lost
        // round returns zero cents, not nullopt, so it still counts as settled with a win of 0.
        const auto drawn = m_store.tickets().settleDraw(gameId, cycle, result, 1, m_clock.nowMs() + DrawDelayMs,
            [id, win](const Ticket &t, const Draw &) -> std::optional<Cents> {
                if (t.id != id)
                    return std::nullopt;
                return toCents(win);
            });
        EXPECT_TRUE(drawn) << drawn.error.toStdString();
        // Settling leaves the win waiting. Taking it puts it into the ledger, which is where a
        // row's balance comes from.
        if (win > 0) {
            EXPECT_TRUE(m_store.tickets().takeWins(user, gameId, m_clock.nowMs()));
        }
        return cycle;
    }
    // Issued a while before it is booked, so that a reply showing the issue time is caught.
    qint64 spin(qint64 user, int result, double stake, double win)
    {
        // A player's first spin needs an issued play id; later ones use the id the previous
        // booking handed out. The five seconds pass once per player, so further spins are booked
        // at the same clock time.
        if (!m_playIds.contains(user)) {
            m_playIds.insert(
                user, m_store.plays().issueSpinPlay(user, QStringLiteral("low"), 0, m_clock.nowMs()).value.value_or(0));
            m_clock.advanceSeconds(5);
        }
        const qint64 playId = m_playIds.value(user);
        const auto booked = m_store.plays().bookSpin(
            { playId, user, {}, toCents(stake), result, toCents(win), QStringLiteral("low"), 0 }, m_clock.nowMs());
        EXPECT_TRUE(booked) << booked.error.toStdString();
        // The next id replaces the used one, which chains the spins. After a failed booking 0 is
        // stored; the failure is already recorded above.
        m_playIds.insert(user, booked ? booked.value->nextPlayId : 0);
        return playId;
    }
    // The time a round's row shows: its draw's, or for a spin its booking's, as played just now.
    qint64 roundTimeMs(const QString &gameId) const
    {
        // Computed from the present clock, so it is right only while the clock has not moved since
        // playRound returned.
        return gameId == SpinGame ? m_clock.nowMs() : m_clock.nowMs() + DrawDelayMs;
    }

    // Also checks that the stored balance equals the sum of the ledger's rows, so a test comparing
    // against it cannot pass on books that disagree.
    double ledgerBalance(qint64 user)
    {
        const auto check = m_store.ledger().ledgerCheck(user);
        EXPECT_TRUE(check);
        EXPECT_EQ(check.value->balance, check.value->ledgerSum);
        return toPoints(check.value->balance);
    }

    // Built on m_games before SetUp runs. The tests do not call these services themselves; they
    // reach them through m_games.handle.
    NumberWheelService m_wheel { m_games, m_store, m_clock };
    RouletteTableService m_tables { m_games, m_store, m_clock };
    RoundRecall m_recall { m_games, m_store.settings(), m_store.recall(), m_clock };
    qint64 m_player = 0;
    qint64 m_other = 0;
    QString m_token;
    QString m_otherToken;
    // The play id the next spin of each user must be booked under, by user id.
    QHash<qint64, qint64> m_playIds;
};

// Keeps the order of the rows, so one comparison covers both which rounds are listed and how they
// are sorted.
QStringList roundNumbers(const QJsonArray &rows)
{
    QStringList numbers;
    for (const QJsonValue &row : rows)
        numbers.append(row.toObject().value(QStringLiteral("round")).toString());
    return numbers;
}

const std::vector<std::string> AllGames { "23", "32", "33", "9", "11", "8" };

// GoogleTest allows only letters, digits and underscores in these names; "23" becomes "Game23".
std::string gameName(const ::testing::TestParamInfo<std::string> &info)
{
    return "Game" + info.param;
}

// --- What a row shows ---------------------------------------------------------------------------

struct ResultCase {
    // One drawn number as the store holds it, and the text the recall has to show for it.
    const char *gameId;
    int result;
    const char *shown;
};

// GoogleTest finds this by argument lookup and prints it when a case fails, in place of the
// struct's raw bytes.
void PrintTo(const ResultCase &c, std::ostream *os)
{
    *os << c.gameId << " result " << c.result;
}

class RecallResult : public RecallFixture, public ::testing::WithParamInterface<ResultCase>
{
};

TEST_P(RecallResult, ShowsTheDrawnRoundAsItsGameShowsIt)
{
    const ResultCase &c = GetParam();
    const QString game = QLatin1String(c.gameId);
    // The cycle before the running one, so the round is a past one. The stake of 12.5 leaves
    // 4987.5 and shows that half points survive the way to the reply.
    const qint64 round = playRound(m_player, game, runningCycle(game) - 1, c.result, 12.5);

    const QJsonArray rows = rounds(game);
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows.first().toObject();
    // QJsonValue compares the type as well, so a number 7 would not match the text "7".
    EXPECT_EQ(row.value(QStringLiteral("result")), QJsonValue(QLatin1String(c.shown)));
    EXPECT_EQ(row.value(QStringLiteral("open")), QJsonValue(false));
    EXPECT_EQ(row.value(QStringLiteral("round")), QJsonValue(QString::number(round)));
    EXPECT_EQ(row.value(QStringLiteral("time")), QJsonValue(localTime(roundTimeMs(game))));
    EXPECT_EQ(row.value(QStringLiteral("stake")), QJsonValue(12.5));
    EXPECT_EQ(row.value(QStringLiteral("win")), QJsonValue(0));
    EXPECT_EQ(row.value(QStringLiteral("balance")), QJsonValue(OpeningBalance - 12.5));
}

// Table 33 keeps 00 as number 37, so 37 must read "00" while 0 stays "0". Game 8 pads to three
// digits: 42 reads "042" and 0 reads "000".
INSTANTIATE_TEST_SUITE_P(EveryGame, RecallResult,
    ::testing::Values(ResultCase { "23", 7, "7" }, ResultCase { "23", 0, "0" }, ResultCase { "32", 36, "36" },
        ResultCase { "32", 0, "0" }, ResultCase { "33", 37, "00" }, ResultCase { "33", 0, "0" },
        ResultCase { "33", 36, "36" }, ResultCase { "9", 17, "17" }, ResultCase { "11", 5, "5" },
        ResultCase { "11", 0, "0" }, ResultCase { "8", 42, "042" }, ResultCase { "8", 7, "007" },
        ResultCase { "8", 0, "000" }, ResultCase { "8", 999, "999" }));

class RecallOpenRound : public RecallFixture, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(RecallOpenRound, ShowsTheStakeBookedAndNoResultYet)
{
    const QString game = QString::fromStdString(GetParam());
    const qint64 cycle = runningCycle(game);
    ASSERT_TRUE(m_store.tickets().createTicket(m_player, game, cycle, {}, toCents(3), std::nullopt, m_clock.nowMs()));

    const QJsonArray rows = rounds(game);
    ASSERT_EQ(rows.size(), 1);
    // The whole object is compared, so a missing or an extra field fails too. With no draw yet,
    // the time is the booking's.
    EXPECT_EQ(rows.first().toObject(),
        (QJsonObject { { "time", localTime(m_clock.nowMs()) }, { "round", QString::number(cycle) }, { "stake", 3 },
            { "result", "" }, { "win", 0 }, { "balance", OpeningBalance - 3 }, { "open", true } }));
}

// Game 11 is left out: its rounds are spins, booked together with their result, so none is ever
// open.
INSTANTIATE_TEST_SUITE_P(TicketGames, RecallOpenRound, ::testing::Values("23", "32", "33", "9", "8"), gameName);

// A closed draw nobody asked for yet is drawn by the recall itself, as by any other request of
// the timed games: the round must not stay open once its cycle is over.
TEST_F(RecallFixture, DrawsTheClosedCycleOfATimedGameBeforeListingIt)
{
    ASSERT_TRUE(control(QStringLiteral("force-next-result"), { { "game_id", "32" }, { "number", 14 } })
                    .value(QStringLiteral("ok"))
                    .toBool());
    const qint64 cycle = runningCycle(QStringLiteral("32"));
    ASSERT_TRUE(m_store.tickets().createTicket(
        m_player, QStringLiteral("32"), cycle, {}, toCents(3), std::nullopt, m_clock.nowMs()));
    // A full cycle later the ticket's cycle is over, and no request has been made since. The
    // recall below is the first to need the draw and must use the forced 14.
    m_clock.advanceSeconds(CycleSeconds);

    const QJsonArray rows = rounds(QStringLiteral("32"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toObject().value(QStringLiteral("open")), QJsonValue(false));
    EXPECT_EQ(rows.first().toObject().value(QStringLiteral("result")), QJsonValue("14"));
}

// --- Which rounds -------------------------------------------------------------------------------

class RecallRounds : public RecallFixture, public ::testing::WithParamInterface<std::string>
{
protected:
    QString game() const { return QString::fromStdString(GetParam()); }
    // A game whose rounds must never show in this one's list.
    QString otherGame() const { return game() == QLatin1String("32") ? QStringLiteral("33") : QStringLiteral("32"); }
};

TEST_P(RecallRounds, ListsOnlyTheLatestTenNewestFirst)
{
    // Two more than the list holds, in the cycles from running - 12 to running - 1. The stakes are
    // 1 to 12 in the order played, so a stake identifies its round.
    constexpr int Played = 12;
    const qint64 first = runningCycle(game()) - Played;
    QStringList played;
    // Prepending builds the expected list newest first. The clock does not move between these
    // rounds, so their booking times tie and cannot be what puts them in order.
    for (int i = 0; i < Played; ++i)
        played.prepend(QString::number(playRound(m_player, game(), first + i, i % 10, 1 + i)));
    // A newer round of another game, still open.
    ASSERT_TRUE(m_store.tickets().createTicket(
        m_player, otherGame(), runningCycle(otherGame()), {}, toCents(2), std::nullopt, m_clock.nowMs()));

    const QJsonArray rows = rounds(game());
    EXPECT_EQ(roundNumbers(rows), played.mid(0, RoundRecall::RoundsShown));
    ASSERT_FALSE(rows.isEmpty());
    // The newest stake is 12. Ten rows down the list ends at 3, so the rounds staked 1 and 2 have
    // dropped out.
    EXPECT_EQ(rows.first().toObject().value(QStringLiteral("stake")), QJsonValue(12));
    EXPECT_EQ(rows.last().toObject().value(QStringLiteral("stake")), QJsonValue(3));
}

TEST_P(RecallRounds, NeverShowsAnotherPlayersRounds)
{
    // A draw takes no stakes once made, so each round here is one player's cycle of its own. The
    // other player's latest round is newer than any of the player's, so a list of everyone's would
    // begin with it.
    const qint64 cycle = runningCycle(game()) - 5;
    const std::initializer_list<qint64> players { m_other, m_other, m_player, m_player, m_other };
    qint64 played = cycle;
    // The stakes tell the players apart: 2 is the player's, 50 the other's.
    for (const qint64 user : players)
        playRound(user, game(), played++, 4, user == m_player ? 2 : 50);
    const QJsonArray rows = rounds(game());
    ASSERT_EQ(rows.size(), 2);
    for (const QJsonValue &row : rows)
        EXPECT_EQ(row.toObject().value(QStringLiteral("stake")), QJsonValue(2)) << text(row.toObject()).toStdString();
    // The newest row follows both stakes of 2, so it shows 4996.
    EXPECT_EQ(rows.first().toObject().value(QStringLiteral("balance")), QJsonValue(OpeningBalance - 4));

    // The same request with the other token lists that player's three rounds.
    EXPECT_EQ(rounds(game(), m_otherToken).size(), 3);
}

TEST_P(RecallRounds, IsEmptyForAPlayerWhoNeverPlayedIt)
{
    // Another player's round in the same game must not leak in. The empty list comes with status
    // true: having no rounds is not an error.
    playRound(m_other, game(), runningCycle(game()) - 1, 4, 50);
    EXPECT_EQ(recall(game(), m_token),
        (QJsonObject { { QStringLiteral("status"), true }, { QStringLiteral("rounds"), QJsonArray {} } }));
}

INSTANTIATE_TEST_SUITE_P(EveryGame, RecallRounds, ::testing::ValuesIn(AllGames), gameName);

// --- The figures are the ledger's ---------------------------------------------------------------

// Through the wheel's own endpoints: a round won and taken, then one lost, with a credit booked
// after each so that the balance a row shows is not the one the account holds now.
TEST_F(RecallFixture, FiguresOfTheWheelAreTheLedgersRows)
{
    const QString wheel = QStringLiteral("23");
    // Each call sends the common fields and merges in what the endpoint needs besides.
    const auto wheelCall = [this, &wheel](const QString &path, const FormFields &extra = {}) {
        FormFields fields { { QStringLiteral("uid"), QString::number(m_player) }, { QStringLiteral("game_id"), wheel },
            { QStringLiteral("dev"), QStringLiteral("2") } };
        fields.insert(extra);
        return m_games.handle(path, m_token, fields);
    };
    const auto bet = [&](int number, double stake) {
        QJsonArray board;
        // The wheel's board has ten entries, and the position is the number staked on.
        for (int i = 0; i < 10; ++i)
            board.append(i == number ? stake : 0);
        const QJsonObject reply = wheelCall(QStringLiteral("/game/playbet"),
            { { QStringLiteral("bet_values"), QString::fromUtf8(QJsonDocument(board).toJson(QJsonDocument::Compact)) },
                { QStringLiteral("total_bet"), QString::number(stake) },
                { QStringLiteral("current_balance"), QStringLiteral("0") } });
        // A failed ASSERT in a lambda leaves the lambda, not the test, which goes on with the
        // failure recorded.
        ASSERT_EQ(reply.value(QStringLiteral("status")), QJsonValue(true)) << text(reply).toStdString();
    };
    // The number is forced before the clock passes the cycle's end; after that the draw is due and
    // any request may make it.
    const auto drawNext = [&](int number) {
        ASSERT_TRUE(control(QStringLiteral("force-next-result"), { { "game_id", wheel }, { "number", number } })
                        .value(QStringLiteral("ok"))
                        .toBool());
        m_clock.advanceSeconds(CycleSeconds);
    };
    const auto credit = [this](double points) {
        ASSERT_TRUE(m_store.ledger().addPendingCredit(
            m_player, QStringLiteral("op"), toCents(points), QStringLiteral("c"), m_clock.nowMs()));
        ASSERT_TRUE(m_store.ledger().acceptPendingCredits(m_player, std::nullopt, m_clock.nowMs()));
    };
    // Asks for the list anew on each call, so it shows the state at that moment; index 0 is the
    // newest round.
    const auto row = [this, &wheel](int index) { return rounds(wheel).at(index).toObject(); };

    bet(3, 10);
    drawNext(3);
    // Drawn and won, not taken yet: the stake is the latest the ledger holds of it.
    EXPECT_EQ(row(0).value(QStringLiteral("balance")), QJsonValue(OpeningBalance - 10));
    // Kept to compare with the win once it is taken: the amount shown while waiting must be the
    // one booked.
    const double shownWin = row(0).value(QStringLiteral("win")).toDouble();
    EXPECT_GT(shownWin, 0);
    credit(100);
    ASSERT_EQ(wheelCall(QStringLiteral("/game/claimallbet")).value(QStringLiteral("status")), QJsonValue(true));
    bet(1, 5);
    drawNext(4);
    credit(1);

    // Opening, stake, credit, win; stake, credit.
    const QList<LedgerRow> ledger = m_store.ledger().ledgerRows(m_player, 6);
    ASSERT_EQ(ledger.size(), 6);
    ASSERT_EQ(ledger.at(3).cause, QStringLiteral("win"));
    const QJsonObject lost = row(0);
    const QJsonObject won = row(1);
    // A stake is a negative ledger row, so its sign is turned to compare with the positive stake
    // shown.
    EXPECT_EQ(won.value(QStringLiteral("stake")).toDouble(), toPoints(-ledger.at(1).delta));
    EXPECT_EQ(won.value(QStringLiteral("win")).toDouble(), toPoints(ledger.at(3).delta));
    EXPECT_EQ(won.value(QStringLiteral("win")).toDouble(), shownWin);
    // The won round shows the balance after its win row, which already contains the credit of 100
    // booked between stake and win.
    EXPECT_EQ(won.value(QStringLiteral("balance")).toDouble(), toPoints(ledger.at(3).balanceAfter));
    EXPECT_EQ(won.value(QStringLiteral("result")), QJsonValue("3"));
    EXPECT_EQ(lost.value(QStringLiteral("stake")).toDouble(), toPoints(-ledger.at(4).delta));
    EXPECT_EQ(lost.value(QStringLiteral("win")), QJsonValue(0));
    EXPECT_EQ(lost.value(QStringLiteral("balance")).toDouble(), toPoints(ledger.at(4).balanceAfter));
    EXPECT_EQ(lost.value(QStringLiteral("result")), QJsonValue("4"));
    // The last credit of 1 came after this round's stake, so the account now holds more than the
    // row shows.
    EXPECT_NE(lost.value(QStringLiteral("balance")).toDouble(), ledgerBalance(m_player));
}

// A win booked after another game's stake: the row shows the ledger's balance after that win,
// which is not its own stake's balance plus the win.
TEST_F(RecallFixture, BalanceIsTheLedgersAfterALaterBookedWin)
{
    const QString live = QStringLiteral("9");
    const qint64 cycle = runningCycle(live);
    ASSERT_TRUE(m_store.tickets().createTicket(m_player, live, cycle, {}, toCents(4), std::nullopt, m_clock.nowMs()));
    ASSERT_TRUE(m_store.tickets().createTicket(m_player, QStringLiteral("8"), runningCycle(QStringLiteral("8")), {},
        toCents(6), std::nullopt, m_clock.nowMs()));
    ASSERT_TRUE(m_store.tickets().settleDraw(live, cycle, 17, 1, m_clock.nowMs(),
        [](const Ticket &, const Draw &) -> std::optional<Cents> { return toCents(20); }));
    ASSERT_TRUE(m_store.tickets().bookDrawWins(live, cycle, m_clock.nowMs()));

    const QJsonArray rows = rounds(live);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toObject().value(QStringLiteral("win")), QJsonValue(20));
    // 5000 - 4 - 6 + 20 gives 5010. Adding the win to the balance after its own stake would give
    // 5016 and miss the other game's 6.
    EXPECT_EQ(rows.first().toObject().value(QStringLiteral("balance")), QJsonValue(OpeningBalance - 4 - 6 + 20));
}

TEST_F(RecallFixture, SpinShowsItsOwnWinAndTheBalanceAfterIt)
{
    spin(m_player, 17, 10, 360);
    spin(m_player, 2, 5, 0);

    const QJsonArray rows = rounds(SpinGame);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).toObject().value(QStringLiteral("win")), QJsonValue(360));
    // The older spin shows 5000 - 10 + 360 = 5350, its stake and win together; the newer one,
    // lost, shows 5345.
    EXPECT_EQ(rows.at(1).toObject().value(QStringLiteral("balance")), QJsonValue(OpeningBalance - 10 + 360));
    EXPECT_EQ(rows.at(0).toObject().value(QStringLiteral("balance")), QJsonValue(OpeningBalance - 10 + 360 - 5));
}

// --- Refusals -----------------------------------------------------------------------------------

struct GameIdCase {
    const char *name;
    // nullopt leaves the field out of the request; an empty string sends the field without a
    // value.
    std::optional<QString> gameId;
};

void PrintTo(const GameIdCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecallRefusal : public RecallFixture, public ::testing::WithParamInterface<GameIdCase>
{
};

TEST_P(RecallRefusal, RefusesAGameOutsideTheCatalogue)
{
    // Gives the player a round on 23, so a lookup that trimmed "23 " or read "023" as a number
    // would have something to list.
    playRound(m_player, QStringLiteral("23"), runningCycle(QStringLiteral("23")) - 1, 4, 2);
    FormFields fields { { QStringLiteral("uid"), QString::number(m_player) } };
    if (GetParam().gameId)
        fields.insert(QStringLiteral("game_id"), *GetParam().gameId);

    const QJsonObject reply = m_games.handle(Recall, m_token, fields);
    EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false));
    EXPECT_EQ(reply.value(QStringLiteral("msg")), QJsonValue("Unknown game"));
    EXPECT_FALSE(reply.contains(QStringLiteral("rounds")));
}

INSTANTIATE_TEST_SUITE_P(GameIds, RecallRefusal,
    ::testing::Values(GameIdCase { "Missing", std::nullopt }, GameIdCase { "Empty", QString() },
        GameIdCase { "NotInTheCatalogue", QStringLiteral("7") }, GameIdCase { "LeadingZero", QStringLiteral("023") },
        GameIdCase { "TrailingSpace", QStringLiteral("23 ") }, GameIdCase { "Name", QStringLiteral("wheel") }),
    [](const ::testing::TestParamInfo<GameIdCase> &info) { return std::string(info.param.name); });

TEST_F(RecallFixture, AnExpiredTokenGetsTheGamesExpiredReply)
{
    playRound(m_player, QStringLiteral("23"), runningCycle(QStringLiteral("23")) - 1, 4, 2);
    // A token the server never issued gets the same reply as one that has expired.
    EXPECT_EQ(recall(QStringLiteral("23"), QStringLiteral("no-such-token")), GameService::expiredGameReply());
    control(QStringLiteral("expire-token"), { { "username", "QXdemo" } });
    for (const std::string &game : AllGames)
        EXPECT_EQ(recall(QString::fromStdString(game), m_token), GameService::expiredGameReply()) << game;
}

TEST_F(RecallFixture, AStoreThatCannotBeReadAnswersBusyAndNoRounds)
{
    for (const std::string &game : AllGames) {
        const QString id = QString::fromStdString(game);
        // The rounds are booked first, because a stake writes to the ledger that is dropped next.
        playRound(m_player, id, runningCycle(id) - 1, 4, 2);
    }
    ASSERT_TRUE(execBehindTheStore(m_database, QStringLiteral("DROP TABLE ledger")));
    for (const std::string &game : AllGames) {
        const QJsonObject reply = recall(QString::fromStdString(game), m_token);
        // The failure must not look like an empty list, which would tell the player that nothing
        // was played.
        EXPECT_EQ(reply.value(QStringLiteral("status")), QJsonValue(false)) << game;
        EXPECT_FALSE(reply.contains(QStringLiteral("rounds"))) << game;
    }
}

// --- On the game port ---------------------------------------------------------------------------

TEST(RecallWire, TheServerAnswersRecallOnItsGamePort)
{
    ServerHarness h;
    QString error;
    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    // The token travels in the query and the body holds the game id alone, with no uid.
    const QString path = QStringLiteral("/game/recall?api_token=") + h.loginToken();
    EXPECT_EQ(h.post(path, "game_id=33").json(),
        (QJsonObject { { QStringLiteral("status"), true }, { QStringLiteral("rounds"), QJsonArray {} } }));
    EXPECT_EQ(h.post(path, "game_id=99").json().value(QStringLiteral("msg")), QJsonValue("Unknown game"));
}

} // namespace

} // namespace arcade::server::test
