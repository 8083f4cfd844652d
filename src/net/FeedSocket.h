#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Where a feed connection stands. Every socket starts Connecting and ends in exactly one of
// the three final states; closing from our side is not a failure.
enum class FeedState { Connecting, Open, ClosedByPeer, Failed, ClosedByUs };

// Why a connection ended in FeedState::Failed.
enum class FeedFailure { None, Network, Security, Overlong };

// A persistent TLS connection to one of the operator server's feeds. Messages travel as
// texts ended by a zero byte in both directions; the socket hands over whole messages only.
class FeedSocket
{
public:
    struct Handlers {
        std::function<void()> opened;
        std::function<void(const QByteArray &message)> message;
        // Called once when the connection ends other than by close(): the state says how.
        std::function<void(FeedState state, FeedFailure failure)> ended;
    };

    virtual ~FeedSocket() = default;

    // Starts connecting; handlers are called later on the event loop, never from inside.
    virtual void open(const QString &host, quint16 port, Handlers handlers) = 0;
    // Queues one message; the terminating zero byte is added here. Ignored unless Open.
    virtual void send(const QByteArray &message) = 0;
    // Ends the connection without calling `ended`; safe in any state and more than once.
    virtual void close() = 0;
    virtual FeedState state() const = 0;
};

// Makes the feed sockets a game screen opens; the production factory builds TLS sockets
// that trust the configured authority, tests hand out scripted fakes.
class FeedSocketFactory
{
public:
    virtual ~FeedSocketFactory() = default;
    virtual std::unique_ptr<FeedSocket> create() = 0;
};
