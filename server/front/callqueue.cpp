#include "front/callqueue.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <memory>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcCalls, "arcade.server.calls")

namespace arcade::server {

namespace {

// Calls one turn takes at most, and the time it may take before it commits what it has done:
// the first reply of a turn waits for the whole turn. On a database a round trip away a call
// costs about a millisecond, so a count alone would hold replies for hundreds.
constexpr size_t MaxCallsPerTurn = 256;
constexpr qint64 MaxTurnNs = 20'000'000;
constexpr int Unavailable = 503;

// The replies of one turn until its commit.
struct HeldReplies {
    bool holding = true;
    std::vector<std::pair<Respond, HttpReply>> replies;

    // The replies held so far go out, or become 503 when their commit failed.
    void answer(bool committed)
    {
        for (const auto &[respond, reply] : replies)
            respond(committed ? reply : HttpReply::error(Unavailable));
        replies.clear();
    }
};

} // namespace

CallQueue::CallQueue(CallHandler handler, CallGroup group, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_group(std::move(group))
{
}

void CallQueue::post(HttpCall call, Respond respond)
{
    QMutexLocker lock(&m_mutex);
    m_pending.push_back({ std::move(call), std::move(respond) });
    if (m_turnPosted)
        return;
    m_turnPosted = true;
    QMetaObject::invokeMethod(this, &CallQueue::runTurn, Qt::QueuedConnection);
}

void CallQueue::runTurn()
{
    std::vector<Pending> turn;
    {
        QMutexLocker lock(&m_mutex);
        const size_t count = std::min(m_pending.size(), MaxCallsPerTurn);
        turn.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            turn.push_back(std::move(m_pending.front()));
            m_pending.pop_front();
        }
        // What came meanwhile, or did not fit, is the next turn's, after the events waiting now.
        m_turnPosted = !m_pending.empty();
        if (m_turnPosted)
            QMetaObject::invokeMethod(this, &CallQueue::runTurn, Qt::QueuedConnection);
    }

    auto held = std::make_shared<HeldReplies>();
    size_t done = 0;
    const auto work = [this, &turn, &done, held] {
        QElapsedTimer started;
        started.start();
        for (; done < turn.size() && (done == 0 || started.nsecsElapsed() < MaxTurnNs); ++done) {
            Pending &pending = turn[done];
            m_handler(pending.call, [held, respond = std::move(pending.respond)](const HttpReply &reply) {
                if (held->holding)
                    held->replies.emplace_back(respond, reply);
                else
                    respond(reply);
            });
        }
    };
    bool committed = true;
    if (m_group) {
        committed = m_group(work, [held, calls = turn.size()](bool committedSoFar) {
            if (!committedSoFar)
                qCWarning(lcCalls) << "the store did not commit a part of" << calls << "calls; answering"
                                   << Unavailable;
            held->answer(committedSoFar);
        });
    } else {
        work();
    }
    held->holding = false;
    if (!committed)
        qCWarning(lcCalls) << "the store did not commit" << done << "calls; answering" << Unavailable;
    held->answer(committed);
    putBack(turn, done);
}

void CallQueue::putBack(std::vector<Pending> &turn, size_t done)
{
    if (done == turn.size())
        return;
    // Calls the turn had no time for go first in the next one, in their order.
    QMutexLocker lock(&m_mutex);
    for (size_t i = turn.size(); i > done; --i)
        m_pending.push_front(std::move(turn[i - 1]));
    if (m_turnPosted)
        return;
    m_turnPosted = true;
    QMetaObject::invokeMethod(this, &CallQueue::runTurn, Qt::QueuedConnection);
}

} // namespace arcade::server
