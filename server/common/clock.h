#pragma once

#include <QDateTime>

namespace arcade::server {

// Division rounding towards minus infinity: the cycle a moment before the epoch is -1, not 0.
constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The time every draw cycle, ticket, result and token expiry is reckoned in. Network deadlines
// (handshakes, requests, idle connections) are not game time and run on Qt's timers instead.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
};

class SystemClock final : public Clock
{
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

// A clock that stands still until told to move: the server runs on one when end-to-end tests
// drive its draw cycles in step with the client's virtual clock. It only ever moves forward,
// as wall time does: moved back, a cycle whose draw already exists would run again.
class MovableClock : public Clock
{
public:
    // The longest single step, so that one request cannot push every cycle out of reach.
    static constexpr qint64 MaxStepMs = 24LL * 60 * 60 * 1000;

    // False, and no move, for a negative step or one above MaxStepMs.
    virtual bool advance(qint64 ms) = 0;
};

// The movable clock of one server on its own.
class ManualClock final : public MovableClock
{
public:
    explicit ManualClock(qint64 startMs) : m_ms(startMs) { }
    qint64 nowMs() const override { return m_ms; }
    bool advance(qint64 ms) override
    {
        if (ms < 0 || ms > MaxStepMs)
            return false;
        m_ms += ms;
        return true;
    }

private:
    qint64 m_ms;
};

} // namespace arcade::server
