// Prints the client's performance figures, each with its goal and a verdict; exits 1 when a
// goal misses:
// - for every screen's busiest states, at 1280x720 and 1920x1080, the busiest frame (99th
//   percentile and maximum over 200 frames after each run's first) of a real paint of the
//   shown view with its own render hints, as a ratio to the limit frame at the same size
//   (`--frames TEXT`: only the rows whose name holds TEXT);
// - `--shots DIR`: the first frame of every row saved as a picture;
// - `--startup`: the real client's start to its login screen, the splash left out;
// - `--idle SCREEN [SECONDS]`: the share of a core the real client uses while that screen
//   idles (a display and the reference server; scripts/bench.sh runs both);
// - `--visits [ROUNDS]`: the real client's peak resident memory after visiting every game
//   screen ROUNDS (5) times.
#include "ClientHarness.h"
#include "RealClient.h"
#include "Replies.h"

#include "games/number_wheel/NumberWheelModule.h"
#include "games/roulette/RouletteModules.h"
#include "games/three_wheel/ThreeWheelModule.h"
#include "net/GameEndpoints.h"
#include "ui/Art.h"
#include "ui/ArtCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryFile>

#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int WheelSize = 460;
constexpr int MeasuredFrames = 200;
constexpr double FrameGoal = 2.0;
constexpr int FrameMs = 1000 / Scheduler::FramesPerSecond + 1;

// Processor time of the whole process, every thread counted, in milliseconds: unlike the wall
// clock it does not count the time a loaded machine keeps the process waiting.
double processCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct FrameCost {
    double wallMs;
    double cpuMs;
};

double percentile(std::vector<double> times, double share)
{
    std::sort(times.begin(), times.end());
    const auto at = std::size_t(std::ceil(share * double(times.size()))) - 1;
    return times[std::min(at, times.size() - 1)];
}

// The least a frame of a screen with a turning wheel can cost at a window size: the whole
// window blitted once, and one wheel-sized picture drawn rotated with smooth transform.
class LimitFrame
{
public:
    explicit LimitFrame(const QSize &size)
        : m_scale(qreal(size.height()) / DesignHeight),
          m_window(size, QImage::Format_ARGB32_Premultiplied),
          m_target(size, QImage::Format_ARGB32_Premultiplied)
    {
        const int wheelPixels = qRound(WheelSize * m_scale);
        m_window.fill(QColor(0x30, 0x10, 0x50));
        m_wheel = QImage(wheelPixels, wheelPixels, QImage::Format_ARGB32_Premultiplied);
        m_wheel.fill(Qt::transparent);
        QPainter p(&m_wheel);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xf5, 0xc8, 0x42));
        p.drawEllipse(m_wheel.rect());
    }

    // The medians of `frames` limit frames painted one after another.
    FrameCost median(int frames)
    {
        std::vector<double> wall, cpu;
        for (int i = 0; i < frames; ++i) {
            const FrameCost cost = paint();
            wall.push_back(cost.wallMs);
            cpu.push_back(cost.cpuMs);
        }
        return { percentile(wall, 0.5), percentile(cpu, 0.5) };
    }

private:
    FrameCost paint()
    {
        const double cpuAtStart = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        QPainter p(&m_target);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.drawImage(0, 0, m_window);
        p.translate(330 * m_scale, 390 * m_scale);
        p.rotate(++m_turns * 7.3);
        p.drawImage(QPointF(-m_wheel.width() / 2.0, -m_wheel.height() / 2.0), m_wheel);
        p.end();
        return { timer.nsecsElapsed() / 1e6, processCpuMs() - cpuAtStart };
    }

    qreal m_scale;
    QImage m_window, m_wheel, m_target;
    int m_turns = 0;
};

// ---- the states measured --------------------------------------------------------------------

struct Row {
    const char *name;
    std::function<void(ClientHarness &)> prepare;
    // Whether the state still shows; a run ends when it does not.
    std::function<bool(ClientHarness &)> holds = {};
    int framesPerRun = 400;
};

void logIn(ClientHarness &h)
{
    h.logInWith(replies::loginWithBalance(100000));
    h.scheduler.advance(2500);
    // The full-screen window takes its screen's size, as the client's does long before a player
    // can choose a game.
    QCoreApplication::processEvents();
}

QJsonArray everySpot(const QString &gameId, double amount)
{
    return replies::numbers(QList<double>(gameid::ticketSpotCount(gameId), amount));
}

// A start reply whose ticket has `amount` on every spot.
QJsonObject fullBoardStart(const QString &gameId, int gameTime, double amount = 5)
{
    QJsonObject start = replies::start(gameId, gameTime);
    start.insert(QStringLiteral("usercredit"), 100000);
    start.insert(QStringLiteral("flag"), 1);
    start.insert(QStringLiteral("totalbet"), amount * gameid::ticketSpotCount(gameId));
    start.insert(QStringLiteral("playdetails"), everySpot(gameId, amount));
    return start;
}

void enter(ClientHarness &h, const char *control, const QJsonObject &start)
{
    logIn(h);
    h.element(QString::fromLatin1(control))->press();
    h.api.reply(endpoint::StartGame, replies::json(start));
    h.scheduler.advance(400);
}

// Table 32 or 33 with a chip on every spot, its draw in and the clock about to run out.
void tableSpinning(ClientHarness &h, const QString &gameId, int number)
{
    enter(h, gameId == gameid::TimedTable32 ? "lobby.icon4" : "lobby.icon6", fullBoardStart(gameId, 56));
    QJsonObject draw = replies::draw(number, 0, 100000);
    draw.insert(QStringLiteral("amruolhistory"), QJsonArray { number, 3, 17, 32, 0, 5, 36, 11, 26, 8 });
    h.api.reply(endpoint::DrawBet, replies::json(draw));
    h.scheduler.advance(4100);
}

void numberWheelWin(ClientHarness &h, double bonus)
{
    QJsonObject start = fullBoardStart(gameid::NumberWheel, 40, 10);
    start.insert(QStringLiteral("winamount"), 900);
    start.insert(QStringLiteral("winposition"), 7);
    start.insert(QStringLiteral("bonus"), bonus);
    start.insert(QStringLiteral("dravelhistory"), QJsonArray { 7, 3, 7, 1, 0, 9, 4 });
    enter(h, "lobby.gameRow5", start);
}

FrameCost paint(StageView &view);

// The player looks at the screen for a few frames, each painted as the window paints it.
void watch(ClientHarness &h, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        paint(*h.stage.view());
        h.scheduler.advance(FrameMs);
    }
}

void betEverySpot(ClientHarness &h, int spots)
{
    h.element(QStringLiteral("roulette.chip0"))->click();
    for (int spot = 0; spot < spots; ++spot) {
        Element *element = h.element(QStringLiteral("roulette.spot%1").arg(spot));
        element->press();
        element->release();
    }
}

void toSpin(ClientHarness &h)
{
    logIn(h);
    h.element(QStringLiteral("lobby.icon3"))->press();
    h.api.reply(endpoint::PreStart,
        QStringLiteral(R"({"status":true,"credit":100000,"play_id":4711,"setting":"return","margin":0,"user":0,)"
                       R"("user_setting":"","auto_bonus":0,"bonus":1})"));
    h.scheduler.advance(400);
    betEverySpot(h, gameid::ticketSpotCount(gameid::SpinRoulette));
}

void spinSpinning(ClientHarness &h)
{
    toSpin(h);
    h.click(QStringLiteral("spin.spin"));
    h.api.reply(endpoint::PlayBet,
        QStringLiteral(R"({"status":true,"credit":99000,"play_id":4712,"setting":"return","margin":0,"user":0,)"
                       R"("user_setting":"","auto_bonus":0,"bonus":1})"));
    h.scheduler.advance(FrameMs);
}

// The live table joined with `timeLeft` seconds of the draw to go, a chip on every spot.
void toLive(ClientHarness &h, int timeLeft)
{
    logIn(h);
    h.element(QStringLiteral("lobby.icon2"))->press();
    h.feeds.last().accept();
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("initial_start") },
        { QStringLiteral("time_left"), timeLeft },
        { QStringLiteral("history"), QJsonArray { 4, 21, 2, 25, 0, 34, 6, 27, 13, 36 } },
        { QStringLiteral("bonus_history"), replies::zeros(10) } });
    h.api.reply(endpoint::PreStart,
        replies::json({ { QStringLiteral("status"), true }, { QStringLiteral("credit"), 100000 },
            { QStringLiteral("play_id"), 480113 } }));
    h.scheduler.advance(2000);
    betEverySpot(h, gameid::ticketSpotCount(gameid::LiveRoulette));
}

void liveSpinning(ClientHarness &h)
{
    toLive(h, 14);
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("win_no") },
        { QStringLiteral("numb"), 19 }, { QStringLiteral("win_amount"), 0 }, { QStringLiteral("bonus"), 1 } });
    for (int i = 0; i < 600 && !h.module<LiveRouletteModule>().game().spinning(); ++i)
        h.scheduler.advance(50);
}

threewheel::ThreeWheelGame &threeWheels(ClientHarness &h)
{
    return h.module<ThreeWheelModule>().game();
}

// The three-wheel table with a chip on every triple and double cell and every digit.
void toThreeWheel(ClientHarness &h, int timeLeft)
{
    logIn(h);
    h.element(QStringLiteral("lobby.icon5"))->press();
    h.api.reply(
        endpoint::PreStart, QStringLiteral(R"({"status":true,"credit":100000,"play_id":1,"triple_game_id":"1"})"));
    h.feeds.last().accept();
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("initial_start") },
        { QStringLiteral("time_left"), timeLeft }, { QStringLiteral("last_trip_value"), 0 },
        { QStringLiteral("last_doub_value"), 0 }, { QStringLiteral("last_sing_value"), 0 } });
    threewheel::ThreeWheelBoard &board = *threeWheels(h).board();
    for (int cell = 0; cell < 100; ++cell) {
        board.placeChip({ threewheel::CellKind::Triple, cell });
        board.placeChip({ threewheel::CellKind::Double, cell });
    }
    for (int digit = 0; digit < 10; ++digit)
        board.placeChip({ threewheel::CellKind::Single, digit });
}

void threeWheelSpinning(ClientHarness &h)
{
    toThreeWheel(h, 75);
    const double win = threewheel::expectedWin(*threeWheels(h).board(), { 0, 4, 5 }, 1);
    h.feeds.last().push(QJsonObject { { QStringLiteral("messsage"), QStringLiteral("angle_no") },
        { QStringLiteral("value_triple"), 0 }, { QStringLiteral("value_double"), 4 },
        { QStringLiteral("value_single"), 5 }, { QStringLiteral("bonus"), 1 }, { QStringLiteral("winamount"), win } });
    for (int i = 0; i < 600 && !threeWheels(h).spinning(); ++i)
        h.scheduler.advance(50);
}

QString recallReply()
{
    QJsonArray rounds;
    for (int i = 0; i < 10; ++i)
        rounds.append(QJsonObject { { QStringLiteral("time"), QStringLiteral("2027-01-02 12:%1:00").arg(50 - i) },
            { QStringLiteral("round"), QString::number(29'981'570 - i) }, { QStringLiteral("stake"), 50 },
            { QStringLiteral("result"), i == 0 ? QString() : QString::number(i * 3) },
            { QStringLiteral("win"), i % 3 == 1 ? 175 : 0 }, { QStringLiteral("balance"), 100000 - 50 * i },
            { QStringLiteral("open"), i == 0 } });
    return replies::json({ { QStringLiteral("status"), true }, { QStringLiteral("rounds"), rounds } });
}

void openRecall(ClientHarness &h, const char *button)
{
    h.click(QString::fromLatin1(button));
    h.api.reply(endpoint::Recall, recallReply());
    h.scheduler.advance(1000);
}

bool wheelSpinning(ClientHarness &h)
{
    return h.module<NumberWheelModule>().game().isSpinning();
}

const std::vector<Row> &rows()
{
    static const std::vector<Row> all {
        { "login", [](ClientHarness &h) { h.startToLogin(); } },
        { "lobby, its welcome text scrolling", logIn },
        { "number wheel spinning, chips on every spot",
            [](ClientHarness &h) {
                enter(h, "lobby.gameRow5", fullBoardStart(gameid::NumberWheel, 56, 10));
                h.api.reply(endpoint::DrawBet, replies::json(replies::draw(7, 0, 100000)));
                h.scheduler.advance(4100);
            },
            wheelSpinning },
        { "number wheel coin shower", [](ClientHarness &h) { numberWheelWin(h, 2); } },
        { "number wheel take count-up",
            [](ClientHarness &h) {
                numberWheelWin(h, 2);
                // Take is pressed on a win the player has seen for a moment.
                watch(h, 15);
                h.click(QStringLiteral("wheel.take"));
                h.api.reply(endpoint::ClaimAllBet,
                    QStringLiteral(R"({"status":true,"credit":100900,"dravelhistory":[7,3,7,1,0,9,4]})"));
            },
            {}, TakeCountUp::Ticks * TakeCountUp::TickMs / FrameMs },
        { "table 32 spinning, full board", [](ClientHarness &h) { tableSpinning(h, gameid::TimedTable32, 19); }, {},
            140 },
        { "table 32 result, full board",
            [](ClientHarness &h) {
                tableSpinning(h, gameid::TimedTable32, 19);
                h.scheduler.advance(160 * FrameMs);
            },
            {}, 120 },
        { "table 33 spinning, full board", [](ClientHarness &h) { tableSpinning(h, gameid::TimedTable33, 37); }, {},
            140 },
        { "table 33 result, full board",
            [](ClientHarness &h) {
                tableSpinning(h, gameid::TimedTable33, 37);
                h.scheduler.advance(160 * FrameMs);
            },
            {}, 120 },
        { "table 33 betting, full board, recall open",
            [](ClientHarness &h) {
                enter(h, "lobby.icon6", fullBoardStart(gameid::TimedTable33, 18));
                openRecall(h, "roulette.recall");
            },
            {}, 300 },
        { "live roulette idle, full board", [](ClientHarness &h) { toLive(h, 40); }, {}, 300 },
        { "live roulette spinning, full board", liveSpinning,
            [](ClientHarness &h) { return h.module<LiveRouletteModule>().game().spinning(); } },
        { "live roulette rules open, full board",
            [](ClientHarness &h) {
                toLive(h, 40);
                h.click(QStringLiteral("roulette.rulesButton"));
            },
            {}, 300 },
        { "spin roulette idle, full board", toSpin },
        { "spin roulette spinning, full board", spinSpinning, {}, 140 },
        { "spin roulette history open, full board",
            [](ClientHarness &h) {
                toSpin(h);
                h.click(QStringLiteral("spin.historyButton"));
            } },
        { "three-wheel spinning, staked board", threeWheelSpinning,
            [](ClientHarness &h) { return threeWheels(h).spinning(); } },
        { "three-wheel betting, info open",
            [](ClientHarness &h) {
                toThreeWheel(h, 60);
                h.element(QStringLiteral("threewheel.info"))->press();
            },
            {}, 300 },
        { "number wheel betting, recall open",
            [](ClientHarness &h) {
                enter(h, "lobby.gameRow5", replies::start(gameid::NumberWheel, 22));
                openRecall(h, "wheel.recall");
            },
            {}, 300 },
    };
    return all;
}

// ---- the frame measurement ------------------------------------------------------------------

struct Busiest {
    double p99 = 0;
    double max = 0;
    FrameCost limit {}; // the limit frame's medians, measured just before the state's frames
    double cpuP99 = 0;
    int frames = 0;
};

// One paint of the whole shown view, as the window system asks for it after an expose: the
// view paints its viewport with its own render hints into the window's backing store, and in the
// same paint whatever the frame changed, pictures painted for new looks included.
FrameCost paint(StageView &view)
{
    view.viewport()->update();
    const double cpuAtStart = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::processEvents();
    return { timer.nsecsElapsed() / 1e6, processCpuMs() - cpuAtStart };
}

// Whether the client's full-screen view covers the whole offscreen screen of the row's size.
bool isShownAt(StageView &view, const QSize &window)
{
    QCoreApplication::processEvents();
    if (view.viewport()->size() == window)
        return true;
    std::fprintf(stderr, "the view shows at %dx%d, not %dx%d\n", view.viewport()->width(), view.viewport()->height(),
        window.width(), window.height());
    return false;
}

Busiest measure(const Row &row, const QSize &window)
{
    ClientSettings installed = ClientHarness::testSettings();
    installed.threeWheel = true;
    std::vector<double> times, cpuTimes;
    const FrameCost limit = LimitFrame(window).median(300);
    // A state that lasts fewer frames is entered again in a fresh client.
    for (int run = 0; run < 40 && int(times.size()) < MeasuredFrames; ++run) {
        ClientHarness h(installed);
        StageView &view = *h.stage.view();
        row.prepare(h);
        if (!isShownAt(view, window))
            return {};
        for (int frame = 0; frame < row.framesPerRun && int(times.size()) < MeasuredFrames; ++frame) {
            if (row.holds && !row.holds(h))
                break;
            const FrameCost cost = paint(view);
            if (frame > 0) {
                times.push_back(cost.wallMs);
                cpuTimes.push_back(cost.cpuMs);
            }
            h.scheduler.advance(FrameMs);
        }
    }
    if (times.empty())
        return {};
    return { percentile(times, 0.99), *std::max_element(times.begin(), times.end()), limit, percentile(cpuTimes, 0.99),
        int(times.size()) };
}

bool printFrameRow(const Row &row, const QSize &window)
{
    const Busiest busiest = measure(row, window);
    const double limitMs = busiest.limit.wallMs;
    const double ratio = busiest.p99 / limitMs;
    const bool met = busiest.frames >= MeasuredFrames && ratio <= FrameGoal;
    std::printf("FRAME %-44s %4dx%-4d p99 %6.2f ms (x%5.2f) max %6.2f ms (x%5.2f) limit %5.2f ms | cpu p99 %5.2f "
                "ms (x%5.2f) | %d frames; goal p99 <= x%.0f: %s\n",
        row.name, window.width(), window.height(), busiest.p99, ratio, busiest.max, busiest.max / limitMs, limitMs,
        busiest.cpuP99, busiest.cpuP99 / busiest.limit.cpuMs, busiest.frames, FrameGoal, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

// The frame rows at one window size, in a process whose offscreen screen has that size: the
// client goes full screen on it from its start, so every screen is laid out and painted ahead
// at the size it is measured at, as on a display of that size.
int measureFramesAt(int argc, char *argv[], const QSize &window, const char *only)
{
    // The client's own painting: the raster engine's pool as the client limits it.
    limitRasterThreads();
    QApplication qtApp(argc, argv);
    loadGameFonts();
    QApplication::setFont(art::gameFont(16));
    bool allMet = true;
    for (const Row &row : rows())
        if (!only || std::strstr(row.name, only))
            allMet = printFrameRow(row, window) && allMet;
    return allMet ? 0 : 1;
}

// `--shots DIR` (run on an offscreen screen of the size wanted): the first frame of every row
// as the view paints it, DIR/NN.png, to compare two builds picture by picture.
int saveShots(int argc, char *argv[], const QString &dir)
{
    limitRasterThreads();
    QApplication qtApp(argc, argv);
    loadGameFonts();
    QApplication::setFont(art::gameFont(16));
    ClientSettings installed = ClientHarness::testSettings();
    installed.threeWheel = true;
    int number = 0;
    for (const Row &row : rows()) {
        ClientHarness h(installed);
        row.prepare(h);
        QCoreApplication::processEvents();
        const QString file = QStringLiteral("%1/%2.png").arg(dir).arg(++number, 2, 10, QLatin1Char('0'));
        if (!h.stage.view()->viewport()->grab().save(file))
            return 1;
        std::printf("%s %s\n", qPrintable(file), row.name);
    }
    return 0;
}

// Runs this command again for each window size, on an offscreen screen of that size.
int measureFrames(const char *only)
{
    std::printf(
        "The limit frame: one full-window blit and one wheel-sized picture drawn rotated, the median of "
        "300 measured before each row; the ratios are of the row's 99th percentile and maximum to it, on the wall "
        "clock (the goal) and in processor time of every thread (less moved by a loaded machine)\n");
    std::fflush(stdout);
    bool allMet = true;
    for (const QSize window : { QSize(1280, 720), QSize(1920, 1080) }) {
        QTemporaryFile screen;
        if (!screen.open()) {
            std::fprintf(stderr, "no file for the offscreen screen's size\n");
            return 2;
        }
        screen.write(QStringLiteral(R"({"screens":[{"name":"bench","width":%1,"height":%2}]})")
                         .arg(window.width())
                         .arg(window.height())
                         .toUtf8());
        screen.flush();
        const QByteArray platform = "offscreen:configfile=" + screen.fileName().toLocal8Bit();
        const QByteArray size = QByteArray::number(window.width()) + 'x' + QByteArray::number(window.height());
        std::vector<const char *> args { "/proc/self/exe", "--frames-at", size.constData() };
        if (only)
            args.push_back(only);
        args.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            setenv("QT_QPA_PLATFORM", platform.constData(), 1);
            execv(args[0], const_cast<char *const *>(args.data()));
            std::perror("the frame measurement could not start");
            _exit(2);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            allMet = false;
    }
    return allMet ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--startup") == 0)
        return measureStartup(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--idle") == 0)
        return measureIdle(argc, argv, argv[2], argc > 3 ? std::atoi(argv[3]) : 10);
    if (argc > 1 && std::strcmp(argv[1], "--visits") == 0)
        return measureVisits(argc, argv, argc > 2 ? std::atoi(argv[2]) : 5);
    // `--frames TEXT` measures only the rows whose name holds TEXT.
    if (argc > 2 && std::strcmp(argv[1], "--shots") == 0)
        return saveShots(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && std::strcmp(argv[1], "--frames-at") == 0) {
        int width = 0, height = 0;
        if (std::sscanf(argv[2], "%dx%d", &width, &height) != 2)
            return 2;
        return measureFramesAt(argc, argv, QSize(width, height), argc > 3 ? argv[3] : nullptr);
    }
    return measureFrames(argc > 2 && std::strcmp(argv[1], "--frames") == 0 ? argv[2] : nullptr);
}
