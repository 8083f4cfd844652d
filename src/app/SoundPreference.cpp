/*
 * Converts the sound preference to and from text values in its own store, where mute is "1" or
 * "0".
 */
#include "app/SoundPreference.h"

#include "platform/LocalStore.h"

#include <algorithm>

namespace soundpreference {

SoundPreference load(LocalStores &stores)
{
    const auto store = stores.open(StoreName);
    SoundPreference preference;
    preference.muted = store->value(KeyMuted) == QStringLiteral("1");
    bool read = false;
    const int step = store->value(KeyVolume).toInt(&read);
    // Text that is no number keeps full volume; numbers are forced into range, so 0 becomes 1.
    if (read)
        preference.volumeStep = std::clamp(step, 1, SoundBoard::VolumeSteps);
    return preference;
}

bool save(LocalStores &stores, const SoundPreference &preference)
{
    const auto store = stores.open(StoreName);
    store->setValue(KeyMuted, preference.muted ? QStringLiteral("1") : QStringLiteral("0"));
    store->setValue(KeyVolume, QString::number(preference.volumeStep));
    return store->save();
}

} // namespace soundpreference
