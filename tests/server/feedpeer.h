#pragma once

#include "serverharness.h"

#include "protocol/FeedFraming.h"

#include <QSslSocket>

#include <sys/socket.h>

namespace arcade::server::test {

// A feed client on a bare TLS socket, so that a test sends exactly the bytes it means to.
class Peer
{
public:
    explicit Peer(const QSslConfiguration &tls)
    {
        socket.setSslConfiguration(tls);
        QObject::connect(&socket, &QIODevice::readyRead, &socket, [this] {
            if (reading)
                messages.append(framer.feed(socket.readAll()));
        });
    }

    bool connectTo(quint16 port)
    {
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        pumpUntil([&] { return socket.isEncrypted() || closed(); }, 10000);
        return socket.isEncrypted();
    }
    // `chunk` bytes per TLS record, each flushed before the next.
    void send(const QByteArray &bytes, qsizetype chunk = 0)
    {
        if (chunk <= 0) {
            socket.write(bytes);
            return;
        }
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            socket.write(bytes.mid(at, chunk));
            pumpUntil([&] { return socket.bytesToWrite() == 0 && socket.encryptedBytesToWrite() == 0; }, 5000);
        }
    }
    void sendMessage(const QByteArray &message, qsizetype chunk = 0) { send(*FeedFramer::frame(message), chunk); }
    // Stops taking bytes off the connection, as a client that hangs would; its kernel buffer
    // made small, so that the server's output piles up soon.
    void stopReading()
    {
        reading = false;
        socket.setReadBufferSize(1);
        const int small = 4096;
        setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }

    QSslSocket socket;
    FeedFramer framer;
    QList<QByteArray> messages;
    bool reading = true;
};

} // namespace arcade::server::test
