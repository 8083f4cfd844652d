#include "store/storequery.h"

#include <QJsonDocument>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcStore, "arcade.server.store")

namespace arcade::server {

StoreQuery::StoreQuery(StoreConnection &connection, const QString &sql, Values values)
    : m_query(connection.database()), m_sql(sql)
{
    for (const auto &[placeholder, value] : values)
        m_values.append({ QString::fromLatin1(placeholder), value });
}

bool StoreQuery::run()
{
    m_query.prepare(m_sql);
    for (const auto &[placeholder, value] : std::as_const(m_values))
        m_query.bindValue(placeholder, value);
    if (m_query.exec())
        return true;
    qCWarning(lcStore) << "query failed:" << m_query.lastError().text();
    return false;
}

QString storedArray(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonArray readStoredArray(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

} // namespace arcade::server
