/*
 * Reads arbitrary text as a time update; the seconds must lie within the draw cycle, so the
 * remainder digested is never negative.
 */
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto seconds = readUpdateTimeReply(fuzz::replyText(data, size));
    if (!seconds)
        return 0;
    fuzz::expectWithin(*seconds, 0, DrawCycleSeconds, "seconds within the cycle");
    fuzz::Digest digest;
    digest.add(DrawCycleSeconds - *seconds); // what the clock shows
    return 0;
}
