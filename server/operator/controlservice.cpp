#include "operator/controlservice.h"

#include "common/clock.h"
#include "common/hashpool.h"
#include "common/passwordhash.h"
#include "games/gamecatalog.h"
#include "operator/serversettings.h"
#include "store/store.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcControl, "arcade.server.control")

namespace arcade::server {

namespace {

// A number of points the store can hold: from 0 to the maximum amount.
std::optional<double> amountOf(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()) || value.toDouble() < 0
        || !isStorableAmount(toCents(value.toDouble())))
        return std::nullopt;
    return value.toDouble();
}

} // namespace

ControlService::ControlService(
    Store &store, const Clock &clock, ServerSettings &settings, const PasswordHasher &hasher, HashPool *hashPool)
    : m_store(store), m_clock(clock), m_settings(settings), m_hasher(hasher), m_hashPool(hashPool)
{
    const std::pair<const char *, QJsonObject (ControlService::*)(const QJsonObject &)> actions[] = {
        { "create-account", &ControlService::createAccount },
        { "add-pending-credit", &ControlService::addPendingCredit },
        { "balance", &ControlService::balance },
        { "set-version", &ControlService::setVersion },
        { "set-user-blocked", &ControlService::setUserBlocked },
        { "set-game-blocked", &ControlService::setGameBlocked },
        { "set-cycle-offset", &ControlService::setCycleOffset },
        { "expire-token", &ControlService::expireToken },
        { "create-ticket", &ControlService::createTicket },
    };
    for (const auto &action : actions) {
        const auto member = action.second; // a copy: clang 14 cannot capture a structured binding
        addAction(
            QString::fromLatin1(action.first), [this, member](const QJsonObject &r) { return (this->*member)(r); });
    }
}

void ControlService::addAction(const QString &name, Action action)
{
    m_actions.insert(name, std::move(action));
}

bool ControlService::hasAction(const QString &name) const
{
    return m_actions.contains(name);
}

std::optional<QJsonObject> ControlService::run(const QString &name, const QJsonObject &request) const
{
    const auto action = m_actions.constFind(name);
    if (action == m_actions.constEnd())
        return std::nullopt;
    qCInfo(lcControl) << "control action" << name;
    return (*action)(request);
}

void ControlService::addClockAction(MovableClock &clock, std::function<void()> moved)
{
    addAction(QStringLiteral("advance-clock"), [&clock, moved = std::move(moved)](const QJsonObject &request) {
        const QJsonValue ms = request.value(QStringLiteral("ms"));
        const double step = ms.toDouble(-1);
        // Range first: converting an out-of-range double to an integer is undefined.
        if (!ms.isDouble() || !(step >= 0 && step <= double(MovableClock::MaxStepMs)) || step != std::floor(step)
            || !clock.advance(qint64(step)))
            return error(QStringLiteral("ms must be a whole number from 0 to %1").arg(MovableClock::MaxStepMs));
        // What is due at the new time happens before the answer, as it would have on the way.
        if (moved)
            moved();
        return ok({ { QStringLiteral("now_ms"), clock.nowMs() } });
    });
}

QJsonObject ControlService::ok(QJsonObject fields)
{
    fields.insert(QStringLiteral("ok"), true);
    return fields;
}

QJsonObject ControlService::error(const QString &why)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), why } };
}

void ControlService::runAsync(
    const QString &name, const QJsonObject &request, std::function<void(std::optional<QJsonObject>)> done)
{
    if (name != QLatin1String("create-account") || !m_hashPool) {
        done(run(name, request));
        return;
    }
    qCInfo(lcControl) << "control action" << name;
    if (const auto refused = accountRefusal(request)) {
        done(*refused);
        return;
    }
    const PasswordHasher *hasher = &m_hasher;
    const QString password = request.value(QStringLiteral("password")).toString();
    const bool queued = m_hashPool->run([this, hasher, password, request, done]() -> HashPool::Finish {
        const QString hash = hasher->hash(password); // on a worker: the hasher and the copies only
        return [this, request, hash, done] { done(storeAccount(request, hash)); };
    });
    if (!queued)
        done(error(QStringLiteral("server busy")));
}

std::optional<QJsonObject> ControlService::accountRefusal(const QJsonObject &request) const
{
    const QString username = request.value(QStringLiteral("username")).toString();
    const QString password = request.value(QStringLiteral("password")).toString();
    const auto balance = amountOf(request.value(QStringLiteral("balance")));
    if (username.isEmpty() || password.isEmpty() || !balance)
        return error(
            QStringLiteral("username, password and a balance from 0 to %1 are required").arg(MaxAmountCents / 100));
    return std::nullopt;
}

QJsonObject ControlService::createAccount(const QJsonObject &request)
{
    if (const auto refused = accountRefusal(request))
        return *refused;
    return storeAccount(request, m_hasher.hash(request.value(QStringLiteral("password")).toString()));
}

QJsonObject ControlService::storeAccount(const QJsonObject &request, const QString &passwordHash)
{
    const auto balance = amountOf(request.value(QStringLiteral("balance")));
    const auto created = m_store.accounts().createAccount(request.value(QStringLiteral("username")).toString(),
        passwordHash, toCents(balance.value_or(0)), request.value(QStringLiteral("agent")).toString(),
        request.value(QStringLiteral("stock")).toString(), m_clock.nowMs());
    if (!created)
        return error(created.error);
    return ok({ { QStringLiteral("userid"), *created.value } });
}

QJsonObject ControlService::addPendingCredit(const QJsonObject &request)
{
    const auto account = m_store.accounts().accountByName(request.value(QStringLiteral("username")).toString());
    const auto amount = amountOf(request.value(QStringLiteral("amount")));
    if (!account)
        return error(QStringLiteral("no such account"));
    if (!amount)
        return error(QStringLiteral("amount must be a number above 0 and at most %1").arg(MaxAmountCents / 100));
    const auto added = m_store.ledger().addPendingCredit(account->id, request.value(QStringLiteral("from")).toString(),
        toCents(*amount), request.value(QStringLiteral("type")).toString(), m_clock.nowMs());
    if (!added)
        return error(added.error);
    return ok({ { QStringLiteral("slid"), *added.value } });
}

QJsonObject ControlService::balance(const QJsonObject &request)
{
    const auto account = m_store.accounts().accountByName(request.value(QStringLiteral("username")).toString());
    if (!account)
        return error(QStringLiteral("no such account"));
    const auto check = m_store.ledger().ledgerCheck(account->id);
    if (!check)
        return error(check.error);
    return ok({ { QStringLiteral("balance"), toPoints(check.value->balance) },
        { QStringLiteral("ledger_sum"), toPoints(check.value->ledgerSum) } });
}

QJsonObject ControlService::setVersion(const QJsonObject &request)
{
    const QString version = request.value(QStringLiteral("version")).toString();
    if (version.isEmpty())
        return error(QStringLiteral("version is required"));
    m_settings.gameVersion = version;
    return ok();
}

QJsonObject ControlService::setUserBlocked(const QJsonObject &request)
{
    const auto account = m_store.accounts().accountByName(request.value(QStringLiteral("username")).toString());
    if (!account)
        return error(QStringLiteral("no such account"));
    if (!m_store.accounts().setUserBlocked(account->id, request.value(QStringLiteral("blocked")).toBool()))
        return error(QStringLiteral("database error"));
    return ok();
}

QJsonObject ControlService::setGameBlocked(const QJsonObject &request)
{
    const QString gameId = request.value(QStringLiteral("game_id")).toString();
    if (gameId.isEmpty())
        return error(QStringLiteral("game_id is required"));
    if (!m_store.settings().setGameBlocked(gameId, request.value(QStringLiteral("blocked")).toBool()))
        return error(QStringLiteral("database error"));
    return ok();
}

QJsonObject ControlService::setCycleOffset(const QJsonObject &request)
{
    const QString gameId = request.value(QStringLiteral("game_id")).toString();
    const QJsonValue seconds = request.value(QStringLiteral("seconds"));
    if (!timedGame(gameId))
        return error(QStringLiteral("unknown game"));
    if (!seconds.isDouble() || seconds.toDouble() < 0 || seconds.toDouble() >= CycleSeconds)
        return error(QStringLiteral("seconds must be 0 to 59"));
    // The cycle only ever moves forward, as if time had passed: moved back, a cycle whose draw
    // already exists would run again and take bets on a known result.
    const qint64 now = m_clock.nowMs();
    const int offset = m_store.settings().cycleOffset(gameId);
    const int elapsed = cyclePosition(now, offset).elapsed;
    const int step = ((seconds.toInt() - elapsed) % CycleSeconds + CycleSeconds) % CycleSeconds;
    if (!m_store.settings().setCycleOffset(gameId, offset + step))
        return error(QStringLiteral("database error"));
    return ok({ { QStringLiteral("gametime"), cyclePosition(now, m_store.settings().cycleOffset(gameId)).elapsed } });
}

QJsonObject ControlService::expireToken(const QJsonObject &request)
{
    const auto account = m_store.accounts().accountByName(request.value(QStringLiteral("username")).toString());
    if (!account)
        return error(QStringLiteral("no such account"));
    if (!m_store.accounts().expireToken(account->id, m_clock.nowMs()))
        return error(QStringLiteral("database error"));
    return ok();
}

QJsonObject ControlService::createTicket(const QJsonObject &request)
{
    const auto account = m_store.accounts().accountByName(request.value(QStringLiteral("username")).toString());
    if (!account)
        return error(QStringLiteral("no such account"));
    const auto game = timedGame(request.value(QStringLiteral("game_id")).toString());
    if (!game)
        return error(QStringLiteral("unknown game"));
    const QJsonArray bets = request.value(QStringLiteral("bet_values")).toArray();
    if (bets.size() != game->spotCount)
        return error(QStringLiteral("bet_values needs %1 entries").arg(game->spotCount));
    Cents total = 0;
    for (const QJsonValue &bet : bets) {
        const auto amount = amountOf(bet);
        if (!amount)
            return error(QStringLiteral("bet_values must be numbers of at least 0"));
        total += toCents(*amount);
    }
    const QString draw = request.value(QStringLiteral("draw")).toString(QStringLiteral("current"));
    if (draw != QLatin1String("current") && draw != QLatin1String("previous"))
        return error(QStringLiteral("draw must be \"current\" or \"previous\""));
    std::optional<Cents> win;
    if (request.contains(QStringLiteral("win_amount"))) {
        const auto amount = amountOf(request.value(QStringLiteral("win_amount")));
        if (!amount)
            return error(QStringLiteral("win_amount must be a number of at least 0"));
        win = toCents(*amount);
    }

    const qint64 now = m_clock.nowMs();
    const qint64 cycle = cyclePosition(now, m_store.settings().cycleOffset(game->id)).cycle
        - (draw == QLatin1String("previous") ? 1 : 0);
    const auto created = m_store.tickets().createTicket(account->id, game->id, cycle, bets, total, win, now);
    if (!created)
        return error(created.error);
    return ok({ { QStringLiteral("ticket_id"), *created.value } });
}

} // namespace arcade::server
