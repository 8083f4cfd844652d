/*
 * Reads the operator's INI file into a ServerSettings and puts the default in place of a number or
 * address it cannot use, instead of failing. load and problems run the same pass, read, so the
 * problems listed are those met when loading; load passes no list and the texts are dropped.
 * IniReader remembers the keys it was asked for, and whatever else the file holds is reported at
 * the end as unknown.
 */
#include "operator/serversettings.h"

#include "common/passwordhash.h"

#include <QHostAddress>
#include <QSettings>
#include <QStringList>

namespace arcade::server {

namespace {

// server.ini as the settings read it: it notes every key read, and every value it has to
// ignore, for the configuration check.
class IniReader
{
public:
    IniReader(const QString &path, QStringList *problems) : m_ini(path, QSettings::IniFormat), m_problems(problems)
    {
        // A file that does not exist is no error to QSettings and reads as empty. After an error
        // reading goes on, and settings that cannot be found keep their defaults.
        if (m_ini.status() != QSettings::NoError)
            problem(QStringLiteral("%1 cannot be read as an INI file").arg(path));
    }

    QVariant value(const QString &key, const QVariant &fallback)
    {
        // Only keys read through here count as known; contains() records nothing.
        m_known << key;
        return m_ini.value(key, fallback);
    }
    bool contains(const QString &key) const { return m_ini.contains(key); }
    void problem(const QString &text)
    {
        if (m_problems)
            *m_problems << text;
    }
    // The keys no setting reads: misspelt, or in a section of their own.
    QStringList unknownKeys() const
    {
        QStringList unknown;
        for (const QString &key : m_ini.allKeys()) {
            // QSettings names a key under a section heading "section/key", so a correctly spelt
            // setting under a heading of its own is unknown too. Keys under [General] come without
            // a prefix.
            if (!m_known.contains(key))
                unknown << key;
        }
        return unknown;
    }

private:
    QSettings m_ini;
    QStringList m_known;
    // Not owned, and null when nobody wants the problems.
    QStringList *m_problems;
};

// A whole number within [lowest, highest], or 'fallback' when absent or out of range.
template<typename T> T bounded(IniReader &ini, const char *key, T fallback, T lowest, T highest)
{
    const QString name = QLatin1String(key);
    const QVariant text = ini.value(name, {});
    // An absent key is normal and gives the default silently. A key that is there with an empty
    // value goes on, fails to convert and is reported.
    if (!ini.contains(name))
        return fallback;
    bool ok = false;
    // Converted to 64 bits and checked before it is narrowed to T: 4294967297 is refused here,
    // where a 32-bit int would have wrapped it to 1. Likewise metrics_port = 70000 is above 65535,
    // so it is reported and 8445 stays.
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < qint64(lowest) || value > qint64(highest)) {
        ini.problem(QStringLiteral("%1 = \"%2\" is not a whole number from %3 to %4 (the default %5 is used)")
                        .arg(name, text.toString())
                        .arg(qint64(lowest))
                        .arg(qint64(highest))
                        .arg(qint64(fallback)));
        return fallback;
    }
    return T(value);
}

// An IPv4 or IPv6 address, or 'fallback' when absent or no address.
QString address(IniReader &ini, const char *key, const QString &fallback)
{
    const QString name = QLatin1String(key);
    const QString text = ini.value(name, fallback).toString();
    // An absent key yields the fallback, which therefore has to be an address itself. Only numeric
    // addresses parse; a host name such as localhost is reported and replaced.
    if (QHostAddress(text).isNull()) {
        ini.problem(QStringLiteral("%1 = \"%2\" is no IP address (the default %3 is used)").arg(name, text, fallback));
        return fallback;
    }
    return text;
}

} // namespace

ServerSettings ServerSettings::load(const QString &iniPath)
{
    return read(iniPath, nullptr);
}

QStringList ServerSettings::problems(const QString &iniPath)
{
    QStringList problems;
    read(iniPath, &problems);
    return problems;
}

ServerSettings ServerSettings::read(const QString &iniPath, QStringList *problems)
{
    // Starts with every default in place, so each line below passes a field's present value as its
    // own fallback.
    ServerSettings s;
    IniReader ini(iniPath, problems);
    s.gameVersion = ini.value(QStringLiteral("gameversion"), s.gameVersion).toString();
    s.welcomeMessage = ini.value(QStringLiteral("welcome_message"), s.welcomeMessage).toString();
    // The default was put together from the built-in version when s was made, so a file that sets
    // only gameversion leaves this text as it was.
    s.updatedBuild = ini.value(QStringLiteral("updated_build"), s.updatedBuild).toString();

    // The ceiling for counts that have no natural one; it still fits an int.
    constexpr int Large = 1 << 30;
    constexpr int MaxResultSeconds = 3600;
    s.pbkdf2Iterations = bounded(ini, "pbkdf2_iterations", s.pbkdf2Iterations, 1, MaxIterations);
    // T is spelt out because the arguments mix int and 64-bit types, from which it cannot be
    // deduced. The longest lifetime is ten years of 365 days, 315360000 seconds.
    s.tokenLifetimeSeconds
        = bounded<qint64>(ini, "token_lifetime_seconds", s.tokenLifetimeSeconds, 1, 10LL * 365 * 86400);

    s.maxHandshakes = bounded(ini, "max_handshakes", s.maxHandshakes, 1, Large);
    s.maxHandshakesPerAddress = bounded(ini, "max_handshakes_per_address", s.maxHandshakesPerAddress, 1, Large);
    s.handshakeTimeoutMs = bounded(ini, "handshake_timeout_ms", s.handshakeTimeoutMs, 1, 3'600'000);
    // A lowest value of 0 marks a setting where 0 has a meaning of its own, here an automatic
    // choice. Where the range starts at 1, as for the timeouts, a 0 is reported and the default
    // used.
    s.maxConnections = bounded(ini, "max_connections", s.maxConnections, 0, Large);
    s.maxConnectionsPerAddress = bounded(ini, "max_connections_per_address", s.maxConnectionsPerAddress, 1, Large);
    s.listenBacklog = bounded(ini, "listen_backlog", s.listenBacklog, 1, 65535);
    s.requestTimeoutMs = bounded(ini, "request_timeout_ms", s.requestTimeoutMs, 1, 3'600'000);
    s.idleTimeoutMs = bounded(ini, "idle_timeout_ms", s.idleTimeoutMs, 1, 3'600'000);
    s.passwordHashThreads = bounded(ini, "password_hash_threads", s.passwordHashThreads, 0, 1024);
    s.passwordHashJobs = bounded(ini, "password_hash_jobs", s.passwordHashJobs, 1, Large);
    s.ioThreads = bounded(ini, "io_threads", s.ioThreads, 0, 64);
    s.loginFailuresPerAccount = bounded(ini, "login_failures_per_account", s.loginFailuresPerAccount, 1, Large);
    s.loginFailuresPerAddress = bounded(ini, "login_failures_per_address", s.loginFailuresPerAddress, 1, Large);
    s.loginFailuresAccountWide = bounded(ini, "login_failures_account_wide", s.loginFailuresAccountWide, 1, Large);
    s.loginFailureWindowSeconds = bounded(ini, "login_failure_window_seconds", s.loginFailureWindowSeconds, 1, 86400);
    s.loginMaxLockoutSeconds = bounded(ini, "login_max_lockout_seconds", s.loginMaxLockoutSeconds, 1, 7 * 86400);
    s.liveRouletteFeedPort = bounded(ini, "live_roulette_feed_port", s.liveRouletteFeedPort, 0, 65535);
    s.threeWheelFeedPort = bounded(ini, "three_wheel_feed_port", s.threeWheelFeedPort, 0, 65535);
    s.threeWheelBetPort = bounded(ini, "three_wheel_bet_port", s.threeWheelBetPort, 0, 65535);
    s.feedGreetingTimeoutMs = bounded(ini, "feed_greeting_timeout_ms", s.feedGreetingTimeoutMs, 1, 3'600'000);
    s.feedMaxMessageBytes = bounded(ini, "feed_max_message_bytes", s.feedMaxMessageBytes, 256, 16 << 20);
    s.feedMaxPendingWriteBytes
        = bounded(ini, "feed_max_pending_write_bytes", s.feedMaxPendingWriteBytes, 1024, 256 << 20);
    s.feedMaxMessagesPerSecond = bounded(ini, "feed_max_messages_per_second", s.feedMaxMessagesPerSecond, 1, 1'000'000);
    s.feedMessageTimeoutMs = bounded(ini, "feed_message_timeout_ms", s.feedMessageTimeoutMs, 1, 3'600'000);
    s.feedBufferBudgetBytes = bounded(ini, "feed_buffer_budget_bytes", s.feedBufferBudgetBytes, 1024, 1 << 30);
    s.liveRouletteResultSeconds
        = bounded(ini, "live_roulette_result_seconds", s.liveRouletteResultSeconds, 0, MaxResultSeconds);
    s.threeWheelResultSeconds
        = bounded(ini, "three_wheel_result_seconds", s.threeWheelResultSeconds, 0, MaxResultSeconds);
    s.metricsAddress = address(ini, "metrics_address", s.metricsAddress);
    s.metricsPort = bounded(ini, "metrics_port", s.metricsPort, 0, 65535);
    // Has to stay behind the last read: a setting read after this loop would be reported as
    // unknown although it takes effect.
    for (const QString &key : ini.unknownKeys())
        ini.problem(QStringLiteral("%1 is no setting of this server").arg(key));
    return s;
}

} // namespace arcade::server
