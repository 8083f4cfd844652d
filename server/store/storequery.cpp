/*
 * Runs one SQL statement on the store's connection and turns JSON arrays to and from stored text.
 * The constructor claims the connection's kept statement, or makes its own query when none is
 * free; run() binds the values, and the destructor hands the kept one back.
 */
#include "store/storequery.h"

#include <QJsonDocument>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcStore, "arcade.server.store")

namespace arcade::server {

StoreQuery::StoreQuery(StoreConnection &connection, const QString &sql, Values values)
    : m_connection(connection), m_kept(connection.preparedStatement(sql)), m_sql(sql)
{
    if (m_kept) {
        m_kept->inUse = true;
        m_query = &m_kept->query;
    } else {
        m_own.emplace(connection.database());
        m_query = &*m_own;
    }
    for (const auto &[placeholder, value] : values)
        m_values.append({ QString::fromLatin1(placeholder), value });
}

StoreQuery::~StoreQuery()
{
    if (!m_kept)
        return;
    // Ends the result first, so no open rows outlast this object on the shared statement.
    m_kept->query.finish();
    m_kept->inUse = false;
}

bool StoreQuery::run()
{
    m_query->finish();
    // Set on every run, since a kept query still carries its last user's mode.
    m_query->setForwardOnly(m_forwardOnly);
    if (!m_kept || !m_kept->prepared) {
        if (!m_query->prepare(m_sql)) {
            qCWarning(lcStore) << "query failed:" << m_query->lastError().text();
            m_connection.statementFailed();
            return false;
        }
        // Set only after success: a failed prepare is tried again next time.
        if (m_kept)
            m_kept->prepared = true;
    }
    for (const auto &[placeholder, value] : std::as_const(m_values))
        m_query->bindValue(placeholder, value);
    if (m_query->exec())
        return true;
    qCWarning(lcStore) << "query failed:" << m_query->lastError().text();
    m_connection.statementFailed();
    return false;
}

QString storedArray(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonArray readStoredArray(const QString &text)
{
    // Text that is not a JSON array gives an empty array, without an error.
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

} // namespace arcade::server
