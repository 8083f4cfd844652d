#include "games/number_wheel/NumberWheelScreen.h"

#include "games/common/GameContext.h"
#include "games/number_wheel/NumberWheelArt.h"
#include "games/number_wheel/NumberWheelGame.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Stage.h"

using numberwheel::ChipValues;
using numberwheel::Spots;
namespace wheelArt = numberwheel::art;

namespace {

QString chipName(int i)
{
    return QStringLiteral("wheel.chip%1").arg(i);
}

} // namespace

void NumberWheelScreen::enter()
{
    QGraphicsItem *layer = m_context.stage().layer();
    m_game.view() = NumberWheelView {};
    Element *backdrop
        = addElement(QStringLiteral("wheel.table"), QRectF(0, 0, DesignWidth, DesignHeight), wheelArt::table(), layer);
    buildWheel(layer);
    buildPanel(layer);
    buildBoard(layer);
    buildButtons(layer);
    wireKeyboard(backdrop);
    m_context.stage().view()->setFocus();

    // The elements that animate while they are active or shown wake the frame callback.
    NumberWheelView &view = m_game.view();
    for (Element *element : { view.pointer.data(), view.coins.data(), view.betButton.data(), view.clearButton.data(),
             view.rebetButton.data(), view.takeButton.data(), view.stars.data(), view.blink.data(),
             view.centre.data() }) {
        QObject::connect(element, &Element::visualStateChanged, element, [this] { resumeFrames(); });
        QObject::connect(element, &Element::visibleChanged, element, [this] { resumeFrames(); });
    }
    m_game.enterScreen();
    resumeFrames();
}

void NumberWheelScreen::resumeFrames()
{
    if (!m_frames.isActive() && m_context.isShowing(ScreenId::NumberWheel))
        m_frames = m_context.scheduler().everyFrame([this](int frame) { animateFrame(frame); });
}

void NumberWheelScreen::buildWheel(QGraphicsItem *layer)
{
    NumberWheelView &view = m_game.view();
    // The wheel and everything on it stand on the backdrop's pedestal.
    const QPointF c = wheelArt::TableWheelCentre;
    const auto around
        = [&c](qreal width, qreal height, qreal up) { return QRectF(c.x() - width / 2, c.y() - up, width, height); };
    view.glow = addElement(QStringLiteral("wheel.glow"), around(520, 520, 260), wheelArt::glow(), layer);
    view.stars = addElement(QStringLiteral("wheel.stars"), around(520, 520, 260), wheelArt::stars(), layer);
    view.wheel = addElement(QStringLiteral("wheel.wheel"), around(460, 460, 230), wheelArt::wheel(), layer);
    view.wheel->setTransformOriginPoint(230, 230);
    view.centre = addElement(QStringLiteral("wheel.centre"), around(160, 160, 80), wheelArt::centre(), layer);
    view.pointer = addElement(QStringLiteral("wheel.pointer"), around(70, 90, 270), wheelArt::pointer(), layer);
    view.coins = addElement(QStringLiteral("wheel.coins"), around(600, 400, 230), wheelArt::coins(), layer);
    view.coins->setZValue(5);
    // Below the rim's lights, one line that shrinks to fit rather than wrapping.
    view.message = addElement(
        QStringLiteral("wheel.message"), QRectF(20, 653, 620, 30), kit::lineText(QColor(0xff, 0xe0, 0x7a), 20), layer);
    addElement(QStringLiteral("wheel.notice"), QRectF(c.x() - 210, 686, 420, 28), art::amusementNotice(), layer);
}

void NumberWheelScreen::buildPanel(QGraphicsItem *layer)
{
    NumberWheelView &view = m_game.view();
    view.countdown
        = addElement(QStringLiteral("wheel.countdown"), QRectF(660, 18, 220, 80), wheelArt::countdown(), layer);
    view.nextDraw = addElement(QStringLiteral("wheel.nextDraw"), QRectF(896, 18, 170, 80),
        wheelArt::infoPanel(QStringLiteral("NEXT DRAW")), layer);
    view.blink = addElement(QStringLiteral("wheel.blink"), QRectF(1080, 28, 60, 60), wheelArt::blink(), layer);
    // Between the lamp and the close button; the panel lies over the wheel, clear of the board.
    m_recall.build(
        { ScreenId::NumberWheel, gameid::NumberWheel, QStringLiteral("wheel.recall"),
            QRectF(1140, 24, recall::ButtonSize, recall::ButtonSize), QRectF(20, 120, 600, recall::PanelHeight) },
        layer);
    view.closeButton = addElement(QStringLiteral("wheel.close"), QRectF(1196, 20, 64, 64), art::closeButton(), layer);
    QObject::connect(view.closeButton, &Element::pressed, view.closeButton, [this] {
        if (m_context.isShowing(ScreenId::NumberWheel))
            m_game.pressClose();
    });
    for (int k = 0; k < Spots; ++k)
        view.history[k] = addElement(QStringLiteral("wheel.history%1").arg(k), QRectF(660 + k * 48, 112, 40, 40),
            wheelArt::historyBall(), layer);
    view.balance = addElement(QStringLiteral("wheel.balance"), QRectF(660, 512, 220, 70),
        wheelArt::infoPanel(QStringLiteral("BALANCE")), layer);
    view.bet = addElement(
        QStringLiteral("wheel.bet"), QRectF(890, 512, 170, 70), wheelArt::infoPanel(QStringLiteral("BET")), layer);
    view.win = addElement(
        QStringLiteral("wheel.win"), QRectF(1070, 512, 190, 70), wheelArt::infoPanel(QStringLiteral("WIN")), layer);
}

void NumberWheelScreen::buildBoard(QGraphicsItem *layer)
{
    NumberWheelView &view = m_game.view();
    NumberWheelBoard &board = m_game.board();
    for (int i = 0; i < Spots; ++i) {
        const QRectF where(660 + (i % 5) * 120, 166 + (i / 5) * 120, 112, 112);
        Element *spot = addElement(QStringLiteral("wheel.spot%1").arg(i), where, wheelArt::betSpot(i), layer);
        view.spots[i] = spot;
        QObject::connect(spot, &Element::pressed, spot, [this, &board, i] {
            if (m_context.isShowing(ScreenId::NumberWheel))
                board.pressSpot(i);
        });
        QObject::connect(spot, &Element::released, spot, [&board] { board.stopHold(); });
        QObject::connect(spot, &Element::hoverLeft, spot, [&board] { board.stopHold(); });
        QObject::connect(spot, &Element::secondaryPressed, spot, [this, &board, i] {
            if (m_context.isShowing(ScreenId::NumberWheel))
                board.removeSpot(i);
        });
        view.winMarkers[i] = addElement(QStringLiteral("wheel.marker%1").arg(i), where, wheelArt::winMarker(), layer);
        view.winMarkers[i]->setAcceptedMouseButtons(Qt::NoButton);
        view.winMarkers[i]->setVisible(false);
    }
    for (int i = 0; i < int(ChipValues.size()); ++i) {
        Element *chip
            = addElement(chipName(i), QRectF(660 + i * 75, 420, 74, 74), wheelArt::chip(ChipValues[i]), layer);
        view.chips[i] = chip;
        QObject::connect(chip, &Element::clicked, chip, [this, &board, i] {
            if (m_context.isShowing(ScreenId::NumberWheel))
                board.clickChip(i);
        });
    }
}

void NumberWheelScreen::buildButtons(QGraphicsItem *layer)
{
    NumberWheelView &view = m_game.view();
    NumberWheelBoard &board = m_game.board();
    const auto button = [&](const char *name, const char *caption, QRectF where, art::ButtonStyle style,
                            std::function<void()> action) {
        Element *element = addElement(QString::fromLatin1(name), where, wheelArt::actionButton(style), layer);
        element->setLabel(QString::fromLatin1(caption));
        QObject::connect(element, &Element::pressed, element, [this, action = std::move(action)] {
            if (m_context.isShowing(ScreenId::NumberWheel))
                action();
        });
        return element;
    };
    view.doubleButton = button(
        "wheel.double", "DOUBLE", QRectF(660, 600, 140, 60), art::ButtonStyle::Dark, [&board] { board.doubleBets(); });
    view.clearButton = button(
        "wheel.clear", "CLEAR", QRectF(810, 600, 140, 60), art::ButtonStyle::Red, [&board] { board.clearBets(); });
    view.betButton = button(
        "wheel.betButton", "BET", QRectF(960, 600, 150, 60), art::ButtonStyle::Gold, [&board] { board.pressBet(); });
    view.rebetButton = button("wheel.rebet", "REBET", QRectF(960, 600, 150, 60), art::ButtonStyle::Gold,
        [&board] { board.repeatPreviousBet(); });
    view.rebetButton->setVisible(false);
    // The two share one place; a visible bet button covers the previous-bet offer.
    view.betButton->setZValue(1);
    view.takeButton = button(
        "wheel.take", "TAKE", QRectF(1120, 600, 140, 60), art::ButtonStyle::Green, [this] { m_game.claimWin(); });
}

void NumberWheelScreen::wireKeyboard(Element *owner)
{
    NumberWheelBoard &board = m_game.board();
    // Owned by an element of this screen: leaving the screen disconnects the handlers.
    QObject::connect(&m_context.stage(), &Stage::keyDown, owner, [this, &board](int code) {
        if (m_context.isShowing(ScreenId::NumberWheel))
            board.keyDown(code);
    });
    QObject::connect(&m_context.stage(), &Stage::keyUp, owner, [&board](int) { board.keyUp(); });
}

void NumberWheelScreen::animateFrame(int frame)
{
    if (!m_context.isShowing(ScreenId::NumberWheel)) {
        m_frames.cancel();
        return;
    }
    NumberWheelView &view = m_game.view();
    // Each animation is a pure function of the frame number; an element at rest stays still.
    bool animating = false;
    const auto animate = [&animating, frame](Element *element) {
        element->setFrame(frame);
        animating = true;
    };
    for (Element *element : { view.pointer.data(), view.coins.data(), view.betButton.data(), view.clearButton.data(),
             view.rebetButton.data(), view.takeButton.data() })
        if (element && element->visualState() == look::Active)
            animate(element);
    for (Element *element : { view.stars.data(), view.blink.data() })
        if (element && element->isVisible())
            animate(element);
    if (view.centre && view.centre->frame() > 0)
        animate(view.centre);
    // Nothing moves: no frames until an element starts animating again.
    if (!animating)
        m_frames.cancel();
}
