/*
 * Puts up a simple game screen: backdrop, panel with title, balance and note, a close button and
 * the round-recall button. Each call of enter builds the elements anew on the stage's layer, then
 * hands the recall its place on that same layer.
 */
#include "games/common/PlainGameScreen.h"

#include "games/common/GameContext.h"
#include "net/FormFields.h"
#include "session/PlayerState.h"
#include "ui/Art.h"
#include "ui/Stage.h"

PlainGameScreen::PlainGameScreen(GameContext &context, QString title, QString gameId, std::function<void()> closeGame)
    : m_context(context),
      m_title(std::move(title)),
      m_gameId(std::move(gameId)),
      m_closeGame(std::move(closeGame)),
      m_recall(context)
{
}

void PlainGameScreen::enter(ScreenId screen)
{
    QGraphicsItem *layer = m_context.stage().layer();
    addBackdrop(
        QStringLiteral("game.background"), art::background(QColor(0x0d, 0x5c, 0x2e), QColor(0x02, 0x1a, 0x0b)), layer);
    Element *panel = addElement(QStringLiteral("game.panel"), QRectF(320, 200, 640, 300), art::panel(), layer);
    panel->setLabel(m_title);
    // Placed within the panel: 20 + 600 leaves 20 of its 640 width on the right as well.
    addElement(QStringLiteral("game.balance"), QRectF(20, 90, 600, 60),
        art::text(QColor(0xff, 0xe0, 0x7a), 44, Qt::AlignCenter, true), panel)
        ->setLabel(shortestNumber(m_context.player().balancePoints));
    addElement(QStringLiteral("game.note"), QRectF(20, 170, 600, 60),
        art::text(QColor(0xfd, 0xf6, 0xe3), 20, Qt::AlignCenter), panel)
        ->setLabel(QStringLiteral("This table opens soon."));
    Element *closeButton
        = addElement(QStringLiteral("game.close"), QRectF(1196, 20, 64, 64), art::closeButton(), layer);
    closeButton->setArmed(true);
    // The button is also the context object, so the connection ends with it. The lambda keeps the
    // screen it was built for and ignores clicks while another one shows.
    QObject::connect(closeButton, &Element::clicked, closeButton, [this, screen] {
        if (m_context.isShowing(screen))
            m_closeGame();
    });
    m_recall.build(
        { screen, m_gameId, QStringLiteral("game.recall"), QRectF(1132, 24, recall::ButtonSize, recall::ButtonSize),
            QRectF(340, 125, 600, recall::PanelHeight) },
        layer);
}
