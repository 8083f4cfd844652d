// Prints the client's performance figures:
// - the limit frame (one full-window blit and one wheel-sized picture drawn rotated), and for
//   each screen the cost of its busiest display frame as a ratio to it;
// - the start-up of the real client to its login screen (`--startup`, run as a child);
// - with `--idle SCREEN [SECONDS]`, the share of a core the real client uses while that
//   screen idles (needs a display and the reference server; scripts/bench.sh runs both);
// - the peak resident memory of the frame measurements.
#include "ClientHarness.h"
#include "RealClient.h"
#include "Replies.h"

#include "games/number_wheel/NumberWheelModule.h"
#include "games/roulette/RouletteModules.h"
#include "games/three_wheel/ThreeWheelModule.h"
#include "ui/Art.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int WheelSize = 460;

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The least a frame of a screen with a turning wheel can cost: the whole window blitted
// once, and one wheel-sized picture drawn rotated with smooth transform.
double limitFrameMs(int frames)
{
    QImage window(DesignWidth, DesignHeight, QImage::Format_ARGB32_Premultiplied);
    window.fill(QColor(0x30, 0x10, 0x50));
    QImage wheel(WheelSize, WheelSize, QImage::Format_ARGB32_Premultiplied);
    wheel.fill(Qt::transparent);
    {
        QPainter p(&wheel);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xf5, 0xc8, 0x42));
        p.drawEllipse(wheel.rect());
    }
    QImage target(DesignWidth, DesignHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        QElapsedTimer timer;
        timer.start();
        QPainter p(&target);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.drawImage(0, 0, window);
        p.translate(330, 390);
        p.rotate(i * 7.3);
        p.drawImage(QPointF(-WheelSize / 2.0, -WheelSize / 2.0), wheel);
        p.end();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Median time of one full display frame: the view paints its whole window, as it does when
// everything on the stage has changed.
double medianFrameMs(Stage &stage, const std::function<void()> &beforeFrame, int frames)
{
    QImage target(DesignWidth, DesignHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        beforeFrame();
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&target);
        stage.view()->render(&painter, QRectF(target.rect()), stage.view()->viewport()->rect());
        painter.end();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

void printScreen(const char *screen, double busiestMs, double limitMs)
{
    std::printf("%s: busiest frame %.3f ms, limit frame %.3f ms, ratio %.2f\n", screen, busiestMs, limitMs,
        busiestMs / limitMs);
}

int measureFrames(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    loadGameFonts();
    QApplication::setFont(art::gameFont(16));

    ClientSettings installed = ClientHarness::testSettings();
    installed.threeWheel = true;
    ClientHarness h(installed);
    const double limitMs = limitFrameMs(300);
    const auto nextFrame = [&] { h.scheduler.advance(1000 / Scheduler::FramesPerSecond + 1); };

    h.startToLogin();
    printScreen("LOGIN", medianFrameMs(h.stage, nextFrame, 60), limitMs);

    h.logInWith(replies::loginWithBalance(1000));
    // The welcome text scrolls on every frame.
    printScreen("LOBBY", medianFrameMs(h.stage, nextFrame, 100), limitMs);

    h.element(QStringLiteral("lobby.gameRow5"))->press();
    h.api.reply(endpoint::StartGame, replies::json(replies::start(gameid::NumberWheel, 56)));
    h.api.reply(endpoint::DrawBet, replies::json(replies::draw(7)));
    h.scheduler.advance(4100); // the clock runs out and the wheel spins
    if (!h.module<NumberWheelModule>().game().isSpinning()) {
        std::fprintf(stderr, "the wheel did not spin\n");
        return 1;
    }
    // 100 of the spin's 111 frames: the wheel is drawn at every angle it passes.
    printScreen("NUMBER WHEEL", medianFrameMs(h.stage, nextFrame, 100), limitMs);

    // Table 33 spinning over a board with a chip on every one of its 161 spots.
    h.element(QStringLiteral("wheel.close"))->click();
    h.element(QStringLiteral("lobby.icon6"))->press();
    QJsonObject table = replies::start(gameid::TimedTable33, 56);
    QJsonArray everySpot;
    for (int spot = 0; spot < gameid::ticketSpotCount(gameid::TimedTable33); ++spot)
        everySpot.append(5);
    table.insert(QStringLiteral("flag"), 1);
    table.insert(QStringLiteral("totalbet"), 5 * everySpot.size());
    table.insert(QStringLiteral("playdetails"), everySpot);
    h.api.reply(endpoint::StartGame, replies::json(table));
    QJsonObject tableDraw = replies::draw(37);
    tableDraw.insert(QStringLiteral("amruolhistory"), QJsonArray { 37, 3, 17 });
    h.api.reply(endpoint::DrawBet, replies::json(tableDraw));
    h.scheduler.advance(4100);
    if (!h.module<TimedRouletteModule>().screen().wheel().isSpinning()) {
        std::fprintf(stderr, "the table 33 wheel did not spin\n");
        return 1;
    }
    // 100 of the spin's 150 frames.
    printScreen("TABLE 33 FULL BOARD", medianFrameMs(h.stage, nextFrame, 100), limitMs);

    // The three wheels spinning over a board staked in every kind of cell.
    h.element(QStringLiteral("roulette.close"))->click();
    h.element(QStringLiteral("lobby.icon5"))->press();
    h.api.reply(
        endpoint::PreStart, QStringLiteral(R"({"status":true,"credit":100000,"play_id":1,"triple_game_id":"1"})"));
    h.feeds.last().accept();
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("initial_start") },
        { QStringLiteral("time_left"), 75 }, { QStringLiteral("last_trip_value"), 0 },
        { QStringLiteral("last_doub_value"), 0 }, { QStringLiteral("last_sing_value"), 0 } });
    threewheel::ThreeWheelGame &wheels = h.module<ThreeWheelModule>().game();
    for (int cell = 0; cell < 100; ++cell) {
        wheels.board()->placeChip({ threewheel::CellKind::Triple, cell });
        wheels.board()->placeChip({ threewheel::CellKind::Double, cell });
    }
    for (int digit = 0; digit < 10; ++digit)
        wheels.board()->placeChip({ threewheel::CellKind::Single, digit });
    const double wheelsWin = threewheel::expectedWin(*wheels.board(), { 0, 4, 5 }, 1);
    h.feeds.last().push(
        QJsonObject { { QStringLiteral("messsage"), QStringLiteral("angle_no") }, { QStringLiteral("value_triple"), 0 },
            { QStringLiteral("value_double"), 4 }, { QStringLiteral("value_single"), 5 },
            { QStringLiteral("bonus"), 1 }, { QStringLiteral("winamount"), wheelsWin } });
    h.scheduler.advance(15500);
    if (!wheels.spinning()) {
        std::fprintf(stderr, "the three wheels did not spin\n");
        return 1;
    }
    // 100 of the spin's 192 frames.
    printScreen("THREE WHEEL STAKED BOARD", medianFrameMs(h.stage, nextFrame, 100), limitMs);

    // The start-up of the real client, in a process of its own.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--startup") });
    if (child.waitForFinished(60000))
        std::printf("%s", child.readAllStandardOutput().constData());
    else
        std::printf("START-UP: the client did not reach its login screen\n");

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of the frame measurements: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--startup") == 0)
        return measureStartup(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--idle") == 0)
        return measureIdle(argc, argv, argv[2], argc > 3 ? std::atoi(argv[3]) : 10);
    return measureFrames(argc, argv);
}
