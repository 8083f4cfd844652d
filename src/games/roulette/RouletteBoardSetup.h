#pragma once

#include "audio/SoundCue.h"
#include "rules/RouletteRules.h"
#include "session/ScreenId.h"

#include <array>
#include <optional>

enum class RacetrackPlace { None, OnBoard, InPanel };
enum class BalanceFormat { Plain, TwoDecimals };
// When the board itself hides the submit control.
enum class SubmitHiding { OnClear, Never, WhenIdleOffersRepeat };

// Everything in which the four roulette screens' boards differ. The board reads these values and
// never asks which screen it is on.
struct BoardSetup {
    ScreenId screen;
    arcade::rules::roulette::BoardRules rules;
    std::array<double, 8> chips;
    double defaultChip;
    bool glowOnSelectedChip;
    RacetrackPlace racetrack;
    // The least stake a spot other than a straight up may hold after a placement; a placement
    // that fails only this shows the minimum-bet pop-up. 1 means no minimum beyond the floor.
    double outsideSpotMinimum;
    bool removeMode;
    SoundCue placeCue;
    std::optional<SoundCue> removeCue;
    std::optional<SoundCue> clearCue;
    std::optional<SoundCue> repeatCue;
    bool tooltip;
    // Repeat needs more than this many seconds left on the draw clock; none: no clock.
    std::optional<int> repeatNeedsSecondsAbove;
    SubmitHiding submitHiding;
    BalanceFormat balanceFormat;
    // A removal that empties the board marks the submit control not ready; closing betting
    // disables Repeat, Clear and Double.
    bool timedTable;
    // A marker shows the drawn number's straight-up spot after a result.
    bool resultMarker;
    // Further effects of a placement.
    bool placementHidesWinningMarkers;
    bool placementHidesResultMarker;
    // The draw's bonus multiplier scales every win of the draw (the timed tables).
    bool bonusMultiplier = false;
};

namespace roulettesetup {

namespace rr = arcade::rules::roulette;
// One row per screen, in the order live roulette, table 32, table 33, spin roulette.
inline const std::array<BoardSetup, 4> &setups()
{
    static const std::array<BoardSetup, 4> table { {
        {
            .screen = ScreenId::LiveRoulette,
            .rules = { rr::Layout::SingleZero, rr::PayoutTable::Fractional },
            .chips = { 2, 5, 10, 50, 100, 500, 1000, 5000 },
            .defaultChip = 2,
            .glowOnSelectedChip = true,
            .racetrack = RacetrackPlace::OnBoard,
            .outsideSpotMinimum = 1,
            .removeMode = false,
            .placeCue = SoundCue::TableClick,
            .removeCue = std::nullopt,
            .clearCue = SoundCue::TableClick,
            .repeatCue = SoundCue::TableClick,
            .tooltip = true,
            .repeatNeedsSecondsAbove = std::nullopt,
            .submitHiding = SubmitHiding::OnClear,
            .balanceFormat = BalanceFormat::Plain,
            .timedTable = false,
            .resultMarker = true,
            .placementHidesWinningMarkers = false,
            .placementHidesResultMarker = false,
        },
        {
            .screen = ScreenId::TimedRoulette32,
            .rules = { rr::Layout::SingleZero, rr::PayoutTable::Timed },
            .chips = { 1, 5, 10, 25, 50, 100, 500, 1000 },
            .defaultChip = 1,
            .glowOnSelectedChip = true,
            .racetrack = RacetrackPlace::InPanel,
            .outsideSpotMinimum = 1,
            .removeMode = false,
            .placeCue = SoundCue::BetChip,
            .removeCue = SoundCue::ChipRemoved,
            .clearCue = SoundCue::ClearChips,
            .repeatCue = SoundCue::TableClick,
            .tooltip = false,
            .repeatNeedsSecondsAbove = 11,
            .submitHiding = SubmitHiding::Never,
            .balanceFormat = BalanceFormat::Plain,
            .timedTable = true,
            .resultMarker = false,
            .placementHidesWinningMarkers = true,
            .placementHidesResultMarker = false,
            .bonusMultiplier = true,
        },
        {
            .screen = ScreenId::TimedRoulette33,
            .rules = { rr::Layout::DoubleZero, rr::PayoutTable::Timed },
            .chips = { 1, 5, 10, 50, 100, 500, 1000, 5000 },
            .defaultChip = 1,
            .glowOnSelectedChip = false,
            .racetrack = RacetrackPlace::None,
            .outsideSpotMinimum = 1,
            .removeMode = false,
            .placeCue = SoundCue::BetChip,
            .removeCue = SoundCue::ChipRemoved,
            .clearCue = std::nullopt,
            .repeatCue = std::nullopt,
            .tooltip = false,
            .repeatNeedsSecondsAbove = 11,
            .submitHiding = SubmitHiding::WhenIdleOffersRepeat,
            .balanceFormat = BalanceFormat::TwoDecimals,
            .timedTable = true,
            .resultMarker = false,
            .placementHidesWinningMarkers = true,
            .placementHidesResultMarker = false,
            .bonusMultiplier = true,
        },
        {
            .screen = ScreenId::SpinRoulette,
            .rules = { rr::Layout::SingleZero, rr::PayoutTable::Fractional },
            .chips = { 2, 5, 10, 50, 100, 500, 1000, 3000 },
            .defaultChip = 2,
            .glowOnSelectedChip = true,
            .racetrack = RacetrackPlace::OnBoard,
            .outsideSpotMinimum = 10,
            .removeMode = true,
            .placeCue = SoundCue::TableClick,
            .removeCue = std::nullopt,
            .clearCue = SoundCue::TableClick,
            .repeatCue = SoundCue::TableClick,
            .tooltip = true,
            .repeatNeedsSecondsAbove = std::nullopt,
            .submitHiding = SubmitHiding::OnClear,
            .balanceFormat = BalanceFormat::Plain,
            .timedTable = false,
            .resultMarker = true,
            .placementHidesWinningMarkers = false,
            .placementHidesResultMarker = true,
        },
    } };
    return table;
}

} // namespace roulettesetup

// The board of a roulette screen; nothing for a screen without one.
inline std::optional<BoardSetup> boardSetup(ScreenId screen)
{
    for (const BoardSetup &setup : roulettesetup::setups())
        if (setup.screen == screen)
            return setup;
    return std::nullopt;
}
