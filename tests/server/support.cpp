/*
 * Opens a fresh store before each test of the fixture and creates accounts in it, hashed cheaply
 * and stamped by the fake clock.
 */
#include "support.h"

#include <QProcess>

namespace arcade::server::test {

void StoreFixture::SetUp()
{
    // Skipping comes first, or a missing cluster would fail the assertion below.
    if (TestDatabase::wantsPostgres() && TestDatabase::clusterUrl().isEmpty())
        GTEST_SKIP() << "no PostgreSQL cluster given (scripts/with-postgres.sh starts one)";
    ASSERT_TRUE(m_database.isValid()) << m_database.error().toStdString();
    QString error;
    ASSERT_TRUE(m_store.open(dbPath(), &error)) << error.toStdString();
}

qint64 StoreFixture::makeAccount(const QString &name, double balance, const QString &password)
{
    const auto id = m_store.accounts().createAccount(name, m_hasher.hash(password), toCents(balance),
        QStringLiteral("QXagent"), QStringLiteral("1"), m_clock.nowMs());
    // EXPECT, because ASSERT needs a void function; after a failure the caller gets id 0.
    EXPECT_TRUE(id) << id.error.toStdString();
    return id.value.value_or(0);
}

bool makeCerts(const QString &dir)
{
    QProcess script;
    script.start(QStringLiteral("/bin/sh"), { QStringLiteral(ARCADE_MAKE_CERTS_SCRIPT), dir });
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

} // namespace arcade::server::test
