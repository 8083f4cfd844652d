#pragma once

#include "games/roulette/RouletteBoardSetup.h"
#include "net/GameEndpoints.h"
#include "session/ScreenId.h"

#include <QString>

#include <array>

// What a timed table's info display says. Table 32 shows each as a state of its banner,
// table 33 as a text line; table 33 shows only RealGame on a banner.
enum class TableInfo { MinimumBetAtEntry, TakeWin, BetAccepted, BetTime, RealGame, Amusement, Empty };
inline constexpr int TableInfoCount = int(TableInfo::Empty) + 1;

// The countdown of table 32 is a number with a 60-state dial; table 33 writes "0 : N".
enum class CountdownStyle { NumberAndDial, Text };

// Which cues end a spin: table 32 stops, then plays its win jingle when the result shows;
// table 33 plays the jingle instead of the stop when the draw was won.
enum class SpinEndCues { StopThenWinAtResult, WinOrStop };

// Everything in which tables 32 and 33 differ beyond their boards. The controller reads these
// values and never asks which table it is on.
struct TimedTableSetup {
    ScreenId screen;
    QString gameId;
    int pockets; // entries of the win list
    CountdownStyle countdown;
    bool infoBanner; // every info state on the banner, or text lines
    std::array<QString, TableInfoCount> infoTexts; // the text lines, by TableInfo
    bool blinkIndicator;
    bool winningMarkers;
    SpinEndCues spinEndCues;
    BalanceFormat balanceFormat;
};

namespace timedtable {

// Table 32's banner states, by TableInfo, as visual states of the banner element.
inline int bannerState(TableInfo info)
{
    return int(info) + 1;
}

inline const std::array<TimedTableSetup, 2> &setups()
{
    static const std::array<TimedTableSetup, 2> table { {
        {
            .screen = ScreenId::TimedRoulette32,
            .gameId = gameid::TimedTable32,
            .pockets = 37,
            .countdown = CountdownStyle::NumberAndDial,
            .infoBanner = true,
            .infoTexts = {},
            .blinkIndicator = false,
            // Marked as on table 33, so a win of table 32 shows where it fell too.
            .winningMarkers = true,
            .spinEndCues = SpinEndCues::StopThenWinAtResult,
            .balanceFormat = BalanceFormat::Plain,
        },
        {
            .screen = ScreenId::TimedRoulette33,
            .gameId = gameid::TimedTable33,
            .pockets = 38,
            .countdown = CountdownStyle::Text,
            .infoBanner = false,
            .infoTexts = {
                QStringLiteral(" Your Minimum Bet is 1"),
                QStringLiteral("Please Take Your Winning Points And Your Minimim Bet is 1"),
                QStringLiteral("Your bet has been accepted"),
                QStringLiteral("Your Minimum Bet is 1"),
                QString(),
                QStringLiteral("This is Demo Game Because You dont press Betok button"),
                QString(),
            },
            .blinkIndicator = true,
            .winningMarkers = true,
            .spinEndCues = SpinEndCues::WinOrStop,
            .balanceFormat = BalanceFormat::TwoDecimals,
        },
    } };
    return table;
}

inline const TimedTableSetup *setupFor(ScreenId screen)
{
    for (const TimedTableSetup &setup : setups())
        if (setup.screen == screen)
            return &setup;
    return nullptr;
}

} // namespace timedtable
