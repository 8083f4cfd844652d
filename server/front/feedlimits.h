#pragma once

#include <QtGlobal>

#include <atomic>

namespace arcade::server {

// What one feed allows each connection. Every value comes from the server settings.
struct FeedLimits {
    // A longer incoming message closes the connection; the greeting and a board of bets are far
    // shorter.
    qsizetype maxMessageBytes = 64 * 1024;
    // From the end of the TLS handshake until the greeting must have arrived.
    int greetingTimeoutMs = 5000;
    // Bytes queued for a peer that does not read; a broadcast past it closes that connection.
    qint64 maxPendingWriteBytes = 1024 * 1024;
    // Incoming messages a second, on average over a second's burst; a faster sender is closed.
    int maxMessagesPerSecond = 20;
    // A message begun must be finished within this, or the connection is closed.
    int messageTimeoutMs = 10000;
};

// The bytes of unfinished incoming messages that all feed connections together may hold; the
// connection whose message would take more is closed. Feeds share one, and their I/O threads
// count into it at once.
struct FeedBudget {
    explicit FeedBudget(qint64 limitBytes) : limit(qMax<qint64>(1, limitBytes)) { }
    const qint64 limit;
    std::atomic<qint64> used = 0;
};

} // namespace arcade::server
