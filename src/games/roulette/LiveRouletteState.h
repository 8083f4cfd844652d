#pragma once

#include <QList>
#include <QString>

// The live table's timing, all in one place.
struct LiveTiming {
    static constexpr int TickMs = 1000;
    // The launcher's game timer; also what a launch without one gets.
    static constexpr int DefaultGameTimer = 60;
    // Betting opens only with more than this many seconds left, and closes at it.
    static constexpr int NoMoreBetsAt = 10;
    static constexpr int SendBetsAt = 5;
    static constexpr int TimeCallAt = 50;
    static constexpr int SpinMs = 7000;
};

// The live table's controller state, set up afresh at every entry.
struct LiveRouletteState {
    int gameTimer = LiveTiming::DefaultGameTimer;
    int remaining = 0;
    // Seconds of the draw already gone when the clock started.
    int clockOffset = 0;
    // A draw message, and a successful prestart reply, since the last bets went out.
    bool feedReady = false;
    bool accountReady = false;
    bool resultReceived = false;
    bool waitingToSpin = false;
    bool betSent = false;
    // A draw started while the last result was still being spun or swept: its clearing and
    // its betting wait for the sweep's end.
    bool startAwaitsPresentation = false;
    // An error, "game idle" or a refused prestart ended the game; only the alert is left.
    bool stopped = false;
    int result = 0;
    double winAmount = 0;
    QList<double> bonusHistory;
    QString playId;
};
