#pragma once

#include "store/storeconnection.h"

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
    StoreConnection &m_db;
};

} // namespace arcade::server
