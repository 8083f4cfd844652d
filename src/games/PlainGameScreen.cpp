/*
 * Fills the stage layer with a placeholder table on entry: background, titled panel, balance and a
 * close button. The balance is read once, so a later change does not reach the label. Leaving is
 * delegated to the function given to the constructor.
 */
#include "games/PlainGameScreen.h"

#include "app/Application.h"
#include "net/FormFields.h"
#include "ui/Art.h"
#include "ui/Stage.h"

PlainGameScreen::PlainGameScreen(Application &app, QString title, std::function<void()> closeGame)
    : m_app(app), m_title(std::move(title)), m_closeGame(std::move(closeGame))
{
}

void PlainGameScreen::enter()
{
    // Remembered by value, so a later click is compared with the screen this button was built for.
    const ScreenId screen = m_app.currentScreen();
    QGraphicsItem *layer = m_app.stage().layer();
    auto *background = new Element(QStringLiteral("game.background"), QSizeF(DesignWidth, DesignHeight), layer);
    background->setPainter(art::background(QColor(0x0d, 0x5c, 0x2e), QColor(0x02, 0x1a, 0x0b)));

    auto *panel = new Element(QStringLiteral("game.panel"), QSizeF(640, 300), layer);
    panel->setPos(320, 200);
    panel->setLabel(m_title);
    panel->setPainter(art::panel());

    // Child of the panel, so its position is relative to it.
    auto *balance = new Element(QStringLiteral("game.balance"), QSizeF(600, 60), panel);
    balance->setPos(20, 90);
    balance->setLabel(shortestNumber(m_app.player().balancePoints));
    balance->setPainter(art::text(QColor(0xff, 0xe0, 0x7a), 44, Qt::AlignCenter, true));

    auto *note = new Element(QStringLiteral("game.note"), QSizeF(600, 60), panel);
    note->setPos(20, 170);
    note->setLabel(QStringLiteral("This table opens soon."));
    note->setPainter(art::text(QColor(0xfd, 0xf6, 0xe3), 20, Qt::AlignCenter));

    auto *closeButton = new Element(QStringLiteral("game.close"), QSizeF(64, 64), layer);
    closeButton->setPos(1196, 20);
    closeButton->setPainter(art::closeButton());
    closeButton->setArmed(true);
    // With the button as context object, destroying it also drops the connection and its captured
    // pointer.
    QObject::connect(closeButton, &Element::clicked, closeButton, [this, screen] {
        if (m_app.isShowing(screen))
            m_closeGame();
    });
}
