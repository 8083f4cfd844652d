#pragma once

#include "audio/SoundCue.h"

#include <array>

namespace threewheel {

// The three-wheel game's sound scene: no flag silences its cues.
inline constexpr std::array<CueGate, 12> Sounds { {
    { SoundCue::TableClick, gate::none },
    { SoundCue::ClearChips, gate::none },
    { SoundCue::TrayClick, gate::none },
    { SoundCue::WindowSelect, gate::none },
    { SoundCue::ChipDrop, gate::none },
    { SoundCue::ChipLift, gate::none },
    { SoundCue::DrumRoll, gate::none },
    { SoundCue::WheelCling, gate::none },
    { SoundCue::BigWin, gate::none },
    { SoundCue::SmallWin, gate::none },
    { SoundCue::PlaceYourBets, gate::none },
    { SoundCue::NoMoreChips, gate::none },
} };

} // namespace threewheel
