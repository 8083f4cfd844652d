/*
 * Supplies the fallback for every event of Metrics: empty bodies, so a caller can report without
 * first asking whether a registry exists. A subclass overrides the events it records and shares
 * causeLabel() for its label values.
 */
#include "common/metrics.h"

namespace arcade::server {

const char *Metrics::causeLabel(Refusal cause)
{
    // With no default case, a compiler that warns about switches can point out a Refusal value
    // that has no label yet.
    switch (cause) {
    case Refusal::TooManyFromAddress:
        return "too_many_from_address";
    case Refusal::HandshakeFailed:
        return "handshake_failed";
    case Refusal::HandshakeTimedOut:
        return "handshake_timed_out";
    }
    return "other";
}

Metrics &Metrics::none()
{
    // Stateless: sharing it shares nothing.
    static Metrics nothing;
    return nothing;
}

void Metrics::requestServed(const QString &, const char *, double)
{
}
void Metrics::drawMade(const QString &)
{
}
void Metrics::staked(const QString &, qint64)
{
}
void Metrics::won(const QString &, qint64)
{
}
void Metrics::feedConnections(const QString &, int)
{
}
void Metrics::feedMessageReceived(const QString &)
{
}
void Metrics::feedMessageSent(const QString &, int)
{
}
void Metrics::handshakes(const QString &, int)
{
}
void Metrics::connectionRefused(const QString &, Refusal)
{
}
void Metrics::loginFailed()
{
}
void Metrics::loginLockedOut()
{
}
void Metrics::storeTransaction(double)
{
}

} // namespace arcade::server
