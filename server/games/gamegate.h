#pragma once

#include "store/accountstore.h"
#include "store/settingsstore.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace arcade::server {

class Clock;

// Why the gate turns a player away.
enum class GateRefusal {
    DeadSession, // token unknown, expired, replaced by a newer login or ended by the operator
    PlayerBlocked,
    GameBlocked,
};

// A player the gate turned away; the account when the session itself is live.
struct Refused {
    GateRefusal why = GateRefusal::DeadSession;
    std::optional<Account> account;
};

using Admission = std::variant<Account, Refused>;

// The one check every request of every game passes before the game's own rules, over HTTPS, on
// the feeds and on the three-wheel bet port: a live session, the player not blocked, the game
// not blocked. It reads the store each time, so a block or a session ended on any instance of a
// shared database holds here at once. The games behind it get an admitted account only.
class GameGate
{
public:
    GameGate(AccountStore &accounts, SettingsStore &settings, const Clock &clock);

    // What the store keeps of a token: its SHA-256, so a copy of the database grants no session.
    static QByteArray tokenHash(const QString &token);

    // The account of a live session, blocked or not: for the account's own endpoints.
    std::optional<Account> session(const QString &token);
    // The player of a live session, admitted to 'gameId' or refused.
    Admission admit(const QString &token, const QString &gameId);
    // The same for a session known by its token's hash, as a feed connection keeps it.
    Admission admitSession(const QByteArray &tokenHash, const QString &gameId);

    // A refusal in the form the client of 'path' (for 'gameId') reads, so that no game hangs on
    // it: see the comments at each form.
    static QJsonObject refusalReply(const QString &path, const QString &gameId, const Refused &refused);
    // The reply the account endpoints give a dead session.
    static QJsonObject expiredReply();

private:
    Admission admitted(std::optional<Account> account, const QString &gameId);

    AccountStore &m_accounts;
    SettingsStore &m_settings;
    const Clock &m_clock;
};

} // namespace arcade::server
