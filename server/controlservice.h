#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace arcade::server {

class Clock;
class PasswordHasher;
class Store;
struct ServerSettings;

// The test-only control actions: a name, a JSON object in, {"ok":true,...} or
// {"ok":false,"error":"..."} out. Actions are looked up in a table so later slices add theirs.
class ControlService
{
public:
    using Action = std::function<QJsonObject(const QJsonObject &)>;

    ControlService(Store &store, const Clock &clock, ServerSettings &settings, const PasswordHasher &hasher);

    void addAction(const QString &name, Action action);
    bool hasAction(const QString &name) const;
    // nullopt when no such action exists.
    std::optional<QJsonObject> run(const QString &name, const QJsonObject &request) const;

    static QJsonObject ok(QJsonObject fields = {});
    static QJsonObject error(const QString &why);

private:
    QJsonObject createAccount(const QJsonObject &request);
    QJsonObject addPendingCredit(const QJsonObject &request);
    QJsonObject balance(const QJsonObject &request);
    QJsonObject setVersion(const QJsonObject &request);
    QJsonObject setUserBlocked(const QJsonObject &request);
    QJsonObject setGameBlocked(const QJsonObject &request);
    QJsonObject setCycleOffset(const QJsonObject &request);
    QJsonObject expireToken(const QJsonObject &request);
    QJsonObject createTicket(const QJsonObject &request);

    Store &m_store;
    const Clock &m_clock;
    ServerSettings &m_settings;
    const PasswordHasher &m_hasher;
    QHash<QString, Action> m_actions;
};

} // namespace arcade::server
