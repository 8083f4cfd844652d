/*
 * Runs the real server executable as a child process and judges it from outside, by its output,
 * exit code and the files it leaves. One test gives it a data folder with certificates, waits for
 * the ready line and asks it to end; the other gives it an empty folder and expects it to give up.
 */
#include "support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace arcade::server::test {

namespace {

// The run script and the end-to-end tests start the executable and wait for its READY line.
TEST(ServerProcess, AnnouncesItsPortsAndEndsOnTerminate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(makeCerts(dir.path()));
    QFile ini(dir.filePath(QStringLiteral("server.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // A low iteration count keeps password hashing cheap while the server starts.
    ini.write("pbkdf2_iterations=10\n");
    ini.close();

    QProcess server;
    // Port 0 lets the system pick a free port for each listener, so a run does not collide with
    // another server. The ports really taken are known only from the ready line.
    server.start(QStringLiteral(ARCADE_SERVER_EXECUTABLE),
        { QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--port"), QStringLiteral("0"),
            QStringLiteral("--control-port"), QStringLiteral("0"), QStringLiteral("--live-roulette-port"),
            QStringLiteral("0"), QStringLiteral("--three-wheel-port"), QStringLiteral("0"),
            QStringLiteral("--three-wheel-bet-port"), QStringLiteral("0"), QStringLiteral("--metrics-port"),
            QStringLiteral("0") });
    ASSERT_TRUE(server.waitForStarted(10000));
    // Output may arrive in pieces, so this waits for a whole line. It also ends when the server
    // exits or stays silent for 20 seconds, and the match below then fails.
    while (!server.canReadLine() && server.waitForReadyRead(20000)) { }
    const QString line = QString::fromUtf8(server.readLine());
    const auto match = QRegularExpression(QStringLiteral("^READY port=(\\d+) control=(\\d+)\\n$")).match(line);
    EXPECT_TRUE(match.hasMatch()) << line.toStdString();
    // Without a match the capture is empty and converts to 0, so this fails as well.
    EXPECT_NE(match.captured(1).toInt(), 0);
    EXPECT_NE(match.captured(2).toInt(), 0);

    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    // On Unix terminate() sends SIGTERM. A normal exit means the server handled it and was not
    // ended by the signal.
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    // The ready line has been read already, so nothing else may have been printed to standard
    // output.
    EXPECT_TRUE(server.readAllStandardOutput().isEmpty());

    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("arcade.sqlite"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("gamebuild/arcade-1.65.apk"))));
}

TEST(ServerProcess, RefusesToStartWithoutItsCertificate)
{
    // The folder stays empty: makeCerts() is not called here.
    QTemporaryDir dir;
    QProcess server;
    server.start(QStringLiteral(ARCADE_SERVER_EXECUTABLE), { QStringLiteral("--data-dir"), dir.path() });
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_NE(server.exitCode(), 0);
    EXPECT_TRUE(server.readAllStandardError().contains("server.crt"));
    // No ready line may appear, or a script waiting for it would take the server as started.
    EXPECT_TRUE(server.readAllStandardOutput().isEmpty());
}

} // namespace

} // namespace arcade::server::test
