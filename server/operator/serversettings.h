#pragma once

#include "rules/Version.h"

#include <QString>
#include <QStringList>

namespace arcade::server {

// Operator settings, read from DIR/server.ini. Every value has a default so a fresh data folder runs;
// the limits are settings so that tests can make them short and load runs can raise them.
struct ServerSettings {
    // The release the server announces; a newer setting tells older clients to update.
    QString gameVersion = QString::fromLatin1(arcade::rules::ClientVersion);
    QString welcomeMessage = QStringLiteral("Welcome! Points are For Amusement Only, No Cash Value.");
    QString updatedBuild = QStringLiteral("arcade-") + gameVersion;
    int pbkdf2Iterations = 120000;
    qint64 tokenLifetimeSeconds = 12 * 60 * 60;

    // Each port's TLS front: handshakes in progress, in all and from one address, and how long
    // one may take.
    int maxHandshakes = 64;
    int maxHandshakesPerAddress = 8;
    int handshakeTimeoutMs = 5000;
    // Connections of the game port in any state; 0 picks one well below the open-file limit.
    int maxConnections = 0;
    int maxConnectionsPerAddress = 128;
    int listenBacklog = 128;
    // A request must arrive whole within this (a client sending a byte a second is cut off);
    // a kept-alive connection may sit idle between requests for the other.
    int requestTimeoutMs = 10000;
    int idleTimeoutMs = 30000;

    // Password hashing runs on this many worker threads (0: one fewer than the cores), with at
    // most this many logins and password changes waiting or running; past that, "Server busy".
    int passwordHashThreads = 0;
    int passwordHashJobs = 256;
    // Threads serving the game port's and the three-wheel bet port's connections once their
    // handshake is done, each with its own event loop (0: a quarter of the cores, 1 to 8). The
    // handshakes, the games and the store stay on the main thread.
    int ioThreads = 0;
    // Failed logins within the window of one name from one address, of one address whatever the
    // names, and of one name from every address; then a lockout of one window that doubles with
    // each further lockout up to the longest.
    int loginFailuresPerAccount = 5;
    int loginFailuresPerAddress = 20;
    int loginFailuresAccountWide = 100;
    int loginFailureWindowSeconds = 60;
    int loginMaxLockoutSeconds = 3600;

    // The push feeds of the live roulette and the three-wheel game, on the game port's address
    // and behind the same TLS front; 0 switches one off. A greeting must arrive within the
    // timeout; a longer incoming message, or more unread output than the bound, closes the
    // connection.
    int liveRouletteFeedPort = 2085;
    int threeWheelFeedPort = 3002;
    // The three-wheel game's bet endpoint, HTTPS on its own port; 0 switches it off.
    int threeWheelBetPort = 3004;
    int feedGreetingTimeoutMs = 5000;
    int feedMaxMessageBytes = 64 * 1024;
    int feedMaxPendingWriteBytes = 1024 * 1024;
    // Incoming messages a second per feed connection, the time to finish a message begun, and
    // the bytes of unfinished messages all feed connections together may hold; past any of
    // them the connection is closed.
    int feedMaxMessagesPerSecond = 20;
    int feedMessageTimeoutMs = 10000;
    int feedBufferBudgetBytes = 32 << 20;
    // The result phase of each feed game: the seconds between its draw and the next draw's
    // start, in which the clients spin and show the result. 0 sends the next start with the
    // result; the clients present it all the same.
    int liveRouletteResultSeconds = 12;
    int threeWheelResultSeconds = 10;

    // The operators' port of metrics and health answers, never the game port; 0 picks any free
    // port. Loopback unless the operator opens it wider.
    QString metricsAddress = QStringLiteral("127.0.0.1");
    int metricsPort = 8445;

    static ServerSettings load(const QString &iniPath);
    // What load() has to ignore or cannot read in the file: unknown keys, values that are no whole
    // number or out of range. Empty for a sound file, or for none at all.
    static QStringList problems(const QString &iniPath);

private:
    static ServerSettings read(const QString &iniPath, QStringList *problems);
};

} // namespace arcade::server
