/*
 * Cuts a byte stream into messages at zero bytes, holding an unfinished message between calls, and
 * builds such frames for sending. Once a message passes the bound, the framer stays failed and
 * later chunks give nothing.
 */
#include "protocol/FeedFraming.h"

#include <utility>

FeedFramer::FeedFramer(qsizetype maxMessageBytes) : m_maxMessageBytes(maxMessageBytes)
{
}

QList<QByteArray> FeedFramer::feed(QByteArrayView chunk)
{
    QList<QByteArray> messages;
    while (!m_overlong && !chunk.isEmpty()) {
        const qsizetype end = chunk.indexOf('\0');
        const QByteArrayView piece = end < 0 ? chunk : chunk.first(end);
        // Checked before anything is copied, so the held bytes stay within the bound.
        if (m_partial.size() + piece.size() > m_maxMessageBytes) {
            // With a bound of 4 and 3 bytes held, a piece of 2 fails here; messages completed
            // earlier in this chunk are still returned.
            m_overlong = true;
            m_partial.clear();
            break;
        }
        if (end < 0) {
            m_partial.append(piece);
            break;
        }
        if (m_partial.isEmpty()) {
            if (!piece.isEmpty())
                messages.append(piece.toByteArray());
        } else {
            m_partial.append(piece);
            // The exchange empties the held bytes, so the next message starts afresh.
            messages.append(std::exchange(m_partial, {}));
        }
        chunk = chunk.sliced(end + 1);
    }
    return messages;
}

std::optional<QByteArray> FeedFramer::frame(QByteArrayView message)
{
    if (message.contains('\0'))
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(message.size() + 1);
    bytes.append(message).append('\0');
    return bytes;
}
