#pragma once

#include "net/FeedSocket.h"

#include <QByteArrayList>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

// One feed connection as a test scripts it: what the code under test did with its socket,
// and the server's side of the connection.
//
// The server's side reaches the code under test at once, inside the test's call: a test
// pushes a message and checks the screen on the next line, with no loop or clock to turn.
// The code under test still never gets a handler call inside its own open(), send() or
// close(), just as with the real socket.
class ScriptedFeed
{
public:
    // What the code under test did.
    QString host;
    quint16 port = 0;
    int opens = 0;
    // Messages sent while open, without their zero bytes.
    QByteArrayList sent;
    FeedState state() const { return m_state; }
    bool closedByUs() const { return m_state == FeedState::ClosedByUs; }
    // The code under test let go of its socket.
    bool destroyed() const { return m_destroyed; }
    // A sent message read as a JSON object; empty when it is none.
    QJsonObject sentObject(qsizetype index) const;

    // The server's side. Where a real feed could not do it (a message before the
    // connection opened, a second ending) these throw std::logic_error, since the test
    // itself is wrong. Once the code under test has closed or dropped its socket they do
    // nothing and return false: the server's bytes then reach no one.
    bool accept();
    bool push(const QByteArray &message);
    bool push(const QJsonObject &message);
    // Only ClosedByPeer (with no failure) and Failed (with one) are endings the socket reports.
    bool end(FeedState state, FeedFailure failure = FeedFailure::None);

private:
    friend class FakeFeedSocket;
    // False when the code under test can no longer hear the server; throws when no real
    // feed could be in a state that allows `what`.
    bool reachable(bool allowed, const char *what) const;

    std::shared_ptr<const FeedSocket::Handlers> m_handlers;
    FeedState m_state = FeedState::Connecting;
    bool m_destroyed = false;
};

// The FeedSocket handed to the code under test; its script outlives it, so a test can
// still look at a connection whose owner has closed and destroyed it.
class FakeFeedSocket final : public FeedSocket
{
public:
    explicit FakeFeedSocket(std::shared_ptr<ScriptedFeed> script = std::make_shared<ScriptedFeed>());
    ~FakeFeedSocket() override;

    void open(const QString &host, quint16 port, Handlers handlers) override;
    void send(const QByteArray &message) override;
    void close() override;
    FeedState state() const override { return m_script->state(); }

    ScriptedFeed &script() { return *m_script; }

private:
    std::shared_ptr<ScriptedFeed> m_script;
};

// Hands out fake sockets and keeps every script, oldest first.
class FakeFeedSocketFactory final : public FeedSocketFactory
{
public:
    std::unique_ptr<FeedSocket> create() override;

    int count() const { return int(m_feeds.size()); }
    ScriptedFeed &feed(int index) { return *m_feeds.at(std::size_t(index)); }
    // The latest socket made; throws std::logic_error when none was.
    ScriptedFeed &last();

private:
    std::vector<std::shared_ptr<ScriptedFeed>> m_feeds;
};
