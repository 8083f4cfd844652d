/*
 * Reads arbitrary text as a password change reply and digests which outcome came back, plus the
 * message when it is a refusal.
 */
#include "FuzzSupport.h"

#include "net/AccountEndpoints.h"

#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto reply = readPasswordChangeReply(fuzz::replyText(data, size));
    if (!reply)
        return 0;
    fuzz::Digest digest;
    digest.add(int(reply->index()));
    if (const auto *refused = std::get_if<PasswordRefused>(&*reply))
        digest.add(refused->msg);
    return 0;
}
