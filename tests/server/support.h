#pragma once

#include "clock.h"
#include "passwordhash.h"
#include "resultsource.h"
#include "store.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace arcade::server::test {

// Cheap hashing keeps the suite fast; the scheme is the same at any count.
constexpr int TestIterations = 10;

class FakeClock final : public Clock
{
public:
    explicit FakeClock(qint64 ms = 1'700'000'000'000) : m_ms(ms) { }
    qint64 nowMs() const override { return m_ms; }
    void set(qint64 ms) { m_ms = ms; }
    void advanceSeconds(qint64 s) { m_ms += s * 1000; }

private:
    qint64 m_ms;
};

class FixedResults final : public ResultSource
{
public:
    int nextResult(const QString &, int pocketCount) override { return m_next % pocketCount; }
    void setNext(int result) { m_next = result; }

private:
    int m_next = 7;
};

// A fresh, empty database for one test: a SQLite file in its own folder, or, when the suite runs
// against PostgreSQL (ARCADE_TEST_STORE=postgresql), a database of its own on the throwaway
// cluster that ARCADE_TEST_POSTGRES names, dropped again at the end.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    static bool wantsPostgres();
    // The cluster the suite was given; empty when none.
    static QString clusterUrl();

    bool isValid() const { return !m_location.isEmpty(); }
    QString error() const { return m_error; }
    // What Store::open and the server's --database take.
    QString location() const { return m_location; }
    // A second connection of the test's own, to look at or edit rows behind the store's back.
    std::optional<QSqlDatabase> peek(const QString &connectionName) const;

private:
    QTemporaryDir m_dir;
    QString m_name;
    QString m_location;
    QString m_error;
};

// A fresh database of its own, on whichever backend the suite runs.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    QString dbPath() const { return m_database.location(); }
    qint64 makeAccount(const QString &name, double balance, const QString &password = QStringLiteral("pw"));

    TestDatabase m_database;
    FakeClock m_clock;
    PasswordHasher m_hasher { TestIterations };
    Store m_store;
};

// Runs 'statement' on a peek connection of 'database'; false when it fails.
bool execBehindTheStore(const TestDatabase &database, const QString &statement);
// The first column of the first row of 'select' on a peek connection; -1 when it fails.
qint64 countBehindTheStore(const TestDatabase &database, const QString &select);

// Runs scripts/make-certs.sh into 'dir'; false when it fails.
bool makeCerts(const QString &dir);

} // namespace arcade::server::test
