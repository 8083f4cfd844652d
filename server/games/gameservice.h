#pragma once

#include "front/loginthrottle.h"
#include "games/drawdesk.h"
#include "games/faultdesk.h"
#include "games/gamegate.h"
#include "operator/serversettings.h"
#include "store/store.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace arcade::server {

class Clock;
class HashPool;
class PasswordHasher;
class ResultSource;
struct CyclePosition;
struct TimedGame;

using FormFields = QHash<QString, QString>;

// Reads an application/x-www-form-urlencoded body ('+' is a space). Later duplicates win.
FormFields parseForm(const QByteArray &body);

// What an endpoint answers: a JSON object, or for a fault a test asked for, a body that is no JSON.
struct GameReply {
    QJsonObject json;
    std::optional<QByteArray> rawBody;
    // A transport fault a test asked for; the router turns it into the wire reply.
    FaultMode fault = FaultMode::None;
};

// The game protocol's endpoints, without any HTTP: a path, the token from the query and the form
// fields in, one JSON object out. Every endpoint but login runs for the token's account only, and
// every game's endpoint only for a player the gate admits to the "game_id" asked for.
//
// Login and password change hash a password, which takes a quarter of a second on purpose: with a
// hash pool, answerAsync() runs that on a worker and answers when it is done, so that nobody else
// waits for it. Without one, and in answer(), the hash runs inline.
class GameService
{
public:
    using Handler = std::function<QJsonObject(const Account &, const FormFields &)>;
    using GameHandler = std::function<GameReply(const Account &, const FormFields &)>;
    using Done = std::function<void(const GameReply &)>;

    GameService(Store &store, const Clock &clock, ResultSource &results, ServerSettings &settings,
        const PasswordHasher &hasher, HashPool *hashPool = nullptr);

    bool handles(const QString &path) const;
    // 'done' runs exactly once: at once, or after the password hash when one is needed.
    void answerAsync(
        const QString &path, const QString &apiToken, const FormFields &fields, const QHostAddress &peer, Done done);
    GameReply answer(
        const QString &path, const QString &apiToken, const FormFields &fields, const QHostAddress &peer = {});
    // The JSON part of answer(); empty for a raw body.
    QJsonObject handle(const QString &path, const QString &apiToken, const FormFields &fields);

    // An account's own endpoint: it needs a live session only.
    void addEndpoint(const QString &path, Handler handler);
    // An endpoint that several games share, answered per game by the "game_id" field, for a player
    // the gate admitted to that game.
    void addGameEndpoint(const QString &path, const QString &gameId, GameHandler handler);

    GameGate &gate() { return m_gate; }

    DrawDesk &draws() { return m_draws; }
    // Draws the cycle that closed last of every timed game, unless it is drawn already.
    void drawClosedCycles();
    FaultDesk &faults() { return m_faults; }

    static QJsonObject expiredReply();
    // The games' ticket, take and recall endpoints answer an expired token with exactly this.
    static QJsonObject expiredGameReply();
    // The account of a live session's token, blocked or not.
    std::optional<Account> accountForToken(const QString &token);

    // Failed logins and lockouts go to `metrics`.
    void setMetrics(Metrics &metrics) { m_metrics = &metrics; }

private:
    // What needs a password hash: 'work' hashes (on a worker, touching only its own copies) and
    // returns what then builds the reply on this thread.
    struct Hashing {
        std::function<std::function<GameReply()>()> work;
        // When the work cannot run at all (the pool is full).
        std::function<void()> abandon;
    };
    using Outcome = std::variant<GameReply, Hashing>;

    Outcome route(const QString &path, const QString &apiToken, const FormFields &fields, const QHostAddress &peer);
    Outcome login(const FormFields &fields, const QHostAddress &peer);
    GameReply finishLogin(
        const QString &username, const QHostAddress &peer, std::optional<qint64> accountId, bool passwordRight);
    Outcome changePassword(const Account &account, const FormFields &fields, const QHostAddress &peer);
    QJsonObject listPendingCredits(const Account &account);
    QJsonObject acceptPendingCredits(const Account &account, const FormFields &fields);
    GameReply startGame(const Account &account, const TimedGame &game);
    GameReply updateTime(const TimedGame &game);
    GameReply runEndpoint(const QString &path, const Account &account, const FormFields &fields);
    void addStartGameHistory(QJsonObject &reply, const TimedGame &game, const CyclePosition &position);

    Store &m_store;
    const Clock &m_clock;
    ServerSettings &m_settings;
    const PasswordHasher &m_hasher;
    HashPool *m_hashPool;
    GameGate m_gate;
    Metrics *m_metrics = &Metrics::none();
    LoginThrottle m_throttle;
    DrawDesk m_draws;
    FaultDesk m_faults;
    QHash<QString, Handler> m_endpoints;
    QHash<QString, QHash<QString, GameHandler>> m_gameEndpoints;
};

} // namespace arcade::server
