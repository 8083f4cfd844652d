/*
 * Plays one client session against a reference server with debug logging on at both ends, then
 * searches the client's log, the server's log and the client's files for the secrets used. A
 * ticket planted over the control channel gives the session a win to take. The message handler
 * goes in before the client exists and comes out before the searches, and the server is stopped
 * before its log is read. Guards on log size, log content and file count keep the searches from
 * passing on empty input.
 */
#include "ClientStack.h"

#include "games/number_wheel/NumberWheelModule.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QLoggingCategory>

namespace {

// A server of its own for this suite, logging every category at debug level.
class SecretsEndToEnd : public EndToEndTest
{
protected:
    // Static because it runs once, ahead of the suite's first test; the tests then share the one
    // server.
    static void SetUpTestSuite()
    {
        server = new ReferenceServer;
        server->logEverything();
        ASSERT_TRUE(server->start()) << "the reference server did not start";
    }
};

// At namespace scope because a Qt message handler is a plain function pointer and can carry no
// state of its own.
QStringList captured;

void capture(QtMsgType, const QMessageLogContext &, const QString &line)
{
    captured.append(line);
}

// Login with remember-me, both account services and a game with a ticket and a take, all
// with every debug line on in the client and in the server: no password and no token reaches
// either log, nor the control secret the server's, and the password is in no file the client
// wrote.
TEST_F(SecretsEndToEnd, WholeFlowLeavesNoSecretInTheLogOrOnDisk)
{
    const QString newPassword = QStringLiteral("Fresh-Pa55-word");
    // Ten stakes, with 20 at index 2 and 0 elsewhere. The win of 180 given below is nine times
    // that stake.
    QJsonArray bets;
    for (int i = 0; i < 10; ++i)
        bets.append(i == 2 ? 20 : 0);
    // The ticket belongs to the previous draw and has already won, so the wheel opens with betting
    // closed until the take.
    ASSERT_TRUE(
        server
            ->control(QStringLiteral("create-ticket"),
                { { QStringLiteral("username"), userName() }, { QStringLiteral("game_id"), QStringLiteral("23") },
                    { QStringLiteral("bet_values"), bets }, { QStringLiteral("draw"), QStringLiteral("previous") },
                    { QStringLiteral("win_amount"), 180 } })
            .value(QStringLiteral("ok"))
            .toBool());
    server->control(QStringLiteral("set-cycle-offset"),
        { { QStringLiteral("game_id"), QStringLiteral("23") }, { QStringLiteral("seconds"), 10 } });

    captured.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    // Installed before the client is made, so its startup and login lines are captured too.
    const auto previous = qInstallMessageHandler(capture);

    auto client = newClient();
    client->startToLogin();
    client->logIn(name, password, true);
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
    // Copied once login has brought it, for the searches at the end.
    const QString token = client->player.api;

    client->element(QStringLiteral("lobby.passwordOpen"))->click();
    client->field(QStringLiteral("password.current"))->setText(password);
    client->field(QStringLiteral("password.new"))->setText(newPassword);
    client->field(QStringLiteral("password.confirm"))->setText(newPassword);
    client->element(QStringLiteral("password.change"))->press();
    // The first message of whatever wording ends this wait.
    ASSERT_TRUE(client->pumpUntil([&] { return !client->label(QStringLiteral("password.message")).isEmpty(); }));
    client->element(QStringLiteral("credits.refresh"))->press();

    client->element(QStringLiteral("lobby.gameRow5"))->press();
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::NumberWheel); }));
    NumberWheelGame &wheel = client->app->games().find<NumberWheelModule>()->game();
    ASSERT_FALSE(wheel.cycle().state().gameEnable) << "the win of the earlier draw awaits its take";
    client->element(QStringLiteral("wheel.take"))->press();
    ASSERT_TRUE(client->pumpUntil([&] { return wheel.cycle().state().gameEnable; }));
    client->element(QStringLiteral("wheel.chip3"))->click();
    client->element(QStringLiteral("wheel.spot4"))->press();
    client->element(QStringLiteral("wheel.spot4"))->release();
    client->element(QStringLiteral("wheel.betButton"))->press();
    ASSERT_TRUE(client->pumpUntil([&] { return !client->label(QStringLiteral("wheel.message")).isEmpty(); }));
    EXPECT_EQ(client->label(QStringLiteral("wheel.message")), QStringLiteral("Your Bet Has Been Accepted."));
    client->element(QStringLiteral("wheel.close"))->press();
    EXPECT_EQ(server->balance(userName()), client->player.balancePoints);
    client->element(QStringLiteral("lobby.close"))->click();
    // The condition never holds, so this pumps for the full time and lets late replies and their
    // log lines arrive while capture is still installed.
    client->pumpUntil([] { return false; }, 300);

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("arcade.*.debug=false"));

    // An empty string is contained in every text, so an empty token would show up below as a leak.
    ASSERT_FALSE(token.isEmpty());
    ASSERT_GT(captured.size(), 10) << "the flow was logged";
    const QString log = captured.join(QLatin1Char('\n'));
    for (const QString &secret : { password, newPassword, token })
        EXPECT_FALSE(log.contains(secret)) << "a secret in the log";

    server->stop();
    const QString serverLog = QString::fromUtf8(server->log());
    // Finding no secret means something only if the log has debug lines and covers the game
    // requests.
    EXPECT_TRUE(serverLog.contains(QStringLiteral("qt.httpserver"))) << "the server logged at debug level";
    EXPECT_TRUE(serverLog.contains(QStringLiteral("/game/startgame"))) << "the server logged the flow";
    for (const QString &secret : { password, newPassword, token, server->controlSecret() }) {
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(serverLog.contains(secret)) << "a secret in the server's log";
    }

    // Hidden files and subfolders are included, since the default filter would pass over dot
    // files.
    QDirIterator files(stores.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Read as raw bytes, hence the secrets are turned into UTF-8 before the search.
        const QByteArray content = file.readAll();
        ++read;
        for (const QString &secret : { password, newPassword, token })
            EXPECT_FALSE(content.contains(secret.toUtf8())) << file.fileName().toStdString();
    }
    EXPECT_GE(read, 2) << "the login and store-id records were written";
}

} // namespace
