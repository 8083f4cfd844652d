#pragma once

#include "common/clock.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>

namespace arcade::server {

// The movable clock of tests when several instances share one database: the time is a row of
// that database, so a move made through any instance moves them all, and each reads it afresh.
class SharedManualClock final : public MovableClock
{
public:
    SharedManualClock() = default;
    ~SharedManualClock() override;
    SharedManualClock(const SharedManualClock &) = delete;
    SharedManualClock &operator=(const SharedManualClock &) = delete;

    // Joins the database's clock, or starts it at 'startMs' when no instance has yet.
    bool open(const QString &location, qint64 startMs, QString *error);

    // Should the database fail to answer, the time read last: the clock never goes back.
    qint64 nowMs() const override;
    bool advance(qint64 ms) override;

private:
    QString m_connectionName;
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_read;
    mutable qint64 m_lastMs = 0;
};

} // namespace arcade::server
