/*
 * A compile-time table gives a cue its name, file stem, creation time and loop count, and the
 * lookups here are answered from it. Lookup by cue is plain indexing, so the rows must follow the
 * enum's order. The list of recordings is expanded from the same table, which keeps the two in
 * step. Spans and references handed out point into static storage and stay valid for the whole
 * run. Gates are not part of the table: they are searched for in the scene the caller passes in.
 */
#include "audio/SoundCue.h"

#include <algorithm>

namespace {

// The drum roll is shorter than the three wheels' spin, so it goes round several times.
constexpr int DrumRollLoops = 5;

constexpr Creation login = Creation::AtLogin;
constexpr Creation played = Creation::WhenPlayed;

// clang-format off
constexpr std::array<CueInfo, SoundCueCount> catalogue{{
    {SoundCue::CoinSelect,       "CoinSelect",       "coin-select",        played, 1},
    {SoundCue::CountdownTick,    "CountdownTick",    "countdown-tick",     login,  1},
    {SoundCue::BetChip,          "BetChip",          "bet-chip",           login,  1},
    {SoundCue::NumberWheelSpin,  "NumberWheelSpin",  "number-wheel-spin",  login,  1},
    {SoundCue::NumberWheelStop,  "NumberWheelStop",  "number-wheel-stop",  played, 1},
    {SoundCue::NumberWheelWin,   "NumberWheelWin",   "number-wheel-win",   played, 1},
    {SoundCue::NumberWheelLose,  "NumberWheelLose",  "number-wheel-lose",  played, 1},
    {SoundCue::NumberWheelTaken, "NumberWheelTaken", "number-wheel-taken", login,  1},
    {SoundCue::GameExit,         "GameExit",         "game-exit",          played, 1},
    {SoundCue::TableClick,       "TableClick",       "table-click",        login,  1},
    {SoundCue::ChipRemoved,      "ChipRemoved",      "chip-removed",       login,  1},
    {SoundCue::ClearChips,       "ClearChips",       "clear-chips",        login,  1},
    {SoundCue::NoMoreBets,       "NoMoreBets",       "no-more-bets",       login,  1},
    {SoundCue::TimeCall,         "TimeCall",         "time-call",          login,  1},
    {SoundCue::RouletteSpin,     "RouletteSpin",     "roulette-spin",      login,  1},
    {SoundCue::TableSpin,        "TableSpin",        "table-spin",         login,  1},
    {SoundCue::TableStop,        "TableStop",        "table-stop",         played, 1},
    {SoundCue::SpinStop,         "SpinStop",         "spin-stop",          played, 1},
    {SoundCue::NumberCallout,    "NumberCallout",    "callout-",           login,  1},
    {SoundCue::RedCallout,       "RedCallout",       "callout-red",        login,  1},
    {SoundCue::BlackCallout,     "BlackCallout",     "callout-black",      login,  1},
    {SoundCue::RouletteWin,      "RouletteWin",      "roulette-win",       login,  1},
    {SoundCue::TableWin,         "TableWin",         "table-win",          login,  1},
    {SoundCue::TableTaken,       "TableTaken",       "table-taken",        login,  1},
    {SoundCue::TrayClick,        "TrayClick",        "tray-click",         login,  1},
    {SoundCue::WindowSelect,     "WindowSelect",     "window-select",      login,  1},
    {SoundCue::ChipDrop,         "ChipDrop",         "chip-drop",          login,  1},
    {SoundCue::ChipLift,         "ChipLift",         "chip-lift",          login,  1},
    {SoundCue::DrumRoll,         "DrumRoll",         "drum-roll",          login,  DrumRollLoops},
    {SoundCue::WheelCling,       "WheelCling",       "wheel-cling",        login,  1},
    {SoundCue::BigWin,           "BigWin",           "big-win",            login,  1},
    {SoundCue::SmallWin,         "SmallWin",         "small-win",          login,  1},
    {SoundCue::PlaceYourBets,    "PlaceYourBets",    "place-your-bets",    login,  1},
    {SoundCue::NoMoreChips,      "NoMoreChips",      "no-more-chips",      login,  1},
}};
// clang-format on

constexpr bool inEnumOrder()
{
    // A missing row is caught as well as a swapped one: the array would then end in a
    // zero-initialised entry whose cue is 0 instead of its own position.
    for (int i = 0; i < SoundCueCount; ++i) {
        if (static_cast<int>(catalogue[i].cue) != i)
            return false;
    }
    return true;
}
static_assert(inEnumOrder(), "cueInfo() indexes the catalogue by cue");

// NumberCallout gives up its single place to its call-outs: 34 cues - 1 + 38 = 71 recordings.
constexpr int SoundCount = SoundCueCount - 1 + CalloutCount;

constexpr std::array<SoundId, SoundCount> makeAllSounds()
{
    std::array<SoundId, SoundCount> ids {};
    // Must end at exactly SoundCount. Running past it fails to compile, since this is evaluated as
    // a constant; falling short would leave default ids, extra copies of CoinSelect, at the end.
    int n = 0;
    for (const CueInfo &info : catalogue) {
        if (info.cue == SoundCue::NumberCallout) {
            for (int i = 0; i < CalloutCount; ++i)
                ids[n++] = callout(i);
        } else {
            ids[n++] = SoundId { info.cue, 0 };
        }
    }
    return ids;
}

constexpr std::array<SoundId, SoundCount> everySound = makeAllSounds();

} // namespace

bool isValid(SoundId id)
{
    const int cue = static_cast<int>(id.cue);
    // An enum can hold a value outside its enumerators through a cast, so the range is checked
    // before the cue is used as a table index.
    if (cue < 0 || cue >= SoundCueCount)
        return false;
    if (id.cue == SoundCue::NumberCallout)
        return id.index >= 0 && id.index < CalloutCount;
    // Another index on a plain cue would be a second key for the same file: {BetChip, 1} differs
    // from {BetChip, 0}, yet both name "bet-chip.wav".
    return id.index == 0;
}

std::span<const CueInfo> soundCatalogue()
{
    return catalogue;
}

// There is no range check, so the cue must be a real enumerator; for an id of unknown origin call
// isValid() first, as SoundBoard::play() does.
const CueInfo &cueInfo(SoundCue cue)
{
    return catalogue[static_cast<std::size_t>(cue)];
}

SoundGate gateIn(SoundScene scene, SoundCue cue)
{
    const auto it = std::find_if(scene.begin(), scene.end(), [cue](const CueGate &entry) { return entry.cue == cue; });
    // A default SoundGate is NotOnScreen, so an empty scene bars every cue. If a scene lists a cue
    // twice, its first entry counts.
    return it == scene.end() ? SoundGate {} : it->gate;
}

QString assetFileName(SoundId id)
{
    const QString stem = QString::fromLatin1(cueInfo(id.cue).fileStem);
    if (id.cue != SoundCue::NumberCallout)
        return stem + QLatin1String(".wav");
    // Index 37 becomes "callout-00.wav" while 0 stays "callout-0.wav"; single digits get no
    // padding, so 7 gives "callout-7.wav".
    const QString number = id.index == DoubleZero ? QStringLiteral("00") : QString::number(id.index);
    return stem + number + QLatin1String(".wav");
}

std::span<const SoundId> allSounds()
{
    // Catalogue order, with the call-outs standing where NumberCallout does: positions 18 to 55,
    // then RedCallout at 56.
    return everySound;
}
