/*
 * Tests the framing of a feed, where a zero byte ends each message. Bytes go into a FeedFramer in
 * chunks of arbitrary size; feed() returns the messages finished by that chunk and holds the rest
 * for the next call. The same stream is cut in many ways and must give the same messages each
 * time. Further tests cover empty messages, the bound on a message's length and the sending side,
 * frame().
 */
#include "protocol/FeedFraming.h"

#include <QByteArrayList>

#include <gtest/gtest.h>

#include <ostream>

// Prints a zero byte as %00 in a failure text, where it would otherwise be invisible. It stands in
// the global namespace because gtest looks for PrintTo in the namespace of the argument's type.
static void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toPercentEncoding(" {}\":,[]").toStdString() << '"';
}

namespace {

using namespace Qt::StringLiterals;

// Three feed messages as the server sends them, with an empty one between the last two.
const QByteArray Stream = R"({"messsage":"initial_start","time_left":42})"
                          "\0"
                          "{\"numb\":\"\xc3\xa9\"}"
                          "\0"
                          "\0"
                          "7"
                          "\0"_ba;
// Three entries for the four zero-ended parts of Stream, since the empty one is skipped. The
// second holds a two-byte UTF-8 character, so a cut can also fall inside a character.
const QByteArrayList Messages = { R"({"messsage":"initial_start","time_left":42})", "{\"numb\":\"\xc3\xa9\"}", "7" };

// Feeds `stream` cut at each of the ascending positions in `cuts`.
QByteArrayList feedCut(FeedFramer &framer, QByteArrayView stream, std::initializer_list<qsizetype> cuts)
{
    QByteArrayList messages;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        // Equal cuts give a slice of length 0, which the framer must take without losing what it
        // holds.
        messages += framer.feed(stream.sliced(from, cut - from));
        from = cut;
    }
    // The tail after the last cut; it is empty when that cut is at the stream's end.
    messages += framer.feed(stream.sliced(from));
    return messages;
}

TEST(FeedFramerTest, SeveralMessagesInOneChunk)
{
    FeedFramer framer;
    EXPECT_EQ(framer.feed(Stream), Messages);
    EXPECT_EQ(framer.buffered(), 0);
}

TEST(FeedFramerTest, EveryMessageCutAtEveryByte)
{
    // Two cuts at every pair of positions: each message split in two and in three, cuts on
    // either side of each zero byte, and empty chunks where the cuts meet.
    for (qsizetype first = 0; first <= Stream.size(); ++first) {
        // Stream has 61 bytes, so there are 62 cut positions and 62 * 63 / 2 = 1953 pairs, each
        // tried on a fresh framer.
        for (qsizetype second = first; second <= Stream.size(); ++second) {
            FeedFramer framer;
            ASSERT_EQ(feedCut(framer, Stream, { first, second }), Messages) << "cut at " << first << ", " << second;
            ASSERT_EQ(framer.buffered(), 0);
        }
    }
}

TEST(FeedFramerTest, ChunksOfOneTo32Bytes)
{
    for (qsizetype size = 1; size <= 32; ++size) {
        FeedFramer framer;
        QByteArrayList messages;
        // The last chunk is shortened to what is left: with size 32 the 61 bytes go in as 32 and
        // 29.
        for (qsizetype from = 0; from < Stream.size(); from += size)
            messages += framer.feed(QByteArrayView(Stream).sliced(from, std::min(size, Stream.size() - from)));
        EXPECT_EQ(messages, Messages) << "chunks of " << size;
    }
}

TEST(FeedFramerTest, HoldsTheUnfinishedMessageUntilItsZeroByte)
{
    FeedFramer framer;
    // A plain literal is taken up to its terminator, so this feeds three bytes. Text with a zero
    // byte inside needs the _ba suffix to keep its full length.
    EXPECT_TRUE(framer.feed("abc").isEmpty());
    EXPECT_EQ(framer.buffered(), 3);
    // The zero byte completes "abc" with "de", and the "f" behind it is held as the start of the
    // next message.
    EXPECT_EQ(framer.feed("de\0f"_ba), QByteArrayList { "abcde" });
    EXPECT_EQ(framer.buffered(), 1);
    EXPECT_EQ(framer.feed("\0"_ba), QByteArrayList { "f" });
    EXPECT_EQ(framer.buffered(), 0);
}

TEST(FeedFramerTest, EmptyMessagesAreSkipped)
{
    const struct {
        const char *name;
        std::initializer_list<QByteArray> chunks;
        QByteArrayList messages;
    } cases[] = {
        { "lone zero byte", { "\0"_ba }, {} },
        { "two zero bytes", { "\0\0"_ba }, {} },
        { "before a message", { "\0a\0"_ba }, { "a" } },
        { "between messages", { "a\0\0b\0"_ba }, { "a", "b" } },
        { "in a chunk of its own", { "a"_ba, "\0"_ba, "\0"_ba, "b\0"_ba }, { "a", "b" } },
    };
    for (const auto &c : cases) {
        FeedFramer framer;
        QByteArrayList messages;
        // The results of all chunks are joined, so a case checks what comes out in total and not
        // at which chunk.
        for (const QByteArray &chunk : c.chunks)
            messages += framer.feed(chunk);
        EXPECT_EQ(messages, c.messages) << c.name;
    }
}

TEST(FeedFramerTest, MessageLongerThanTheBoundIsOverlong)
{
    // The zero byte does not count towards the bound: eight bytes and their zero pass, nine bytes
    // fail. The two-chunk case reaches nine as 5 + 4, so the bound applies to the whole message
    // and not to a chunk.
    constexpr qsizetype Bound = 8;
    const QByteArray atBound(Bound, 'x');
    const QByteArray overBound(Bound + 1, 'y');
    const struct {
        const char *name;
        std::initializer_list<QByteArray> chunks;
        QByteArrayList messages;
        bool overlong;
    } cases[] = {
        { "at the bound", { atBound + '\0' }, { atBound }, false },
        { "at the bound, in two chunks", { atBound.first(5), atBound.sliced(5), "\0"_ba }, { atBound }, false },
        { "at the bound, unfinished", { atBound }, {}, false },
        { "over the bound", { overBound + '\0' }, {}, true },
        { "over the bound before its zero byte", { overBound }, {}, true },
        { "over the bound in two chunks", { atBound.first(5), overBound.sliced(5) }, {}, true },
        { "earlier messages of the chunk still count", { "ok\0"_ba + overBound + "\0late\0"_ba }, { "ok" }, true },
        { "nothing after it counts", { overBound, "\0late\0"_ba, "more\0"_ba }, {}, true },
    };
    for (const auto &c : cases) {
        FeedFramer framer(Bound);
        QByteArrayList messages;
        for (const QByteArray &chunk : c.chunks)
            messages += framer.feed(chunk);
        EXPECT_EQ(messages, c.messages) << c.name;
        // Once set, the flag stays: later chunks yield nothing even when they hold complete short
        // messages. Messages finished earlier in the same chunk are still returned.
        EXPECT_EQ(framer.overlong(), c.overlong) << c.name;
        EXPECT_LE(framer.buffered(), Bound) << c.name;
    }
}

TEST(FeedFramerTest, OverlongOnTheByteThatPassesTheBound)
{
    FeedFramer framer(8);
    // Eight single bytes are allowed; the ninth trips the bound at once, with no zero byte needed.
    for (int i = 1; i <= 8; ++i) {
        framer.feed("z");
        ASSERT_FALSE(framer.overlong()) << i << " bytes";
    }
    framer.feed("z");
    EXPECT_TRUE(framer.overlong());
    EXPECT_EQ(framer.buffered(), 0) << "the held bytes are let go";
}

TEST(FeedFramerTest, DefaultBoundHoldsAQuarterMebibyteAndNoMore)
{
    // A peer that never sends a zero byte: what is held never passes the bound.
    FeedFramer framer;
    const QByteArray chunk(4096, 'k');
    qsizetype sent = 0;
    // The second condition ends the loop at four times the bound if the framer never reports the
    // message as overlong.
    while (!framer.overlong() && sent < 4 * FeedFramer::DefaultMaxMessageBytes) {
        framer.feed(chunk);
        sent += chunk.size();
        ASSERT_LE(framer.buffered(), 256 * 1024);
    }
    EXPECT_TRUE(framer.overlong());
    // 64 chunks of 4096 bytes make exactly 262144, which is still held; chunk 65 passes the bound,
    // so 266240 bytes were sent.
    EXPECT_EQ(sent, 256 * 1024 + chunk.size());

    FeedFramer fits;
    EXPECT_EQ(fits.feed(QByteArray(256 * 1024, 'k') + '\0').size(), 1);
}

TEST(FeedFramerTest, FrameEndsTheMessageWithAZeroByte)
{
    EXPECT_EQ(FeedFramer::frame(R"({"hello":"initial_start"})"),
        R"({"hello":"initial_start"})"
        "\0"_ba);
    // A zero byte inside the message gives no frame at all.
    EXPECT_EQ(FeedFramer::frame("a\0b"_ba), std::nullopt) << "would arrive as two messages";

    FeedFramer framer;
    QByteArrayList received;
    for (const QByteArray &message : Messages)
        received += framer.feed(FeedFramer::frame(message).value());
    EXPECT_EQ(received, Messages);
}

} // namespace
