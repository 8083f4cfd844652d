#include "session/PlayerState.h"

void PlayerState::reset(const QString &serverHost)
{
    PlayerState fresh;
    fresh.user_name = user_name;
    fresh.uid = uid;
    fresh.gameID = gameID;
    fresh.roulGameTimer = roulGameTimer;
    fresh.server_ip = serverHost;
    *this = fresh;
}
