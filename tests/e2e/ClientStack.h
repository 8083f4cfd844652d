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

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// The real client stack -- HTTPS transport, local stores on disk, the session's secret
// store -- against a running reference server. Only time is virtual, the client's and the
// server's game time moved with it, so the splash and the draw cycles need no waiting;
// network replies are waited for on the event loop.
// Passes every request on and keeps count of what went out and how each one ended, so that
// a test can wait for an outcome that leaves nothing visible; on request, holds requests back
// until the server's clock has caught up with the client's.
class WatchedServerApi final : public ServerApi
{
public:
    explicit WatchedServerApi(ServerApi &inner) : m_inner(inner) { }

    void post(const QString &path, const FormFields &fields, bool withToken, ApiHandler done) override
    {
        if (holding) {
            held.append([this, path, fields, withToken, done = std::move(done)]() mutable {
                post(path, fields, withToken, std::move(done));
            });
            return;
        }
        sent.append(path);
        m_inner.post(path, fields, withToken, [this, path, done = std::move(done)](const ApiOutcome &outcome) {
            ended.append({ path, outcome.kind });
            done(outcome);
        });
    }

    void postToPort(int port, const QString &path, const FormFields &fields, ApiHandler done) override
    {
        sent.append(path);
        m_inner.postToPort(port, path, fields, [this, path, done = std::move(done)](const ApiOutcome &outcome) {
            ended.append({ path, outcome.kind });
            done(outcome);
        });
    }

    int sentTo(const QString &path) const { return int(sent.count(path)); }
    int endedAt(const QString &path, ApiOutcome::Kind kind) const
    {
        return int(std::count(ended.cbegin(), ended.cend(), std::pair { path, kind }));
    }

    // Sends the requests held back, in the order they were made.
    void releaseHeld()
    {
        const auto requests = std::exchange(held, {});
        for (const auto &request : requests)
            request();
    }
    bool inFlight() const { return sent.size() != ended.size(); }

    QStringList sent;
    QList<std::pair<QString, ApiOutcome::Kind>> ended;
    // While set, requests wait in `held` instead of going out.
    bool holding = false;
    QList<std::function<void()>> held;

private:
    ServerApi &m_inner;
};

struct ClientStack {
    // `transferTimeoutMs`: tests of a server that never answers shorten the product's wait.
    explicit ClientStack(
        ReferenceServer &server, QString storeFolder, int transferTimeoutMs = ServerApiConfig {}.transferTimeoutMs)
        : server(server), stores(std::move(storeFolder)), credentials(QStringLiteral("arcade-client-e2e"))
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

    // The application again, on an installation with other settings.
    void reinstall(const std::function<void(ClientSettings &)> &change)
    {
        change(settings);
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

    // Moves the client's virtual clock and the server's game time forward together until
    // `done` holds or `maxMs` of virtual time passed. The client moves a step at a time; the
    // requests it makes in a step are held back until the server's clock has caught up with the
    // end of the step, so each meets the server at most one step after the client made it, and
    // the server's clock is moved only when a request goes out. Each step starts only once every
    // request has ended (a real wait on loopback, or the transfer timeout).
    bool advanceTogetherUntil(const std::function<bool()> &done, int maxMs, int stepMs = 100)
    {
        return advanceInSteps(done, maxMs, stepMs, true);
    }
    // The same for a game the server drives over a feed: the server's clock follows the client's
    // at every step, whether or not a request goes out, so its feed speaks on time.
    bool advanceInLockstepUntil(const std::function<bool()> &done, int maxMs, int stepMs = 100)
    {
        return advanceInSteps(done, maxMs, stepMs, true, true);
    }
    // The same with the server stopped: only the client's clock moves.
    bool advanceClientUntil(const std::function<bool()> &done, int maxMs, int stepMs = 100)
    {
        return advanceInSteps(done, maxMs, stepMs, false);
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

    ReferenceServer &server;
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

private:
    bool advanceInSteps(
        const std::function<bool()> &done, int maxMs, int stepMs, bool withServer, bool everyStep = false)
    {
        qint64 serverBehindMs = 0;
        const auto catchUp = [&] {
            if (withServer && serverBehindMs > 0 && !server.advanceClock(std::exchange(serverBehindMs, 0)))
                return false;
            watched->releaseHeld();
            return true;
        };
        for (int moved = 0;; moved += stepMs) {
            if (!pumpUntil([&] { return !watched->inFlight(); }))
                return false;
            if (done())
                return catchUp();
            if (moved >= maxMs) {
                catchUp();
                return false;
            }
            watched->holding = true;
            scheduler.advance(stepMs);
            watched->holding = false;
            serverBehindMs += stepMs;
            if ((everyStep || !watched->held.isEmpty()) && !catchUp())
                return false;
        }
    }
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
