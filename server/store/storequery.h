#pragma once

#include "store/storeconnection.h"

#include <QJsonArray>
#include <QList>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace arcade::server {

// One statement of the store's with its values bound by name, prepared and run on the store's
// connection; a failure is logged with the database's reason. Shared by the files the store is
// written in; not part of its interface.
class StoreQuery
{
public:
    using Values = std::initializer_list<std::pair<const char *, QVariant>>;

    StoreQuery(StoreConnection &connection, const QString &sql, Values values = {});
    ~StoreQuery();
    StoreQuery(const StoreQuery &) = delete;
    StoreQuery &operator=(const StoreQuery &) = delete;

    // Binds one more value, for statements whose placeholders are counted at run time.
    void bind(const QString &placeholder, const QVariant &value) { m_values.append({ placeholder, value }); }
    // Reads the rows once, front to back, without keeping them.
    void forwardOnly() { m_forwardOnly = true; }

    bool run();
    // run() and a first row to read.
    bool first() { return run() && m_query->next(); }
    // run() and exactly one row changed.
    bool changedOne() { return run() && m_query->numRowsAffected() == 1; }

    bool next() { return m_query->next(); }
    QVariant value(int column) const { return m_query->value(column); }
    qint64 integer(int column) const { return m_query->value(column).toLongLong(); }
    int rowsAffected() const { return m_query->numRowsAffected(); }
    // Lets go of the result, so the connection may commit.
    void finish() { m_query->finish(); }

private:
    StoreConnection &m_connection;
    // The connection's kept statement for this text, or one of this query's own.
    StoreConnection::PreparedStatement *m_kept;
    std::optional<QSqlQuery> m_own;
    QSqlQuery *m_query;
    bool m_forwardOnly = false;
    QString m_sql;
    QList<std::pair<QString, QVariant>> m_values;
};

// SQLite stores a null QString as NULL, which the NOT NULL text columns refuse.
inline QString storedText(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

QString storedArray(const QJsonArray &array);
QJsonArray readStoredArray(const QString &text);

} // namespace arcade::server
