#include "games/gamegate.h"

#include "common/clock.h"

#include "rules/GameCatalog.h"

#include <QCryptographicHash>

namespace arcade::server {

namespace {

const QString Expired = QStringLiteral("Expired");

QString textOf(GateRefusal why)
{
    switch (why) {
    case GateRefusal::DeadSession:
        return Expired;
    case GateRefusal::PlayerBlocked:
        return QStringLiteral("User blocked");
    case GateRefusal::GameBlocked:
        return QStringLiteral("Game blocked");
    }
    return Expired;
}

QJsonObject statusFalse(const QString &key, const QString &text)
{
    return { { QStringLiteral("status"), false }, { key, text } };
}

bool isTicketGame(const QString &gameId)
{
    return gameId == rules::gameid::NumberWheel || gameId == rules::gameid::TimedTable32
        || gameId == rules::gameid::TimedTable33;
}

} // namespace

GameGate::GameGate(AccountStore &accounts, SettingsStore &settings, const Clock &clock)
    : m_accounts(accounts), m_settings(settings), m_clock(clock)
{
}

QByteArray GameGate::tokenHash(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

std::optional<Account> GameGate::session(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    return m_accounts.accountByToken(tokenHash(token), m_clock.nowMs());
}

Admission GameGate::admit(const QString &token, const QString &gameId)
{
    return admitted(session(token), gameId);
}

Admission GameGate::admitSession(const QByteArray &tokenHash, const QString &gameId)
{
    return admitted(m_accounts.accountByToken(tokenHash, m_clock.nowMs()), gameId);
}

Admission GameGate::admitted(std::optional<Account> account, const QString &gameId)
{
    if (!account)
        return Refused { GateRefusal::DeadSession, std::nullopt };
    if (account->blocked)
        return Refused { GateRefusal::PlayerBlocked, account };
    if (m_settings.isGameBlocked(gameId))
        return Refused { GateRefusal::GameBlocked, account };
    return *account;
}

QJsonObject GameGate::expiredReply()
{
    return { { QStringLiteral("status"), false }, { QStringLiteral("msg"), Expired },
        { QStringLiteral("message"), Expired } };
}

QJsonObject GameGate::refusalReply(const QString &path, const QString &gameId, const Refused &refused)
{
    const QString text = textOf(refused.why);
    // The lobby reads "message": "User blocked" sends the player to the login screen, "Game
    // blocked" leaves the lobby's connect failure, "Expired" the login screen.
    if (path == QLatin1String("/game/startgame") || path == QLatin1String("/game/updatetime")) {
        // updatetime: any reply without "seconds" closes the game.
        QJsonObject reply = statusFalse(QStringLiteral("message"), text);
        reply.insert(QStringLiteral("msg"), text);
        return reply;
    }
    // Any "msg" but "fail" would leave the polling client waiting for good.
    if (path == QLatin1String("/game/drawbet"))
        return statusFalse(QStringLiteral("msg"), QStringLiteral("fail"));
    if (path == QLatin1String("/game/playbet") && isTicketGame(gameId)) {
        // "Expired" closes the game for the login screen; any other text with "credit" is a
        // ticket not accepted, and the table goes on with that balance.
        QJsonObject reply = statusFalse(QStringLiteral("msg"), text);
        if (refused.account)
            reply.insert(QStringLiteral("credit"), toPoints(refused.account->balance));
        return reply;
    }
    // prestart of 8, 9 and 11, playbet of 11 and the three-wheel bet port: the game's alert or
    // error box shows "message".
    if (path == QLatin1String("/game/prestart") || path == QLatin1String("/game/playbet")
        || path == QLatin1String("/index"))
        return statusFalse(QStringLiteral("message"), text);
    // claimallbet and recall: a false status books and shows nothing.
    return statusFalse(QStringLiteral("msg"), text);
}

} // namespace arcade::server
