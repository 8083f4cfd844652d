#pragma once

#include "Fakes.h"
#include "ReferenceServer.h"

#include "app/Application.h"
#include "net/HttpServerApi.h"
#include "net/TlsFeedSocket.h"
#include "platform/CredentialStore.h"
#include "platform/LocalStore.h"
#include "platform/VirtualScheduler.h"
#include "ui/Stage.h"
#include "ui/TextField.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// The real client stack -- HTTPS transport, local stores on disk, the session's secret
// store -- against a running reference server. Only time is virtual, so the splash and
// the game clocks need no waiting; network replies are waited for on the event loop.
// Passes every request on and keeps count of what went out and how each one ended, so that
// a test can wait for an outcome that leaves nothing visible.
class WatchedServerApi final : public ServerApi
{
public:
    explicit WatchedServerApi(ServerApi &inner) : m_inner(inner) { }

    void post(const QString &path, const FormFields &fields, bool withToken, ApiHandler done) override
    {
        sent.append(path);
        m_inner.post(path, fields, withToken, [this, path, done = std::move(done)](const ApiOutcome &outcome) {
            ended.append({ path, outcome.kind });
            done(outcome);
        });
    }

    int sentTo(const QString &path) const { return int(sent.count(path)); }
    int endedAt(const QString &path, ApiOutcome::Kind kind) const
    {
        return int(std::count(ended.cbegin(), ended.cend(), std::pair { path, kind }));
    }

    QStringList sent;
    QList<std::pair<QString, ApiOutcome::Kind>> ended;

private:
    ServerApi &m_inner;
};

struct ClientStack {
    // `transferTimeoutMs`: tests of a server that never answers shorten the product's wait.
    explicit ClientStack(
        ReferenceServer &server, QString storeFolder, int transferTimeoutMs = ServerApiConfig {}.transferTimeoutMs)
        : stores(std::move(storeFolder)), credentials(QStringLiteral("arcade-client-e2e"))
    {
        settings = { server.baseUrl(), QStringLiteral("127.0.0.1"), {} };
        ServerApiConfig config { settings.baseAddress, server.ca() };
        config.transferTimeoutMs = transferTimeoutMs;
        api = std::make_unique<HttpServerApi>(
            config, [this] { return player.api; }, random);
        watched = std::make_unique<WatchedServerApi>(*api);
        feeds = std::make_unique<TlsFeedSocketFactory>(FeedSocketConfig { server.ca() });
        app = std::make_unique<Application>(
            Services { scheduler, *watched, *feeds, stores, credentials, device, random, stage, sound }, player,
            settings);
    }

    void startToLogin()
    {
        app->start();
        scheduler.advance(3000);
        pumpUntil([] { return false; }, 300); // the secret store answers on the event loop
    }

    // Runs the event loop and the virtual clock together until `done` holds.
    bool pumpUntil(const std::function<bool()> &done, int ms = 15000)
    {
        return waitFor(
            [&] {
                scheduler.runPending();
                return done();
            },
            ms);
    }

    // Like pumpUntil, with the virtual clock following the wall clock: for stretches where
    // the client's countdown must keep in step with the server's draw cycle.
    bool followWallClockUntil(const std::function<bool()> &done, int ms = 20000)
    {
        QElapsedTimer wall;
        wall.start();
        qint64 followed = 0;
        return waitFor(
            [&] {
                const qint64 now = wall.elapsed();
                scheduler.advance(int(now - followed));
                followed = now;
                return done();
            },
            ms);
    }

    Element *element(const QString &name) { return stage.find(name); }
    TextField *field(const QString &name) { return stage.find<TextField>(name); }
    QString label(const QString &name)
    {
        Element *found = element(name);
        return found ? found->label() : QStringLiteral("<missing %1>").arg(name);
    }

    void logIn(const QString &typedName, const QString &password, bool remember = false)
    {
        field(QStringLiteral("login.userName"))->setText(typedName);
        field(QStringLiteral("login.password"))->setText(password);
        if ((element(QStringLiteral("login.remember"))->visualState() == 2) != remember)
            element(QStringLiteral("login.remember"))->click();
        element(QStringLiteral("login.loginButton"))->click();
    }

    VirtualScheduler scheduler;
    ScriptedRandom random;
    SettingsStores stores;
    KeychainCredentialStore credentials;
    FakeDevice device;
    RecordingSoundBackend sound;
    Stage stage;
    PlayerState player;
    ClientSettings settings;
    std::unique_ptr<HttpServerApi> api;
    std::unique_ptr<WatchedServerApi> watched;
    std::unique_ptr<TlsFeedSocketFactory> feeds;
    std::unique_ptr<Application> app;
};

// One reference server for a whole suite; every test gets an account of its own and a
// fresh folder for the client's local stores.
class EndToEndTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new ReferenceServer;
        ASSERT_TRUE(server->start()) << "the reference server did not start";
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        static int account = 0;
        name = QStringLiteral("player%1").arg(++account);
        ASSERT_TRUE(server->createAccount(userName(), password, 1234.5));
    }

    QString userName() const { return QStringLiteral("QX") + name; }
    std::unique_ptr<ClientStack> newClient(int transferTimeoutMs = ServerApiConfig {}.transferTimeoutMs)
    {
        return std::make_unique<ClientStack>(*server, stores.path(), transferTimeoutMs);
    }

    // A client on the lobby, logged in with this test's account.
    std::unique_ptr<ClientStack> clientInLobby(int transferTimeoutMs = ServerApiConfig {}.transferTimeoutMs)
    {
        auto client = newClient(transferTimeoutMs);
        client->startToLogin();
        client->logIn(name, password);
        EXPECT_TRUE(client->pumpUntil([&] { return client->app->isShowing(ScreenId::LobbyScreen); }));
        return client;
    }

    static inline ReferenceServer *server = nullptr;
    QTemporaryDir stores;
    QString name;
    QString password = QStringLiteral("Secr3t-pw!");
};
