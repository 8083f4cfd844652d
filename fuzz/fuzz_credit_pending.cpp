#include "FuzzSupport.h"

#include "net/AccountEndpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto credits = readCreditPendingReply(fuzz::replyText(data, size));
    if (!credits)
        return 0;
    fuzz::Digest digest;
    double total = 0;
    for (const PendingCredit &credit : *credits) {
        fuzz::expectPoints(credit.slid, "finite credit id");
        fuzz::expectPoints(credit.amount, "finite pending amount");
        total += credit.amount; // what the list shows as its sum
        digest.add(credit.slid);
        digest.add(credit.from);
        digest.add(credit.amount);
        digest.add(credit.type);
        // The id goes back to the server as a form field.
        digest.add(receiveCreditFields(credit.slid).encoded().size() > 0);
    }
    digest.add(total);
    return 0;
}
