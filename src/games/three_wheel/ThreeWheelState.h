#pragma once

#include <QList>

// The three-wheel game's carried-over state: the two readiness flags that let the feed's
// timer message and the prestart reply arrive in either order, and the summary of this
// visit's draws that the history browser lists.
struct ThreeWheelState {
    bool server_value_recieved = false; // a prestart reply arrived since betting last opened
    bool socket_value_recieved = false; // a feed timer message arrived since betting last opened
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
