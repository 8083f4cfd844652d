/*
 * Turns a start-game reply into the ticket to show and the betting flags, and sets these on player
 * and cycle before the cycle starts.
 */
#include "games/common/StartedTicket.h"

#include "games/common/DrawCycle.h"
#include "net/GameEndpoints.h"
#include "session/PlayerState.h"

StartedTicket startedTicket(const StartGameAccepted &reply)
{
    if (reply.winAmount > 0)
        return { false, false, reply.playDetails };
    if (reply.ticketHeld())
        return { true, true, reply.playDetails };
    // Neither win nor ticket: the defaults leave betting open with no bets.
    return {};
}

void startFromReply(DrawCycle &cycle, PlayerState &player, const StartGameAccepted &reply, QList<double> &lastBets)
{
    player.nextDrawTime = nextDrawHoursMinutes(reply.nextDraw);
    const StartedTicket ticket = startedTicket(reply);
    cycle.state().gameEnable = ticket.gameEnable;
    player.betPlaced = ticket.betPlaced;
    lastBets = ticket.lastBets;
    cycle.start(reply.gameTime);
}
