#pragma once

#include "games/number_wheel/NumberWheelConstants.h"

#include <QList>

// The number wheel's carried-over cycle state: it lives from the login screen's reset
// and is pre-loaded by the lobby's game start before screen 4 shows.
struct NumberWheelState {
    int timeLeftToSpin = numberwheel::CycleSeconds;
    int remainingTime = numberwheel::CycleSeconds;
    bool winReceived = false;
    bool waitForWheelRotate = false;
    bool winTaken = true;
    bool gameEnable = true;
    bool ticketSent = false;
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
    int winWaitCount = numberwheel::DrawAttempts;
    double wheelRotateCount = numberwheel::SpinStartSpeed;
    double betCoinVal = 1;
};
