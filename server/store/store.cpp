#include "store/store.h"
#include "store/storequery.h"

namespace arcade::server {

Store::Store()
    : m_ledger(m_connection),
      m_accounts(m_connection, m_ledger),
      m_tickets(m_connection, m_ledger),
      m_settings(m_connection),
      m_plays(m_connection, m_ledger, m_tickets),
      m_recall(m_connection)
{
}

bool Store::open(const QString &location, QString *error)
{
    if (!m_connection.open(location, error))
        return false;
    if (!createSchema()) {
        if (error)
            *error = QStringLiteral("cannot prepare the database schema");
        return false;
    }
    return true;
}

bool Store::createSchema()
{
    static const char *const statements[] = {
        "CREATE TABLE IF NOT EXISTS accounts ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " username TEXT NOT NULL UNIQUE,"
        " password_hash TEXT NOT NULL,"
        " balance_cents INTEGER NOT NULL DEFAULT 0 CHECK (balance_cents >= 0),"
        " agent TEXT NOT NULL DEFAULT '',"
        " stock TEXT NOT NULL DEFAULT '',"
        " blocked INTEGER NOT NULL DEFAULT 0,"
        " token_hash BLOB UNIQUE,"
        " token_expires_ms INTEGER NOT NULL DEFAULT 0,"
        " created_ms INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS ledger ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(id),"
        " delta_cents INTEGER NOT NULL,"
        " cause TEXT NOT NULL,"
        " reference TEXT NOT NULL,"
        " balance_after_cents INTEGER NOT NULL,"
        " created_ms INTEGER NOT NULL)",
        "CREATE INDEX IF NOT EXISTS ledger_user ON ledger(user_id)",
        "CREATE TABLE IF NOT EXISTS pending_credits ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(id),"
        " sender TEXT NOT NULL,"
        " amount_cents INTEGER NOT NULL CHECK (amount_cents > 0),"
        " kind TEXT NOT NULL,"
        " created_ms INTEGER NOT NULL,"
        " taken_ms INTEGER)",
        "CREATE INDEX IF NOT EXISTS pending_user ON pending_credits(user_id, taken_ms)",
        "CREATE TABLE IF NOT EXISTS games ("
        " game_id TEXT PRIMARY KEY,"
        " blocked INTEGER NOT NULL DEFAULT 0,"
        " cycle_offset INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS draws ("
        " game_id TEXT NOT NULL,"
        " cycle INTEGER NOT NULL,"
        " result INTEGER NOT NULL,"
        " bonus INTEGER NOT NULL DEFAULT 1,"
        " drawn_ms INTEGER NOT NULL,"
        " PRIMARY KEY (game_id, cycle))",
        "CREATE TABLE IF NOT EXISTS tickets ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(id),"
        " game_id TEXT NOT NULL,"
        " cycle INTEGER NOT NULL,"
        " bet_values TEXT NOT NULL,"
        " total_bet_cents INTEGER NOT NULL,"
        " win_cents INTEGER,"
        " client_wins TEXT,"
        " taken_ms INTEGER,"
        " created_ms INTEGER NOT NULL,"
        " UNIQUE (user_id, game_id, cycle))",
        // Every game request settles the draw that closed last and looks for unsettled cycles:
        // without this each of them read every ticket ever sold.
        "CREATE INDEX IF NOT EXISTS tickets_cycle ON tickets(game_id, cycle)",
        // And the search for unsettled cycles, on every game request, reads only the tickets
        // still waiting for their draw, not every one of the cycles before.
        "CREATE INDEX IF NOT EXISTS tickets_unsettled ON tickets(game_id, cycle) WHERE win_cents IS NULL",
        "CREATE TABLE IF NOT EXISTS spin_settings ("
        " user_id INTEGER PRIMARY KEY REFERENCES accounts(id),"
        " setting TEXT NOT NULL,"
        " margin_cents INTEGER NOT NULL DEFAULT 0,"
        " target_user INTEGER NOT NULL DEFAULT 0,"
        " user_setting TEXT NOT NULL DEFAULT '')",
        // One row per play id issued; the spin's columns are filled when a report books it.
        "CREATE TABLE IF NOT EXISTS spin_plays ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL REFERENCES accounts(id),"
        " setting TEXT NOT NULL,"
        " margin_cents INTEGER NOT NULL,"
        " issued_ms INTEGER NOT NULL,"
        " used_ms INTEGER,"
        " bet_values TEXT,"
        " total_bet_cents INTEGER,"
        " result INTEGER,"
        " win_cents INTEGER)",
    };
    for (const char *sql : statements) {
        if (!m_connection.exec(m_connection.inDialect(QString::fromLatin1(sql))))
            return false;
    }
    if (!PlayStore::createSchema(m_connection))
        return false;
    // A PostgreSQL database has only ever been made with the columns of today.
    return m_connection.isShared() || upgradeSchema();
}

bool Store::upgradeSchema()
{
    const auto hasClientWins = [this] {
        StoreQuery columns(m_connection,
            QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tickets') WHERE name = 'client_wins'"));
        return columns.first() && columns.value(0).toInt() > 0;
    };
    // Another connection may add the column at the same moment; either way it is there after.
    return hasClientWins() || m_connection.exec(QStringLiteral("ALTER TABLE tickets ADD COLUMN client_wins TEXT"))
        || hasClientWins();
}

} // namespace arcade::server
