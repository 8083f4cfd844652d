#include "FuzzSupport.h"

#include "protocol/FeedFraming.h"

#include <QByteArrayList>

#include <algorithm>
#include <vector>

// Input: one byte for the bound (1 to 256, so that over-long messages are common), one for
// how many chunk sizes follow (1 to 16), the chunk sizes (0 to 64 each, used in turn), then
// the received bytes. The framer must deliver exactly what a plain split at zero bytes
// gives, however the bytes are cut.
namespace {

struct Expected {
    QByteArrayList messages;
    bool overlong = false;
    qsizetype buffered = 0;
};

// The framing's promise, written the obvious way: every non-empty piece ended by a zero
// byte, up to the first piece, ended or not, that is longer than the bound.
Expected split(const QByteArray &stream, qsizetype bound)
{
    Expected expected;
    const QByteArrayList pieces = stream.split('\0');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].size() > bound) {
            expected.overlong = true;
            return expected;
        }
        if (i == pieces.size() - 1)
            expected.buffered = pieces[i].size();
        else if (!pieces[i].isEmpty())
            expected.messages.append(pieces[i]);
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype bound = qsizetype(data[0]) + 1;
    const std::size_t sizeCount = std::size_t(data[1] % 16) + 1;
    if (size < 2 + sizeCount)
        return 0;
    std::vector<qsizetype> chunkSizes;
    for (std::size_t i = 0; i < sizeCount; ++i)
        chunkSizes.push_back(qsizetype(data[2 + i] % 65));
    // Empty chunks are fed too, but at least one size must move on through the bytes.
    if (std::all_of(chunkSizes.begin(), chunkSizes.end(), [](qsizetype chunk) { return chunk == 0; }))
        chunkSizes.push_back(1);
    const QByteArray stream(reinterpret_cast<const char *>(data + 2 + sizeCount), qsizetype(size - 2 - sizeCount));

    FeedFramer framer(bound);
    QByteArrayList delivered;
    qsizetype from = 0;
    for (std::size_t turn = 0; from < stream.size(); ++turn) {
        const qsizetype length = std::min(chunkSizes[turn % chunkSizes.size()], stream.size() - from);
        const QByteArrayList messages = framer.feed(QByteArrayView(stream).sliced(from, length));
        from += length;
        for (const QByteArray &message : messages) {
            fuzz::expect(!message.isEmpty(), "no empty message");
            fuzz::expect(!message.contains('\0'), "no message holds a zero byte");
            fuzz::expect(message.size() <= bound, "no message over the bound");
        }
        fuzz::expect(framer.buffered() <= bound, "held bytes within the bound");
        delivered += messages;
    }

    const Expected expected = split(stream, bound);
    fuzz::expect(delivered == expected.messages, "the messages of a plain split");
    fuzz::expect(framer.overlong() == expected.overlong, "over-long exactly when a piece passes the bound");
    fuzz::expect(framer.buffered() == expected.buffered, "holds exactly the unfinished message");
    // Nothing after the failure counts.
    fuzz::expect(
        !framer.overlong() || framer.feed(QByteArray("a\0", 2)).isEmpty(), "nothing after an over-long message");

    // The same bytes in one chunk give the same messages.
    FeedFramer whole(bound);
    fuzz::expect(whole.feed(stream) == delivered, "the cuts do not matter");
    fuzz::expect(whole.overlong() == framer.overlong(), "the cuts do not decide over-long");

    // The delivered messages framed again read back as themselves.
    QByteArray framed;
    for (const QByteArray &message : delivered)
        framed += FeedFramer::frame(message).value();
    FeedFramer again(bound);
    fuzz::expect(again.feed(framed) == delivered && again.buffered() == 0, "framed messages read back");
    return 0;
}
