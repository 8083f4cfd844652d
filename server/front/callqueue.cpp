#include "front/callqueue.h"

#include <QLoggingCategory>

#include <memory>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcCalls, "arcade.server.calls")

namespace arcade::server {

namespace {

// Calls one turn takes at most: the first reply of a turn waits for the whole turn.
constexpr size_t MaxCallsPerTurn = 256;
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
    const auto work = [this, &turn, held] {
        for (Pending &pending : turn) {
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
        qCWarning(lcCalls) << "the store did not commit" << turn.size() << "calls; answering" << Unavailable;
    held->answer(committed);
}

} // namespace arcade::server
