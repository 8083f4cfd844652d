/*
 * Draws results evenly from 0 to pocketCount - 1, whatever the game id.
 */
#include "resultsource.h"

#include <QRandomGenerator>

namespace arcade::server {

int StrongRandomSource::nextResult(const QString &, int pocketCount)
{
    return static_cast<int>(QRandomGenerator::system()->bounded(pocketCount));
}

} // namespace arcade::server
