/*
 * Turns a start-game reply into ticket state; an untaken win outranks a held ticket.
 */
#include "games/common/StartedTicket.h"

#include "net/GameEndpoints.h"

StartedTicket startedTicket(const StartGameAccepted &reply)
{
    if (reply.winAmount > 0)
        return { false, false, reply.playDetails };
    if (reply.ticketHeld())
        return { true, true, reply.playDetails };
    return {};
}
