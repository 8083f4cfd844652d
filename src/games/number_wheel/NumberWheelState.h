#pragma once

#include "games/number_wheel/NumberWheelConstants.h"

#include <QList>

// The number wheel's own carried-over state, beside the draw cycle's: it lives from the
// login screen's reset and is pre-loaded by the lobby's game start before screen 4 shows.
struct NumberWheelState {
    double betAmt = 0;
    double winAmt = 0;
    int winNo = 0;
    double bonus = 0;
    int bonusVar = 0;
    QList<int> numbersHistory;
    double previousBet = 0;
    int prevBet_count = 0;
    QList<double> rebetArray;
    double lastBet = 0;
    QList<double> lastBetArr;
    int lastWin = 0;
    double betCoinVal = 1;
};
