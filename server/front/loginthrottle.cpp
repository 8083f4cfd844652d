#include "front/loginthrottle.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcThrottle, "arcade.server.throttle")

namespace arcade::server {

namespace {

// Entries kept before the stale ones are swept out; a table holds more only while that many
// keys have failed within one window.
constexpr int SweepAbove = 10000;

QString addressKey(const QHostAddress &peer)
{
    if (peer.isNull())
        return QString(QChar(u'-'));
    // An IPv4 peer on a dual-stack socket counts as the IPv4 address it is.
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

QString pairKey(const QString &name, const QString &address)
{
    // No address holds a space, so the pair cannot be mistaken for another.
    return address + u' ' + name;
}

} // namespace

LoginThrottle::LoginThrottle(ThrottleLimits limits) : m_limits(limits)
{
    m_limits.perAccount = qMax(1, m_limits.perAccount);
    m_limits.perAddress = qMax(1, m_limits.perAddress);
    m_limits.accountWide = qMax(1, m_limits.accountWide);
    m_limits.windowSeconds = qMax(1, m_limits.windowSeconds);
    m_limits.maxLockoutSeconds = qMax(m_limits.windowSeconds, m_limits.maxLockoutSeconds);
}

qint64 LoginThrottle::waitMs(const Table &table, const QString &key, qint64 nowMs) const
{
    const auto entry = table.constFind(key);
    return entry == table.constEnd() ? 0 : qMax<qint64>(0, entry->lockedUntilMs - nowMs);
}

qint64 LoginThrottle::waitMs(const QString &name, const QHostAddress &peer, qint64 nowMs) const
{
    const QString address = addressKey(peer);
    return qMax(waitMs(m_pairs, pairKey(name, address), nowMs),
        qMax(waitMs(m_addresses, address, nowMs), waitMs(m_names, name, nowMs)));
}

void LoginThrottle::record(const QString &name, const QHostAddress &peer, qint64 nowMs, bool passwordRight)
{
    const QString address = addressKey(peer);
    const QString pair = pairKey(name, address);
    if (passwordRight) {
        m_pairs.remove(pair);
        const auto entry = m_names.find(name);
        if (entry != m_names.end())
            entry->failures = 0;
        return;
    }
    for (Table *table : { &m_pairs, &m_addresses, &m_names }) {
        if (table->size() > SweepAbove)
            prune(*table, nowMs);
    }
    fail(m_pairs, pair, m_limits.perAccount, nowMs);
    fail(m_addresses, address, m_limits.perAddress, nowMs);
    fail(m_names, name, m_limits.accountWide, nowMs);
}

void LoginThrottle::fail(Table &table, const QString &key, int limit, qint64 nowMs)
{
    Entry &entry = table[key];
    const qint64 windowMs = qint64(m_limits.windowSeconds) * 1000;
    const qint64 maxLockoutMs = qint64(m_limits.maxLockoutSeconds) * 1000;
    if (nowMs - entry.lastFailureMs > maxLockoutMs)
        entry.lockouts = 0;
    if (nowMs - entry.windowStartMs >= windowMs) {
        entry.failures = 0;
        entry.windowStartMs = nowMs;
    }
    entry.lastFailureMs = nowMs;
    if (++entry.failures < limit)
        return;
    // Locked out: one window, then two, four, ... up to the longest lockout.
    const int doublings = qMin(entry.lockouts, 30);
    entry.lockedUntilMs = nowMs + qMin(windowMs << doublings, maxLockoutMs);
    ++entry.lockouts;
    entry.failures = 0;
    entry.windowStartMs = nowMs;
    qCInfo(lcThrottle) << "too many failed logins; locked out for" << (entry.lockedUntilMs - nowMs) / 1000 << "s";
}

void LoginThrottle::prune(Table &table, qint64 nowMs)
{
    // Whatever is neither locked out nor counting failures in its window goes (with its record
    // of earlier lockouts: past this many failing at once, theirs stop growing).
    const qint64 windowMs = qint64(m_limits.windowSeconds) * 1000;
    table.removeIf(
        [&](const Table::iterator &it) { return it->lockedUntilMs <= nowMs && nowMs - it->windowStartMs >= windowMs; });
}

} // namespace arcade::server
