#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace arcade::server {

class Clock;
class MovableClock;
class HashPool;
class PasswordHasher;
class Store;
struct ServerSettings;

// The test-only control actions: a name, a JSON object in, {"ok":true,...} or
// {"ok":false,"error":"..."} out. Actions are looked up in a table so later slices add theirs.
class ControlService
{
public:
    using Action = std::function<QJsonObject(const QJsonObject &)>;

    ControlService(Store &store, const Clock &clock, ServerSettings &settings, const PasswordHasher &hasher,
        HashPool *hashPool = nullptr);

    void addAction(const QString &name, Action action);
    bool hasAction(const QString &name) const;
    // nullopt when no such action exists.
    std::optional<QJsonObject> run(const QString &name, const QJsonObject &request) const;
    // As run(), but an action that hashes a password (create-account) hashes on the pool and
    // answers when done; 'done' runs exactly once, nullopt for no such action.
    void runAsync(
        const QString &name, const QJsonObject &request, std::function<void(std::optional<QJsonObject>)> done);

    // "advance-clock" {"ms": N}: moves `clock` N milliseconds forward, runs `moved` and answers
    // its time as "now_ms". Only a server that runs on a manual clock has it.
    void addClockAction(MovableClock &clock, std::function<void()> moved = {});

    static QJsonObject ok(QJsonObject fields = {});
    static QJsonObject error(const QString &why);

private:
    QJsonObject createAccount(const QJsonObject &request);
    // Why an account cannot be made from this request, or nothing.
    std::optional<QJsonObject> accountRefusal(const QJsonObject &request) const;
    QJsonObject storeAccount(const QJsonObject &request, const QString &passwordHash);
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
    HashPool *m_hashPool;
    QHash<QString, Action> m_actions;
};

} // namespace arcade::server
