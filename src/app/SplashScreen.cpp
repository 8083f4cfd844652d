/*
 * Puts up the title and schedules three tasks: one fills the bar, one paints the login screen
 * ahead and the last moves on to it. Each checks that the splash is still showing, so a late one
 * does nothing.
 */
#include "app/SplashScreen.h"

#include "app/Application.h"
#include "ui/Art.h"
#include "ui/Stage.h"

#include <QPointer>

namespace {
const int BarFrames = 100;
}

void SplashScreen::enter()
{
    QGraphicsItem *layer = m_app.stage().layer();
    addBackdrop(QStringLiteral("splash.background"),
        art::background(QColor(0x5b, 0x1a, 0x8c), QColor(0x12, 0x05, 0x24)), layer);
    addElement(QStringLiteral("splash.logo"), QRectF((DesignWidth - 760) / 2.0, 150, 760, 300), art::logo(), layer);
    // The guarded pointer turns null if the element is deleted, so a late tween step does not
    // touch a dead bar.
    QPointer<Element> bar = addElement(QStringLiteral("splash.progress"),
        QRectF((DesignWidth - 520) / 2.0, 540, 520, 22), art::loadingBar(BarFrames), layer);
    bar->setVisualState(0);
    addElement(QStringLiteral("splash.notice"), QRectF(0, 660, DesignWidth, 40), art::amusementNotice(), layer);

    m_progress = m_app.scheduler().tween(DurationMs, Easing::InOutQuad, [this, bar](double progress) {
        // Cut to a whole frame: progress 0.425 gives frame 42.
        if (m_app.isShowing(ScreenId::SplashScreen) && bar)
            bar->setVisualState(int(progress * BarFrames));
    });
    // Near its end the bar hardly moves: the login screen's art is painted then.
    m_ahead = m_app.scheduler().singleShot(DurationMs - PaintAheadMs, [this] {
        if (m_app.isShowing(ScreenId::SplashScreen))
            m_app.paintAhead(ScreenId::LoginScreen);
    });
    m_timer = m_app.scheduler().singleShot(DurationMs, [this] {
        if (m_app.isShowing(ScreenId::SplashScreen))
            m_app.showScreen(ScreenId::LoginScreen);
    });
}
