#include "front/loginthrottle.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcThrottle, "arcade.server.throttle")

namespace arcade::server {

namespace {

// Entries kept before the stale ones are swept out; a table holds more only while that many
// names or addresses have failed within one window.
constexpr int SweepAbove = 10000;

QString addressKey(const QHostAddress &peer)
{
    // An IPv4 peer on a dual-stack socket counts as the IPv4 address it is.
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

} // namespace

LoginThrottle::LoginThrottle(ThrottleLimits limits) : m_limits(limits)
{
    m_limits.perAccount = qMax(1, m_limits.perAccount);
    m_limits.perAddress = qMax(1, m_limits.perAddress);
    m_limits.windowSeconds = qMax(1, m_limits.windowSeconds);
    m_limits.maxLockoutSeconds = qMax(m_limits.windowSeconds, m_limits.maxLockoutSeconds);
}

bool LoginThrottle::mayBegin(Table &table, const QString &key, int limit, qint64 nowMs)
{
    const auto entry = table.constFind(key);
    if (entry == table.constEnd())
        return true;
    if (entry->lockedUntilMs > nowMs)
        return false;
    const bool windowOver = nowMs - entry->windowStartMs >= qint64(m_limits.windowSeconds) * 1000;
    return (windowOver ? 0 : entry->failures) + entry->running < limit;
}

bool LoginThrottle::begin(const QString &name, const QHostAddress &peer, qint64 nowMs)
{
    const QString address = peer.isNull() ? QString() : addressKey(peer);
    if (!mayBegin(m_names, name, m_limits.perAccount, nowMs)
        || (!address.isNull() && !mayBegin(m_addresses, address, m_limits.perAddress, nowMs)))
        return false;
    if (m_names.size() > SweepAbove)
        prune(m_names, nowMs);
    if (m_addresses.size() > SweepAbove)
        prune(m_addresses, nowMs);
    ++m_names[name].running;
    if (!address.isNull())
        ++m_addresses[address].running;
    return true;
}

void LoginThrottle::end(const QString &name, const QHostAddress &peer, qint64 nowMs, bool passwordRight)
{
    const QString address = peer.isNull() ? QString() : addressKey(peer);
    stopRunning(name, address);
    if (passwordRight) {
        const auto entry = m_names.find(name);
        if (entry != m_names.end() && entry->running == 0)
            m_names.erase(entry);
        else if (entry != m_names.end())
            entry->failures = 0;
        return;
    }
    record(m_names, name, m_limits.perAccount, nowMs);
    if (!address.isNull())
        record(m_addresses, address, m_limits.perAddress, nowMs);
}

void LoginThrottle::cancel(const QString &name, const QHostAddress &peer)
{
    stopRunning(name, peer.isNull() ? QString() : addressKey(peer));
}

void LoginThrottle::stopRunning(const QString &name, const QString &address)
{
    for (auto [table, key] : { std::pair { &m_names, name }, std::pair { &m_addresses, address } }) {
        if (key.isNull())
            continue;
        const auto entry = table->find(key);
        if (entry != table->end() && entry->running > 0)
            --entry->running;
    }
}

void LoginThrottle::record(Table &table, const QString &key, int limit, qint64 nowMs)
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
    // Whatever is neither locked out, nor running, nor counting failures in its window goes (with
    // its record of earlier lockouts: past this many failing at once, theirs stop growing).
    const qint64 windowMs = qint64(m_limits.windowSeconds) * 1000;
    table.removeIf([&](const Table::iterator &it) {
        return it->running == 0 && it->lockedUntilMs <= nowMs && nowMs - it->windowStartMs >= windowMs;
    });
}

} // namespace arcade::server
