#pragma once

#include <QHash>
#include <QHostAddress>
#include <QString>

namespace arcade::server {

struct ThrottleLimits {
    // Failed logins within one window before the next attempt is refused without checking the
    // password: of one name from one address, from one address whatever the names, and of one
    // name from every address together. The last is far higher, so that guessing from many
    // addresses cannot lock a player out of an address that has not failed.
    int perAccount = 5;
    int perAddress = 20;
    int accountWide = 100;
    int windowSeconds = 60;
    // Each lockout of the same key lasts twice the one before, from one window up to this; a key
    // that stays quiet this long starts afresh.
    int maxLockoutSeconds = 3600;
};

// Failed password checks, so that passwords cannot be guessed at full speed: past a limit a
// (name, address) pair, an address or, much later, a name on its own is locked out for a while,
// and the lockouts grow. Names count whether or not an account has them, so a lockout tells
// nothing about which names exist. Only a finished check with a wrong password counts: checks
// still running count for nothing, so players logging in at once never lock each other out.
class LoginThrottle
{
public:
    explicit LoginThrottle(ThrottleLimits limits = {});

    // How long, in milliseconds, until a check for this name from this address may run; 0 when
    // it may run now. A null address counts as one address of its own.
    qint64 waitMs(const QString &name, const QHostAddress &peer, qint64 nowMs) const;
    // The outcome of a finished check. A right password clears the name's failures from that
    // address and from everywhere, not the address's.
    void record(const QString &name, const QHostAddress &peer, qint64 nowMs, bool passwordRight);

    const ThrottleLimits &limits() const { return m_limits; }

private:
    struct Entry {
        int failures = 0;
        qint64 windowStartMs = 0;
        qint64 lockedUntilMs = 0;
        int lockouts = 0;
        qint64 lastFailureMs = 0;
    };
    using Table = QHash<QString, Entry>;

    qint64 waitMs(const Table &table, const QString &key, qint64 nowMs) const;
    void fail(Table &table, const QString &key, int limit, qint64 nowMs);
    void prune(Table &table, qint64 nowMs);

    ThrottleLimits m_limits;
    Table m_pairs;
    Table m_addresses;
    Table m_names;
};

} // namespace arcade::server
