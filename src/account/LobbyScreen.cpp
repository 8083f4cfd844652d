#include "account/LobbyScreen.h"

#include "app/Application.h"
#include "net/FormFields.h"
#include "ui/Art.h"
#include "ui/Stage.h"

void LobbyScreen::enter()
{
    QGraphicsItem *layer = m_app.stage().layer();
    const PlayerState &player = m_app.player();

    auto *background = new Element(QStringLiteral("lobby.background"), QSizeF(DesignWidth, DesignHeight), layer);
    background->setPainter(art::background(QColor(0x12, 0x3a, 0x6b), QColor(0x05, 0x0b, 0x1f)));

    auto *logo = new Element(QStringLiteral("lobby.logo"), QSizeF(420, 150), layer);
    logo->setPos(430, 20);
    logo->setPainter(art::logo());

    auto *panel = new Element(QStringLiteral("lobby.panel"), QSizeF(640, 300), layer);
    panel->setPos(320, 250);
    panel->setLabel(QStringLiteral("LOBBY"));
    panel->setPainter(art::panel());

    auto *userName = new Element(QStringLiteral("lobby.userName"), QSizeF(600, 50), layer);
    userName->setPos(340, 300);
    userName->setLabel(player.user_name);
    userName->setPainter(art::text(Qt::white, 30, Qt::AlignCenter, true));

    m_balance = new Element(QStringLiteral("lobby.balance"), QSizeF(600, 70), layer);
    m_balance->setPos(340, 370);
    m_balance->setLabel(shortestNumber(player.balancePoints));
    m_balance->setPainter(art::text(QColor(0xff, 0xe0, 0x7a), 52, Qt::AlignCenter, true));

    auto *caption = new Element(QStringLiteral("lobby.balanceCaption"), QSizeF(600, 30), layer);
    caption->setPos(340, 445);
    caption->setLabel(QStringLiteral("POINTS"));
    caption->setPainter(art::text(QColor(0xfd, 0xf6, 0xe3), 18, Qt::AlignCenter, true));

    auto *welcome = new Element(QStringLiteral("lobby.welcome"), QSizeF(900, 40), layer);
    welcome->setPos(190, 190);
    welcome->setLabel(player.welcomeMsg);
    welcome->setPainter(art::text(QColor(0xfd, 0xf6, 0xe3), 20, Qt::AlignCenter));

    auto *closeButton = new Element(QStringLiteral("lobby.close"), QSizeF(64, 64), layer);
    closeButton->setPos(1196, 20);
    closeButton->setPainter(art::closeButton());
    closeButton->setArmed(true);
    QObject::connect(closeButton, &Element::clicked, closeButton, [this] { close(); });

    auto *notice = new Element(QStringLiteral("lobby.notice"), QSizeF(DesignWidth, 36), layer);
    notice->setPos(0, 676);
    notice->setPainter(art::amusementNotice());
}

void LobbyScreen::close()
{
    if (m_app.isShowing(ScreenId::LobbyScreen))
        m_app.showScreen(ScreenId::LoginScreen);
}
