/*
 * Feeds arbitrary bytes to the login reply reader and requires a finite user id and balance from
 * an accepted login; whichever outcome comes back, its fields go into the digest.
 */
#include "FuzzSupport.h"

#include "net/AccountEndpoints.h"
#include "rules/Version.h"

#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto reply = readLoginReply(fuzz::replyText(data, size), QString::fromLatin1(arcade::rules::ClientVersion));
    if (!reply)
        return 0;
    fuzz::Digest digest;
    if (const auto *refused = std::get_if<LoginRefused>(&*reply)) {
        digest.add(refused->message);
    } else if (const auto *outdated = std::get_if<LoginOutdated>(&*reply)) {
        digest.add(outdated->updatedBuild);
    } else {
        // Acceptance is what remains after the two checks above; std::get throws on another
        // alternative, so a new outcome needs its own branch first.
        const auto &accepted = std::get<LoginAccepted>(*reply);
        fuzz::expectPoints(accepted.userId, "finite user id");
        fuzz::expectPoints(accepted.balance, "finite balance");
        digest.add(accepted.userId);
        digest.add(accepted.balance);
        digest.add(accepted.apiToken);
        digest.add(accepted.agentId);
        digest.add(accepted.stockId);
        digest.add(accepted.welcomeMessage);
        digest.add(accepted.updatedBuild);
    }
    return 0;
}
