#pragma once

#include "store.h"

#include <QElapsedTimer>

class QSqlQuery;

namespace arcade::server {

// Executes a prepared query of the store's, logging why when it fails. Shared by the files the
// store is written in; not part of its interface.
bool runStoreQuery(QSqlQuery &q);

// Writers take one lock at the start, so two connections booking the same credit serialise
// instead of both reading it as pending: SQLite's write lock (BEGIN IMMEDIATE), and on PostgreSQL a
// transaction-scoped advisory lock that every instance sharing the database takes. Under it each
// statement sees everything committed before, exactly as on SQLite.
class Store::Transaction
{
public:
    explicit Transaction(Store &store) : m_store(store), m_started(startedNow()), m_open(store.begin()) { }
    ~Transaction()
    {
        if (m_open)
            m_store.exec(QStringLiteral("ROLLBACK"));
        m_store.m_metrics->storeTransaction(double(m_started.nsecsElapsed()) / 1e9);
    }
    bool isOpen() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        if (m_store.exec(QStringLiteral("COMMIT")))
            return true;
        m_store.exec(QStringLiteral("ROLLBACK"));
        return false;
    }

private:
    // Started before the writers' lock is taken: waiting for it is part of the transaction's time.
    static QElapsedTimer startedNow()
    {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }

    Store &m_store;
    QElapsedTimer m_started;
    bool m_open;
};

} // namespace arcade::server
