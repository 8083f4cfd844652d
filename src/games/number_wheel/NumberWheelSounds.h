#pragma once

#include "audio/SoundCue.h"

#include <array>

namespace numberwheel {

// The number wheel's sound scene: every cue answers to the player's mute flag.
inline constexpr std::array<CueGate, 9> Sounds { {
    { SoundCue::CoinSelect, gate::mute },
    { SoundCue::CountdownTick, gate::mute },
    { SoundCue::BetChip, gate::mute },
    { SoundCue::NumberWheelSpin, gate::mute },
    { SoundCue::NumberWheelStop, gate::mute },
    { SoundCue::NumberWheelWin, gate::mute },
    { SoundCue::NumberWheelLose, gate::mute },
    { SoundCue::NumberWheelTaken, gate::mute },
    { SoundCue::GameExit, gate::mute },
} };

} // namespace numberwheel
