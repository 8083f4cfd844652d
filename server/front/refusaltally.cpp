/*
 * Batches refusal counts into one log line per timer tick. count() feeds both the pending map,
 * which flush() empties, and the totals, which last as long as the object.
 */
#include "front/refusaltally.h"

namespace arcade::server {

RefusalTally::RefusalTally(const QString &name, const QLoggingCategory &category, int intervalMs, QObject *parent)
    : QObject(parent), m_name(name), m_category(category)
{
    m_timer.setInterval(qMax(1, intervalMs));
    connect(&m_timer, &QTimer::timeout, this, &RefusalTally::flush);
}

RefusalTally::~RefusalTally()
{
    flush();
}

void RefusalTally::count(const QString &reason)
{
    ++m_pending[reason];
    ++m_totals[reason];
    // The first of a quiet spell waits for the interval too: a burst is one line.
    if (!m_timer.isActive())
        m_timer.start();
}

void RefusalTally::flush()
{
    // A tick that finds nothing pending ends the spell; the next count() starts the timer again.
    if (m_pending.isEmpty()) {
        m_timer.stop();
        return;
    }
    QStringList parts;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        parts.append(QStringLiteral("%1 x %2").arg(it.value()).arg(it.key()));
    // Cleared even when the category is disabled; those counts then remain only in the totals.
    m_pending.clear();
    if (m_category.isInfoEnabled())
        QMessageLogger(nullptr, 0, nullptr, m_category.categoryName()).info().noquote()
            << m_name << "refused:" << parts.join(QStringLiteral("; "));
}

} // namespace arcade::server
