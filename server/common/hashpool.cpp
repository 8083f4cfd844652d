#include "common/hashpool.h"

#include <QMetaObject>

namespace arcade::server {

HashPool::HashPool(int threads, int maxJobs) : m_maxJobs(qMax(1, maxJobs))
{
    m_pool.setMaxThreadCount(threads > 0 ? threads : qMax(1, QThread::idealThreadCount() - 1));
    // Threads stay a while between logins instead of being made for each.
    m_pool.setExpiryTimeout(60000);
}

HashPool::~HashPool()
{
    m_pool.clear();
    m_pool.waitForDone();
}

bool HashPool::run(Work work)
{
    if (m_jobs.fetch_add(1) >= m_maxJobs) {
        m_jobs.fetch_sub(1);
        return false;
    }
    m_pool.start([this, work = std::move(work)] {
        Finish finish = work();
        // Counted off before the result is posted: by the time it runs, the place is free.
        m_jobs.fetch_sub(1);
        QMetaObject::invokeMethod(&m_context, std::move(finish), Qt::QueuedConnection);
    });
    return true;
}

} // namespace arcade::server
