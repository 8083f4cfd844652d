#pragma once

#include "front/httpcall.h"

#include <QMutex>
#include <QObject>

#include <deque>
#include <functional>
#include <vector>

namespace arcade::server {

// Runs `work` so that the store transactions it opens commit together, once, when it ends; true
// when that commit held (or there was nothing to hold). When the store has to commit before the
// end, it tells `committedSoFar` whether that commit held.
using CallGroup
    = std::function<bool(const std::function<void()> &work, const std::function<void(bool committed)> &committedSoFar)>;

// Calls from the I/O threads to the thread of the game services, taken in turns: a turn runs
// every call waiting, up to a bound of calls and of time, inside one group, so that their bookings share one commit
// and one flush to disk. A reply given during the turn is held until that commit: no player is
// told of a booking the store does not hold yet. When the commit fails every held reply becomes
// a 503. A commit the store makes before the turn's end answers the replies held until then. A reply given later (after
// a password hash) goes out at once.
class CallQueue : public QObject
{
    Q_OBJECT
public:
    CallQueue(CallHandler handler, CallGroup group, QObject *parent = nullptr);

    // From any thread. `respond` is called on this queue's thread.
    void post(HttpCall call, Respond respond);

private:
    struct Pending {
        HttpCall call;
        Respond respond;
    };
    void runTurn();
    // Returns the calls of `turn` from `done` on to the front of the queue.
    void putBack(std::vector<Pending> &turn, size_t done);

    CallHandler m_handler;
    CallGroup m_group;
    QMutex m_mutex;
    std::deque<Pending> m_pending;
    bool m_turnPosted = false;
};

} // namespace arcade::server
