#pragma once

#include <QRandomGenerator>
#include <QString>

#include <functional>

namespace arcade::server {

// Where draw results come from; the production source is the system's strong random generator,
// and a forcing source can be put in front of it for tests.
class ResultSource
{
public:
    virtual ~ResultSource() = default;
    virtual int nextResult(const QString &gameId, int pocketCount) = 0;
};

// 32 uniformly random bits a call.
using RandomWord = std::function<quint32()>;

// A pocket from 0 to pocketCount - 1 (1 to 2^31), every one exactly equally likely when the words
// are: a word from the top partial run of 2^32 mod pocketCount values is drawn again, so that each
// pocket stands for the same number of words. Neither a plain modulo nor a multiply-shift has that
// property.
int uniformPocket(const RandomWord &next, int pocketCount);

class StrongRandomSource final : public ResultSource
{
public:
    int nextResult(const QString &gameId, int pocketCount) override;
};

// The same mapping over a seeded generator: a repeatable sequence for reports and tests, never
// for the server's draws.
class SeededRandomSource final : public ResultSource
{
public:
    explicit SeededRandomSource(quint32 seed) : m_generator(seed) { }
    int nextResult(const QString &gameId, int pocketCount) override;

private:
    QRandomGenerator m_generator;
};

} // namespace arcade::server
