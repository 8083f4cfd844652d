#pragma once

#include "store/storeconnection.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace arcade::server {

// The spin roulette's win setting of one account, as its prestart and playbet replies carry it.
// 'targetUser' and 'userSetting' count only under "player_setting".
struct SpinSetting {
    QString setting = QStringLiteral("low");
    Cents margin = 0;
    qint64 targetUser = 0;
    QString userSetting;
};

// What the operator sets: the games blocked, each game's cycle offset and each account's win
// setting of the spin roulette.
class SettingsStore
{
public:
    explicit SettingsStore(StoreConnection &connection) : m_db(connection) { }

    bool setGameBlocked(const QString &gameId, bool blocked);
    bool isGameBlocked(const QString &gameId);
    QStringList blockedGames();
    bool setCycleOffset(const QString &gameId, int seconds);
    int cycleOffset(const QString &gameId);

    bool setSpinSetting(qint64 userId, const SpinSetting &setting);
    SpinSetting spinSetting(qint64 userId);

private:
    struct GameRow {
        bool blocked = false;
        int cycleOffset = 0;
    };
    // Every request of a turn asks for its game's row, twice: read once per group. A change made
    // meanwhile by another instance shows from the next turn on.
    GameRow gameRow(const QString &gameId);

    StoreConnection &m_db;
    QHash<QString, GameRow> m_gameRows;
    quint64 m_gameRowsGroup = 0;
};

} // namespace arcade::server
