/*
 * Reads arbitrary text as the reply to a timed bet and digests which outcome came back. A refusal
 * must have finite credit and may not carry the message "Expired", which belongs to another
 * outcome.
 */
#include "FuzzSupport.h"

#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto reply = readTimedPlayBetReply(fuzz::replyText(data, size));
    if (!reply)
        return 0;
    fuzz::Digest digest;
    digest.add(int(reply->index()));
    if (const auto *refused = std::get_if<TicketRefused>(&*reply)) {
        fuzz::expectPoints(refused->credit, "finite credit of a refused ticket");
        fuzz::expect(refused->msg != QStringLiteral("Expired"), "an expired ticket is no refusal");
        digest.add(refused->msg);
        digest.add(refused->credit);
    }
    return 0;
}
