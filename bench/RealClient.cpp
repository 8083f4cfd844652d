#include "RealClient.h"

#include "app/Application.h"
#include "app/ClientMain.h"
#include "app/SplashScreen.h"
#include "games/number_wheel/NumberWheelModule.h"
#include "games/roulette/RouletteModules.h"
#include "games/three_wheel/ThreeWheelModule.h"
#include "ui/Stage.h"
#include "ui/TextField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr double StartupGoalMs = 50;
constexpr double PeakGoalMb = 80;
// A turning wheel repaints at idle; every other screen should hardly wake.
constexpr double TurningWheelIdleGoal = 3;
constexpr double StillIdleGoal = 1;

double idleGoal(ScreenId screen)
{
    return screen == ScreenId::LiveRoulette || screen == ScreenId::SpinRoulette ? TurningWheelIdleGoal : StillIdleGoal;
}

// The monotonic clock in milliseconds, the clock the launching process stamps its start with.
double monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

const char *const LaunchedAtVariable = "ARCADE_BENCH_LAUNCHED_AT_MS";

// Calls `painted` once, just after the next paint of `widget` has reached the window.
class NextPaint final : public QObject
{
public:
    NextPaint(QWidget *widget, std::function<void()> painted) : QObject(widget), m_painted(std::move(painted))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The paint and its flush to the window end before the loop turns again.
            QTimer::singleShot(0, this, [this] {
                m_painted();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_painted;
};

// Seconds of processor time this process has used, every thread counted, to the nanosecond:
// the kernel's per-process tick counts move in steps of 10 ms, a tenth of a percent of a
// ten-second idle.
double cpuSeconds()
{
    timespec used {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) + used.tv_nsec / 1e9;
}

struct Target {
    const char *name;
    ScreenId screen;
    const char *control; // what the lobby presses to get there
};

const Target Targets[] = {
    { "login", ScreenId::LoginScreen, nullptr },
    { "lobby", ScreenId::LobbyScreen, nullptr },
    { "wheel", ScreenId::NumberWheel, "lobby.gameRow5" },
    { "table32", ScreenId::TimedRoulette32, "lobby.icon4" },
    { "table33", ScreenId::TimedRoulette33, "lobby.icon6" },
    { "live", ScreenId::LiveRoulette, "lobby.icon2" },
    { "spin", ScreenId::SpinRoulette, "lobby.icon3" },
    { "threewheel", ScreenId::ThreeWheel, "lobby.icon5" },
};

const Target *findTarget(const char *name)
{
    for (const Target &t : Targets)
        if (std::strcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

// The close buttons of the game screens; each screen has one of them.
const char *const CloseButtons[] = { "wheel.close", "roulette.close", "rouletteClose", "threewheel.close" };

bool closeGame(Stage &stage)
{
    for (const char *name : CloseButtons) {
        Element *close = stage.find(QString::fromLatin1(name));
        if (close && close->isVisible() && close->isArmed()) {
            close->click();
            return true;
        }
    }
    return false;
}

void logIn(Stage &stage)
{
    stage.find<TextField>(QStringLiteral("login.userName"))->setText(QStringLiteral("demo"));
    stage.find<TextField>(QStringLiteral("login.password"))->setText(QStringLiteral("demo1234"));
    stage.find(QStringLiteral("login.loginButton"))->click();
}

// Idle means betting open with nothing pressed: on the number wheel, a stretch of the cycle
// without a spin, a result or a closing of betting in it.
// On the live tables, the draw's clock running with no spin; on the three wheels, betting
// with neither a spin nor the wait for one.
bool idles(Application &app, ScreenId screen)
{
    switch (screen) {
    case ScreenId::NumberWheel: {
        NumberWheelGame &wheel = app.games().find<NumberWheelModule>()->game();
        const CycleState &cycle = wheel.cycle().state();
        return !wheel.isSpinning() && cycle.gameEnable && cycle.remainingTime >= 12 && cycle.remainingTime <= 57;
    }
    case ScreenId::LiveRoulette: {
        LiveRouletteGame &live = app.games().find<LiveRouletteModule>()->game();
        return live.clockRunning() && !live.spinning();
    }
    case ScreenId::ThreeWheel: {
        threewheel::ThreeWheelGame &wheels = app.games().find<ThreeWheelModule>()->game();
        return !wheels.spinning() && !wheels.waiting();
    }
    default:
        return true;
    }
}

} // namespace

int measureStartup(int argc, char *argv[])
{
    // The launch time comes from the process that started this one: the kernel's record of a
    // process start counts in clock ticks of 10 ms.
    const bool launched = qEnvironmentVariableIsSet(LaunchedAtVariable);
    const double launchedAt = qEnvironmentVariable(LaunchedAtVariable).toDouble();
    if (!launched) {
        const double at = monotonicMs();
        const QByteArray stamp = QByteArray::number(at, 'f', 3);
        setenv(LaunchedAtVariable, stamp.constData(), 1);
        execv("/proc/self/exe", argv);
        std::perror("the client could not be started again");
        return 2;
    }
    double toSplash = -1;
    return runClient(argc, argv, [&toSplash, launchedAt](Application &app) {
        QWidget *viewport = app.stage().view()->viewport();
        new NextPaint(viewport, [&toSplash, launchedAt] { toSplash = monotonicMs() - launchedAt; });
        QObject::connect(&app, &Application::screenShown, &app, [&toSplash, launchedAt, viewport](ScreenId id) {
            if (id != ScreenId::LoginScreen)
                return;
            new NextPaint(viewport, [&toSplash, launchedAt] {
                const double toLogin = monotonicMs() - launchedAt - SplashScreen::DurationMs;
                const bool met = toLogin <= StartupGoalMs;
                std::printf("START-UP process start to splash painted %.1f ms, to login screen painted %.1f ms (%d "
                            "ms of splash excluded); goal <= %.0f ms: %s\n",
                    toSplash, toLogin, SplashScreen::DurationMs, StartupGoalMs, met ? "met" : "MISSED");
                std::fflush(stdout);
                QCoreApplication::exit(met ? 0 : 1);
            });
        });
    });
}

int measureIdle(int argc, char *argv[], const char *screen, int seconds)
{
    const Target *target = findTarget(screen);
    if (!target) {
        std::fprintf(stderr, "no screen %s\n", screen);
        return 2;
    }
    // Steps towards the target, checked every 100 ms; then the measurement, which counts only
    // the stretches that start and end idle, so a draw or a spin on the way is left out.
    enum class Step { ToLogin, LoggingIn, ToGame, Settling, Measuring } step = Step::ToLogin;
    QElapsedTimer sinceSample;
    QElapsedTimer reached;
    double cpuAtSample = 0, idleCpu = 0, idleMs = 0;
    bool idleAtSample = false;
    int result = 1;
    return runClient(argc, argv, [&](Application &app) {
        auto *poll = new QTimer(&app);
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
                logIn(stage);
                step = Step::LoggingIn;
                return;
            case Step::LoggingIn:
                if (!app.isShowing(ScreenId::LobbyScreen))
                    return;
                if (target->control)
                    stage.find(QString::fromLatin1(target->control))->press();
                step = target->control ? Step::ToGame : Step::Settling;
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
                if (reached.elapsed() < 2000)
                    return;
                sinceSample.start();
                cpuAtSample = cpuSeconds();
                idleAtSample = app.isShowing(target->screen) && idles(app, target->screen);
                step = Step::Measuring;
                return;
            case Step::Measuring: {
                const double cpu = cpuSeconds();
                const bool idle = app.isShowing(target->screen) && idles(app, target->screen);
                if (idle && idleAtSample) {
                    idleCpu += cpu - cpuAtSample;
                    idleMs += double(sinceSample.elapsed());
                }
                cpuAtSample = cpu;
                idleAtSample = idle;
                sinceSample.start();
                if (!app.isShowing(target->screen)) {
                    poll->stop();
                    std::printf("%s: left the screen while measuring\n", target->name);
                    std::fflush(stdout);
                    QCoreApplication::exit(1);
                    return;
                }
                if (idleMs < seconds * 1000.0)
                    return;
                poll->stop();
                const double share = idleCpu / (idleMs / 1000.0) * 100.0;
                const double goal = idleGoal(target->screen);
                std::printf("IDLE %-10s %5.2f%% of a core over %.0f s idle; goal <= %.0f%%: %s\n", target->name, share,
                    idleMs / 1000.0, goal, share <= goal ? "met" : "MISSED");
                std::fflush(stdout);
                result = share <= goal ? 0 : 1;
                QCoreApplication::exit(result);
                return;
            }
            }
        });
        poll->start(100);
        // A client that never gets there is a failed measurement, not a hang.
        QTimer::singleShot((3 * seconds + 120) * 1000, &app, [&] {
            std::printf("%s: the screen was not reached or never idled\n", target->name);
            QCoreApplication::exit(1);
        });
    });
}

int measureVisits(int argc, char *argv[], int rounds)
{
    // Every game screen in turn, `rounds` times, each shown for a while before its close
    // button takes the client back to the lobby.
    enum class Step { ToLogin, LoggingIn, Entering, Showing, Leaving } step = Step::ToLogin;
    std::size_t next = 0;
    int visits = 0;
    const int games = int(std::size(Targets)) - 2;
    QElapsedTimer shown;
    return runClient(argc, argv, [&](Application &app) {
        auto *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [&, poll] {
            Stage &stage = app.stage();
            const Target &target = Targets[2 + next];
            switch (step) {
            case Step::ToLogin:
                if (!app.isShowing(ScreenId::LoginScreen))
                    return;
                logIn(stage);
                step = Step::LoggingIn;
                return;
            case Step::LoggingIn:
            case Step::Leaving:
                if (!app.isShowing(ScreenId::LobbyScreen))
                    return;
                if (visits == rounds * games) {
                    poll->stop();
                    rusage usage {};
                    getrusage(RUSAGE_SELF, &usage);
                    const double peakMb = usage.ru_maxrss * 1024.0 / 1e6;
                    const bool met = peakMb <= PeakGoalMb;
                    std::printf("MEMORY peak resident %.1f MB after %d visits of each of %d game screens; "
                                "goal <= %.0f MB: %s\n",
                        peakMb, rounds, games, PeakGoalMb, met ? "met" : "MISSED");
                    std::fflush(stdout);
                    QCoreApplication::exit(met ? 0 : 1);
                    return;
                }
                stage.find(QString::fromLatin1(target.control))->press();
                step = Step::Entering;
                return;
            case Step::Entering:
                if (!app.isShowing(target.screen))
                    return;
                shown.start();
                step = Step::Showing;
                return;
            case Step::Showing:
                if (shown.elapsed() < 2500)
                    return;
                if (!closeGame(stage)) {
                    std::printf("%s: no close button\n", target.name);
                    QCoreApplication::exit(1);
                    return;
                }
                ++visits;
                next = (next + 1) % std::size_t(games);
                step = Step::Leaving;
                return;
            }
        });
        poll->start(100);
        QTimer::singleShot(600 * 1000, &app, [] {
            std::printf("visits: the client did not get round every screen\n");
            QCoreApplication::exit(1);
        });
    });
}
