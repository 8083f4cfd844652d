#pragma once

#include "audio/SoundCue.h"
#include "session/ScreenId.h"

#include <array>

// The sound scenes of the four roulette screens. Most cues answer to their game's sound-on
// flag (the two tables share one); a few always play, and the tables' take answers to mute.
namespace roulettesounds {

inline constexpr SoundGate Live = gate::soundOn(SoundGroup::LiveRoulette);
inline constexpr SoundGate Tables = gate::soundOn(SoundGroup::TimedTables);
inline constexpr SoundGate Spin = gate::soundOn(SoundGroup::SpinRoulette);

inline constexpr std::array<CueGate, 8> LiveRoulette { {
    { SoundCue::TableClick, Live },
    { SoundCue::NoMoreBets, Live },
    { SoundCue::TimeCall, gate::none },
    { SoundCue::RouletteSpin, Live },
    { SoundCue::NumberCallout, Live },
    { SoundCue::RedCallout, Live },
    { SoundCue::BlackCallout, Live },
    { SoundCue::RouletteWin, Live },
} };

inline constexpr std::array<CueGate, 8> Table32 { {
    { SoundCue::BetChip, Tables },
    { SoundCue::TableClick, Tables },
    { SoundCue::ChipRemoved, Tables },
    { SoundCue::ClearChips, Tables },
    { SoundCue::TableSpin, Tables },
    { SoundCue::TableStop, Tables },
    { SoundCue::TableWin, gate::none },
    { SoundCue::TableTaken, gate::mute },
} };

inline constexpr std::array<CueGate, 7> Table33 { {
    { SoundCue::BetChip, Tables },
    { SoundCue::TableClick, Tables },
    { SoundCue::ChipRemoved, Tables },
    { SoundCue::TableSpin, Tables },
    { SoundCue::TableStop, Tables },
    { SoundCue::TableWin, Tables },
    { SoundCue::TableTaken, gate::mute },
} };

inline constexpr std::array<CueGate, 7> SpinRoulette { {
    { SoundCue::TableClick, Spin },
    { SoundCue::RouletteSpin, Spin },
    { SoundCue::SpinStop, gate::none },
    { SoundCue::NumberCallout, Spin },
    { SoundCue::RedCallout, Spin },
    { SoundCue::BlackCallout, Spin },
    { SoundCue::RouletteWin, Spin },
} };

// The scene of one roulette screen; empty for any other screen.
inline SoundScene forScreen(ScreenId screen)
{
    switch (screen) {
    case ScreenId::LiveRoulette:
        return LiveRoulette;
    case ScreenId::TimedRoulette32:
        return Table32;
    case ScreenId::TimedRoulette33:
        return Table33;
    case ScreenId::SpinRoulette:
        return SpinRoulette;
    default:
        return {};
    }
}

} // namespace roulettesounds
