#pragma once

#include <QDateTime>

namespace arcade::server {

// Wall-clock source for draw cycles and token expiry; tests pass a clock they can set.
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

} // namespace arcade::server
