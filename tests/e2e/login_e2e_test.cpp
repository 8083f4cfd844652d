/*
 * Checks the login from the form to the lobby, and what a login leaves behind on disk and in the
 * log. Each test starts one or more clients on the fixture's server, submits the form and pumps
 * until the status text, the screen or a field shows the outcome. The token in player.api tells
 * whether a session was opened: it is set after a successful login and empty when the update is
 * offered instead. Clients started one after another share the fixture's stores, which is how a
 * remembered login passes from one to the next.
 */
#include "ClientStack.h"

#include <QDirIterator>
#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

using LoginEndToEnd = EndToEndTest;

TEST_F(LoginEndToEnd, ReachesTheLobbyWithTheServersBalance)
{
    auto client = newClient();
    client->startToLogin();
    client->logIn(name, password);
    ASSERT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }))
        << client->label(QStringLiteral("login.status")).toStdString();

    EXPECT_EQ(client->player.balancePoints, server->balance(userName()));
    EXPECT_EQ(client->label(QStringLiteral("lobby.balance")), QStringLiteral("1234.5"));
    EXPECT_EQ(client->label(QStringLiteral("lobby.userName")), QStringLiteral("QX") + name);
    EXPECT_FALSE(client->player.api.isEmpty());
}

TEST_F(LoginEndToEnd, WrongPasswordShowsTheServersMessage)
{
    auto client = newClient();
    client->startToLogin();
    client->logIn(name, QStringLiteral("not-it"));
    ASSERT_TRUE(client->pumpUntil(
        [&] { return !client->label(QStringLiteral("login.status")).startsWith(QStringLiteral("Loading")); }));
    EXPECT_EQ(client->label(QStringLiteral("login.status")), QStringLiteral("Invalid User Name or Password"));
    // The button must be usable again after a refusal, so that the player can retry.
    EXPECT_TRUE(client->element(QStringLiteral("login.loginButton"))->isArmed());
    EXPECT_EQ(client->app->currentScreen(), ScreenId::LoginScreen);
}

TEST_F(LoginEndToEnd, NewerServerVersionOffersTheUpdatePackage)
{
    ASSERT_TRUE(
        server->control(QStringLiteral("set-version"), { { QStringLiteral("version"), QStringLiteral("1.70") } })
            .value(QStringLiteral("ok"))
            .toBool());
    auto client = newClient();
    client->startToLogin();
    client->logIn(name, password);
    // Kept in a variable because a failing ASSERT_TRUE returns at once, and the server would then
    // stay at version 1.70 without the reset below.
    const bool offered
        = client->pumpUntil([&] { return client->element(QStringLiteral("login.update"))->isVisible(); });
    server->control(QStringLiteral("set-version"), { { QStringLiteral("version"), QStringLiteral("1.65") } });
    ASSERT_TRUE(offered);
    client->element(QStringLiteral("login.update"))->click();
    ASSERT_EQ(client->device.opened.size(), 1);
    EXPECT_TRUE(client->device.opened.first().path().startsWith(QStringLiteral("/gamebuild/")));
    // The password was right, yet no session is opened while the update is on offer.
    EXPECT_TRUE(client->player.api.isEmpty());
}

TEST_F(LoginEndToEnd, RememberedLoginFillsTheFormOnTheNextStartFromTheSecretStore)
{
    {
        // The first client is gone at the end of this block, so what the next one fills in can
        // come only from what was stored.
        auto first = newClient();
        first->startToLogin();
        first->logIn(name, password, true);
        ASSERT_TRUE(first->pumpUntil([&] { return first->app->isShowing(ScreenId::LobbyScreen); }));
    }
    auto next = newClient();
    next->startToLogin();
    // The password arrives in the field some time after the start, so the form is read only once
    // it is there.
    ASSERT_TRUE(next->pumpUntil([&] { return !next->field(QStringLiteral("login.password"))->text().isEmpty(); }));
    EXPECT_EQ(next->field(QStringLiteral("login.userName"))->text(), name);
    EXPECT_EQ(next->field(QStringLiteral("login.password"))->text(), password);
    // The box reads 2 after a remembered login and 1 at the end of the test, after a login that
    // was not.
    EXPECT_EQ(next->element(QStringLiteral("login.remember"))->visualState(), 2);

    // The password is nowhere on disk in the client's own files.
    QDirIterator files(stores.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(password.toUtf8())) << file.fileName().toStdString();
    }

    // Logging in with the box off must also remove what the earlier login stored.
    next->logIn(name, password, false);
    ASSERT_TRUE(next->pumpUntil([&] { return next->app->isShowing(ScreenId::LobbyScreen); }));
    auto forgotten = newClient();
    forgotten->startToLogin();
    // The condition is never true, so this pumps for the full 500 ms; an empty field checked right
    // away would prove nothing, as a stored password takes time to appear.
    forgotten->pumpUntil([] { return false; }, 500);
    EXPECT_EQ(forgotten->field(QStringLiteral("login.password"))->text(), QString());
    EXPECT_EQ(forgotten->element(QStringLiteral("login.remember"))->visualState(), 1);
}

TEST_F(LoginEndToEnd, DebugLogNeverHoldsThePasswordOrTheToken)
{
    // Static because the message handler is a plain function pointer, so its lambda cannot capture
    // a local list; cleared because a static list keeps its lines if the test is repeated in one
    // process.
    static QStringList lines;
    lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    // Installed before the client is created, so that its startup messages are collected too.
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &line) { lines.append(line); });
    auto client = newClient();
    client->startToLogin();
    // The wrong password contains the right one, so logging the refused attempt would also trip
    // the password check below.
    client->logIn(name, QStringLiteral("wrong-") + password);
    client->pumpUntil(
        [&] { return !client->label(QStringLiteral("login.status")).startsWith(QStringLiteral("Loading")); });
    client->logIn(name, password, true);
    client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); });
    const QString token = client->player.api;
    client->element(QStringLiteral("lobby.close"))->click();
    client->pumpUntil([] { return false; }, 300);
    // The handler and the filter are put back before the first assertion, since a failing ASSERT
    // would return and leave them in place for later tests. That is why the waits above are not
    // asserted.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("arcade.*.debug=false"));

    // Also proves that the second login succeeded, which the waits above leave open.
    ASSERT_FALSE(token.isEmpty());
    const QString log = lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(log.contains(password));
    EXPECT_FALSE(log.contains(token));
}

} // namespace
