/*
 * Reads arbitrary text as the reply to receiving credit; a balance that comes back must be finite
 * and is digested as number and text.
 */
#include "FuzzSupport.h"

#include "net/AccountEndpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto balance = readReceiveCreditReply(fuzz::replyText(data, size));
    if (!balance)
        return 0;
    fuzz::expectPoints(*balance, "finite balance after receiving");
    fuzz::Digest digest;
    digest.add(*balance);
    digest.add(shortestNumber(*balance));
    return 0;
}
