/*
 * Runs the client inside this process through runClient and takes its figures from the kernel's
 * /proc files. Both measurements hand runClient a callback that receives the Application; it
 * connects signals or timers, and these do the work once events are handled and end the run with
 * QCoreApplication::exit. The start-up figure sets the process's start tick against the system's
 * uptime; the idle figure divides processor time by wall time. The idle run reaches its screen
 * through the client's own login and lobby controls, one polled step at a time.
 */
#include "RealClient.h"

#include "app/Application.h"
#include "app/ClientMain.h"
#include "app/SplashScreen.h"
#include "games/number_wheel/NumberWheelModule.h"
#include "ui/Stage.h"
#include "ui/TextField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// List index 0 is field 3 of the line, so index i is field i + 3. On failure the list is empty,
// and callers read it with value(), which then yields 0 instead of failing.
QList<QByteArray> ownStat()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The fields after the command name, which may itself hold spaces.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// Milliseconds since this process started, from the kernel's own record of the start.
double msSinceProcessStart()
{
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!uptime.open(QIODevice::ReadOnly))
        return -1;
    const double startTicks = ownStat().value(19).toDouble(); // field 22 of the whole line
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    // Uptime and start tick both count from boot. With 100 ticks a second, an uptime of 500.25 s
    // and a start tick of 50000 give 250 ms; the sources resolve about 10 ms.
    return (upSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// Seconds of processor time this process has used, every thread counted.
double cpuSeconds()
{
    const QList<QByteArray> fields = ownStat();
    // Indexes 11 and 12 are fields 14 and 15, user and system time in clock ticks.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

struct Target {
    const char *name;
    ScreenId screen;
    const char *control; // what the lobby presses to get there
};

// A null control means that no lobby press is needed: the login screen is there at the start and
// the lobby follows the login.
const Target Targets[] = {
    { "login", ScreenId::LoginScreen, nullptr },
    { "lobby", ScreenId::LobbyScreen, nullptr },
    { "wheel", ScreenId::NumberWheel, "lobby.gameRow5" },
    { "table32", ScreenId::TimedRoulette32, "lobby.icon4" },
    { "table33", ScreenId::TimedRoulette33, "lobby.icon6" },
    { "live", ScreenId::LiveRoulette, "lobby.icon2" },
    { "spin", ScreenId::SpinRoulette, "lobby.icon3" },
};

// Idle means betting open with nothing pressed: on the number wheel, a stretch of the cycle
// without a spin, a result or a closing of betting in it.
bool idles(Application &app, ScreenId screen, int seconds)
{
    if (screen != ScreenId::NumberWheel)
        return true;
    NumberWheelGame &wheel = app.games().find<NumberWheelModule>()->game();
    const CycleState &cycle = wheel.cycle().state();
    // With 10 seconds to measure, the start must fall between 57 and 22 remaining, so at least 12
    // remain at the end. Above 45 seconds no start fits and the run ends at its deadline.
    return !wheel.isSpinning() && cycle.gameEnable && cycle.remainingTime >= 12 + seconds && cycle.remainingTime <= 57;
}

} // namespace

int measureStartup(int argc, char *argv[])
{
    double toSplash = -1;
    return runClient(argc, argv, [&toSplash](Application &app) {
        toSplash = msSinceProcessStart();
        QObject::connect(&app, &Application::screenShown, &app, [&toSplash](ScreenId id) {
            if (id != ScreenId::LoginScreen)
                return;
            const double toLogin = msSinceProcessStart();
            // The splash lasts a fixed time, so it is taken off: if it were 2000 ms, a login
            // screen at 2600 ms would print as 600 ms.
            std::printf("START-UP: process start to splash %.1f ms, to login screen %.1f ms "
                        "(%d ms of splash excluded)\n",
                toSplash, toLogin - SplashScreen::DurationMs, SplashScreen::DurationMs);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
}

int measureIdle(int argc, char *argv[], const char *screen, int seconds)
{
    const Target *target = nullptr;
    for (const Target &t : Targets)
        if (std::strcmp(t.name, screen) == 0)
            target = &t;
    if (!target) {
        std::fprintf(stderr, "no screen %s\n", screen);
        return 2;
    }
    // Steps towards the target, checked every 100 ms; then the measurement.
    enum class Step { ToLogin, LoggingIn, ToGame, Settling, Measuring } step = Step::ToLogin;
    QElapsedTimer wall;
    QElapsedTimer reached;
    double cpuAtStart = 0;
    int result = 1;
    return runClient(argc, argv, [&](Application &app) {
        auto *poll = new QTimer(&app);
        // The timer pointer is captured by value because it is a local of the callback; the other
        // locals belong to measureIdle, whose frame lasts until runClient returns.
        QObject::connect(poll, &QTimer::timeout, &app, [&, poll] {
            Stage &stage = app.stage();
            switch (step) {
            case Step::ToLogin:
                if (!app.isShowing(ScreenId::LoginScreen))
                    return;
                if (target->screen == ScreenId::LoginScreen) {
                    reached.start();
                    step = Step::Settling;
                    return;
                }
                stage.find<TextField>(QStringLiteral("login.userName"))->setText(QStringLiteral("demo"));
                stage.find<TextField>(QStringLiteral("login.password"))->setText(QStringLiteral("demo1234"));
                stage.find(QStringLiteral("login.loginButton"))->click();
                step = Step::LoggingIn;
                return;
            case Step::LoggingIn:
                if (!app.isShowing(ScreenId::LobbyScreen))
                    return;
                if (target->control)
                    stage.find(QString::fromLatin1(target->control))->press();
                step = target->control ? Step::ToGame : Step::Settling;
                // Counts for the lobby, which settles from here; a game restarts the clock when
                // its screen shows.
                reached.start();
                return;
            case Step::ToGame:
                if (app.isShowing(target->screen)) {
                    reached.start();
                    step = Step::Settling;
                }
                return;
            case Step::Settling:
                // The first paints of a screen are not idling.
                if (reached.elapsed() < 2000 || !app.isShowing(target->screen) || !idles(app, target->screen, seconds))
                    return;
                wall.start();
                cpuAtStart = cpuSeconds();
                step = Step::Measuring;
                return;
            case Step::Measuring:
                if (wall.elapsed() < seconds * 1000)
                    return;
                poll->stop();
                if (app.isShowing(target->screen)) {
                    // Divides by the time that really passed, since the poll can overshoot. 0.3 s
                    // of processor time over 10 s is 3 %, and several busy threads can exceed 100
                    // %.
                    const double share = (cpuSeconds() - cpuAtStart) / (wall.elapsed() / 1000.0) * 100.0;
                    std::printf("%s: idle %.1f%% of a core over %d s\n", target->name, share, seconds);
                    result = 0;
                } else {
                    std::printf("%s: left the screen while measuring\n", target->name);
                }
                std::fflush(stdout);
                QCoreApplication::exit(result);
                return;
            }
        });
        poll->start(100);
        // A client that never gets there is a failed measurement, not a hang.
        QTimer::singleShot((seconds + 90) * 1000, &app, [&] {
            std::printf("%s: the screen was not reached\n", target->name);
            QCoreApplication::exit(1);
        });
    });
}
