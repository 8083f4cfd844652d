#include "ClientHarness.h"

namespace {

TEST(Startup, SplashShowsForThreeSecondsThenTheLoginScreen)
{
    ClientHarness h;
    h.app->start();
    EXPECT_EQ(h.screen(), ScreenId::SplashScreen);

    // Nothing on the splash reacts to the player.
    for (const char *name : { "splash.background", "splash.logo", "splash.progress" })
        h.element(QString::fromLatin1(name))->click();
    h.scheduler.advance(2999);
    EXPECT_EQ(h.screen(), ScreenId::SplashScreen);

    h.scheduler.advance(1);
    EXPECT_EQ(h.screen(), ScreenId::LoginScreen);
    EXPECT_EQ(h.stage.find(QStringLiteral("splash.logo")), nullptr) << "the splash's elements are gone";
}

TEST(Startup, SplashProgressFillsAsAFunctionOfTime)
{
    ClientHarness h;
    h.app->start();
    Element *bar = h.element(QStringLiteral("splash.progress"));
    h.scheduler.advance(1500);
    EXPECT_NEAR(bar->visualState(), 50, 3);
    h.scheduler.advance(1490);
    EXPECT_GE(bar->visualState(), 99);
}

TEST(Startup, EveryLoginEntryKeepsTheDeviceAwakeAndResetsThePlayer)
{
    ClientHarness h;
    h.startToLogin();
    EXPECT_EQ(h.device.keepAwakeCalls, 1);
    EXPECT_EQ(h.player.server_ip, QStringLiteral("games.example.test"));
    EXPECT_EQ(h.stage.view()->contextMenuPolicy(), Qt::PreventContextMenu);

    h.player.balancePoints = 99;
    h.player.api = QStringLiteral("t");
    h.player.agent_id = QStringLiteral("x");
    h.player.user_name = QStringLiteral("QXkept");
    h.player.roulettePort = 2081;
    h.app->showScreen(ScreenId::LoginScreen);
    EXPECT_EQ(h.device.keepAwakeCalls, 2);
    EXPECT_EQ(h.player.balancePoints, 0);
    EXPECT_EQ(h.player.api, QString());
    EXPECT_EQ(h.player.agent_id, QStringLiteral("aaa"));
    EXPECT_EQ(h.player.roulettePort, 2085);
    EXPECT_EQ(h.player.user_name, QStringLiteral("QXkept"));
    EXPECT_EQ(h.player.version_no, QStringLiteral("1.65"));
}

// A screen paints the whole window: no corner of the stage is left as the empty black the
// picture starts from, and the login screen is not the splash painted again.
TEST(Startup, SplashAndLoginPaintTheWholeWindow)
{
    const auto cornersPainted = [](const QImage &image) {
        for (const QPoint corner : { QPoint(2, 2), QPoint(image.width() - 3, 2), QPoint(2, image.height() - 3),
                 QPoint(image.width() - 3, image.height() - 3) })
            if (image.pixelColor(corner) == QColor(Qt::black))
                return false;
        return true;
    };
    ClientHarness h;
    h.app->start();
    const QImage splash = h.stage.render();
    EXPECT_TRUE(cornersPainted(splash));
    h.scheduler.advance(3000);
    ASSERT_EQ(h.screen(), ScreenId::LoginScreen);
    const QImage login = h.stage.render();
    EXPECT_TRUE(cornersPainted(login));
    EXPECT_NE(login, splash);
}

// Whatever the window's size, the design rect covers every pixel of it: its corners land on
// the window's corners and no row or column at an edge is left to the view's black.
TEST(Startup, TheStageFillsTheWindowExactly)
{
    ClientHarness h;
    h.startToLogin();
    StageView *view = h.stage.view();
    view->show();
    for (const QSize size : { QSize(1280, 720), QSize(1366, 768), QSize(1024, 600), QSize(1920, 1080) }) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        view->resize(size);
        ASSERT_EQ(view->viewport()->size(), size) << "no frame and no scroll bars around the viewport";
        EXPECT_EQ(
            view->viewportTransform().mapRect(QRectF(0, 0, DesignWidth, DesignHeight)), QRectF(QPointF(0, 0), size));

        const QImage shown = view->viewport()->grab().toImage();
        ASSERT_EQ(shown.size(), size);
        int blackAtEdges = 0;
        for (int x = 0; x < size.width(); ++x)
            for (const int y : { 0, size.height() - 1 })
                blackAtEdges += shown.pixelColor(x, y) == QColor(Qt::black);
        for (int y = 0; y < size.height(); ++y)
            for (const int x : { 0, size.width() - 1 })
                blackAtEdges += shown.pixelColor(x, y) == QColor(Qt::black);
        EXPECT_EQ(blackAtEdges, 0);
    }
}

} // namespace
