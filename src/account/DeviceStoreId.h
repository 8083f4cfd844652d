#pragma once

#include <QString>

class RandomSource;

// The id that tells the operator which installation logs in: a lower-case letter, the
// time in milliseconds since the Unix epoch, a second letter and a number 0..999.
QString makeDeviceStoreId(RandomSource &random, qint64 epochMs);
