#pragma once

#include <QHash>
#include <QHostAddress>
#include <QString>

namespace arcade::server {

struct ThrottleLimits {
    // Failed logins within one window, per account name and per remote address, before the
    // next attempt is refused without checking the password.
    int perAccount = 5;
    int perAddress = 20;
    int windowSeconds = 60;
    // Each lockout of the same name or address lasts twice the one before, from one window up
    // to this; a name or address that stays quiet this long starts afresh.
    int maxLockoutSeconds = 3600;
};

// Failed password checks, so that passwords cannot be guessed at full speed: past the limit a
// name or an address is locked out for a while, and the lockouts grow. Names count whether or not
// an account has them, so a lockout tells nothing about which names exist. Checks still running
// count as failures until they end, so a burst of parallel guesses gets no further than a row.
class LoginThrottle
{
public:
    explicit LoginThrottle(ThrottleLimits limits = {});

    // Whether a check for this name from this address may run now; when it may, it counts as
    // running until end(). A null address is not counted.
    bool begin(const QString &name, const QHostAddress &peer, qint64 nowMs);
    // A right password clears the name's failures (not the address's).
    void end(const QString &name, const QHostAddress &peer, qint64 nowMs, bool passwordRight);
    // A check that began and never ran: counts neither way.
    void cancel(const QString &name, const QHostAddress &peer);

    const ThrottleLimits &limits() const { return m_limits; }

private:
    struct Entry {
        int failures = 0;
        int running = 0;
        qint64 windowStartMs = 0;
        qint64 lockedUntilMs = 0;
        int lockouts = 0;
        qint64 lastFailureMs = 0;
    };
    using Table = QHash<QString, Entry>;

    void stopRunning(const QString &name, const QString &address);
    bool mayBegin(Table &table, const QString &key, int limit, qint64 nowMs);
    void record(Table &table, const QString &key, int limit, qint64 nowMs);
    void prune(Table &table, qint64 nowMs);

    ThrottleLimits m_limits;
    Table m_names;
    Table m_addresses;
};

} // namespace arcade::server
