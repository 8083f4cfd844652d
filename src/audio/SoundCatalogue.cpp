#include "audio/SoundCue.h"

#include "rules/GameCatalog.h"

#include <algorithm>

namespace {

using gate::mute;
using gate::none;
using gate::soundOn;

constexpr SoundGate live = soundOn(SoundGroup::LiveRoulette);
constexpr SoundGate tables = soundOn(SoundGroup::TimedTables);
constexpr SoundGate spin = soundOn(SoundGroup::SpinRoulette);

// The game screens, as the game catalogue numbers them.
namespace screen = arcade::rules::screen;
constexpr int NumberWheel = screen::NumberWheel;
constexpr int LiveRoulette = screen::LiveRoulette;
constexpr int Table32 = screen::TimedTable32;
constexpr int ThreeWheel = screen::ThreeWheel;
constexpr int Table33 = screen::TimedTable33;
constexpr int SpinRoulette = screen::SpinRoulette;

// The drum roll is shorter than the three wheels' spin, so it goes round several times.
constexpr int DrumRollLoops = 5;

constexpr Creation login = Creation::AtLogin;
constexpr Creation played = Creation::WhenPlayed;

// clang-format off
constexpr std::array<CueInfo, SoundCueCount> catalogue{{
    {SoundCue::CoinSelect,       "CoinSelect",       "coin-select",        played, 1, {{{NumberWheel, mute}}}},
    {SoundCue::CountdownTick,    "CountdownTick",    "countdown-tick",     login,  1, {{{NumberWheel, mute}}}},
    {SoundCue::BetChip,          "BetChip",          "bet-chip",           login,  1, {{{NumberWheel, mute}, {Table32, tables}, {Table33, tables}}}},
    {SoundCue::NumberWheelSpin,  "NumberWheelSpin",  "number-wheel-spin",  login,  1, {{{NumberWheel, mute}}}},
    {SoundCue::NumberWheelStop,  "NumberWheelStop",  "number-wheel-stop",  played, 1, {{{NumberWheel, mute}}}},
    {SoundCue::NumberWheelWin,   "NumberWheelWin",   "number-wheel-win",   played, 1, {{{NumberWheel, mute}}}},
    {SoundCue::NumberWheelLose,  "NumberWheelLose",  "number-wheel-lose",  played, 1, {{{NumberWheel, mute}}}},
    {SoundCue::NumberWheelTaken, "NumberWheelTaken", "number-wheel-taken", login,  1, {{{NumberWheel, mute}}}},
    {SoundCue::GameExit,         "GameExit",         "game-exit",          played, 1, {{{NumberWheel, mute}}}},
    {SoundCue::TableClick,       "TableClick",       "table-click",        login,  1, {{{LiveRoulette, live}, {Table32, tables}, {ThreeWheel, none}, {Table33, tables}, {SpinRoulette, spin}}}},
    {SoundCue::ChipRemoved,      "ChipRemoved",      "chip-removed",       login,  1, {{{Table32, tables}, {Table33, tables}}}},
    {SoundCue::ClearChips,       "ClearChips",       "clear-chips",        login,  1, {{{Table32, tables}, {ThreeWheel, none}}}},
    {SoundCue::NoMoreBets,       "NoMoreBets",       "no-more-bets",       login,  1, {{{LiveRoulette, live}}}},
    {SoundCue::TimeCall,         "TimeCall",         "time-call",          login,  1, {{{LiveRoulette, none}}}},
    {SoundCue::RouletteSpin,     "RouletteSpin",     "roulette-spin",      login,  1, {{{LiveRoulette, live}, {SpinRoulette, spin}}}},
    {SoundCue::TableSpin,        "TableSpin",        "table-spin",         login,  1, {{{Table32, tables}, {Table33, tables}}}},
    {SoundCue::TableStop,        "TableStop",        "table-stop",         played, 1, {{{Table32, tables}, {Table33, tables}}}},
    {SoundCue::SpinStop,         "SpinStop",         "spin-stop",          played, 1, {{{SpinRoulette, none}}}},
    {SoundCue::NumberCallout,    "NumberCallout",    "callout-",           login,  1, {{{LiveRoulette, live}, {SpinRoulette, spin}}}},
    {SoundCue::RedCallout,       "RedCallout",       "callout-red",        login,  1, {{{LiveRoulette, live}, {SpinRoulette, spin}}}},
    {SoundCue::BlackCallout,     "BlackCallout",     "callout-black",      login,  1, {{{LiveRoulette, live}, {SpinRoulette, spin}}}},
    {SoundCue::RouletteWin,      "RouletteWin",      "roulette-win",       login,  1, {{{LiveRoulette, live}, {SpinRoulette, spin}}}},
    {SoundCue::TableWin,         "TableWin",         "table-win",          login,  1, {{{Table32, none}, {Table33, tables}}}},
    {SoundCue::TableTaken,       "TableTaken",       "table-taken",        login,  1, {{{Table32, mute}, {Table33, mute}}}},
    {SoundCue::TrayClick,        "TrayClick",        "tray-click",         login,  1, {{{ThreeWheel, none}}}},
    {SoundCue::WindowSelect,     "WindowSelect",     "window-select",      login,  1, {{{ThreeWheel, none}}}},
    {SoundCue::ChipDrop,         "ChipDrop",         "chip-drop",          login,  1, {{{ThreeWheel, none}}}},
    {SoundCue::ChipLift,         "ChipLift",         "chip-lift",          login,  1, {{{ThreeWheel, none}}}},
    {SoundCue::DrumRoll,         "DrumRoll",         "drum-roll",          login,  DrumRollLoops, {{{ThreeWheel, none}}}},
    {SoundCue::WheelCling,       "WheelCling",       "wheel-cling",        login,  1, {{{ThreeWheel, none}}}},
    {SoundCue::BigWin,           "BigWin",           "big-win",            login,  1, {{{ThreeWheel, none}}}},
    {SoundCue::SmallWin,         "SmallWin",         "small-win",          login,  1, {{{ThreeWheel, none}}}},
    {SoundCue::PlaceYourBets,    "PlaceYourBets",    "place-your-bets",    login,  1, {{{ThreeWheel, none}}}},
    {SoundCue::NoMoreChips,      "NoMoreChips",      "no-more-chips",      login,  1, {{{ThreeWheel, none}}}},
}};
// clang-format on

constexpr bool inEnumOrder()
{
    for (int i = 0; i < SoundCueCount; ++i) {
        if (static_cast<int>(catalogue[i].cue) != i)
            return false;
    }
    return true;
}
static_assert(inEnumOrder(), "cueInfo() indexes the catalogue by cue");

constexpr int SoundCount = SoundCueCount - 1 + CalloutCount;

constexpr std::array<SoundId, SoundCount> makeAllSounds()
{
    std::array<SoundId, SoundCount> ids {};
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
    if (cue < 0 || cue >= SoundCueCount)
        return false;
    if (id.cue == SoundCue::NumberCallout)
        return id.index >= 0 && id.index < CalloutCount;
    return id.index == 0;
}

std::span<const CueInfo> soundCatalogue()
{
    return catalogue;
}

const CueInfo &cueInfo(SoundCue cue)
{
    return catalogue[static_cast<std::size_t>(cue)];
}

SoundGate gateFor(SoundCue cue, int screen)
{
    const auto &screens = cueInfo(cue).screens;
    const auto it = std::find_if(screens.begin(), screens.end(),
        [screen](const ScreenGate &entry) { return entry.screen == screen && screen != 0; });
    return it == screens.end() ? SoundGate {} : it->gate;
}

QString assetFileName(SoundId id)
{
    const QString stem = QString::fromLatin1(cueInfo(id.cue).fileStem);
    if (id.cue != SoundCue::NumberCallout)
        return stem + QLatin1String(".wav");
    const QString number = id.index == DoubleZero ? QStringLiteral("00") : QString::number(id.index);
    return stem + number + QLatin1String(".wav");
}

std::span<const SoundId> allSounds()
{
    return everySound;
}
