#pragma once

#include "audio/SoundBoard.h"

#include <QString>

class LocalStores;

// The player's sound choice, kept on the device in a store of its own so that it holds
// across restarts and logins. The stores live in the device user's own data folder, so each
// user of the device keeps a choice of their own.
struct SoundPreference {
    bool muted = false;
    int volumeStep = SoundBoard::VolumeSteps;

    friend bool operator==(const SoundPreference &, const SoundPreference &) = default;
};

namespace soundpreference {

inline const QString StoreName = QStringLiteral("sound");
inline const QString KeyMuted = QStringLiteral("muted");
inline const QString KeyVolume = QStringLiteral("volume");

// What the device keeps; a missing or unreadable value is its default.
SoundPreference load(LocalStores &stores);
// False when the device did not take it; the choice still holds until the client ends.
bool save(LocalStores &stores, const SoundPreference &preference);

} // namespace soundpreference
