/*
 * Writes and reads the operator's settings through single statements on the games and
 * spin_settings tables. Both per-game getters go through gameRow(), which keeps the rows it has
 * read for as long as the connection reports the same non-zero group number. The two per-game
 * setters drop the kept row before they write, so a later getter asks the database again. Spin
 * settings and the list of blocked games are read afresh on each call.
 */
#include "store/settingsstore.h"
#include "store/storequery.h"

namespace arcade::server {

bool SettingsStore::setGameBlocked(const QString &gameId, bool blocked)
{
    // Dropped whether or not the write succeeds, so a kept row can't outlive a change made here.
    // The upsert touches only the blocked column: a game's offset stays as it was, and a new row
    // takes the table's default of 0.
    m_gameRows.remove(gameId);
    return StoreQuery(m_db,
        QStringLiteral("INSERT INTO games (game_id, blocked) VALUES (:id, :blocked) "
                       "ON CONFLICT(game_id) DO UPDATE SET blocked = excluded.blocked"),
        { { ":id", gameId }, { ":blocked", blocked ? 1 : 0 } })
        .run();
}

bool SettingsStore::isGameBlocked(const QString &gameId)
{
    // A failed read gives the default row, so the game then counts as not blocked.
    return gameRow(gameId).blocked;
}

SettingsStore::GameRow SettingsStore::gameRow(const QString &gameId)
{
    const quint64 group = m_db.groupNumber();
    // Rows kept under group 7 are cleared once the number is 8, and also when it is 0, under which
    // nothing is looked up or kept.
    if (group != m_gameRowsGroup) {
        m_gameRows.clear();
        m_gameRowsGroup = group;
    }
    if (group != 0) {
        if (const auto kept = m_gameRows.constFind(gameId); kept != m_gameRows.constEnd())
            return *kept;
    }
    StoreQuery q(
        m_db, QStringLiteral("SELECT blocked, cycle_offset FROM games WHERE game_id = :id"), { { ":id", gameId } });
    if (!q.run())
        return {}; // not kept: the next look asks again
    // A game with no row keeps these defaults, not blocked and offset 0, and they are stored too,
    // so it isn't queried again in the same group.
    GameRow row;
    if (q.next())
        row = { q.value(0).toBool(), q.value(1).toInt() };
    if (group != 0)
        m_gameRows.insert(gameId, row);
    return row;
}

QStringList SettingsStore::blockedGames()
{
    QStringList ids;
    StoreQuery q(m_db, QStringLiteral("SELECT game_id FROM games WHERE blocked <> 0 ORDER BY game_id"));
    // A failed query returns an empty list, which the caller can't tell from no game being
    // blocked.
    if (q.run()) {
        while (q.next())
            ids.append(q.value(0).toString());
    }
    return ids;
}

bool SettingsStore::setCycleOffset(const QString &gameId, int seconds)
{
    m_gameRows.remove(gameId);
    return StoreQuery(m_db,
        QStringLiteral("INSERT INTO games (game_id, cycle_offset) VALUES (:id, :offset) "
                       "ON CONFLICT(game_id) DO UPDATE SET cycle_offset = excluded.cycle_offset"),
        { { ":id", gameId }, { ":offset", seconds } })
        .run();
}

int SettingsStore::cycleOffset(const QString &gameId)
{
    return gameRow(gameId).cycleOffset;
}

bool SettingsStore::setSpinSetting(qint64 userId, const SpinSetting &setting)
{
    // All four columns are replaced, so the caller must pass the whole setting, not just the field
    // that changed.
    return StoreQuery(m_db,
        QStringLiteral("INSERT INTO spin_settings (user_id, setting, margin_cents, target_user, user_setting) "
                       "VALUES (:user, :setting, :margin, :target, :userSetting) "
                       "ON CONFLICT(user_id) DO UPDATE SET setting = excluded.setting, "
                       "margin_cents = excluded.margin_cents, target_user = excluded.target_user, "
                       "user_setting = excluded.user_setting"),
        { { ":user", userId }, { ":setting", storedText(setting.setting) }, { ":margin", setting.margin },
            { ":target", setting.targetUser }, { ":userSetting", storedText(setting.userSetting) } })
        .run();
}

SpinSetting SettingsStore::spinSetting(qint64 userId)
{
    StoreQuery select(m_db,
        QStringLiteral(
            "SELECT setting, margin_cents, target_user, user_setting FROM spin_settings WHERE user_id = :user"),
        { { ":user", userId } });
    // No row and a failed read both give a default SpinSetting: "low" with margin 0.
    if (!select.first())
        return {};
    return { select.value(0).toString(), select.integer(1), select.integer(2), select.value(3).toString() };
}

} // namespace arcade::server
