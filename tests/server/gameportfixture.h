#pragma once

#include "games/gameservice.h"
#include "operator/controlservice.h"
#include "operator/serversettings.h"
#include "support.h"

#include <QJsonObject>

namespace arcade::server::test {

// The game port and the control port on a test store, called directly: what a game's own
// service is registered on.
class GamePortFixture : public StoreFixture
{
protected:
    // The API token the game port gives a login, or an empty one when it refuses it.
    QString loginToken(const QString &user, const QString &password = QStringLiteral("demo1234"))
    {
        return m_games
            .handle(QStringLiteral("/game/gamelogin"), {},
                { { QStringLiteral("username"), user }, { QStringLiteral("password"), password } })
            .value(QStringLiteral("api_token"))
            .toString();
    }
    // The control action's reply; an empty object when there is no such action.
    QJsonObject control(const QString &action, const QJsonObject &request)
    {
        return m_control.run(action, request).value_or(QJsonObject {});
    }

    ServerSettings m_settings;
    FixedResults m_results;
    GameService m_games { m_store, m_clock, m_results, m_settings, m_hasher };
    ControlService m_control { m_store, m_clock, m_settings, m_hasher };
};

} // namespace arcade::server::test
