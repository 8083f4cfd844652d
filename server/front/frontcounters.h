#pragma once

#include <QJsonObject>

namespace arcade::server {

class FeedListener;
class HttpFront;
class TlsListener;

// What a port's TLS front holds and has done, for the control port: tests and the load command
// read the server's own view of an attack from it.
QJsonObject listenerCounters(const TlsListener &listener);
// The same for an HTTPS port, with the connections each of its I/O threads serves.
QJsonObject frontCounters(const HttpFront &front);
// The same for a feed, with the feed's own refusals and its I/O threads' connections beside them.
QJsonObject feedCounters(const FeedListener &feed);

} // namespace arcade::server
