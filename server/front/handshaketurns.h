#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>

#include <deque>

class QObject;

namespace arcade::server {

// Who may start a TLS handshake next. At most `perAddress` handshakes run at once from one
// address and `total` in all; the connections waiting for a place take turns address by
// address, first come first served within each, so that many connections from a few addresses
// cannot keep another address waiting behind all of them.
class HandshakeTurns
{
public:
    HandshakeTurns(int total, int perAddress);

    // The connection is ready to start its handshake and waits for a place.
    void wait(QObject *connection, const QHostAddress &peer);
    // The connection no longer waits or runs: done, failed or gone. Unknown ones are ignored.
    void finish(QObject *connection);
    // The waiting connections that may start now, in turn; each counts as running from now on.
    QList<QObject *> admit();

    int running() const { return m_running; }
    int waiting() const { return m_waiting; }
    int runningFrom(const QHostAddress &peer) const;
    // Addresses with a connection waiting or running: the others are forgotten.
    int addressCount() const { return int(m_addresses.size()); }

private:
    struct Address {
        int running = 0;
        std::deque<QObject *> waiting;
        bool inTurns = false;
    };
    struct Place {
        QHostAddress peer;
        bool running = false;
    };

    QObject *takeNext();
    void forgetIfIdle(const QHostAddress &peer);

    int m_total;
    int m_perAddress;
    int m_running = 0;
    int m_waiting = 0;
    QHash<QObject *, Place> m_places;
    QHash<QHostAddress, Address> m_addresses;
    // Addresses with connections waiting, in the order of their next turn.
    std::deque<QHostAddress> m_turns;
};

} // namespace arcade::server
