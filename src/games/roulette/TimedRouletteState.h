#pragma once

#include "games/common/DrawCycle.h"
#include "rules/GameCatalog.h"

#include <QList>

// What the timed tables carry between entries and draws beyond the cycle itself, one instance
// shared by tables 32 and 33 (only one of them can show).
struct TimedRouletteState {
    static constexpr int CycleSeconds = arcade::rules::TimedCycleSeconds;
    // The tables fix their time at 30 and 15 seconds, take a ticket of a single point, and
    // spin on a late result even while a win awaits its take.
    static constexpr CycleTiming Timing {
        .cycleSeconds = CycleSeconds,
        .firstTimeFixAt = 30,
        .secondTimeFixAt = 15,
        .lastBetsAt = 11,
        .betTimeOverAt = 10,
        .requestDrawAt = 5,
        .minimumTicket = 1,
        .lateSpinNeedsGameEnable = false,
    };
    // Repeat is offered for this many results after its ticket: the ticket's own draw only.
    static constexpr int RepeatOfferedForDraws = 2;
    static constexpr int EntryChip = 1;

    // The previous ticket's total, which Repeat stakes again; only the login reset clears it.
    double prevTotalBet = 0;
    // That ticket's stakes and the table it was bought at: Repeat restores only its own table's.
    QList<double> prevTicket;
    QString prevTicketGame;
    int prevBetCount = 0;
    double winAmount = 0;
    int winNumber = 0;
    double bonus = 1;
    QList<int> resultHistory;
    int lastWin = 0;
    double lastBet = 0;
    QList<double> lastBetArr;
};
