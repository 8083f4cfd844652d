/*
 * Answers the client's game requests: login, password change, pending credits, and the start and
 * clock of the timed games. Each request goes through route, which checks the session or the gate,
 * takes a test fault and then runs the registered handler. Login and password change are split in
 * two, a hashing step that may run on a worker and a finishing step that touches the store and the
 * throttle. answer runs both steps in place, while answerAsync gives the first to the hash pool.
 * Starting a game also settles the draw that closed last, so its wins are known before the reply
 * is filled.
 */
#include "games/gameservice.h"

#include "common/clock.h"
#include "common/hashpool.h"
#include "common/passwordhash.h"
#include "games/gamecatalog.h"
#include "games/resultsource.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcGame, "arcade.server.game")

namespace arcade::server {

namespace {

const QString InvalidLogin = QStringLiteral("Invalid User Name or Password");
const QString ServerBusy = QStringLiteral("Server busy, try again");

// Both limits are tested before any hashing, so an oversized field costs no password check.
constexpr int MaxNameLength = 64;
constexpr int MaxPasswordLength = 256;
// The "flag" of a startgame reply when the player holds a ticket on the running draw; 0 stands for
// none.
constexpr int TicketFlagHeld = 1;

// These two paths are not in the endpoint tables. Their answer may need a password hash, so route
// and handles compare them by name.
const QString LoginPath = QStringLiteral("/game/gamelogin");
const QString PasswordChangePath = QStringLiteral("/game/passwordchange");

ThrottleLimits throttleLimits(const ServerSettings &settings)
{
    // The values go in by position, so their order here matters as much as the values themselves.
    return { settings.loginFailuresPerAccount, settings.loginFailuresPerAddress, settings.loginFailuresAccountWide,
        settings.loginFailureWindowSeconds, settings.loginMaxLockoutSeconds };
}

QJsonObject refusal(const QString &text)
{
    // Login and game start show "message", the other endpoints "msg"; sending both keeps every
    // reader supplied.
    return QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("message"), text },
        { QStringLiteral("msg"), text } };
}

// The refusal of a locked-out name or address, saying how long to wait in the words the login
// screen shows as they are.
QJsonObject lockedOut(qint64 waitMs)
{
    // Both divisions round up, so the text does not promise too short a wait: 1 ms gives "1
    // second", 59001 ms gives 60 seconds and so "1 minute", and 61 seconds give "2 minutes".
    // retry_after keeps the exact seconds.
    const qint64 seconds = (waitMs + 999) / 1000;
    const qint64 minutes = (seconds + 59) / 60;
    const QString wait = seconds < 60 ? QStringLiteral("%1 second%2").arg(seconds).arg(seconds == 1 ? "" : "s")
                                      : QStringLiteral("%1 minute%2").arg(minutes).arg(minutes == 1 ? "" : "s");
    QJsonObject reply = refusal(QStringLiteral("Too many failed attempts, try again in %1").arg(wait));
    reply.insert(QStringLiteral("retry_after"), seconds);
    return reply;
}

// Stands in for a ticket's bets when there is none to show, with one entry per spot.
QJsonArray zeros(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(0);
    return array;
}

} // namespace

FormFields parseForm(const QByteArray &body)
{
    FormFields fields;
    QByteArray spaced = body;
    // A form writes a space as "+", which QUrlQuery leaves as it is. Replacing it before decoding
    // keeps a real plus sign intact, since that arrives as "%2B" and is decoded only afterwards.
    spaced.replace('+', "%20");
    const QUrlQuery query(QString::fromUtf8(spaced));
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        fields.insert(key, value);
    return fields;
}

GameService::GameService(Store &store, const Clock &clock, ResultSource &results, ServerSettings &settings,
    const PasswordHasher &hasher, HashPool *hashPool)
    : m_store(store),
      m_clock(clock),
      m_settings(settings),
      m_hasher(hasher),
      m_hashPool(hashPool),
      m_gate(store.accounts(), store.settings(), clock),
      m_throttle(throttleLimits(settings)),
      m_draws(store.connection(), store.tickets(), results)
{
    addEndpoint(QStringLiteral("/game/creditpending"),
        [this](const Account &a, const FormFields &) { return listPendingCredits(a); });
    addEndpoint(QStringLiteral("/game/addpendingcredit"),
        [this](const Account &a, const FormFields &f) { return acceptPendingCredits(a, f); });
    // Registers startgame and updatetime for the timed games alone. Another game that reaches one
    // of these paths without a handler gets "Unknown game" from runEndpoint.
    for (const rules::GameEntry &entry : rules::gameCatalog()) {
        const auto game = timedGame(entry.id);
        if (!game)
            continue;
        // The handler holds its own copy of the game, because the optional it comes from ends with
        // this round of the loop.
        addGameEndpoint(QStringLiteral("/game/startgame"), game->id,
            [this, game = *game](const Account &a, const FormFields &) { return startGame(a, game); });
        addGameEndpoint(QStringLiteral("/game/updatetime"), game->id,
            [this, game = *game](const Account &, const FormFields &) { return updateTime(game); });
    }
}

void GameService::addEndpoint(const QString &path, Handler handler)
{
    m_endpoints.insert(path, std::move(handler));
}

void GameService::addGameEndpoint(const QString &path, const QString &gameId, GameHandler handler)
{
    // The index operator creates the path's table for its first game, and from then on handles and
    // route know the path.
    m_gameEndpoints[path].insert(gameId, std::move(handler));
}

bool GameService::handles(const QString &path) const
{
    return path == LoginPath || path == PasswordChangePath || m_endpoints.contains(path)
        || m_gameEndpoints.contains(path);
}

QJsonObject GameService::expiredReply()
{
    return GameGate::expiredReply();
}

QJsonObject GameService::expiredGameReply()
{
    // Carries "msg" alone, without the "message" that the gate's expired reply adds.
    return QJsonObject { { QStringLiteral("status"), false }, { QStringLiteral("msg"), QStringLiteral("Expired") } };
}

GameReply GameService::answer(
    const QString &path, const QString &apiToken, const FormFields &fields, const QHostAddress &peer)
{
    Outcome outcome = route(path, apiToken, fields, peer);
    if (const auto *reply = std::get_if<GameReply>(&outcome))
        return *reply;
    // The first call does the hashing and returns the finishing step, which the second call runs.
    // Both happen on the calling thread, so answer blocks for as long as the hash takes.
    return std::get<Hashing>(outcome).work()();
}

void GameService::answerAsync(
    const QString &path, const QString &apiToken, const FormFields &fields, const QHostAddress &peer, Done done)
{
    Outcome outcome = route(path, apiToken, fields, peer);
    if (const auto *reply = std::get_if<GameReply>(&outcome)) {
        done(*reply);
        return;
    }
    // Only the work is moved out; abandon stays in the outcome for the case below where the queue
    // takes nothing.
    auto work = std::move(std::get<Hashing>(outcome).work);
    // Without a pool the hash runs here and done is called before answerAsync returns, as it is
    // for replies that need no hashing.
    if (!m_hashPool) {
        done(work()());
        return;
    }
    // The job itself only computes. Whatever touches the throttle, the metrics or the store
    // belongs in the finish it returns. The job holds copies of work and done, so done can still
    // be called here if the job is not queued.
    const bool queued = m_hashPool->run([work, done]() -> HashPool::Finish {
        auto finish = work();
        return [finish, done] { done(finish()); };
    });
    if (!queued) {
        // Every worker busy and the queue full: refused at once rather than answered late.
        qCWarning(lcGame) << "password hashing queue full; request refused";
        // Neither step will run now, so the outcome is told that it is dropped before the caller
        // gets the busy reply.
        std::get<Hashing>(outcome).abandon();
        done({ refusal(ServerBusy), std::nullopt });
    }
}

std::optional<Account> GameService::accountForToken(const QString &token)
{
    return m_gate.session(token);
}

GameService::Outcome GameService::route(
    const QString &path, const QString &apiToken, const FormFields &fields, const QHostAddress &peer)
{
    // Login comes before the token check, since the client has no token yet. It also returns
    // before the fault lookup, so a fault set on this path does not touch it.
    if (path == LoginPath)
        return login(fields, peer);
    const bool accountEndpoint = path == PasswordChangePath || m_endpoints.contains(path);
    if (!accountEndpoint && !m_gameEndpoints.contains(path))
        return GameReply { refusal(QStringLiteral("Unknown request")), std::nullopt };
    std::optional<Account> account;
    // Account endpoints ask for a live session only, so a blocked player still reaches them. Game
    // endpoints go through the gate, which also refuses blocked players and blocked games.
    if (accountEndpoint) {
        account = m_gate.session(apiToken);
        if (!account)
            return GameReply { expiredReply(), std::nullopt };
    } else {
        const QString gameId = fields.value(QStringLiteral("game_id"));
        Admission admission = m_gate.admit(apiToken, gameId);
        if (const auto *refused = std::get_if<Refused>(&admission))
            return GameReply { GameGate::refusalReply(path, gameId, *refused), std::nullopt };
        account = std::get<Account>(std::move(admission));
    }

    // Faults come after the token check, so they never answer for someone who is not logged in;
    // most stand in for the endpoint, so the faulted request books nothing.
    const FaultMode fault = m_faults.take(path);
    // The JSON stays empty here; the fault in the reply tells the caller what to send instead.
    if (!endpointRunsUnder(fault))
        return GameReply { {}, std::nullopt, fault };
    if (path == PasswordChangePath) {
        Outcome outcome = changePassword(*account, fields, peer);
        // A refusal that needs no hash is ready now and takes the fault directly.
        if (auto *reply = std::get_if<GameReply>(&outcome)) {
            reply->fault = fault;
            return outcome;
        }
        Hashing &hashing = std::get<Hashing>(outcome);
        // The reply does not exist yet, so the fault is carried along and put on it when the
        // finishing step has run. Taking it there instead would count it late, and another request
        // could use it up in between.
        return Hashing { [work = std::move(hashing.work), fault] {
                            auto finish = work();
                            return std::function<GameReply()>([finish, fault] {
                                GameReply reply = finish();
                                reply.fault = fault;
                                return reply;
                            });
                        },
            std::move(hashing.abandon) };
    }
    GameReply reply = runEndpoint(path, *account, fields);
    reply.fault = fault;
    return reply;
}

GameReply GameService::runEndpoint(const QString &path, const Account &account, const FormFields &fields)
{
    const auto endpoint = m_endpoints.constFind(path);
    if (endpoint != m_endpoints.constEnd())
        return { (*endpoint)(account, fields), std::nullopt };

    // Not compared with the end of the table: route lets through only paths found in one of the
    // two tables, and the first has just been ruled out. A call from elsewhere must keep to that.
    const auto gameEndpoint = m_gameEndpoints.constFind(path);
    const auto handler = gameEndpoint->constFind(fields.value(QStringLiteral("game_id")));
    // The gate does not check that a game has a handler on this path, so that is caught here. The
    // balance goes along with the refusal.
    if (handler == gameEndpoint->constEnd()) {
        QJsonObject refused = refusal(QStringLiteral("Unknown game"));
        refused.insert(QStringLiteral("credit"), toPoints(account.balance));
        return { refused, std::nullopt };
    }
    return (*handler)(account, fields);
}

QJsonObject GameService::handle(const QString &path, const QString &apiToken, const FormFields &fields)
{
    // Passes on the JSON alone. A fault that stands in for the endpoint therefore shows up as an
    // empty object.
    return answer(path, apiToken, fields).json;
}

GameService::Outcome GameService::login(const FormFields &fields, const QHostAddress &peer)
{
    const QString username = fields.value(QStringLiteral("username"));
    const QString password = fields.value(QStringLiteral("password"));
    // Refused with the same text as a wrong password. This comes before the throttle, so such a
    // request is not recorded as a failed attempt.
    if (username.isEmpty() || username.size() > MaxNameLength || password.size() > MaxPasswordLength)
        return GameReply { refusal(InvalidLogin), std::nullopt };
    // Any wait above zero refuses the login before the account is read or a hash is spent, even if
    // the password is right.
    if (const qint64 waitMs = m_throttle.waitMs(username, peer, m_clock.nowMs())) {
        qCInfo(lcGame) << "login refused unchecked: too many failed attempts for the name or the address";
        m_metrics->loginLockedOut();
        return GameReply { lockedOut(waitMs), std::nullopt };
    }

    // One text for an unknown name and a wrong password, and the same hashing cost for
    // both: a refusal never tells which user names exist.
    const auto account = m_store.accounts().accountByName(username);
    // The id, not the account, goes to the finishing step, which reads the account afresh. An
    // empty id marks an unknown name.
    const std::optional<qint64> id = account ? std::optional<qint64>(account->id) : std::nullopt;
    const QString stored = account ? account->passwordHash : QString();
    const PasswordHasher *hasher = &m_hasher;
    return Hashing { [this, hasher, username, password, stored, id, peer] {
                        // On a worker: the hasher and these copies only.
                        bool right = false;
                        if (id)
                            right = hasher->verify(password, stored);
                        else
                            hasher->verifyDummy(password);
                        // The worker only builds this step. The service pointer is captured for
                        // finishLogin and is not used during the hashing.
                        return std::function<GameReply()>(
                            [this, username, peer, id, right] { return finishLogin(username, peer, id, right); });
                    },
        [] {} };
}

GameReply GameService::finishLogin(
    const QString &username, const QHostAddress &peer, std::optional<qint64> accountId, bool passwordRight)
{
    // Recorded before any return, so unknown names count as failures too. For those passwordRight
    // is false, because the dummy check leaves it unset.
    m_throttle.record(username, peer, m_clock.nowMs(), passwordRight);
    if (!accountId || !passwordRight)
        m_metrics->loginFailed();
    if (!accountId) {
        qCInfo(lcGame) << "login refused: unknown user";
        return { refusal(InvalidLogin), std::nullopt };
    }
    if (!passwordRight) {
        qCInfo(lcGame) << "login refused: wrong password for user" << *accountId;
        return { refusal(InvalidLogin), std::nullopt };
    }
    // Read again: the balance may have changed while the password was checked.
    const auto account = m_store.accounts().accountById(*accountId);
    // The account may be gone by the time the hash is done; the client then sees an ordinary
    // failed login.
    if (!account)
        return { refusal(InvalidLogin), std::nullopt };

    // A later login replaces the earlier token, so one account holds one session.
    const QString token = QString::fromLatin1(randomHex(32));
    const qint64 expires = m_clock.nowMs() + m_settings.tokenLifetimeSeconds * 1000;
    // The store gets the hash, and the token itself leaves only in the reply below. If storing
    // fails, no token is handed out, since the gate would not find it.
    if (!m_store.accounts().setToken(account->id, GameGate::tokenHash(token), expires))
        return { refusal(ServerBusy), std::nullopt };
    qCInfo(lcGame) << "login of user" << account->id;

    return { QJsonObject {
                 { QStringLiteral("status"), true },
                 { QStringLiteral("message"), QStringLiteral("Login successful") },
                 { QStringLiteral("gameversion"), m_settings.gameVersion },
                 { QStringLiteral("userid"), account->id },
                 { QStringLiteral("usercredit"), toPoints(account->balance) },
                 { QStringLiteral("api_token"), token },
                 { QStringLiteral("useragent"), account->agent },
                 { QStringLiteral("userstocke"), account->stock },
                 { QStringLiteral("welcome_message"), m_settings.welcomeMessage },
                 { QStringLiteral("updatedBuild_name_apk"), m_settings.updatedBuild },
                 { QStringLiteral("username"), account->username },
                 { QStringLiteral("blockedgames"), QJsonArray::fromStringList(m_store.settings().blockedGames()) },
             },
        std::nullopt };
}

GameService::Outcome GameService::changePassword(
    const Account &account, const FormFields &fields, const QHostAddress &peer)
{
    const QString newPassword = fields.value(QStringLiteral("password"));
    const QString oldPassword = fields.value(QStringLiteral("oldpassword"));
    const auto incorrect = [] {
        return GameReply { refusal(QStringLiteral("Old Password Is Incorrect")), std::nullopt };
    };
    if (oldPassword.size() > MaxPasswordLength)
        return incorrect();
    // Guessing the old password here counts like guessing it at login.
    if (const qint64 waitMs = m_throttle.waitMs(account.username, peer, m_clock.nowMs()))
        return GameReply { lockedOut(waitMs), std::nullopt };
    // Worked out here but reported only after the old password has proved right, so a wrong one
    // gets the same answer whatever the new one is.
    const bool newAcceptable = !newPassword.isEmpty() && newPassword.size() <= MaxPasswordLength;
    const PasswordHasher *hasher = &m_hasher;
    return Hashing {
        [this, hasher, id = account.id, name = account.username, stored = account.passwordHash, peer, oldPassword,
            newPassword, newAcceptable] {
            // On a worker: the hasher and these copies only.
            const bool right = hasher->verify(oldPassword, stored);
            // Stays empty unless the old password is right and the new one acceptable, which
            // spares the second hash. The order of the checks below gives the empty value its
            // meaning: with a wrong old password and an empty new one ruled out, a new password
            // over the limit remains.
            const QString newHash = right && newAcceptable ? hasher->hash(newPassword) : QString();
            return std::function<GameReply()>([this, id, name, peer, right, newHash, newPassword] {
                // A right old password is recorded as well, even if the new one is then refused.
                m_throttle.record(name, peer, m_clock.nowMs(), right);
                if (!right)
                    return GameReply { refusal(QStringLiteral("Old Password Is Incorrect")), std::nullopt };
                if (newPassword.isEmpty())
                    return GameReply { refusal(QStringLiteral("New Password Must Not Be Empty")), std::nullopt };
                if (newHash.isEmpty())
                    return GameReply { refusal(QStringLiteral("New Password Is Too Long")), std::nullopt };
                if (!m_store.accounts().setPasswordHash(id, newHash))
                    return GameReply { refusal(ServerBusy), std::nullopt };
                qCInfo(lcGame) << "password changed for user" << id;
                return GameReply { QJsonObject { { QStringLiteral("status"), true },
                                       { QStringLiteral("msg"), QStringLiteral("Password changed") } },
                    std::nullopt };
            });
        },
        [] {}
    };
}

QJsonObject GameService::listPendingCredits(const Account &account)
{
    // The token decides whose credits are listed; a "uid" field naming someone else is ignored.
    QJsonArray slid, from, amount, type;
    // The arrays run in parallel: entry i of each describes the same credit, so a field must be
    // appended to all of them in every round.
    for (const PendingCredit &credit : m_store.ledger().pendingCredits(account.id)) {
        slid.append(credit.slid);
        from.append(credit.from);
        amount.append(toPoints(credit.amount));
        type.append(credit.type);
    }
    return QJsonObject { { QStringLiteral("status"), true }, { QStringLiteral("slid"), slid },
        { QStringLiteral("credit_from"), from }, { QStringLiteral("pending_credit"), amount },
        { QStringLiteral("credit_type"), type } };
}

QJsonObject GameService::acceptPendingCredits(const Account &account, const FormFields &fields)
{
    const QString all = fields.value(QStringLiteral("all"));
    // Left empty when "all" is "1", which asks the ledger for every pending credit; with "0" it
    // names a single one. A missing or non-numeric "slid" fails the conversion and is refused
    // before anything is booked.
    std::optional<qint64> slid;
    if (all == QLatin1String("0")) {
        bool ok = false;
        slid = fields.value(QStringLiteral("slid")).toLongLong(&ok);
        if (!ok)
            return refusal(QStringLiteral("Invalid credit"));
    } else if (all != QLatin1String("1")) {
        return refusal(QStringLiteral("Invalid request"));
    }
    const auto booked = m_store.ledger().acceptPendingCredits(account.id, slid, m_clock.nowMs());
    // The ledger's own error text goes to the client as it is.
    if (!booked)
        return refusal(booked.error);
    return QJsonObject { { QStringLiteral("status"), true }, { QStringLiteral("credit"), toPoints(*booked.value) } };
}

GameReply GameService::startGame(const Account &account, const TimedGame &game)
{
    // The clock is read once, so the elapsed time, the cycle number, the history and the tickets
    // all belong to the same cycle even if it closes meanwhile.
    const qint64 now = m_clock.nowMs();
    const CyclePosition position = cyclePosition(now, m_store.settings().cycleOffset(game.id));

    QJsonObject reply { { QStringLiteral("status"), true }, { QStringLiteral("message"), QString() },
        { QStringLiteral("usercredit"), toPoints(account.balance) }, { QStringLiteral("gametime"), position.elapsed },
        { QStringLiteral("gameplay"), QString::number(position.cycle) } };
    // Must come before the tickets are read: it settles the closed draw, and a win on that draw is
    // not known until then. It also inserts the latest result as "winposition", which a win below
    // may replace.
    addStartGameHistory(reply, game, position);

    const QString nextDraw = drawTimestamp(position.nextDrawSecs);
    reply.insert(game.isRoulette ? QStringLiteral("roulnextdraw") : QStringLiteral("dravelnextdraw"), nextDraw);

    // A win still to be taken outranks a ticket on the running draw: the game must open on the take,
    // with that ticket's bets and the number that won it marked.
    const auto win = m_store.tickets().untakenWin(account.id, game.id, position.cycle);
    const auto current = m_store.tickets().ticketFor(account.id, game.id, position.cycle);
    // Points into win or current, which both outlive its use; null when the player has neither.
    const Ticket *shown = win ? &*win : (current ? &*current : nullptr);
    if (win) {
        if (const auto wonDraw = m_store.tickets().drawFor(game.id, win->cycle))
            reply.insert(QStringLiteral("winposition"), wonDraw->result);
    }
    reply.insert(
        QStringLiteral("winamount"), toPoints(m_store.tickets().untakenWinTotal(account.id, game.id, position.cycle)));
    // Tells of the running draw even when the bets shown belong to an earlier win. A player with
    // both gets flag 1 together with the won ticket's totalbet and playdetails.
    reply.insert(QStringLiteral("flag"), current ? TicketFlagHeld : 0);
    reply.insert(QStringLiteral("totalbet"), shown ? toPoints(shown->totalBet) : 0.0);
    reply.insert(QStringLiteral("playdetails"), shown ? shown->betValues : zeros(game.spotCount));
    return { reply, std::nullopt };
}

void GameService::drawClosedCycles()
{
    const qint64 now = m_clock.nowMs();
    for (const rules::GameEntry &entry : rules::gameCatalog()) {
        // Each game has its own cycle offset, so the position is worked out per game from the one
        // clock reading. Catalogue entries that are not timed games are skipped.
        if (const auto game = timedGame(entry.id))
            m_draws.settleClosed(*game, cyclePosition(now, m_store.settings().cycleOffset(game->id)));
    }
}

void GameService::addStartGameHistory(QJsonObject &reply, const TimedGame &game, const CyclePosition &position)
{
    // Results are drawn lazily: the draw that closed last is settled the first time someone asks.
    if (!m_draws.settleClosed(game, position))
        qCWarning(lcGame) << "could not store the draw of game" << game.id;

    // Read after the settling, so the draw just made is in it. If that failed, the reply still
    // goes out with the results stored so far.
    const DrawHistory history = drawHistory(m_store.tickets(), game.id, position.cycle);
    const QJsonArray &results = history.results, &bonuses = history.bonuses, &times = history.times;
    // The history holds at least one entry, -1 when there is no result yet, so taking the first
    // needs no check for an empty array.
    const int last = results.first().toInt();

    reply.insert(QStringLiteral("winposition"), last);
    reply.insert(QStringLiteral("dravelwinposition"), last);
    if (game.isRoulette) {
        reply.insert(QStringLiteral("roulhistory"), results);
        reply.insert(QStringLiteral("roulbonus_history"), bonuses);
        // The bonus the running draw will be drawn with.
        reply.insert(QStringLiteral("bonus"), m_draws.nextBonus(game.id));
    } else {
        reply.insert(QStringLiteral("dravelhistory"), results);
        reply.insert(QStringLiteral("dravelbonus_history"), bonuses);
        reply.insert(QStringLiteral("draveltime_history"), times);
        reply.insert(QStringLiteral("dravelbonus_variable"), m_draws.bonusVariable(game.id));
    }
}

// Works out the seconds from the clock and the stored offset just as startGame does for
// "gametime", so the two agree. It settles no draw and reads no ticket.
GameReply GameService::updateTime(const TimedGame &game)
{
    // The reply carries nothing but the seconds: the client reads no status here.
    return { QJsonObject { { QStringLiteral("seconds"),
                 cyclePosition(m_clock.nowMs(), m_store.settings().cycleOffset(game.id)).elapsed } },
        std::nullopt };
}

} // namespace arcade::server
