#pragma once

#include <QString>

namespace arcade::server {

// Where draw results come from; the production source is the system's strong random generator,
// and a forcing source can be put in front of it for tests.
class ResultSource
{
public:
    virtual ~ResultSource() = default;
    virtual int nextResult(const QString &gameId, int pocketCount) = 0;
};

class StrongRandomSource final : public ResultSource
{
public:
    int nextResult(const QString &gameId, int pocketCount) override;
};

} // namespace arcade::server
