/*
 * Rations handshake places by rotating over peer addresses. wait() queues a connection under its
 * address, admit() turns waiting connections into running ones, and finish() takes either kind
 * out. finish() starts nobody itself, so a freed place stays empty until the next admit(). Nothing
 * here locks, so calls must not overlap.
 */
#include "front/handshaketurns.h"

#include <algorithm>

namespace arcade::server {

// Bounds below 1 become 1, since with 0 admit() could never start anything.
HandshakeTurns::HandshakeTurns(int total, int perAddress) : m_total(qMax(1, total)), m_perAddress(qMax(1, perAddress))
{
}

int HandshakeTurns::runningFrom(const QHostAddress &peer) const
{
    return m_addresses.value(peer).running;
}

void HandshakeTurns::wait(QObject *connection, const QHostAddress &peer)
{
    if (m_places.contains(connection))
        return;
    m_places.insert(connection, { peer, false });
    Address &address = m_addresses[peer];
    address.waiting.push_back(connection);
    ++m_waiting;
    // The flag keeps an address in the turns once, however many of its connections wait.
    if (!address.inTurns) {
        address.inTurns = true;
        m_turns.push_back(peer);
    }
}

void HandshakeTurns::finish(QObject *connection)
{
    const auto place = m_places.find(connection);
    if (place == m_places.end())
        return;
    // A copy, because the place is erased before the address is last used.
    const QHostAddress peer = place->peer;
    Address &address = m_addresses[peer];
    if (place->running) {
        --m_running;
        --address.running;
    } else {
        const auto it = std::find(address.waiting.begin(), address.waiting.end(), connection);
        if (it != address.waiting.end()) {
            address.waiting.erase(it);
            --m_waiting;
        }
    }
    m_places.erase(place);
    forgetIfIdle(peer);
}

QList<QObject *> HandshakeTurns::admit()
{
    QList<QObject *> admitted;
    while (m_running < m_total) {
        QObject *next = takeNext();
        if (!next)
            break;
        admitted.append(next);
    }
    return admitted;
}

QObject *HandshakeTurns::takeNext()
{
    // One pass over the turns at most: an address at its own bound keeps its turn for later.
    for (std::size_t looked = 0, turns = m_turns.size(); looked < turns; ++looked) {
        const QHostAddress peer = m_turns.front();
        m_turns.pop_front();
        Address &address = m_addresses[peer];
        if (address.waiting.empty()) {
            // Cleared first, as forgetIfIdle() keeps an address that is still in turns.
            address.inTurns = false;
            forgetIfIdle(peer);
            continue;
        }
        // Requeued before the bound is checked. With total 3, perAddress 2, A waiting with three
        // and B with one, admit() returns A, B, A and stops at the total.
        m_turns.push_back(peer);
        if (address.running >= m_perAddress)
            continue;
        QObject *connection = address.waiting.front();
        address.waiting.pop_front();
        --m_waiting;
        ++address.running;
        ++m_running;
        m_places[connection].running = true;
        return connection;
    }
    return nullptr;
}

void HandshakeTurns::forgetIfIdle(const QHostAddress &peer)
{
    const auto address = m_addresses.find(peer);
    if (address != m_addresses.end() && address->running == 0 && address->waiting.empty() && !address->inTurns)
        m_addresses.erase(address);
}

} // namespace arcade::server
