#pragma once

class QCoreApplication;

namespace arcade::server {

// Ends the event loop on SIGINT and SIGTERM, through a self-pipe so the handler stays
// async-signal-safe.
bool quitOnTerminationSignals(QCoreApplication &app);

} // namespace arcade::server
