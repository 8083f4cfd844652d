// The settings reader: any server.ini gives settings within their documented ranges.
#include "ServerFuzz.h"

#include "common/passwordhash.h"
#include "operator/serversettings.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace arcade::server;
    // Static, so the directory is made once per process and every input reuses the one server.ini
    // in it; it is removed when the process exits normally.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.ini"));
    {
        // The inner block destroys the QFile before load runs, which closes it and flushes its
        // buffered bytes; otherwise load could read a file still short of its end.
        QFile file(path);
        // The file starts empty for each input: 10 bytes after a run of 50 leave no 40 old bytes
        // behind.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fuzz::server::fail("the settings file can be written");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const ServerSettings s = ServerSettings::load(path);
    using fuzz::server::expect;
    expect(s.pbkdf2Iterations >= 1 && s.pbkdf2Iterations <= MaxIterations, "pbkdf2_iterations in range");
    expect(s.tokenLifetimeSeconds >= 1, "token lifetime positive");
    expect(s.maxHandshakes >= 1 && s.handshakeTimeoutMs >= 1, "handshake limits positive");
    // 0 is accepted for the overall connection count but not for the count per address.
    expect(s.maxConnections >= 0 && s.maxConnectionsPerAddress >= 1, "connection limits in range");
    expect(s.requestTimeoutMs >= 1 && s.idleTimeoutMs >= 1, "deadlines positive");
    expect(s.passwordHashThreads >= 0 && s.passwordHashThreads <= 1024 && s.passwordHashJobs >= 1, "pool in range");
    expect(s.loginFailuresPerAccount >= 1 && s.loginFailuresPerAddress >= 1, "login limits positive");
    expect(s.loginFailureWindowSeconds >= 1 && s.loginMaxLockoutSeconds >= 1, "lockout times positive");
    expect(s.liveRouletteFeedPort >= 0 && s.liveRouletteFeedPort <= 65535 && s.threeWheelFeedPort >= 0
            && s.threeWheelFeedPort <= 65535,
        "feed ports in range");
    expect(s.feedGreetingTimeoutMs >= 1 && s.feedMaxMessageBytes >= 256 && s.feedMaxPendingWriteBytes >= 1024,
        "feed limits in range");
    return 0;
}
