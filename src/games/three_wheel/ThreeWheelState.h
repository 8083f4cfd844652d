#pragma once

#include "games/three_wheel/ThreeWheelSpin.h"
#include "net/ThreeWheelFeed.h"
#include "rules/ThreeWheelRules.h"

#include <QList>
#include <QString>

#include <optional>

// A board the bet endpoint took for the draw of one play id.
struct SubmittedBoard {
    double playId = 0;
    arcade::rules::threewheel::Board stakes;
};

// The three-wheel game's carried-over state: the two readiness flags that let the feed's
// timer message and the prestart reply arrive in either order, what the feed said last, and
// the summary of this visit's draws that the history browser lists.
struct ThreeWheelState {
    bool server_value_recieved = false; // a prestart reply arrived since betting last opened
    bool socket_value_recieved = false; // a feed timer message arrived since betting last opened
    int remainingTime = 0; // seconds left in the cycle, kept between visits
    bool winReceived = false; // the result of the draw now due is in hand
    bool waitForWheelRotate = false; // the clock ran out before the result arrived
    double winAmount = 0;
    double bonus = 1;
    threewheel::Digits winDigits {}; // hundreds, tens, units of the result in hand
    threewheel::Digits lastDigits {}; // of the last result: the wheels' rest positions
    threewheelfeed::FeedHistory history;
    double uniqid = 0; // the play id of the draw now due
    QString drawGameId;
    // The board submitted in the running cycle, until its result is shown: a re-entry before
    // the draw shows it again, so the result is checked against what was staked.
    std::optional<SubmittedBoard> submitted;
    QList<double> gameSummaryId;
    QList<double> gameSummaryBet;
    QList<double> gameSummaryWon;

    void clearSummary()
    {
        gameSummaryId.clear();
        gameSummaryBet.clear();
        gameSummaryWon.clear();
    }
};
