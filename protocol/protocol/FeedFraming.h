#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// Cuts the byte stream of a feed into its messages, each ended by a zero byte. It knows
// nothing of what a message says: reading the JSON is the business of whoever reads the feed.
//
// The unfinished message is the only thing kept between chunks, and it never grows past
// the bound: a peer that sends a longer one gets the framer stuck in `overlong()` rather
// than filling memory.
class FeedFramer
{
public:
    static constexpr qsizetype DefaultMaxMessageBytes = 256 * 1024;

    explicit FeedFramer(qsizetype maxMessageBytes = DefaultMaxMessageBytes);

    // Takes the next received bytes and returns the messages they complete, in order.
    // An empty message (a zero byte right after another) is skipped: no feed sends one,
    // and handing it on would only give every reader one more thing to drop. Once a message
    // outgrows the bound, the messages completed before it are still returned, and nothing
    // ever after.
    QList<QByteArray> feed(QByteArrayView chunk);

    bool overlong() const { return m_overlong; }
    // Bytes of the unfinished message held back for the next chunk.
    qsizetype buffered() const { return m_partial.size(); }
    qsizetype maxMessageBytes() const { return m_maxMessageBytes; }

    // The bytes that carry `message`: the message and its zero byte. A message holding a
    // zero byte itself cannot be framed, since it would arrive as two.
    static std::optional<QByteArray> frame(QByteArrayView message);

private:
    qsizetype m_maxMessageBytes;
    QByteArray m_partial;
    bool m_overlong = false;
};
