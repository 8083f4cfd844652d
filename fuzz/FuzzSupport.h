#pragma once

#include "net/GameEndpoints.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Shared by the fuzz targets. A reader that breaks one of its documented promises (a
// balance that is not finite, a result off the wheel, the wrong number of spots) would
// make a screen misreport points, so it counts as a finding just like a crash.
namespace fuzz {

// Exactly what HttpServerApi hands the screens.
inline QString replyText(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

[[noreturn]] inline void fail(const char *promise)
{
    std::fprintf(stderr, "reader broke its promise: %s\n", promise);
    std::abort();
}

inline void expect(bool holds, const char *promise)
{
    if (!holds)
        fail(promise);
}

inline void expectPoints(double value, const char *what)
{
    if (!std::isfinite(value))
        fail(what);
}

inline void expectWithin(double value, double lowest, double highest, const char *what)
{
    if (!(value >= lowest && value <= highest))
        fail(what);
}

// Folds every field a reader returned into one value the optimiser cannot drop, so each
// field is really read. Bits are mixed rather than converted, so the digest itself never
// holds undefined arithmetic; only the readers' own conversions remain for UBSan.
class Digest
{
public:
    ~Digest() { s_sink = s_sink + m_state; }

    void add(std::uint64_t bits) { m_state = (m_state ^ bits) * 0x100000001b3ULL; }
    void add(double value) { add(std::bit_cast<std::uint64_t>(value)); }
    void add(int value) { add(std::uint64_t(std::uint32_t(value))); }
    void add(bool value) { add(std::uint64_t(value)); }
    void add(const QString &text) { add(std::uint64_t(qHash(text)) ^ std::uint64_t(text.size())); }
    void add(const QList<double> &values)
    {
        for (double value : values)
            add(value);
        add(std::uint64_t(values.size()));
    }
    void add(const QList<int> &values)
    {
        for (int value : values)
            add(value);
        add(std::uint64_t(values.size()));
    }
    void add(const QJsonObject &object) { add(QString::fromUtf8(QJsonDocument(object).toJson())); }

private:
    static inline volatile std::uint64_t s_sink = 0;
    std::uint64_t m_state = 0xcbf29ce484222325ULL;
};

// Results newest first, never empty, each -1 (no result) or a pocket of the game.
inline void expectHistory(const QList<int> &history, const QString &gameId)
{
    expect(!history.isEmpty(), "history never empty");
    for (int entry : history)
        expectWithin(entry, -1, gameid::pocketCount(gameId) - 1, "history entry on the wheel");
}

// The "hh:mm" the screens cut from a draw timestamp: empty or exactly five characters.
inline void expectDrawTime(const QString &timestamp, Digest &digest)
{
    const QString hoursMinutes = nextDrawHoursMinutes(timestamp);
    expect(hoursMinutes.isEmpty() || hoursMinutes.size() == 5, "hh:mm of the next draw");
    digest.add(hoursMinutes);
}

inline const QString timedGames[] = { gameid::NumberWheel, gameid::TimedTable32, gameid::TimedTable33 };

} // namespace fuzz
