// Prints the client's performance figures: the cost of one display frame of the number
// wheel while it spins, as a ratio to a frame of the empty stage; the time from process
// start to the login screen (the splash wait excluded); and the peak resident memory.
#include "ClientHarness.h"
#include "Replies.h"

#include "games/number_wheel/NumberWheelModule.h"
#include "ui/Art.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds since this process started, from the kernel's own record of the start.
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return (upSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// Median time of one full display frame: the view paints its whole window, background
// included, as it does when everything on the stage has changed.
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
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The costliest elements of the stage, for finding where a frame's time goes.
void printElementCosts(Stage &stage)
{
    QImage target(DesignWidth, DesignHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<std::pair<double, QString>> costs;
    const QList<QGraphicsItem *> items = stage.scene()->items();
    for (QGraphicsItem *item : items) {
        auto *element = qobject_cast<Element *>(item->toGraphicsObject());
        if (!element || !element->isVisible())
            continue;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 20; ++i) {
            QPainter painter(&target);
            painter.setRenderHints(
                QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
            painter.setTransform(element->sceneTransform());
            element->paint(&painter, nullptr, nullptr);
        }
        costs.emplace_back(timer.nsecsElapsed() / 20e6, element->name());
    }
    std::sort(costs.rbegin(), costs.rend());
    for (size_t i = 0; i < costs.size() && i < 8; ++i)
        std::printf("  %-22s %.3f ms\n", qPrintable(costs[i].second), costs[i].first);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    loadGameFonts();
    QApplication::setFont(art::gameFont(16));

    ClientHarness h;
    h.app->start();
    h.scheduler.advance(3000);
    const double toLoginMs = msSinceProcessStart();

    // The empty stage of the same size.
    Stage empty;
    const double emptyMs = medianFrameMs(
        empty, [] {}, 300);

    h.logInWith(replies::loginWithBalance(1000));
    h.element(QStringLiteral("lobby.gameRow5"))->press();
    h.api.reply(endpoint::StartGame, replies::json(replies::start(gameid::NumberWheel, 56)));
    h.api.reply(endpoint::DrawBet, replies::json(replies::draw(7)));
    h.scheduler.advance(4100); // the clock runs out and the wheel spins
    if (!h.module<NumberWheelModule>().game().isSpinning()) {
        std::fprintf(stderr, "the wheel did not spin\n");
        return 1;
    }
    // 100 of the spin's 111 frames: the wheel is rendered at every angle it passes.
    const double spinMs = medianFrameMs(
        h.stage, [&] { h.scheduler.advance(1000 / 30 + 1); }, 100);

    if (argc > 1 && QByteArray(argv[1]) == "--by-element")
        printElementCosts(h.stage);

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("frame while spinning: %.3f ms, empty stage: %.3f ms, ratio %.2f\n", spinMs, emptyMs, spinMs / emptyMs);
    std::printf("process start to login screen: %.1f ms\n", toLoginMs);
    std::printf("peak resident memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
