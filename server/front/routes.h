#pragma once

#include "front/httpfront.h"

#include <QByteArray>
#include <QString>

namespace arcade::server {

class ControlService;
class GameService;
struct GameReply;

// Body size of the "huge" fault: well above what any client should accept.
constexpr qint64 HugeFaultBytes = 4LL * 1024 * 1024;

// True for a package name the update download may serve: letters, digits, '.', '_' and '-' only.
bool isSafePackageName(const QString &name);

// Game port: POST /game/... to the game service, GET /gamebuild/<name>.apk from the build folder.
class GameRouter
{
public:
    GameRouter(GameService &games, const QString &gamebuildDir);
    // 'respond' runs once, at once or when a password hash is done.
    void route(const HttpCall &call, const Respond &respond) const;

private:
    HttpReply servePackage(const QString &fileName) const;
    static HttpReply faultReply(const GameReply &reply);
    static HttpReply wireReply(const GameReply &reply);

    GameService &m_games;
    QString m_gamebuildDir;
};

// Control port: loopback peers carrying the control secret only.
class ControlRouter
{
public:
    ControlRouter(ControlService &control, const QByteArray &secret);
    void route(const HttpCall &call, const Respond &respond) const;

private:
    ControlService &m_control;
    QByteArray m_secret;
};

} // namespace arcade::server
