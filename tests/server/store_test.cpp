/*
 * Exercises the store against a real database: credits, tickets, spins and draws, grouped
 * transactions, cached settings, sessions and the upgrade of an older file. The recurring rule is
 * that an account's balance equals the sum of its ledger rows after whatever was booked, refused
 * or rolled back. Tests call the store as the server does and look past it through a second
 * connection where it matters what has been committed. Timestamps are passed in as small plain
 * numbers or taken from the fixture's clock.
 */
#include "support.h"

#include "store/storequery.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace arcade::server::test {

namespace {

class LedgerTest : public StoreFixture
{
protected:
    // Takes the expected balance in points and checks it against both figures, so an amount booked
    // on only one side is caught even if the other is right.
    void expectReconciles(qint64 user, double expectedBalance)
    {
        const auto check = m_store.ledger().ledgerCheck(user);
        ASSERT_TRUE(check);
        EXPECT_EQ(check.value->balance, toCents(expectedBalance));
        EXPECT_EQ(check.value->ledgerSum, check.value->balance);
    }

    // Counts the rows of all users with this cause, read over a connection of its own. Only
    // committed rows are seen.
    int ledgerRows(const QString &cause)
    {
        // Stays -1 when the connection or the query fails, so a failure is never taken for an
        // empty ledger.
        int rows = -1;
        {
            // The inner block ends the life of the connection handle and the query. Qt requires
            // both to be gone before removeDatabase is called for that name.
            const auto db = m_database.peek(QStringLiteral("ledger-peek"));
            if (db) {
                QSqlQuery q(*db);
                q.prepare(QStringLiteral("SELECT COUNT(*) FROM ledger WHERE cause = :cause"));
                q.bindValue(QStringLiteral(":cause"), cause);
                if (q.exec() && q.next())
                    rows = q.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ledger-peek"));
        return rows;
    }
};

TEST_F(LedgerTest, OpeningBalanceAndCreditsReconcileWithTheLedger)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 100);
    expectReconciles(user, 100);

    ASSERT_TRUE(m_store.ledger().addPendingCredit(
        user, QStringLiteral("QXagent"), toCents(250), QStringLiteral("transfer"), 1));
    ASSERT_TRUE(
        m_store.ledger().addPendingCredit(user, QStringLiteral("QXagent"), toCents(75.5), QStringLiteral("bonus"), 1));
    // Pending credits are not balance yet.
    expectReconciles(user, 100);

    // Without an id all pending credits are taken. The value returned is the balance afterwards,
    // not the amount booked: 100 + 250 + 75.5 is 425.5.
    const auto booked = m_store.ledger().acceptPendingCredits(user, std::nullopt, 2);
    ASSERT_TRUE(booked);
    EXPECT_EQ(*booked.value, toCents(425.5));
    expectReconciles(user, 425.5);
    EXPECT_TRUE(m_store.ledger().pendingCredits(user).isEmpty());
}

TEST_F(LedgerTest, RepeatedAcceptanceBooksEachCreditOnce)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 0);
    const auto one = m_store.ledger().addPendingCredit(user, QStringLiteral("x"), toCents(10), QStringLiteral("t"), 1);
    const auto two = m_store.ledger().addPendingCredit(user, QStringLiteral("x"), toCents(20), QStringLiteral("t"), 1);
    ASSERT_TRUE(one && two);

    // Accepting is safe to repeat. The first credit gives 10, again gives 10, the rest gives 30,
    // and the two further tries still give 30; each call succeeds and reports the balance.
    EXPECT_EQ(*m_store.ledger().acceptPendingCredits(user, *one.value, 2).value, toCents(10));
    EXPECT_EQ(*m_store.ledger().acceptPendingCredits(user, *one.value, 3).value, toCents(10));
    EXPECT_EQ(*m_store.ledger().acceptPendingCredits(user, std::nullopt, 4).value, toCents(30));
    EXPECT_EQ(*m_store.ledger().acceptPendingCredits(user, std::nullopt, 5).value, toCents(30));
    EXPECT_EQ(*m_store.ledger().acceptPendingCredits(user, *two.value, 6).value, toCents(30));
    expectReconciles(user, 30);
    // Five acceptances, but one ledger row for each of the two credits.
    EXPECT_EQ(ledgerRows(QStringLiteral("pending_credit")), 2);
}

TEST_F(LedgerTest, AnotherUsersCreditIsRefusedAndStaysPending)
{
    const qint64 owner = makeAccount(QStringLiteral("QXowner"), 0);
    const qint64 thief = makeAccount(QStringLiteral("QXthief"), 5);
    const auto credit
        = m_store.ledger().addPendingCredit(owner, QStringLiteral("x"), toCents(99), QStringLiteral("t"), 1);
    ASSERT_TRUE(credit);

    EXPECT_FALSE(m_store.ledger().acceptPendingCredits(thief, *credit.value, 2));
    // Asking for everything with nothing pending is no error: it succeeds and returns the
    // unchanged balance of 5.
    EXPECT_EQ(*m_store.ledger().acceptPendingCredits(thief, std::nullopt, 3).value, toCents(5));
    expectReconciles(thief, 5);
    EXPECT_EQ(m_store.ledger().pendingCredits(owner).size(), 1);
}

// The refused ticket must leave nothing behind, neither a row in tickets nor a change to the
// balance.
TEST_F(LedgerTest, StakeAboveTheBalanceIsRefusedWithoutATrace)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 10);
    QJsonArray bets;
    for (int i = 0; i < 10; ++i)
        bets.append(i == 3 ? 11 : 0);
    EXPECT_FALSE(m_store.tickets().createTicket(user, QStringLiteral("23"), 5, bets, toCents(11), std::nullopt, 1));
    EXPECT_FALSE(m_store.tickets().ticketFor(user, QStringLiteral("23"), 5));
    expectReconciles(user, 10);

    bets[3] = 4;
    // The same game and cycle as the refused ticket, which therefore has not taken the player's
    // place in that round. 10 less 4 leaves 6.
    ASSERT_TRUE(m_store.tickets().createTicket(user, QStringLiteral("23"), 5, bets, toCents(4), std::nullopt, 1));
    expectReconciles(user, 6);
}

// The smallest stake is booked to the cent; a ticket without a stake writes no ledger row.
TEST_F(LedgerTest, ATicketBooksItsStakeDownToOneCentAndAnEmptyOneNothing)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 10);
    const QString game = QStringLiteral("23");
    // The total is given in cents: 0 here, and 1 for the smallest stake below. Each ticket uses
    // its own cycle.
    ASSERT_TRUE(m_store.tickets().createTicket(user, game, 5, QJsonArray { 0 }, 0, std::nullopt, 1));
    EXPECT_EQ(ledgerRows(QStringLiteral("bet")), 0);

    ASSERT_TRUE(m_store.tickets().createTicket(user, game, 6, QJsonArray { 0.01 }, 1, std::nullopt, 1));
    EXPECT_EQ(ledgerRows(QStringLiteral("bet")), 1);
    // Compared in cents, 1000 - 1, so that no rounding of points can hide a missing cent.
    EXPECT_EQ(m_store.accounts().accountById(user)->balance, toCents(10) - 1);
    expectReconciles(user, 9.99);
}
// Eight connections race to accept the same twenty credits, one by one and all at once. Whatever
// the order, each credit may be booked only once and no call may fail for being late or for
// finding the database busy.
TEST_F(LedgerTest, ConcurrentConnectionsBookEachCreditOnce)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 1);
    // Credits of 1 to 20 points, 210 together.
    QList<qint64> slids;
    for (int i = 1; i <= 20; ++i)
        slids.append(
            *m_store.ledger().addPendingCredit(user, QStringLiteral("x"), toCents(i), QStringLiteral("t"), 1).value);

    // Each thread opens its own connection to the same file, as separate server processes would.
    constexpr int Threads = 8;
    // Counts the threads whose store is open. They wait for each other, so that the acceptances
    // overlap instead of running one thread after another.
    std::atomic<int> ready { 0 };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // The loop counter is captured by value because it moves on while the thread runs. The
        // store is created inside the thread, as a Qt database connection may be used only in the
        // thread that opened it.
        threads.emplace_back([&, t] {
            Store store;
            QString error;
            if (!store.open(dbPath(), &error)) {
                ++failures;
                return;
            }
            ++ready;
            while (ready.load() < Threads)
                std::this_thread::yield();
            // Alternates between one credit and all of them. Thread 1 starts with index 3 and then
            // takes all; thread 2 starts with all and then takes index 7. Different threads hit
            // the same credits in different rounds.
            for (int round = 0; round < 5; ++round) {
                const auto slid
                    = (t + round) % 2 ? std::optional<qint64>(slids[(t * 3 + round) % slids.size()]) : std::nullopt;
                if (!store.ledger().acceptPendingCredits(user, slid, 2))
                    ++failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_EQ(failures.load(), 0);
    // The opening balance of 1 plus the 210 of the credits.
    expectReconciles(user, 1 + 210);
    EXPECT_EQ(ledgerRows(QStringLiteral("pending_credit")), 20);
}

// A data folder from before the tickets kept the client's win list: its tickets table lacks
// the column, and every ticket would fail to store if the opening did not add it.
TEST_F(LedgerTest, ASpinAboveTheBalanceIsRefusedWithoutATraceAndItsPlayIdStaysUnused)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 10);
    // The play has to be issued first, because a spin is booked against an existing play id.
    const auto playId = m_store.plays().issueSpinPlay(user, QStringLiteral("low"), 0, 1);
    ASSERT_TRUE(playId);
    SpinBooking spin;
    spin.playId = *playId.value;
    spin.userId = user;
    spin.betValues = QJsonArray { 10.01 };
    spin.totalBet = toCents(10.01);
    spin.nextSetting = QStringLiteral("low");
    // One cent above the balance of 10. The booking touches both the play and the account, so a
    // refusal has to undo or avoid both.
    EXPECT_FALSE(m_store.plays().bookSpin(spin, 2));
    EXPECT_FALSE(m_store.plays().spinPlay(*playId.value)->used);
    expectReconciles(user, 10);

    // Only the stake changes. The play id is the one just refused, which proves that it can still
    // be used.
    spin.betValues = QJsonArray { 10 };
    spin.totalBet = toCents(10);
    ASSERT_TRUE(m_store.plays().bookSpin(spin, 2));
    expectReconciles(user, 0);
}

// A group of bookings, as one turn of game calls makes: each is a savepoint of its own, a
// refused one leaves the others, and nothing is seen from outside before the group commits.
TEST_F(LedgerTest, AGroupCommitsItsBookingsTogetherAndARefusedOneAlone)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 10);
    const QString game = QStringLiteral("23");
    const QString committedBalance = QStringLiteral("SELECT balance_cents FROM accounts WHERE id = %1").arg(user);
    // Starts at -1, a value no balance has here, so a read that never took place cannot pass for
    // one.
    qint64 seenOutside = -1;
    const bool committed = m_store.connection().inGroup([&] {
        EXPECT_TRUE(m_store.tickets().createTicket(user, game, 5, QJsonArray { 3 }, toCents(3), std::nullopt, 1));
        // After the first ticket 7 are left, so 11 is refused while the group is open. The failure
        // must not take the ticket before it along, nor stop the one after it.
        EXPECT_FALSE(m_store.tickets().createTicket(user, game, 6, QJsonArray { 11 }, toCents(11), std::nullopt, 1));
        EXPECT_TRUE(m_store.tickets().createTicket(user, game, 7, QJsonArray { 2 }, toCents(2), std::nullopt, 1));
        // Inside the group the store sees its own bookings: 10 - 3 - 2 is 5.
        EXPECT_EQ(m_store.accounts().accountById(user)->balance, toCents(5));
        // Read over another connection while the group is still open, so it has to show the old
        // balance of 10.
        seenOutside = countBehindTheStore(m_database, committedBalance);
    });

    EXPECT_TRUE(committed);
    EXPECT_EQ(seenOutside, toCents(10));
    EXPECT_EQ(countBehindTheStore(m_database, committedBalance), toCents(5));
    EXPECT_TRUE(m_store.tickets().ticketFor(user, game, 5));
    EXPECT_FALSE(m_store.tickets().ticketFor(user, game, 6));
    EXPECT_TRUE(m_store.tickets().ticketFor(user, game, 7));
    expectReconciles(user, 5);
}

// A group the database could not keep says so, and keeps none of its bookings: SQLite ends the
// transaction itself on some failures, PostgreSQL aborts it on any failed statement.
TEST_F(LedgerTest, AGroupTheDatabaseDidNotKeepReportsFailureAndStoresNothing)
{
    const qint64 user = makeAccount(QStringLiteral("QXa"), 10);
    // Picks the way to lose a transaction that suits the database in use: a statement that fails
    // where the connection is shared, a rollback from within otherwise.
    const QString breaking = m_store.connection().isShared() ? QStringLiteral("SELECT no_such_column FROM accounts")
                                                             : QStringLiteral("ROLLBACK");
    const bool committed = m_store.connection().inGroup([&] {
        EXPECT_TRUE(m_store.tickets().createTicket(
            user, QStringLiteral("23"), 5, QJsonArray { 3 }, toCents(3), std::nullopt, 1));
        // Comes after a booking that succeeded, so there is something to lose. The group itself
        // has to notice that its transaction is gone and return false.
        m_store.connection().exec(breaking);
    });

    EXPECT_FALSE(committed);
    EXPECT_FALSE(m_store.tickets().ticketFor(user, QStringLiteral("23"), 5));
    // The ticket and its ledger row vanished together: the balance is back at 10 and still matches
    // the ledger.
    expectReconciles(user, 10);
    // The connection serves on.
    EXPECT_TRUE(
        m_store.tickets().createTicket(user, QStringLiteral("23"), 6, QJsonArray { 3 }, toCents(3), std::nullopt, 1));
    expectReconciles(user, 7);
}

// Draws read are kept, as a stored one never changes; one read inside a group that was then
// rolled back never existed.
TEST_F(LedgerTest, ADrawOfAGroupNotKeptIsNotReadAfterwards)
{
    const QString breaking = m_store.connection().isShared() ? QStringLiteral("SELECT no_such_column FROM accounts")
                                                             : QStringLiteral("ROLLBACK");
    // settleDraw asks this for the win of each ticket. No ticket is bought in this test, so it
    // only fills the parameter.
    const auto noWins = [](const Ticket &, const Draw &) { return std::optional<Cents>(0); };
    const bool committed = m_store.connection().inGroup([&] {
        EXPECT_TRUE(m_store.tickets().settleDraw(QStringLiteral("23"), 5, 7, 1, 1, noWins));
        // Reading the draw inside the group is the point: this is what could leave the result 7
        // behind in memory after the rollback.
        EXPECT_EQ(m_store.tickets().drawFor(QStringLiteral("23"), 5)->result, 7);
        m_store.connection().exec(breaking);
    });
    // Fatal, because the checks below mean nothing if the group was kept after all.
    ASSERT_FALSE(committed);
    EXPECT_FALSE(m_store.tickets().drawFor(QStringLiteral("23"), 5));

    // Settled again with another result, so that a leftover 7 would show instead of the stored 4.
    ASSERT_TRUE(m_store.tickets().settleDraw(QStringLiteral("23"), 5, 4, 1, 1, noWins));
    EXPECT_EQ(m_store.tickets().drawFor(QStringLiteral("23"), 5)->result, 4);
}

// Statements are prepared once and kept: run again with new values they read the new rows, and
// one run again while the first run's rows are still read gets a statement of its own.
TEST_F(LedgerTest, KeptStatementsReadTheirOwnRowsWithTheirOwnValues)
{
    const qint64 a = makeAccount(QStringLiteral("QXa"), 1);
    const qint64 b = makeAccount(QStringLiteral("QXb"), 2);
    const QString byId = QStringLiteral("SELECT username FROM accounts WHERE id = :id");
    // The first id comes round again at the end, which would reveal a statement that still holds
    // the value or the row of the run before.
    for (const auto &[id, name] : { std::pair { a, "QXa" }, std::pair { b, "QXb" }, std::pair { a, "QXa" } }) {
        StoreQuery query(m_store.connection(), byId, { { ":id", id } });
        ASSERT_TRUE(query.first());
        EXPECT_EQ(query.value(0).toString(), QLatin1String(name));
    }

    const QString all = QStringLiteral("SELECT id FROM accounts ORDER BY id");
    StoreQuery outer(m_store.connection(), all);
    // Leaves the outer query standing on its first row while the same text is run again below.
    ASSERT_TRUE(outer.first());
    EXPECT_EQ(outer.integer(0), a);
    {
        // Shares its SQL text with the outer query. If both used one prepared statement, running
        // this one would reset the other.
        StoreQuery inner(m_store.connection(), all);
        ASSERT_TRUE(inner.run());
        int rows = 0;
        while (inner.next())
            ++rows;
        EXPECT_EQ(rows, 2);
    }
    // The outer query goes on exactly where it stood: second account, then the end.
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.integer(0), b);
    EXPECT_FALSE(outer.next());
}

// A draw settles its tickets a chunk at a time: every ticket of a draw larger than two chunks
// gets its own win, once, and a ticket without a win stays open.
TEST_F(LedgerTest, ADrawOfManyTicketsSettlesEachWithItsOwnWin)
{
    const QString game = QStringLiteral("23");
    // Has to stay above twice the number of tickets settled at a time, or the test no longer
    // crosses two chunk borders.
    constexpr int Players = 300;
    QList<qint64> users;
    for (int i = 0; i < Players; ++i) {
        users.append(makeAccount(QStringLiteral("QXp%1").arg(i), 10));
        ASSERT_TRUE(
            m_store.tickets().createTicket(users.last(), game, 5, QJsonArray { 1 }, toCents(1), std::nullopt, 1));
    }
    // Each ticket's win tells its ticket apart; the last player's has none.
    const auto lastTicket = m_store.tickets().ticketFor(users.last(), game, 5);
    ASSERT_TRUE(lastTicket);
    // Three times the ticket id in cents, so a win written to the wrong ticket is noticed: ticket
    // 7 gets 21. No value means the ticket is left unsettled, which is not the same as a win of 0.
    const auto winOf = [&](const Ticket &ticket, const Draw &) -> std::optional<Cents> {
        return ticket.id == lastTicket->id ? std::nullopt : std::optional<Cents>(ticket.id * 3);
    };
    ASSERT_TRUE(m_store.tickets().settleDraw(game, 5, 4, 1, 100, winOf));
    // Settled once: a second settlement with other wins changes nothing but the open ticket.
    ASSERT_TRUE(m_store.tickets().settleDraw(
        game, 5, 4, 1, 100, [](const Ticket &, const Draw &) { return std::optional<Cents>(1); }));

    for (qint64 user : users) {
        const auto ticket = m_store.tickets().ticketFor(user, game, 5);
        ASSERT_TRUE(ticket);
        ASSERT_TRUE(ticket->win) << ticket->id;
        // Only the ticket left open the first time takes the 1 cent of the second settlement. The
        // others keep at least 3 cents, so an overwritten win could not go unnoticed.
        EXPECT_EQ(*ticket->win, ticket->id == lastTicket->id ? 1 : ticket->id * 3) << ticket->id;
    }
}

class SessionStoreTest : public StoreFixture
{
};

// A game's row is read once per group: what this store sets shows at once, what another
// connection sets shows outside a group and from the next group on.
TEST_F(SessionStoreTest, AGamesSettingsAreReadOncePerGroupAndItsOwnChangesShowAtOnce)
{
    // Settings are cached for the length of a group, which makes two things worth checking: a
    // stale value after the store's own change, and a stale value carried into the next group.
    SettingsStore &settings = m_store.settings();
    const QString game = QStringLiteral("23");
    ASSERT_TRUE(settings.setCycleOffset(game, 5));
    // Changes the row over another connection, so the store is not told. An UPDATE affects only a
    // row that exists, so the game has to have one by then.
    const auto setBehind = [this](const char *assignment) {
        ASSERT_TRUE(execBehindTheStore(
            m_database, QStringLiteral("UPDATE games SET %1 WHERE game_id = '23'").arg(QLatin1String(assignment))));
    };

    // Each value is read before it is changed, so that the cache is filled and the change has
    // something to replace.
    ASSERT_TRUE(m_store.connection().inGroup([&] {
        EXPECT_EQ(settings.cycleOffset(game), 5);
        EXPECT_FALSE(settings.isGameBlocked(game));
        EXPECT_TRUE(settings.setGameBlocked(game, true));
        EXPECT_TRUE(settings.isGameBlocked(game));
        EXPECT_TRUE(settings.setCycleOffset(game, 7));
        EXPECT_EQ(settings.cycleOffset(game), 7);
    }));
    // The store itself last set this to blocked, so the next group can only see the new value by
    // reading the row again.
    setBehind("blocked = 0");
    EXPECT_TRUE(m_store.connection().inGroup([&] { EXPECT_FALSE(settings.isGameBlocked(game)); }));
    setBehind("blocked = 1");
    EXPECT_TRUE(m_store.connection().inGroup([&] { EXPECT_TRUE(settings.isGameBlocked(game)) << "read again"; }));
    setBehind("cycle_offset = 9");
    // Outside a group nothing is kept: the 9 shows at once although the store last wrote 7.
    EXPECT_EQ(settings.cycleOffset(game), 9);
}

TEST_F(SessionStoreTest, LiveSessionsAreTheUnexpiredTokensOfPlayersNotBlocked)
{
    const qint64 now = m_clock.nowMs();
    const qint64 live = makeAccount(QStringLiteral("QXlive"), 0), expired = makeAccount(QStringLiteral("QXold"), 0),
                 blocked = makeAccount(QStringLiteral("QXblocked"), 0),
                 ended = makeAccount(QStringLiteral("QXended"), 0);
    // The expiry time is exclusive: a token good until now + 1 is live, and the next one, which
    // ends exactly at now, is not.
    ASSERT_TRUE(m_store.accounts().setToken(live, QByteArray(32, 'l'), now + 1));
    ASSERT_TRUE(m_store.accounts().setToken(expired, QByteArray(32, 'e'), now));
    // Valid for long enough, so only the block can keep this one off the list.
    ASSERT_TRUE(m_store.accounts().setToken(blocked, QByteArray(32, 'b'), now + 1000));
    ASSERT_TRUE(m_store.accounts().setUserBlocked(blocked, true));
    ASSERT_TRUE(m_store.accounts().setToken(ended, QByteArray(32, 'x'), now + 1000));
    ASSERT_TRUE(m_store.accounts().endSession(ended));

    const auto sessions = m_store.accounts().liveSessions(now);
    ASSERT_TRUE(sessions);
    // Compares the whole map from token to account, so a session too many fails as surely as a
    // missing one.
    EXPECT_EQ(*sessions, (QHash<QByteArray, qint64> { { QByteArray(32, 'l'), live } }));
    // Time 0 lies before any expiry, so the token can be unknown only because the session was
    // ended.
    EXPECT_FALSE(m_store.accounts().accountByToken(QByteArray(32, 'x'), 0))
        << "an ended session is gone whatever the clock";
    EXPECT_TRUE(m_store.accounts().accountByToken(QByteArray(32, 'b'), now)) << "a blocked player's session lives on";
    // A new login starts a session again.
    ASSERT_TRUE(m_store.accounts().setToken(ended, QByteArray(32, 'n'), now + 1000));
    EXPECT_EQ(m_store.accounts().liveSessions(now)->value(QByteArray(32, 'n')), ended);
}

// Opening a database whose tickets table lacks the win list has to add the column, keep the rows
// and create the other tables, as the account made below needs them.
TEST(StoreSchema, AnEarlierDatabaseGainsTheWinListColumnAndKeepsItsTickets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("arcade.sqlite"));
    {
        // Written with plain Qt SQL, as the store would create the current layout. The block
        // closes the connection before its name is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE tickets (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                          " user_id INTEGER NOT NULL, game_id TEXT NOT NULL, cycle INTEGER NOT NULL,"
                                          " bet_values TEXT NOT NULL, total_bet_cents INTEGER NOT NULL,"
                                          " win_cents INTEGER, taken_ms INTEGER, created_ms INTEGER NOT NULL,"
                                          " UNIQUE (user_id, game_id, cycle))")));
        // The ticket belongs to user 7, for whom there is no account; it is only there to be found
        // again.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO tickets (user_id, game_id, cycle, bet_values, "
                                          "total_bet_cents, created_ms) VALUES (7, '23', 4, '[1]', 100, 1)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));

    Store store;
    QString error;
    ASSERT_TRUE(store.open(path, &error)) << error.toStdString();
    const auto earlier = store.tickets().ticketFor(7, QStringLiteral("23"), 4);
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->totalBet, 100);
    // A ticket older than the column has no win list and reads as an empty one, not as an error.
    EXPECT_TRUE(earlier->clientWins.isEmpty());

    const auto user
        = store.accounts().createAccount(QStringLiteral("QXa"), QStringLiteral("h"), toCents(10), {}, {}, 1);
    ASSERT_TRUE(user);
    // Goes through the new column and back: the list read must equal the list given, zeros
    // included.
    const QJsonArray wins { 0, 36, 0 };
    ASSERT_TRUE(store.tickets().createTicket(
        *user.value, QStringLiteral("32"), 5, QJsonArray { 1 }, toCents(1), std::nullopt, 1, wins));
    EXPECT_EQ(store.tickets().ticketFor(*user.value, QStringLiteral("32"), 5)->clientWins, wins);

    // Opened again, the schema is left as it is.
    Store again;
    // The second store opens the same file while the first is still open, and meets a table that
    // already has the column.
    ASSERT_TRUE(again.open(path, &error)) << error.toStdString();
    EXPECT_EQ(again.tickets().ticketFor(*user.value, QStringLiteral("32"), 5)->clientWins, wins);
}

} // namespace

} // namespace arcade::server::test
