#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace arcade::server::test {

// A fresh, empty database for one test: a SQLite file in its own folder, or, when the suite runs
// against PostgreSQL (ARCADE_TEST_STORE=postgresql) or the test asks for Backend::Postgres, a
// database of its own on the throwaway cluster that ARCADE_TEST_POSTGRES names, dropped again at
// the end.
class TestDatabase
{
public:
    enum class Backend { OfTheSuite, Postgres };

    explicit TestDatabase(Backend backend = Backend::OfTheSuite);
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

// Runs 'statement' on a peek connection of 'database'; false when it fails.
bool execBehindTheStore(const TestDatabase &database, const QString &statement);
// The first column of the first row of 'select' on a peek connection; -1 when it fails.
qint64 countBehindTheStore(const TestDatabase &database, const QString &select);

} // namespace arcade::server::test
