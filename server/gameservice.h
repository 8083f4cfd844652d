#pragma once

#include "serversettings.h"
#include "store.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace arcade::server {

class Clock;
class PasswordHasher;
class ResultSource;
struct CyclePosition;
struct TimedGame;

using FormFields = QHash<QString, QString>;

// Reads an application/x-www-form-urlencoded body ('+' is a space). Later duplicates win.
FormFields parseForm(const QByteArray &body);

// The game protocol's endpoints, without any HTTP: a path, the token from the query and the form
// fields in, one JSON object out. Every endpoint but login runs for the token's account only.
class GameService
{
public:
    using Handler = std::function<QJsonObject(const Account &, const FormFields &)>;

    GameService(Store &store, const Clock &clock, ResultSource &results, ServerSettings &settings,
                const PasswordHasher &hasher);

    bool handles(const QString &path) const;
    QJsonObject handle(const QString &path, const QString &apiToken, const FormFields &fields);

    // Endpoints that need a valid token; later slices register theirs here.
    void addEndpoint(const QString &path, Handler handler);

    static QJsonObject expiredReply();
    static QByteArray tokenHash(const QString &token);

private:
    QJsonObject login(const FormFields &fields);
    QJsonObject changePassword(const Account &account, const FormFields &fields);
    QJsonObject listPendingCredits(const Account &account);
    QJsonObject acceptPendingCredits(const Account &account, const FormFields &fields);
    QJsonObject startGame(const Account &account, const FormFields &fields);
    void addStartGameHistory(QJsonObject &reply, const TimedGame &game, const CyclePosition &position);

    Store &m_store;
    const Clock &m_clock;
    ResultSource &m_results;
    ServerSettings &m_settings;
    const PasswordHasher &m_hasher;
    QHash<QString, Handler> m_endpoints;
};

} // namespace arcade::server
