/*
 * Turns database notifications into Qt signals. open() makes a separate connection, subscribes to
 * both channels and connects the driver's signal; onNotice() then picks the signal to emit by
 * channel name. The destructor takes the connection down again.
 */
#include "store/drawnotices.h"

#include "store/store.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

Q_LOGGING_CATEGORY(lcNotices, "arcade.server.notices")

namespace arcade::server {

DrawNotices::DrawNotices(QObject *parent) : QObject(parent)
{
}

DrawNotices::~DrawNotices()
{
    if (m_db.isValid()) {
        m_db.close();
        // QSqlDatabase::removeDatabase() expects no object to be using the connection any more, so
        // the member is emptied first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool DrawNotices::open(const QString &location, QString *error)
{
    // A fresh UUID keeps the name unique, as opening a second connection under a name in use would
    // replace the first.
    m_connectionName = QStringLiteral("arcade-notices-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    const auto db = openConnection(location, m_connectionName, error);
    if (!db)
        return false;
    // Stored before the checks below, so the destructor also closes a connection whose open()
    // failed at one of them.
    m_db = *db;
    QSqlDriver *driver = m_db.driver();
    if (!driver->hasFeature(QSqlDriver::EventNotifications)) {
        if (error)
            *error = QStringLiteral("the database driver has no notifications");
        return false;
    }
    for (const QString &channel : { DrawChannel, ClockChannel }) {
        if (!driver->subscribeToNotification(channel)) {
            if (error)
                *error = driver->lastError().text();
            return false;
        }
    }
    connect(driver, &QSqlDriver::notification, this,
        [this](
            const QString &name, QSqlDriver::NotificationSource, const QVariant &payload) { onNotice(name, payload); });
    return true;
}

void DrawNotices::onNotice(const QString &channel, const QVariant &payload)
{
    qCDebug(lcNotices) << "notice on" << channel << payload.toString();
    if (channel == DrawChannel)
        Q_EMIT drawMade(payload.toString());
    else if (channel == ClockChannel)
        Q_EMIT clockMoved();
}

} // namespace arcade::server
