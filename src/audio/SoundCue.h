#pragma once

#include <QString>

#include <array>
#include <compare>
#include <span>

// Every distinct sound of the games, named by its role. NumberCallout stands for 38
// recordings, told apart by an index (see callout()).
enum class SoundCue {
    // Number wheel
    CoinSelect,
    CountdownTick,
    BetChip,
    NumberWheelSpin,
    NumberWheelStop,
    NumberWheelWin,
    NumberWheelLose,
    NumberWheelTaken,
    GameExit,
    // Roulette screens
    TableClick,
    ChipRemoved,
    ClearChips,
    NoMoreBets,
    TimeCall,
    RouletteSpin,
    TableSpin,
    TableStop,
    SpinStop,
    NumberCallout,
    RedCallout,
    BlackCallout,
    RouletteWin,
    TableWin,
    TableTaken,
    // Three-wheel game
    TrayClick,
    WindowSelect,
    ChipDrop,
    ChipLift,
    DrumRoll,
    WheelCling,
    BigWin,
    SmallWin,
    PlaceYourBets,
    NoMoreChips,
};

inline constexpr int SoundCueCount = static_cast<int>(SoundCue::NoMoreChips) + 1;

// Roulette numbers 0..36, with the double zero as 37.
inline constexpr int CalloutCount = 38;
inline constexpr int DoubleZero = 37;

// One playable recording: a cue, and for NumberCallout the number it speaks.
struct SoundId {
    SoundCue cue = SoundCue::CoinSelect;
    int index = 0;

    friend auto operator<=>(const SoundId &, const SoundId &) = default;
};

constexpr SoundId callout(int number)
{
    return { SoundCue::NumberCallout, number };
}

// True for the ids the catalogue knows: index 0 for every cue, 0..37 for NumberCallout.
bool isValid(SoundId id);

// The sound-on flags the roulette games keep; the two timed tables share one.
enum class SoundGroup { LiveRoulette, TimedTables, SpinRoulette };

// What decides whether a cue may start on a given screen.
struct SoundGate {
    enum class Kind {
        NotOnScreen, // the cue belongs to other screens: it never starts here
        None, // always starts
        MuteSound, // starts while the player's mute flag is off
        SoundOn, // starts while the group's sound-on flag is set
    };
    Kind kind = Kind::NotOnScreen;
    SoundGroup group = SoundGroup::LiveRoulette; // only meaningful for SoundOn

    friend bool operator==(const SoundGate &, const SoundGate &) = default;
};

namespace gate {
inline constexpr SoundGate none { SoundGate::Kind::None };
inline constexpr SoundGate mute { SoundGate::Kind::MuteSound };
constexpr SoundGate soundOn(SoundGroup group)
{
    return { SoundGate::Kind::SoundOn, group };
}
} // namespace gate

// One cue a screen plays, and its gate there.
struct CueGate {
    SoundCue cue = SoundCue::CoinSelect;
    SoundGate gate;
};
// A screen's sound scene: the cues it plays, each under its gate; every other cue is not on that
// screen. Each game supplies the scenes of its screens.
using SoundScene = std::span<const CueGate>;

// When the sound object of a cue is made.
enum class Creation {
    AtLogin, // by SoundBoard::createCues(), then reused
    WhenPlayed, // on the cue's first play
};

struct CueInfo {
    SoundCue cue;
    const char *name; // the enumerator's name, for logs and test output
    const char *fileStem; // asset file without ".wav"; call-outs add their number
    Creation creation;
    int loops; // times through per play
};

// The whole catalogue, in SoundCue order.
std::span<const CueInfo> soundCatalogue();
const CueInfo &cueInfo(SoundCue cue);

// The gate of `cue` in `scene`; NotOnScreen for a cue the scene does not list.
SoundGate gateIn(SoundScene scene, SoundCue cue);

// The asset file name of one recording, e.g. "bet-chip.wav", "callout-32.wav", "callout-00.wav".
QString assetFileName(SoundId id);

// Every recording the catalogue names, call-outs included: 33 cues + 38 call-outs.
std::span<const SoundId> allSounds();
