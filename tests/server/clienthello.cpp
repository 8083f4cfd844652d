/*
 * Lets a QSslSocket begin a TLS handshake with a plain local listener and keeps the first record
 * it sends, so later calls return the same bytes.
 */
#include "clienthello.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace arcade::server::test {

QByteArray clientHello()
{
    static const QByteArray caught = [] {
        QTcpServer catcher;
        if (!catcher.listen(QHostAddress::LocalHost))
            return QByteArray();
        QSslSocket client;
        client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), catcher.serverPort());
        QByteArray bytes;
        QTcpSocket *peer = nullptr;
        const QDeadlineTimer deadline(5000);
        // The record's length is in its header: bytes 3 and 4 after the type and version.
        const auto whole
            = [&bytes] { return bytes.size() >= 5 && bytes.size() >= 5 + ((uchar(bytes[3]) << 8) | uchar(bytes[4])); };
        while (!whole() && !deadline.hasExpired()) {
            // Client and catcher live on this thread, so connecting and sending go forward only
            // while events are processed here.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (!peer)
                peer = catcher.nextPendingConnection();
            if (peer)
                bytes += peer->readAll();
        }
        client.abort();
        // Whatever follows the first record is cut off: length bytes 0x02 and 0x00 give 5 + 512 =
        // 517 bytes.
        return whole() ? bytes.left(5 + ((uchar(bytes[3]) << 8) | uchar(bytes[4]))) : QByteArray();
    }();
    return caught;
}

} // namespace arcade::server::test
