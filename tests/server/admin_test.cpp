/*
 * Checks the operator's command line end to end: each command is run with its arguments and typed
 * input, then its exit code, its messages and what it left in the store are compared with what is
 * expected. The fixture tests call the command object in process, on a store that starts with two
 * players, and read results back through the store or by SQL on a second connection. One test
 * feeds in refused input and compares table snapshots to show that nothing changed. The last test
 * starts the real executable instead, so state passes between its runs only through the files in a
 * temporary data directory.
 */
#include "operator/admincommands.h"
#include "support.h"

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <deque>

namespace arcade::server::test {

namespace {

// Runs AdminCommands on the fixture's store with the given lines as standard input.
class AdminTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so control still
        // comes back here. Without this check the accounts would be made on a store that may not
        // be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Amounts are in points: 100 here is 10000 cents. The cap, ledger and audit tests below
        // work out their expected figures from these two opening balances, so changing one means
        // recalculating those.
        m_demo = makeAccount(QStringLiteral("QXdemo"), 100, QStringLiteral("old-secret"));
        m_guest = makeAccount(QStringLiteral("QXguest"), 10);
    }

    // Runs one command and returns its exit code. The input queue is taken by value, so the reader
    // uses up a private copy and a table of cases can be passed in unchanged.
    int admin(const QStringList &args, std::deque<std::optional<QString>> input = {})
    {
        // Cleared on each call, so the texts hold the output of the latest command only. A test
        // that needs an earlier message must check it before calling again.
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        auto read = [&input]() -> std::optional<QString> {
            // An empty queue stands for end of input, which differs from a queued empty string, an
            // empty line. The refusal cases use both.
            if (input.empty())
                return std::nullopt;
            auto line = input.front();
            input.pop_front();
            return line;
        };
        AdminCommands commands(m_store, m_hasher, m_clock, read, out, err);
        return commands.run(args);
    }

    // Runs SQL on the database behind the store's back.
    QStringList peek(const QString &sql)
    {
        // Each row comes back as its fields joined by a bar. A statement that yields no rows, such
        // as the UPDATEs of the audit test, still runs and gives an empty list.
        QStringList rows;
        {
            // The handle and the query live in this inner block so that both are destroyed before
            // removeDatabase is called. Qt warns that a connection is still in use, and its
            // queries stop working, if it is removed while they exist.
            const auto db = m_database.peek(QStringLiteral("admin-peek"));
            EXPECT_TRUE(db);
            if (!db)
                return rows;
            QSqlQuery q(*db);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
            while (q.next()) {
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i)
                    fields << q.value(i).toString();
                rows << fields.join(QLatin1Char('|'));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin-peek"));
        return rows;
    }

    // Takes a snapshot for before-and-after comparison. A table that is not named here can change
    // unnoticed by the tests that rely on it.
    QStringList everything()
    {
        QStringList all;
        // The table name goes in ahead of its rows, so a row cannot seem to belong to the
        // neighbouring table. Sorting on the first column keeps the order the same from one
        // snapshot to the next.
        for (const char *table : { "accounts", "ledger", "pending_credits", "games", "spin_settings" })
            all << QString::fromLatin1(table)
                << peek(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)));
        return all;
    }

    // Account ids, valid once SetUp has run to its end.
    qint64 m_demo = 0;
    qint64 m_guest = 0;
    QString m_out;
    QString m_err;
};

TEST_F(AdminTest, AddPlayerStoresThePrefixedNameWithTheHashOfThePasswordReadFromInput)
{
    // The name is typed without its prefix and looked up with it: alice becomes QXalice.
    ASSERT_EQ(admin({ QStringLiteral("add-player"), QStringLiteral("alice") }, { QStringLiteral("s3cret pw") }), 0)
        << m_err.toStdString();
    const auto account = m_store.accounts().accountByName(QStringLiteral("QXalice"));
    ASSERT_TRUE(account);
    EXPECT_TRUE(m_hasher.verify(QStringLiteral("s3cret pw"), account->passwordHash));
    EXPECT_EQ(account->balance, 0);
    // Neither the output nor the stored hash may carry the password in readable form. Searching
    // for a part of it also catches a cut-off copy.
    EXPECT_FALSE(m_out.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(account->passwordHash.contains(QStringLiteral("s3cret")));

    // The longest name a login takes, prefix included.
    const QString longest = QStringLiteral("QX") + QStringLiteral("x").repeated(62);
    // That is 2 + 62 = 64 characters, and a name that already has the prefix does not get a second
    // one. The refusal cases hold the other side of the limit: 63 characters without the prefix
    // make 65.
    ASSERT_EQ(admin({ QStringLiteral("add-player"), longest }, { QStringLiteral("pw") }), 0) << m_err.toStdString();
    EXPECT_TRUE(m_store.accounts().accountByName(longest));

    // The same player, named with or without the prefix.
    EXPECT_EQ(admin({ QStringLiteral("add-player"), QStringLiteral("QXalice") }, { QStringLiteral("other") }), 1);
    EXPECT_TRUE(m_err.contains(QStringLiteral("exists")));
}

TEST_F(AdminTest, AddPlayerRefusesANameThatDiffersOnlyInLetterCase)
{
    const QStringList before = everything();
    // DEMO becomes QXDEMO and Guest becomes QXGuest, which clash with QXdemo and QXguest once case
    // is ignored. QXDemo shows the same for a name typed with its prefix.
    for (const char *name : { "DEMO", "QXDemo", "Guest" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(admin({ QStringLiteral("add-player"), QString::fromLatin1(name) }, { QStringLiteral("pw") }), 1);
        EXPECT_TRUE(m_err.contains(QStringLiteral("exists"))) << m_err.toStdString();
    }
    // The accounts that were there stay as they are, and can still be told apart by the login.
    EXPECT_EQ(everything(), before);
    // The lookup itself minds case: QXdemo exists, yet QXDEMO finds nothing. The clash must
    // therefore be found by add-player and not by this lookup.
    EXPECT_FALSE(m_store.accounts().accountByName(QStringLiteral("QXDEMO")));
    // A name that merely begins like an existing one is free, so the comparison covers the whole
    // name.
    ASSERT_EQ(admin({ QStringLiteral("add-player"), QStringLiteral("demo2") }, { QStringLiteral("pw") }), 0)
        << m_err.toStdString();
}

TEST_F(AdminTest, SetPasswordReplacesTheOldOne)
{
    ASSERT_EQ(admin({ QStringLiteral("set-password"), QStringLiteral("demo") }, { QStringLiteral("new-secret") }), 0)
        << m_err.toStdString();
    const auto account = m_store.accounts().accountById(m_demo);
    ASSERT_TRUE(account);
    EXPECT_TRUE(m_hasher.verify(QStringLiteral("new-secret"), account->passwordHash));
    // Needed beside the check above, which would also pass if the hasher accepted whatever it was
    // given.
    EXPECT_FALSE(m_hasher.verify(QStringLiteral("old-secret"), account->passwordHash));
}

TEST_F(AdminTest, SetPasswordEndsThePlayersSessionWhateverTheClockSays)
{
    const QByteArray demoToken("demo-session"), guestToken("guest-session");
    // Far in the future: a session ended by setting its expiry to now would live on under a
    // game clock that runs behind the operator's.
    ASSERT_TRUE(m_store.accounts().setToken(m_demo, demoToken, m_clock.nowMs() + 3'600'000'000));
    // The guest's session is the control: it has an ordinary hour left and must outlive the change
    // to demo's password.
    ASSERT_TRUE(m_store.accounts().setToken(m_guest, guestToken, m_clock.nowMs() + 3'600'000));
    ASSERT_EQ(admin({ QStringLiteral("set-password"), QStringLiteral("demo") }, { QStringLiteral("new-secret") }), 0)
        << m_err.toStdString();
    EXPECT_FALSE(m_store.accounts().accountByToken(demoToken, m_clock.nowMs()));
    // Time 0 lies before both expiry times, so a token that was merely marked as expired at the
    // current time would still be found here. Only a token that is really gone passes.
    EXPECT_FALSE(m_store.accounts().accountByToken(demoToken, 0));
    EXPECT_TRUE(m_store.accounts().accountByToken(guestToken, m_clock.nowMs())) << "another player's session stays";
}

TEST_F(AdminTest, BlockAndUnblockAPlayerOrAGame)
{
    // The steps share one store and run in order, so each starts from what the last one left. Game
    // 11 is blocked and never unblocked, which the final check on the list of blocked games relies
    // on.
    const struct {
        const char *command;
        const char *target;
        bool player;
        bool blocked;
    } steps[] = {
        { "block", "demo", true, true },
        { "unblock", "QXdemo", true, false },
        { "block-game", "23", false, true },
        { "block-game", "11", false, true },
        { "unblock-game", "23", false, false },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.command) + " " + step.target);
        ASSERT_EQ(admin({ QString::fromLatin1(step.command), QString::fromLatin1(step.target) }), 0)
            << m_err.toStdString();
        // The flag chooses where the result is read: the account row for a player, the settings
        // for a game. The player steps both mean demo, once without and once with the prefix, so
        // the fixed id is enough.
        if (step.player)
            EXPECT_EQ(m_store.accounts().accountById(m_demo)->blocked, step.blocked);
        else
            EXPECT_EQ(m_store.settings().isGameBlocked(QString::fromLatin1(step.target)), step.blocked);
    }
    EXPECT_FALSE(m_store.accounts().accountById(m_guest)->blocked);

    // A name the control port made without the operator's characters is still found.
    const qint64 spaced = makeAccount(QStringLiteral("QXold name"), 0);
    // add-player refuses a name with a space, as the "bad name" case below shows, so the commands
    // that look up a player must not apply the same rule to what is typed.
    ASSERT_EQ(admin({ QStringLiteral("block"), QStringLiteral("old name") }), 0) << m_err.toStdString();
    EXPECT_TRUE(m_store.accounts().accountById(spaced)->blocked);
    EXPECT_EQ(m_store.settings().blockedGames(), QStringList { QStringLiteral("11") });
}

TEST_F(AdminTest, SendPointsLeavesAPendingCreditOfExactlyTheTypedAmount)
{
    // One point is 100 cents, so 12.5 is 1250 and the smallest amount, 0.01, is 1. The last entry
    // is the largest amount taken; one cent more is among the refused cases.
    const struct {
        const char *amount;
        Cents cents;
    } amounts[] = { { "12.5", 1250 }, { "0.01", 1 }, { "7", 700 }, { "10000000000", MaxAmountCents } };
    for (const auto &amount : amounts) {
        SCOPED_TRACE(amount.amount);
        ASSERT_EQ(admin({ QStringLiteral("send-points"), QStringLiteral("demo"), QString::fromLatin1(amount.amount),
                      QStringLiteral("QXagent01"), QStringLiteral("bonus") }),
            0)
            << m_err.toStdString();
        // Credits from earlier rounds are still waiting, so the list grows and the one just sent
        // is the last.
        const auto credits = m_store.ledger().pendingCredits(m_demo);
        ASSERT_FALSE(credits.isEmpty());
        EXPECT_EQ(credits.last().amount, amount.cents);
        EXPECT_EQ(credits.last().from, QStringLiteral("QXagent01"));
        EXPECT_EQ(credits.last().type, QStringLiteral("bonus"));
    }
    // 64 characters is the longest type accepted; 65 is refused below. The sender here is a single
    // letter, so it needs no prefix.
    const QString longestType = QStringLiteral("t").repeated(64);
    ASSERT_EQ(admin({ QStringLiteral("send-points"), QStringLiteral("guest"), QStringLiteral("1"), QStringLiteral("Q"),
                  longestType }),
        0)
        << m_err.toStdString();
    ASSERT_EQ(m_store.ledger().pendingCredits(m_guest).size(), 1);
    EXPECT_EQ(m_store.ledger().pendingCredits(m_guest).first().type, longestType);

    // A credit waits for the player: the balance is untouched until accepted.
    EXPECT_EQ(m_store.accounts().accountById(m_demo)->balance, toCents(100));
}

TEST_F(AdminTest, SendPointsSaysWhenTheCreditCannotBeReceivedAtTheBalanceCap)
{
    // Demo holds 100 points: the credit that fills the balance to the cap exactly fits, a cent
    // more does not, and is kept with a note, since the balance may fall before it is accepted.
    const struct {
        // With 100 points held, 100 + 9999999900 = 10000000000, which is the cap itself and draws
        // no note. Adding 0.01 goes past it.
        const char *amount;
        bool noted;
    } cases[] = { { "9999999900", false }, { "9999999900.01", true }, { "10000000000", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        ASSERT_EQ(admin({ QStringLiteral("send-points"), QStringLiteral("demo"), QString::fromLatin1(c.amount),
                      QStringLiteral("QXagent01"), QStringLiteral("bonus") }),
            0);
        // The note goes to the error text although the command succeeds with exit code 0, so error
        // text alone does not mean that a command failed.
        EXPECT_EQ(m_err.contains(QStringLiteral("cannot be received")), c.noted) << m_err.toStdString();
        EXPECT_EQ(m_store.ledger().pendingCredits(m_demo).last().amount, toCents(std::stod(c.amount)));
    }
    // The text is that of the last case and names the balance and the room left under the cap. The
    // room is still 9999999900.00 with the earlier credits waiting, so pending credits do not
    // reduce it.
    EXPECT_TRUE(m_err.contains(QStringLiteral("100.00")));
    EXPECT_TRUE(m_err.contains(QStringLiteral("9999999900.00")));
}

TEST_F(AdminTest, SpinSettingStoresWhatItIsGiven)
{
    ASSERT_EQ(admin({ QStringLiteral("spin-setting"), QStringLiteral("demo"), QStringLiteral("percentage"),
                  QStringLiteral("--margin"), QStringLiteral("2.5") }),
        0)
        << m_err.toStdString();
    SpinSetting setting = m_store.settings().spinSetting(m_demo);
    EXPECT_EQ(setting.setting, QStringLiteral("percentage"));
    // The margin is kept in hundredths: 2.5 is stored as 250.
    EXPECT_EQ(setting.margin, 250);

    ASSERT_EQ(admin({ QStringLiteral("spin-setting"), QStringLiteral("demo"), QStringLiteral("player_setting"),
                  QStringLiteral("--user"), QStringLiteral("guest"), QStringLiteral("--user-setting"),
                  QStringLiteral("high") }),
        0)
        << m_err.toStdString();
    setting = m_store.settings().spinSetting(m_demo);
    EXPECT_EQ(setting.setting, QStringLiteral("player_setting"));
    // The option takes a player's name, without its prefix here, and the setting stores that
    // player's account id.
    EXPECT_EQ(setting.targetUser, m_guest);
    EXPECT_EQ(setting.userSetting, QStringLiteral("high"));

    ASSERT_EQ(admin({ QStringLiteral("spin-setting"), QStringLiteral("guest"), QStringLiteral("medium") }), 0);
    EXPECT_EQ(m_store.settings().spinSetting(m_guest).setting, QStringLiteral("medium"));
}

TEST_F(AdminTest, LedgerListsTheLatestRowsOldestFirst)
{
    // From an opening 100 points the balance goes to 105, 112.25 and 113.25. Each credit is
    // accepted before the next is added, so each makes its own ledger row in this order.
    for (const double points : { 5.0, 7.25, 1.0 }) {
        const auto slid = m_store.ledger().addPendingCredit(
            m_demo, QStringLiteral("QXagent"), toCents(points), QStringLiteral("t"), 0);
        ASSERT_TRUE(slid);
        ASSERT_TRUE(m_store.ledger().acceptPendingCredits(m_demo, *slid.value, 0));
    }
    const QJsonArray stake { 2 };
    // The 2 point stake is the fifth row: -2.00, leaving 111.25. It shows that the listing carries
    // negative changes too.
    ASSERT_TRUE(m_store.tickets().createTicket(m_demo, QStringLiteral("23"), 1, stake, toCents(2), std::nullopt, 0));
    ASSERT_EQ(
        admin({ QStringLiteral("ledger"), QStringLiteral("demo"), QStringLiteral("--last"), QStringLiteral("3") }), 0)
        << m_err.toStdString();
    // The output ends with a newline, which would otherwise add an empty fifth part to the count.
    const QStringList lines = m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << m_out.toStdString(); // heading and three rows
    const QStringList older = lines[1].split(QLatin1Char('\t'));
    const QStringList newer = lines[2].split(QLatin1Char('\t'));
    const QStringList staked = lines[3].split(QLatin1Char('\t'));
    ASSERT_EQ(staked.size(), 6);
    EXPECT_EQ(staked[2], QStringLiteral("-2.00"));
    EXPECT_EQ(staked[5], QStringLiteral("111.25"));
    ASSERT_EQ(older.size(), 6);
    ASSERT_EQ(newer.size(), 6);
    EXPECT_EQ(older[2], QStringLiteral("7.25"));
    EXPECT_EQ(older[5], QStringLiteral("112.25"));
    EXPECT_EQ(newer[2], QStringLiteral("1.00"));
    EXPECT_EQ(newer[5], QStringLiteral("113.25"));
    // The tabs make this match a whole field, not the tail of a longer number such as 105.00. The
    // row of 5 points is older than the three asked for.
    EXPECT_FALSE(m_out.contains(QStringLiteral("\t5.00\t")));

    // Without --last all four rows (opening balance included) fit the default.
    ASSERT_EQ(admin({ QStringLiteral("ledger"), QStringLiteral("guest") }), 0);
    // Guest has just the row of the opening balance, so the two newlines are the heading and that
    // row.
    EXPECT_EQ(m_out.count(QLatin1Char('\n')), 2);
    // 10000 is the highest count accepted, even when far fewer rows exist; 10001 and 0 are refused
    // below.
    ASSERT_EQ(
        admin({ QStringLiteral("ledger"), QStringLiteral("guest"), QStringLiteral("--last"), QStringLiteral("10000") }),
        0)
        << m_err.toStdString();
}

TEST_F(AdminTest, AuditCatchesABalanceEditedBehindTheServersBack)
{
    ASSERT_EQ(admin({ QStringLiteral("audit") }), 0) << m_out.toStdString();
    EXPECT_FALSE(m_out.contains(QStringLiteral("mismatch:")));

    // Edits one after another on the database file; an empty line means a clean audit.
    const struct {
        // The edits add up. Guest goes from 1000 cents to 1001, then 0, then back to 1000, which
        // is clean again; only then is the ledger row changed, so the last mismatch comes from the
        // ledger side alone.
        const char *sql;
        const char *mismatch;
    } edits[] = {
        { "UPDATE accounts SET balance_cents = balance_cents + 1 WHERE username = 'QXguest'",
            "mismatch: QXguest balance 10.01 ledger 10.00" },
        { "UPDATE accounts SET balance_cents = 0 WHERE username = 'QXguest'",
            "mismatch: QXguest balance 0.00 ledger 10.00" },
        { "UPDATE accounts SET balance_cents = 1000 WHERE username = 'QXguest'", "" },
        // The ledger row's own balance after stays 10.00: only the sum of the changes counts.
        { "UPDATE ledger SET delta_cents = 0 WHERE user_id = (SELECT id FROM accounts WHERE username = 'QXguest')",
            "mismatch: QXguest balance 10.00 ledger 0.00" },
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.sql);
        peek(QString::fromLatin1(edit.sql));
        const QString mismatch = QString::fromLatin1(edit.mismatch);
        // A mismatch gives exit code 1, the same code as a refused command. The report itself is
        // on standard output, so that is where the text is looked for.
        EXPECT_EQ(admin({ QStringLiteral("audit") }), mismatch.isEmpty() ? 0 : 1);
        if (!mismatch.isEmpty()) {
            // The added newline ties the match to the end of the line, so extra text after the
            // ledger figure would fail.
            EXPECT_TRUE(m_out.contains(mismatch + QLatin1Char('\n'))) << m_out.toStdString();
        }
        // Demo is never edited, so naming it would be a false alarm. Its account is still counted
        // among the two in the summary.
        EXPECT_FALSE(m_out.contains(QStringLiteral("QXdemo")));
        EXPECT_TRUE(m_out.contains(QStringLiteral("audit: 2 accounts, %1 mismatches").arg(mismatch.isEmpty() ? 0 : 1)));
    }
}

TEST_F(AdminTest, BadInputIsRefusedWithAMessageAndChangesNothing)
{
    // One fixed password serves the cases so that a single search can show it is not repeated in
    // an error message. One case also passes it as a stray argument, where echoing the arguments
    // would reveal it.
    const QString password = QStringLiteral("a-password");
    const struct {
        // The cases sit just past a limit or break one rule each. Amounts fail on zero, a minus
        // sign, a third decimal, an exponent and one cent over the maximum. For spin-setting,
        // percentage needs a margin and low takes none, while player_setting needs both a known
        // user and a user setting, which may not be percentage.
        QStringList args;
        // No entry means that input ended before a password came, and an empty string means an
        // empty line; both are refused. So is a password of 257 characters.
        std::deque<std::optional<QString>> input;
    } cases[] = {
        { {}, {} },
        { { QStringLiteral("frobnicate") }, {} },
        { { QStringLiteral("add-player"), QStringLiteral("QX") }, { password } },
        { { QStringLiteral("add-player"), QStringLiteral("bad name") }, { password } },
        { { QStringLiteral("add-player"), QStringLiteral("x").repeated(63) }, { password } },
        { { QStringLiteral("add-player"), QStringLiteral("demo") }, { password } },
        { { QStringLiteral("add-player"), QStringLiteral("carol") }, {} },
        { { QStringLiteral("add-player"), QStringLiteral("carol") }, { QString() } },
        { { QStringLiteral("add-player"), QStringLiteral("carol") }, { QStringLiteral("p").repeated(257) } },
        { { QStringLiteral("add-player"), QStringLiteral("carol"), password }, { password } },
        { { QStringLiteral("set-password"), QStringLiteral("nobody") }, { password } },
        { { QStringLiteral("set-password"), QStringLiteral("demo") }, {} },
        { { QStringLiteral("set-password"), QStringLiteral("demo") }, { QString() } },
        { { QStringLiteral("block"), QStringLiteral("nobody") }, {} },
        { { QStringLiteral("block") }, {} },
        { { QStringLiteral("unblock"), QStringLiteral("demo"), QStringLiteral("guest") }, {} },
        { { QStringLiteral("block-game"), QStringLiteral("99") }, {} },
        { { QStringLiteral("unblock-game"), QString() }, {} },
        { { QStringLiteral("send-points"), QStringLiteral("demo"), QStringLiteral("0"), QStringLiteral("QXa"),
              QStringLiteral("t") },
            {} },
        { { QStringLiteral("send-points"), QStringLiteral("demo"), QStringLiteral("-5"), QStringLiteral("QXa"),
              QStringLiteral("t") },
            {} },
        { { QStringLiteral("send-points"), QStringLiteral("demo"), QStringLiteral("1.234"), QStringLiteral("QXa"),
              QStringLiteral("t") },
            {} },
        { { QStringLiteral("send-points"), QStringLiteral("demo"), QStringLiteral("1e3"), QStringLiteral("QXa"),
              QStringLiteral("t") },
            {} },
        { { QStringLiteral("send-points"), QStringLiteral("demo"), QStringLiteral("10000000000.01"),
              QStringLiteral("QXa"), QStringLiteral("t") },
            {} },
        { { QStringLiteral("send-points"), QStringLiteral("nobody"), QStringLiteral("5"), QStringLiteral("QXa"),
              QStringLiteral("t") },
            {} },
        { { QStringLiteral("send-points"), QStringLiteral("demo"), QStringLiteral("5"), QStringLiteral(" "),
              QStringLiteral("t") },
            {} },
        { { QStringLiteral("send-points"), QStringLiteral("demo"), QStringLiteral("5"), QStringLiteral("QXa") }, {} },
        { { QStringLiteral("send-points"), QStringLiteral("demo"), QStringLiteral("5"), QStringLiteral("QXa"),
              QStringLiteral("t").repeated(65) },
            {} },
        { { QStringLiteral("send-points"), QStringLiteral("demo"), QStringLiteral("5"), QStringLiteral("a\tb"),
              QStringLiteral("t") },
            {} },
        { { QStringLiteral("spin-setting"), QStringLiteral("demo"), QStringLiteral("bogus") }, {} },
        { { QStringLiteral("spin-setting"), QStringLiteral("demo"), QStringLiteral("percentage") }, {} },
        { { QStringLiteral("spin-setting"), QStringLiteral("demo"), QStringLiteral("percentage"),
              QStringLiteral("--margin"), QStringLiteral("x") },
            {} },
        { { QStringLiteral("spin-setting"), QStringLiteral("demo"), QStringLiteral("low"), QStringLiteral("--margin"),
              QStringLiteral("3") },
            {} },
        { { QStringLiteral("spin-setting"), QStringLiteral("nobody"), QStringLiteral("low") }, {} },
        { { QStringLiteral("spin-setting"), QStringLiteral("demo"), QStringLiteral("player_setting"),
              QStringLiteral("--user"), QStringLiteral("nobody"), QStringLiteral("--user-setting"),
              QStringLiteral("low") },
            {} },
        { { QStringLiteral("spin-setting"), QStringLiteral("demo"), QStringLiteral("player_setting"),
              QStringLiteral("--user"), QStringLiteral("guest"), QStringLiteral("--user-setting"),
              QStringLiteral("percentage") },
            {} },
        { { QStringLiteral("spin-setting"), QStringLiteral("demo"), QStringLiteral("player_setting"),
              QStringLiteral("--user"), QStringLiteral("guest") },
            {} },
        { { QStringLiteral("ledger"), QStringLiteral("demo"), QStringLiteral("--last"), QStringLiteral("0") }, {} },
        { { QStringLiteral("ledger"), QStringLiteral("demo"), QStringLiteral("--last") }, {} },
        { { QStringLiteral("ledger"), QStringLiteral("demo"), QStringLiteral("--last"), QStringLiteral("10001") }, {} },
        { { QStringLiteral("ledger"), QStringLiteral("nobody") }, {} },
        { { QStringLiteral("audit"), QStringLiteral("now") }, {} },
    };
    // Taken once for the whole loop, so a case that changes something also makes the cases after
    // it fail. The first failure is the one to look at.
    const QStringList before = everything();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(admin(c.args, c.input), 1);
        // The exit code alone is not enough: the operator must also be told something on the error
        // stream.
        EXPECT_FALSE(m_err.isEmpty());
        EXPECT_FALSE(m_err.contains(password));
        EXPECT_EQ(everything(), before);
    }
}

// The executable itself: the password comes from standard input and the admin options reach
// the command, not the server's parser.
TEST(AdminProcessTest, TheExecutableReadsThePasswordFromStandardInput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Runs the server once in admin mode on the shared directory and returns its exit code and
    // output. Options after the word admin, such as --last, must reach the command, while
    // --data-dir before it belongs to the server.
    const auto runServer = [&dir](const QStringList &command, const QByteArray &input = {}) {
        QProcess process;
        process.start(QStringLiteral(ARCADE_SERVER_EXECUTABLE),
            QStringList { QStringLiteral("--data-dir"), dir.path(), QStringLiteral("admin") } + command);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        // Closing the channel sends end of input, so a command that reads further stops instead of
        // waiting until the time limit.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished());
        // Both streams are joined, so the search for the password below covers standard output and
        // standard error together.
        return std::pair { process.exitCode(), process.readAllStandardOutput() + process.readAllStandardError() };
    };
    // The newline ends the typed line and is not part of the password: the check at the end
    // verifies the text without it.
    const auto [added, addOutput] = runServer({ QStringLiteral("add-player"), QStringLiteral("zed") }, "pw-zed-1\n");
    EXPECT_EQ(added, 0) << addOutput.toStdString();
    EXPECT_FALSE(addOutput.contains("pw-zed-1"));
    const auto [listed, ledgerOutput] = runServer(
        { QStringLiteral("ledger"), QStringLiteral("QXzed"), QStringLiteral("--last"), QStringLiteral("5") });
    EXPECT_EQ(listed, 0) << ledgerOutput.toStdString();
    // The account was made by an earlier process, so a clean audit here also shows that what
    // add-player wrote to disk is consistent.
    const auto [audited, auditOutput] = runServer({ QStringLiteral("audit") });
    EXPECT_EQ(audited, 0) << auditOutput.toStdString();

    // Opened only after the child processes have finished, to read from the file itself what they
    // stored.
    Store store;
    QString error;
    ASSERT_TRUE(store.open(QDir(dir.path()).filePath(QStringLiteral("arcade.sqlite")), &error));
    const auto account = store.accounts().accountByName(QStringLiteral("QXzed"));
    ASSERT_TRUE(account);
    EXPECT_TRUE(PasswordHasher(1).verify(QStringLiteral("pw-zed-1"), account->passwordHash));
}

} // namespace

} // namespace arcade::server::test
