#pragma once

#include <QJsonObject>

namespace arcade::server {

class TlsListener;
class FeedListener;

// What a port's TLS front holds and has done, for the control port: tests and the load command
// read the server's own view of an attack from it.
QJsonObject listenerCounters(const TlsListener &listener);
// The same for a feed, with the feed's own refusals beside them.
QJsonObject feedCounters(const FeedListener &feed);

} // namespace arcade::server
