#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>

namespace arcade::server {

// Password hashing off the event loop: a bounded pool of worker threads and a bounded number
// of jobs waiting for them. These are the server's only threads. A job's work touches nothing
// but its own copies (a password, a stored hash, the hasher's fixed settings); what it returns
// then runs on the thread that owns the pool, where the store and the sockets live.
class HashPool
{
public:
    using Finish = std::function<void()>;
    using Work = std::function<Finish()>;

    // threads 0: one fewer than the machine has cores, at least one.
    HashPool(int threads, int maxJobs);
    ~HashPool(); // waits for the jobs running; their results are dropped
    HashPool(const HashPool &) = delete;
    HashPool &operator=(const HashPool &) = delete;

    // Runs 'work' on a worker, then the function it returned on the owner's thread. False, and
    // nothing runs, when maxJobs are queued or running already.
    bool run(Work work);

    int threads() const { return m_pool.maxThreadCount(); }
    int jobs() const { return m_jobs.load(); }

private:
    // Declared first, destroyed last: a result posted to it after the pool finished is dropped
    // with it.
    QObject m_context;
    QThreadPool m_pool;
    int m_maxJobs;
    std::atomic<int> m_jobs { 0 };
};

} // namespace arcade::server
