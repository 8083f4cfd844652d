#pragma once

#include <QList>

class DrawCycle;
struct PlayerState;
struct StartGameAccepted;

// What a start-game reply says about the player's draw, the same for every timed game:
// a win still to be taken keeps betting shut and shows that ticket; otherwise a ticket
// already bought for the draw now due ("flag" 1 or 3) is shown and counts as placed.
struct StartedTicket {
    bool gameEnable = true;
    bool betPlaced = false;
    QList<double> lastBets;
};

StartedTicket startedTicket(const StartGameAccepted &reply);

// Starts a timed game's draw cycle where its start-game reply finds it: the player's next draw
// time and the ticket the reply shows, then the cycle at the reply's game time. `lastBets` takes
// the ticket's bets before the cycle's first second runs.
void startFromReply(DrawCycle &cycle, PlayerState &player, const StartGameAccepted &reply, QList<double> &lastBets);
