/*
 * Tests backing up and restoring the server's data, mostly by running the real executable as a
 * separate process against the data folder of a server inside the test. Accounts serve as markers:
 * one made before a copy must be in it, one made after must be gone once the copy is restored. A
 * store counts as intact when each account's balance equals the sum of its ledger. A restore needs
 * the folder to itself, so tests that expect one to succeed stop the server first. The last tests
 * call the command class and the folder lock directly, without a process.
 */
#include "operator/admincommands.h"
#include "serverharness.h"
#include "store/datadir.h"
#include "store/datadirlock.h"
#include "store/storebackup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace arcade::server::test {

namespace {

// What one run of the command left behind. The status stays -1 unless the process ended by itself,
// so a crash cannot pass for an exit code of 0 or 1.
struct AdminRun {
    int status = -1;
    QString out;
    QString err;
};

// The real command line, as an operator runs it beside the server.
QProcess *startAdmin(const QString &dataDir, const QStringList &args)
{
    // The caller owns the process and has to hand it to finish(), which deletes it.
    auto *process = new QProcess;
    process->start(QStringLiteral(ARCADE_SERVER_EXECUTABLE),
        QStringList { QStringLiteral("--data-dir"), dataDir, QStringLiteral("admin") } + args);
    return process;
}

// Waits for the command while running this thread's event loop, collects its result and deletes
// the process, so the pointer must not be used afterwards. A process that has already ended is
// fine too: the wait returns at once and the output is still there to read.
AdminRun finish(QProcess *process)
{
    // The server in this process answers while the command runs.
    pumpUntil([process] { return process->state() == QProcess::NotRunning; }, 60000);
    AdminRun run { process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
        QString::fromUtf8(process->readAllStandardOutput()), QString::fromUtf8(process->readAllStandardError()) };
    delete process;
    return run;
}

// Runs a command from start to end. Tests that need to act while it runs use startAdmin and finish
// separately.
AdminRun admin(const QString &dataDir, const QStringList &args)
{
    return finish(startAdmin(dataDir, args));
}

// Every account of a store file and whether its balance is the sum of its ledger.
struct StoreContents {
    QStringList accounts;
    bool ledgersAgree = true;
};

// Opens the file as a Store of its own, beside a running server if there is one, so a copy must
// also be complete enough to open. A file that does not open fails the calling test.
StoreContents contentsOf(const QString &databasePath)
{
    StoreContents contents;
    Store store;
    QString error;
    EXPECT_TRUE(store.open(databasePath, &error)) << error.toStdString();
    for (const Account &account : store.accounts().accounts()) {
        contents.accounts << account.username;
        const auto check = store.ledger().ledgerCheck(account.id);
        // Once one account disagrees the result stays false. A check that returns nothing counts
        // as a disagreement.
        contents.ledgersAgree = contents.ledgersAgree && check && check.value->balance == check.value->ledgerSum;
    }
    return contents;
}

// Makes one account through the control port. The number goes into name, password and balance: 3
// gives QXtraffic3 with a balance of 13. Callers must not reuse a number within a test, since the
// name would be taken.
bool createAccount(ServerHarness &h, int n)
{
    return h
        .control(QStringLiteral("create-account"),
            {
                { QStringLiteral("username"), QStringLiteral("QXtraffic%1").arg(n) },
                { QStringLiteral("password"), QStringLiteral("pw-%1").arg(n) },
                { QStringLiteral("balance"), 10 + n },
            })
        .json()
        .value(QStringLiteral("ok"))
        .toBool();
}

// Gives each test its own running server and a separate temporary folder for copies, so files made
// by a test never lie in the data folder by accident.
class Backup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_server.start({}, &error)) << error.toStdString();
        ASSERT_TRUE(m_copies.isValid());
    }
    // Asks DataDir for the path, so the tests need not know the file's name within the folder.
    QString databasePath() const { return DataDir(m_server.dataDir()).databasePath(); }
    QString copy(const char *name) const { return m_copies.filePath(QLatin1String(name)); }

    ServerHarness m_server;
    QTemporaryDir m_copies;
};

TEST_F(Backup, CopiesAConsistentStoreWhileTheServerBooks)
{
    // The count runs on into the loop below, so the accounts made during the backup get new names.
    int made = 0;
    for (; made < 20; ++made)
        ASSERT_TRUE(createAccount(m_server, made));
    // Counted from the file and not taken as 20, since the store may hold accounts besides those
    // made here.
    const int before = int(contentsOf(databasePath()).accounts.size());

    // Bookings go on, one transaction each, while the command copies the database.
    QProcess *backup = startAdmin(m_server.dataDir(), { QStringLiteral("backup"), copy("during.sqlite") });
    int during = 0;
    // Each creation waits for the server's reply and so runs the event loop, which also lets the
    // process state change. The bound of 5000 ends the loop if the command hangs, and finish()
    // then waits for it.
    while (backup->state() != QProcess::NotRunning && during < 5000) {
        ASSERT_TRUE(createAccount(m_server, made++));
        ++during;
    }
    const AdminRun run = finish(backup);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("backed up to %1\n").arg(copy("during.sqlite")));
    // Without at least one booking during the run, the test would say nothing about copying a
    // store in use.
    EXPECT_GT(during, 0);

    // The copy is one moment of the store: whole transactions only, every ledger in step.
    const StoreContents copied = contentsOf(copy("during.sqlite"));
    EXPECT_TRUE(copied.ledgersAgree);
    // The copy holds at least what was there before the command started and at most what was there
    // when it ended. With 21 accounts before and 300 during, anything from 21 to 321 is right, as
    // the moment of the copy is not fixed.
    EXPECT_GE(copied.accounts.size(), before);
    EXPECT_LE(copied.accounts.size(), before + during);
    struct stat info {
    };
    // The mask drops the file type bits and leaves the permissions: the owner may read and write,
    // and nobody else has access, since the copy holds the accounts.
    ASSERT_EQ(::stat(QFile::encodeName(copy("during.sqlite")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode_t(0600));
}

TEST_F(Backup, NeverOverwritesAFile)
{
    QFile existing(copy("existing"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    const AdminRun run = admin(m_server.dataDir(), { QStringLiteral("backup"), copy("existing") });
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("never overwrites"))) << run.err.toStdString();
    // Reads the file again from disk: an exit status of 1 alone would not show that the content
    // was left untouched.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "keep me");

    // An odd name is a name, not SQL.
    const QString quoted = copy("it's \"a\" copy;.sqlite");
    // The name contains a single quote, double quotes and a semicolon, which would end a string or
    // a statement if the path were pasted into SQL unquoted.
    EXPECT_EQ(admin(m_server.dataDir(), { QStringLiteral("backup"), quoted }).status, 0);
    EXPECT_TRUE(contentsOf(quoted).ledgersAgree);
}

// Account 1 is made before the copy and account 2 after it, so the presence of account 2 tells
// which of the two states the store is in.
TEST_F(Backup, RestoreWaitsForTheServerToStopThenPutsTheCopyBack)
{
    ASSERT_TRUE(createAccount(m_server, 1));
    ASSERT_EQ(admin(m_server.dataDir(), { QStringLiteral("backup"), copy("one.sqlite") }).status, 0);
    ASSERT_TRUE(createAccount(m_server, 2));

    // The running server holds the folder, so the restore must give up with an error instead of
    // replacing a database in use.
    const AdminRun refused = admin(m_server.dataDir(), { QStringLiteral("restore"), copy("one.sqlite") });
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("a server or an admin command is using")))
        << refused.err.toStdString();
    EXPECT_TRUE(m_server.server().store().accounts().accountByName(QStringLiteral("QXtraffic2")));

    // Stopping the server frees the folder; the same command that was just refused now succeeds.
    m_server.stop();
    const AdminRun restored = admin(m_server.dataDir(), { QStringLiteral("restore"), copy("one.sqlite") });
    ASSERT_EQ(restored.status, 0) << restored.err.toStdString();
    EXPECT_EQ(restored.out, QStringLiteral("restored from %1\n").arg(copy("one.sqlite")));

    // The server comes back on the restored store: what came after the backup is gone.
    QString error;
    ASSERT_TRUE(m_server.start({}, &error)) << error.toStdString();
    EXPECT_TRUE(m_server.server().store().accounts().accountByName(QStringLiteral("QXtraffic1")));
    EXPECT_FALSE(m_server.server().store().accounts().accountByName(QStringLiteral("QXtraffic2")));
    // Logging in shows that the restored store works for players and not only for lookups by name.
    EXPECT_FALSE(m_server.loginToken().isEmpty());
}

// A server killed outright leaves its write-ahead log with bookings the database file lacks;
// replayed into the restored file, they would corrupt it.
TEST_F(Backup, RestoreDiscardsTheJournalOfAServerThatDied)
{
    ASSERT_EQ(admin(m_server.dataDir(), { QStringLiteral("backup"), copy("before.sqlite") }).status, 0);
    m_server.stop();
    // SQLite keeps the write-ahead log beside the database, under the same name with -wal added.
    const QString wal = databasePath() + QStringLiteral("-wal");
    {
        // The block ends the life of the connection and query objects before removeDatabase, which
        // Qt requires: a connection must not be removed while objects still use it.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dying"));
        db.setDatabaseName(databasePath());
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // Stops SQLite from moving the log into the database file by itself, so the update below
        // exists in the log alone.
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        // Adds a cent to each balance with no ledger row to match. If the log were replayed after
        // the restore, an account with a ledger sum of 1000 would show 1001 and ledgersAgree would
        // be false.
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE accounts SET balance_cents = balance_cents + 1")))
            << query.lastError().text().toStdString();
        // The log as the dead server left it, before a close could fold it into the file.
        ASSERT_TRUE(QFile::copy(wal, copy("left.wal")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dying"));
    // Closing may or may not have left a log. It is removed first because QFile::copy does not
    // overwrite an existing file.
    QFile::remove(wal);
    ASSERT_TRUE(QFile::copy(copy("left.wal"), wal));

    const AdminRun restored = admin(m_server.dataDir(), { QStringLiteral("restore"), copy("before.sqlite") });
    ASSERT_EQ(restored.status, 0) << restored.err.toStdString();
    // Checked before contentsOf opens the database, since opening it could create a new log.
    EXPECT_FALSE(QFile::exists(wal));
    const StoreContents contents = contentsOf(databasePath());
    EXPECT_TRUE(contents.ledgersAgree);
    EXPECT_EQ(contents.accounts, contentsOf(copy("before.sqlite")).accounts);
}

TEST_F(Backup, RestoreRefusesAFileThatIsNoWholeStore)
{
    // With the server stopped the folder is free, so the refusals below are about the file and not
    // about the lock.
    m_server.stop();
    QFile garbage(copy("garbage.sqlite"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Two pages' worth of bytes without the header that an SQLite file starts with.
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();
    {
        // A sound SQLite database that has nothing to do with the server. It passes a check for
        // damage and has to be caught by its missing tables.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(copy("other.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (text TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));

    // Taken before the attempts, to compare with the store after them.
    const StoreContents live = contentsOf(databasePath());
    struct Case {
        QString file;
        const char *reason;
    };
    // Each case fails at a different check, and the message has to name the right one. The last
    // one is an existing folder, which must be treated like a missing file.
    const Case cases[] = {
        { copy("missing.sqlite"), "no backup file at" },
        { copy("garbage.sqlite"), "is not an undamaged SQLite database" },
        { copy("other.sqlite"), "holds no store of this server (no table accounts)" },
        { m_copies.path(), "no backup file at" },
    };
    for (const Case &c : cases) {
        const AdminRun run = admin(m_server.dataDir(), { QStringLiteral("restore"), c.file });
        EXPECT_EQ(run.status, 1) << c.reason;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.reason))) << run.err.toStdString();
    }
    EXPECT_EQ(contentsOf(databasePath()).accounts, live.accounts);
    // A refused restore must not leave a half-made file beside the database.
    EXPECT_FALSE(QFile::exists(databasePath() + QStringLiteral(".restoring")));
}

// The store is never opened and the data folder does not exist, so the command has to recognise
// the Postgres address and answer before it touches either.
TEST(BackupCommand, NamesPostgresToolsForAPostgresStore)
{
    Store store;
    FakeClock clock;
    PasswordHasher hasher(TestIterations);
    for (const char *command : { "backup", "restore" }) {
        // New strings for each command, so the message of the first cannot satisfy the checks on
        // the second.
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        AdminCommands commands(store, hasher, clock, {}, outStream, errStream);
        commands.setDataFolder(QStringLiteral("/nonexistent"), QStringLiteral("postgresql://arcade@db:5432/arcade"));
        EXPECT_EQ(commands.run({ QLatin1String(command), QStringLiteral("copy.dump") }), 1);
        EXPECT_TRUE(err.contains(QStringLiteral("pg_dump"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("pg_restore"))) << err.toStdString();
        EXPECT_TRUE(out.isEmpty());
    }
}

// Several holders may share the folder, but an exclusive holder must be alone. Both locks belong
// to this one process, so the exclusion has to work between two objects and not just between two
// processes.
TEST(DataDirLock, SharedHoldersExcludeARestoreAndARestoreExcludesEveryone)
{
    using Mode = DataDirLock::Mode;
    QTemporaryDir dir;
    struct Case {
        Mode held;
        Mode wanted;
        bool granted;
        const char *reason;
    };
    // The message follows the mode asked for: a refused Exclusive reports a server or an admin
    // command, even when the holder is another Exclusive, and a refused Shared reports a restore.
    const Case cases[] = {
        { Mode::Shared, Mode::Shared, true, "" },
        { Mode::Shared, Mode::Exclusive, false, "a server or an admin command is using" },
        { Mode::Exclusive, Mode::Shared, false, "a restore is running on" },
        { Mode::Exclusive, Mode::Exclusive, false, "a server or an admin command is using" },
    };
    for (const Case &c : cases) {
        DataDirLock held;
        DataDirLock wanted;
        QString error;
        ASSERT_TRUE(held.acquire(dir.path(), c.held, &error)) << error.toStdString();
        EXPECT_EQ(wanted.acquire(dir.path(), c.wanted, &error), c.granted);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        // Let go of, it is free again.
        held.release();
        // Released whether or not it was granted, so release() is also called on a lock that was
        // refused. After both releases even an exclusive request must succeed.
        wanted.release();
        EXPECT_TRUE(wanted.acquire(dir.path(), Mode::Exclusive, &error));
    }
}

TEST(DataDirLock, NoServerStartsWhileARestoreHoldsTheFolder)
{
    ServerHarness h;
    QString error;
    // Starting once creates the data folder and shows that the server can run on it, so the later
    // failure is due to the lock.
    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    h.stop();
    DataDirLock restore;
    ASSERT_TRUE(restore.acquire(h.dataDir(), DataDirLock::Mode::Exclusive, &error));
    EXPECT_FALSE(h.start({}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("a restore is running"))) << error.toStdString();
}

} // namespace

} // namespace arcade::server::test
