#include "account/DeviceStoreId.h"

#include "platform/Device.h"

#include <cmath>

namespace {

// Only the first 26 entries are ever drawn (index = floor(r * 26)); the tail is kept so
// the table reads as it always has.
constexpr char LetterTable[32] = { 'a', 'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', 's', 'd', 'f', 'g', 'h', 'j',
    'k', 'l', 'z', 'x', 'c', 'v', 'b', 'n', 'm', 'q', 'd', 'g', 't', 'y', 'u' };

QChar drawLetter(RandomSource &random)
{
    const int index = qBound(0, int(std::floor(random.uniform() * 26)), 25);
    return QLatin1Char(LetterTable[index]);
}

} // namespace

QString makeDeviceStoreId(RandomSource &random, qint64 epochMs)
{
    const QChar first = drawLetter(random);
    const QString time = QString::number(epochMs);
    const QChar second = drawLetter(random);
    const int number = qBound(0, int(std::floor(random.uniform() * 1000)), 999);
    return first + time + second + QString::number(number);
}
