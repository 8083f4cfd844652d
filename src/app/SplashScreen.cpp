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
    Stage &stage = m_app.stage();
    auto *background
        = new Element(QStringLiteral("splash.background"), QSizeF(DesignWidth, DesignHeight), stage.layer());
    background->setPainter(art::background(QColor(0x5b, 0x1a, 0x8c), QColor(0x12, 0x05, 0x24)));

    auto *logo = new Element(QStringLiteral("splash.logo"), QSizeF(760, 300), stage.layer());
    logo->setPos((DesignWidth - 760) / 2.0, 150);
    logo->setPainter(art::logo());

    QPointer<Element> bar = new Element(QStringLiteral("splash.progress"), QSizeF(520, 22), stage.layer());
    bar->setPos((DesignWidth - 520) / 2.0, 540);
    bar->setPainter(art::loadingBar(BarFrames));
    bar->setVisualState(0);

    auto *notice = new Element(QStringLiteral("splash.notice"), QSizeF(DesignWidth, 40), stage.layer());
    notice->setPos(0, 660);
    notice->setPainter(art::amusementNotice());

    m_progress = m_app.scheduler().tween(DurationMs, Easing::InOutQuad, [this, bar](double progress) {
        if (m_app.isShowing(ScreenId::SplashScreen) && bar)
            bar->setVisualState(int(progress * BarFrames));
    });
    m_timer = m_app.scheduler().singleShot(DurationMs, [this] {
        if (m_app.isShowing(ScreenId::SplashScreen))
            m_app.showScreen(ScreenId::LoginScreen);
    });
}
