#pragma once

#include "store/accountstore.h"
#include "store/ledgerstore.h"
#include "store/playstore.h"
#include "store/recallstore.h"
#include "store/settingsstore.h"
#include "store/storeconnection.h"
#include "store/ticketstore.h"

namespace arcade::server {

// All persistent state of the server: one SQLite file, or a PostgreSQL database that several
// server instances share, behind one connection and one class per kind of data. Every change of a
// balance runs in one transaction together with its ledger row, and the writers of every instance
// take their turns. The server owns one; each part of it is handed the kinds it uses.
class Store
{
public:
    Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Opens the connection and makes the tables a new database lacks. 'location' is a SQLite
    // file's path or postgresql://user@host:port/name.
    bool open(const QString &location, QString *error);

    StoreConnection &connection() { return m_connection; }
    AccountStore &accounts() { return m_accounts; }
    LedgerStore &ledger() { return m_ledger; }
    TicketStore &tickets() { return m_tickets; }
    SettingsStore &settings() { return m_settings; }
    PlayStore &plays() { return m_plays; }
    RecallStore &recall() { return m_recall; }

private:
    bool createSchema();
    // Adds the columns later versions brought to a database an earlier version made.
    bool upgradeSchema();

    StoreConnection m_connection;
    LedgerStore m_ledger;
    AccountStore m_accounts;
    TicketStore m_tickets;
    SettingsStore m_settings;
    PlayStore m_plays;
    RecallStore m_recall;
};

} // namespace arcade::server
