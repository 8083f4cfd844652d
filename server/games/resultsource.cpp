#include "games/resultsource.h"

namespace arcade::server {

int uniformPocket(const RandomWord &next, int pocketCount)
{
    Q_ASSERT(pocketCount >= 1);
    constexpr quint64 Words = quint64(1) << 32;
    // The largest multiple of pocketCount that fits in 32 bits: words below it map evenly.
    const quint64 accepted = Words - Words % quint64(pocketCount);
    quint64 word = next();
    while (word >= accepted)
        word = next();
    return int(word % quint64(pocketCount));
}

int StrongRandomSource::nextResult(const QString &, int pocketCount)
{
    return uniformPocket([] { return QRandomGenerator::system()->generate(); }, pocketCount);
}

int SeededRandomSource::nextResult(const QString &, int pocketCount)
{
    return uniformPocket([this] { return m_generator.generate(); }, pocketCount);
}

} // namespace arcade::server
