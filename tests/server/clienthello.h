#pragma once

#include <QByteArray>

namespace arcade::server::test {

// The first TLS record a Qt client sends, its ClientHello, caught on a plain socket: sent to the
// server and nothing more, it starts a handshake that then waits for the client.
QByteArray clientHello();

} // namespace arcade::server::test
