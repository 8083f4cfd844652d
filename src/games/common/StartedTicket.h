#pragma once

#include <QList>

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
