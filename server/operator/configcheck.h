#pragma once

#include <QStringList>

namespace arcade::server {

struct ServerOptions;

// What would keep a server with these options from starting, or make it run otherwise than the
// operator meant: the data folder, server.ini's keys and ranges, the TLS certificate and its key,
// the ports and the database. Empty when nothing is wrong. Nothing in the data folder is changed.
QStringList configFaults(const ServerOptions &options);

} // namespace arcade::server
