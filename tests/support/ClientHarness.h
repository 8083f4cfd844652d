#pragma once

#include "FakeFeed.h"
#include "Fakes.h"

#include "app/Application.h"
#include "platform/VirtualScheduler.h"
#include "ui/Stage.h"
#include "ui/TextField.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << rect.width() << "x" << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}

// The whole client on a virtual clock with scripted fakes, driven by element names.
struct ClientHarness {
    static ClientSettings testSettings()
    {
        return { QUrl(QStringLiteral("https://games.example.test:8443")), QStringLiteral("games.example.test"), {} };
    }

    VirtualScheduler scheduler;
    FakeServerApi api;
    FakeFeedSocketFactory feeds;
    MemoryStores stores;
    FakeCredentialStore credentials { scheduler };
    FakeDevice device;
    ScriptedRandom random;
    RecordingSoundBackend sound;
    Stage stage;
    PlayerState player;
    ClientSettings settings = testSettings();
    GameRegistration registration = registerGames;
    std::unique_ptr<Application> app;

    ClientHarness() { makeApp(); }
    explicit ClientHarness(ClientSettings installed, GameRegistration games = registerGames)
        : settings(std::move(installed)), registration(games)
    {
        makeApp();
    }

    // A new process on the same device: same stores and secret store, fresh everything else.
    void restart() { makeApp(); }
    void makeApp()
    {
        app.reset();
        player = PlayerState {};
        app = std::make_unique<Application>(
            Services { scheduler, api, feeds, stores, credentials, device, random, stage, sound }, player, settings,
            registration);
    }

    void startToLogin()
    {
        app->start();
        scheduler.advance(3000);
        scheduler.runPending();
    }

    // Logs "bob" in and answers the login with `loginReply`.
    void logInWith(const QString &loginReply)
    {
        startToLogin();
        field(QStringLiteral("login.userName"))->setText(QStringLiteral("bob"));
        click(QStringLiteral("login.loginButton"));
        api.reply(QStringLiteral("/game/gamelogin"), loginReply);
    }

    Element *element(const QString &name)
    {
        Element *found = stage.find(name);
        EXPECT_NE(found, nullptr) << "no element " << name.toStdString();
        return found;
    }
    TextField *field(const QString &name) { return qobject_cast<TextField *>(element(name)); }
    QString label(const QString &name) { return element(name)->label(); }
    bool visible(const QString &name) { return element(name)->isVisible(); }
    void click(const QString &name) { element(name)->click(); }
    ScreenId screen() const { return app->currentScreen(); }

    // The real pointer path: an event on the view's viewport at a design point, hit-tested
    // by the scene, so whatever lies on top at that point takes it.
    void pointer(QEvent::Type type, const QPointF &designPoint)
    {
        QWidget *viewport = stage.view()->viewport();
        const QPointF at = stage.view()->mapFromScene(designPoint);
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void pointerClick(const QPointF &designPoint)
    {
        pointer(QEvent::MouseButtonPress, designPoint);
        pointer(QEvent::MouseButtonRelease, designPoint);
    }
    // The centre of an element's body on the stage.
    QPointF centreOf(const QString &name)
    {
        Element *found = element(name);
        return found ? found->mapToScene(QRectF(QPointF(0, 0), found->size()).center()) : QPointF();
    }

    // The registered module of one type.
    template<typename Module> Module &module()
    {
        auto *found = app->games().find<Module>();
        EXPECT_NE(found, nullptr) << "module not registered";
        return *found;
    }
};
