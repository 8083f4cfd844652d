#pragma once

#include "common/clock.h"
#include "common/passwordhash.h"
#include "games/resultsource.h"
#include "store/store.h"
#include "testdatabase.h"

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

// Runs scripts/make-certs.sh into 'dir'; false when it fails.
bool makeCerts(const QString &dir);

} // namespace arcade::server::test
