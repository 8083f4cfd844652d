/*
 * Builds the number wheel's screen from stage elements and turns the game's calls into looks,
 * labels, visibility and rotation. Entering creates the elements, connects their signals and only
 * then lets the game resume, so what it shows lands on elements that exist. Input runs the other
 * way: presses and keys go to the board or the game, with new actions checked against the screen
 * showing. One shared frame callback drives the animations; changes of look or visibility start
 * it, and it cancels itself when nothing moves.
 */
#include "games/number_wheel/NumberWheelScreen.h"

#include "games/common/GameContext.h"
#include "games/number_wheel/NumberWheelArt.h"
#include "games/number_wheel/NumberWheelGame.h"
#include "ui/Art.h"
#include "ui/ArtKit.h"
#include "ui/Looks.h"
#include "ui/Stage.h"

using numberwheel::BoardButton;
using numberwheel::ChipValues;
using numberwheel::Spots;
namespace wheelArt = numberwheel::art;

namespace {

QString chipName(int i)
{
    return QStringLiteral("wheel.chip%1").arg(i);
}

// The null checks in this helper and the ones below let the game call the view while the screen
// has no elements; such a call is dropped, and the game shows its state afresh through
// enterScreen.
void setLabel(Element *element, const QString &text)
{
    if (element)
        element->setLabel(text);
}

void setLook(Element *element, int look)
{
    if (element)
        element->setVisualState(look);
}

void setVisible(Element *element, bool visible)
{
    if (element)
        element->setVisible(visible);
}

void setArmed(Element *element, bool armed)
{
    if (element)
        element->setArmed(armed);
}

// Active is also the look animateFrame searches for, so lighting an element on its list sets it
// moving.
int lookOf(bool active)
{
    return active ? look::Active : look::Rest;
}

} // namespace

void NumberWheelScreen::enter()
{
    QGraphicsItem *layer = m_context.stage().layer();
    // Drops the pointers of an earlier visit before new elements are built, so no setter can reach
    // an old one.
    m_elements = Elements {};
    Element *backdrop = addBackdrop(QStringLiteral("wheel.table"), wheelArt::table(), layer);
    buildWheel(layer);
    buildPanel(layer);
    buildBoard(layer);
    buildButtons(layer);
    wireKeyboard(backdrop);
    m_context.stage().view()->setFocus();

    // The elements that animate while they are active or shown wake the frame callback.
    for (Element *element : { m_elements.pointer.data(), m_elements.coins.data(), m_elements.betButton.data(),
             m_elements.clearButton.data(), m_elements.rebetButton.data(), m_elements.takeButton.data(),
             m_elements.stars.data(), m_elements.blink.data(), m_elements.centre.data() }) {
        // Both signals are needed: buttons, pointer and coins animate by their look, stars and
        // blink by being visible. Each connection ends with its element.
        QObject::connect(element, &Element::visualStateChanged, element, [this] { resumeFrames(); });
        QObject::connect(element, &Element::visibleChanged, element, [this] { resumeFrames(); });
    }
    // Must follow the building and the connections: earlier, the game's calls would meet null
    // elements and be lost, and changes of look would not wake the frames.
    m_game.enterScreen();
    resumeFrames();
}

// May be called as often as signals arrive: while the callback is active nothing happens, so there
// is one callback at a time. Off screen it does not start.
void NumberWheelScreen::resumeFrames()
{
    if (!m_frames.isActive() && m_context.isShowing(ScreenId::NumberWheel))
        m_frames = m_context.scheduler().everyFrame([this](int frame) { animateFrame(frame); });
}

void NumberWheelScreen::buildWheel(QGraphicsItem *layer)
{
    // The wheel and everything on it stand on the backdrop's pedestal.
    const QPointF c = wheelArt::TableWheelCentre;
    // Gives a rectangle centred sideways on the wheel's centre, with its top edge `up` above it.
    // Half the height centres it fully, as 460, 460, 230 for the wheel; the pointer's 70, 90, 270
    // reaches from 270 to 180 above the centre, across the wheel's top edge at 230.
    const auto around
        = [&c](qreal width, qreal height, qreal up) { return QRectF(c.x() - width / 2, c.y() - up, width, height); };
    m_elements.glow = addElement(QStringLiteral("wheel.glow"), around(520, 520, 260), wheelArt::glow(), layer);
    m_elements.stars = addElement(QStringLiteral("wheel.stars"), around(520, 520, 260), wheelArt::stars(), layer);
    m_elements.wheel = addElement(QStringLiteral("wheel.wheel"), around(460, 460, 230), wheelArt::wheel(), layer);
    // The middle of the 460 square. Without it showWheelAngle would swing the wheel round its top
    // left corner.
    m_elements.wheel->setTransformOriginPoint(230, 230);
    const QRectF centre = around(160, 160, 80);
    m_elements.centre = addElement(QStringLiteral("wheel.centre"), centre, wheelArt::centre(), layer);
    // The parts the playing centre is painted from, painted with the screen rather than on the
    // spin's first frame.
    m_context.stage().paintAhead([&centre](QGraphicsItem *ahead) {
        addElement(QStringLiteral("wheel.centre"), centre, wheelArt::centre(), ahead)->setFrame(1);
    });
    m_elements.pointer = addElement(QStringLiteral("wheel.pointer"), around(70, 90, 270), wheelArt::pointer(), layer);
    m_elements.coins = addElement(QStringLiteral("wheel.coins"), around(600, 400, 230), wheelArt::coins(), layer);
    // Lifts the coins over the wheel and the controls on this layer, yet below the rules panel,
    // which has a higher value.
    m_elements.coins->setZValue(5);
    // Below the rim's lights, one line that shrinks to fit rather than wrapping.
    m_elements.message = addElement(
        QStringLiteral("wheel.message"), QRectF(20, 653, 620, 30), kit::lineText(QColor(0xff, 0xe0, 0x7a), 20), layer);
    addElement(QStringLiteral("wheel.notice"), QRectF(c.x() - 210, 686, 420, 28), art::amusementNotice(), layer);
}

void NumberWheelScreen::buildPanel(QGraphicsItem *layer)
{
    m_elements.countdown
        = addElement(QStringLiteral("wheel.countdown"), QRectF(660, 18, 220, 80), wheelArt::countdown(), layer);
    m_elements.nextDraw = addElement(QStringLiteral("wheel.nextDraw"), QRectF(896, 18, 170, 80),
        wheelArt::infoPanel(QStringLiteral("NEXT DRAW")), layer);
    m_elements.blink = addElement(QStringLiteral("wheel.blink"), QRectF(1080, 28, 60, 60), wheelArt::blink(), layer);
    // Between the lamp and the close button; the panel lies over the wheel, clear of the board.
    m_recall.build(
        { ScreenId::NumberWheel, gameid::NumberWheel, QStringLiteral("wheel.recall"),
            QRectF(1140, 24, recall::ButtonSize, recall::ButtonSize), QRectF(20, 120, 600, recall::PanelHeight) },
        layer);
    // Beside the sound control in the free corner above the wheel; the panel lies over the wheel.
    m_rules.emplace(layer, QRectF(130, 22, 110, 44), QRectF(20, 96, 620, 470),
        [this] { return m_context.isShowing(ScreenId::NumberWheel); });
    m_elements.closeButton
        = addElement(QStringLiteral("wheel.close"), QRectF(1196, 20, 64, 64), art::closeButton(), layer);
    // The check drops a press that arrives when another screen is already showing.
    QObject::connect(m_elements.closeButton, &Element::pressed, m_elements.closeButton, [this] {
        if (m_context.isShowing(ScreenId::NumberWheel))
            m_game.pressClose();
    });
    // A ball every 48 units, 40 wide: ball 3 starts at 660 + 144 = 804. showHistory fills them
    // from the left.
    for (int k = 0; k < Spots; ++k)
        m_elements.history[k] = addElement(QStringLiteral("wheel.history%1").arg(k), QRectF(660 + k * 48, 112, 40, 40),
            wheelArt::historyBall(), layer);
    m_elements.balance = addElement(QStringLiteral("wheel.balance"), QRectF(660, 512, 220, 70),
        wheelArt::infoPanel(QStringLiteral("BALANCE")), layer);
    m_elements.bet = addElement(
        QStringLiteral("wheel.bet"), QRectF(890, 512, 170, 70), wheelArt::infoPanel(QStringLiteral("BET")), layer);
    m_elements.win = addElement(
        QStringLiteral("wheel.win"), QRectF(1070, 512, 190, 70), wheelArt::infoPanel(QStringLiteral("WIN")), layer);
}

void NumberWheelScreen::buildBoard(QGraphicsItem *layer)
{
    // The board belongs to the game, so the handlers may keep this reference after the method has
    // returned.
    NumberWheelBoard &board = m_game.board();
    for (int i = 0; i < Spots; ++i) {
        // Five spots to a row, 120 apart: spot 7 falls in column 2 of row 1, at x 900 and y 286.
        const QRectF where(660 + (i % 5) * 120, 166 + (i / 5) * 120, 112, 112);
        Element *spot = addElement(QStringLiteral("wheel.spot%1").arg(i), where, wheelArt::betSpot(i), layer);
        m_elements.spots[i] = spot;
        QObject::connect(spot, &Element::pressed, spot, [this, &board, i] {
            if (m_context.isShowing(ScreenId::NumberWheel))
                board.pressSpot(i);
        });
        // Letting go and sliding off the spot both end a hold. Neither checks that the screen is
        // showing, because a hold has to stop even then.
        QObject::connect(spot, &Element::released, spot, [&board] { board.stopHold(); });
        QObject::connect(spot, &Element::hoverLeft, spot, [&board] { board.stopHold(); });
        QObject::connect(spot, &Element::secondaryPressed, spot, [this, &board, i] {
            if (m_context.isShowing(ScreenId::NumberWheel))
                board.removeSpot(i);
        });
        m_elements.winMarkers[i]
            = addElement(QStringLiteral("wheel.marker%1").arg(i), where, wheelArt::winMarker(), layer);
        // The marker covers exactly its spot, so it must let presses through or the spot beneath
        // could not be played.
        m_elements.winMarkers[i]->setAcceptedMouseButtons(Qt::NoButton);
        m_elements.winMarkers[i]->setVisible(false);
    }
    for (int i = 0; i < int(ChipValues.size()); ++i) {
        Element *chip
            = addElement(chipName(i), QRectF(660 + i * 75, 420, 74, 74), wheelArt::chip(ChipValues[i]), layer);
        m_elements.chips[i] = chip;
        QObject::connect(chip, &Element::clicked, chip, [this, &board, i] {
            if (m_context.isShowing(ScreenId::NumberWheel))
                board.clickChip(i);
        });
    }
}

void NumberWheelScreen::buildButtons(QGraphicsItem *layer)
{
    NumberWheelBoard &board = m_game.board();
    // Makes one captioned button whose action runs on press, if the screen is showing. The action
    // is moved into the connection and lives as long as that does; the helper itself is used only
    // within this method.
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
    m_elements.doubleButton = button(
        "wheel.double", "DOUBLE", QRectF(660, 600, 140, 60), art::ButtonStyle::Dark, [&board] { board.doubleBets(); });
    m_elements.clearButton = button(
        "wheel.clear", "CLEAR", QRectF(810, 600, 140, 60), art::ButtonStyle::Red, [&board] { board.clearBets(); });
    m_elements.betButton = button(
        "wheel.betButton", "BET", QRectF(960, 600, 150, 60), art::ButtonStyle::Gold, [&board] { board.pressBet(); });
    m_elements.rebetButton = button("wheel.rebet", "REBET", QRectF(960, 600, 150, 60), art::ButtonStyle::Gold,
        [&board] { board.repeatPreviousBet(); });
    m_elements.rebetButton->setVisible(false);
    // The two share one place; a visible bet button covers the previous-bet offer.
    m_elements.betButton->setZValue(1);
    m_elements.takeButton = button(
        "wheel.take", "TAKE", QRectF(1120, 600, 140, 60), art::ButtonStyle::Green, [this] { m_game.claimWin(); });
    // Clear and Take rest faded while they have nothing to do: no stake to clear, no win to take.
    m_elements.clearButton->setPainter(kit::fadedAtRest(wheelArt::actionButton(art::ButtonStyle::Red)));
    m_elements.takeButton->setPainter(kit::fadedAtRest(wheelArt::actionButton(art::ButtonStyle::Green)));
}

void NumberWheelScreen::wireKeyboard(Element *owner)
{
    NumberWheelBoard &board = m_game.board();
    // Owned by an element of this screen: leaving the screen disconnects the handlers.
    QObject::connect(&m_context.stage(), &Stage::keyDown, owner, [this, &board](int code) {
        if (m_context.isShowing(ScreenId::NumberWheel))
            board.keyDown(code);
    });
    // Not checked for the screen, like the release of a spot: a key going up has to reach the
    // board even if the press came just before a change of screen.
    QObject::connect(&m_context.stage(), &Stage::keyUp, owner, [&board](int) { board.keyUp(); });
}

// Runs once per display frame while something moves. It passes the same frame number to each
// moving element, and cancels itself when the screen no longer shows or when no element qualified.
void NumberWheelScreen::animateFrame(int frame)
{
    if (!m_context.isShowing(ScreenId::NumberWheel)) {
        m_frames.cancel();
        return;
    }
    // Each animation is a pure function of the frame number; an element at rest stays still.
    bool animating = false;
    const auto animate = [&animating, frame](Element *element) {
        element->setFrame(frame);
        animating = true;
    };
    for (Element *element : { m_elements.pointer.data(), m_elements.coins.data(), m_elements.betButton.data(),
             m_elements.clearButton.data(), m_elements.rebetButton.data(), m_elements.takeButton.data() })
        if (element && element->visualState() == look::Active)
            animate(element);
    for (Element *element : { m_elements.stars.data(), m_elements.blink.data() })
        if (element && element->isVisible())
            animate(element);
    // The centre has no look or visibility that means playing; showCentre marks it by the frame
    // number, and 0 keeps it out of the animation.
    if (m_elements.centre && m_elements.centre->frame() > 0)
        animate(m_elements.centre);
    // Nothing moves: no frames until an element starts animating again.
    if (!animating)
        m_frames.cancel();
}

// --- What the game shows -------------------------------------------------------------------

Element *NumberWheelScreen::button(BoardButton button) const
{
    // Null for an element that is gone, or for a value outside the four cases; the callers pass
    // the result to helpers that accept null.
    switch (button) {
    case BoardButton::Double:
        return m_elements.doubleButton;
    case BoardButton::Clear:
        return m_elements.clearButton;
    case BoardButton::Bet:
        return m_elements.betButton;
    case BoardButton::PreviousBet:
        return m_elements.rebetButton;
    }
    return nullptr;
}

// Lights the chip at the index and rests the others; an index outside the row leaves none lit.
void NumberWheelScreen::showSelectedChip(int index)
{
    for (int i = 0; i < int(ChipValues.size()); ++i)
        setLook(m_elements.chips[i], lookOf(i == index));
}

// The spot must be a valid index. A stake of zero or less clears the label and rests the look, so
// an empty spot shows no "0".
void NumberWheelScreen::showStake(int spot, double stake)
{
    Element *element = m_elements.spots[spot];
    setLook(element, lookOf(stake > 0));
    setLabel(element, stake > 0 ? numberwheel::withoutDecimals(stake) : QString());
}

void NumberWheelScreen::showBalance(const QString &text)
{
    setLabel(m_elements.balance, text);
}

void NumberWheelScreen::showBet(const QString &text)
{
    setLabel(m_elements.bet, text);
}

void NumberWheelScreen::showWin(const QString &text)
{
    setLabel(m_elements.win, text);
}

void NumberWheelScreen::showMessage(const QString &text)
{
    setLabel(m_elements.message, text);
}

// Double is missing from animateFrame's list, so lighting it changes its look without starting an
// animation.
void NumberWheelScreen::setButtonLit(BoardButton which, bool lit)
{
    setLook(button(which), lookOf(lit));
}

void NumberWheelScreen::setButtonShown(BoardButton which, bool shown)
{
    setVisible(button(which), shown);
}

// Covers spots, chips and the board's four buttons, including whichever is hidden, so a button
// shown later is already in the right state. Take and close are switched separately, and looks
// stay as they are.
void NumberWheelScreen::setBettingEnabled(bool enabled)
{
    for (const auto &spot : m_elements.spots)
        setArmed(spot, enabled);
    for (const auto &chip : m_elements.chips)
        setArmed(chip, enabled);
    for (BoardButton which : { BoardButton::Double, BoardButton::Clear, BoardButton::PreviousBet, BoardButton::Bet })
        setArmed(button(which), enabled);
}

void NumberWheelScreen::setTakeEnabled(bool enabled)
{
    setArmed(m_elements.takeButton, enabled);
}

void NumberWheelScreen::hideWinMarkers()
{
    // No spot has index -1, so every marker is hidden.
    showWinMarker(-1);
}

void NumberWheelScreen::showCountdown(int remaining)
{
    // The seconds are not padded: 7 reads "0 : 7".
    setLabel(m_elements.countdown, QStringLiteral("0 : ") + QString::number(remaining));
}

void NumberWheelScreen::showNextDraw(const QString &time)
{
    setLabel(m_elements.nextDraw, time);
}

void NumberWheelScreen::setBlinkShown(bool shown)
{
    setVisible(m_elements.blink, shown);
}

void NumberWheelScreen::showHistory(const QList<int> &numbers)
{
    for (int k = 0; k < Spots; ++k) {
        // A short list leaves the remaining balls blank, and numbers beyond the last ball are
        // ignored. The filler is -1 because 0 is a number that can be drawn: 7 and 0 give "7", "0"
        // and then blanks.
        const int number = numbers.value(k, -1);
        setLabel(m_elements.history[k], number >= 0 ? QString::number(number) : QString());
    }
}

void NumberWheelScreen::showWheelAngle(double degrees)
{
    // Sets the rotation outright rather than adding to it; positive degrees turn clockwise.
    if (m_elements.wheel)
        m_elements.wheel->setRotation(degrees);
}

// Exactly one of the two shows. Stars appearing wake the frame callback, and hiding them lets it
// stop again.
void NumberWheelScreen::showShine(bool spinning)
{
    setVisible(m_elements.glow, !spinning);
    setVisible(m_elements.stars, spinning);
}

void NumberWheelScreen::showCentre(int look, bool playing)
{
    Element *centre = m_elements.centre;
    if (!centre)
        return;
    centre->setVisible(true);
    centre->setVisualState(look);
    // The centre plays while its frame is above 0; the frame callback moves it on from 1.
    centre->setFrame(playing ? 1 : 0);
}

// The change of look does the work: Active wakes the frames and keeps the pointer animated, Rest
// takes it out of the animation. setCoinsPlaying works the same way.
void NumberWheelScreen::setPointerPlaying(bool playing)
{
    setLook(m_elements.pointer, lookOf(playing));
}

void NumberWheelScreen::setCoinsPlaying(bool playing)
{
    setLook(m_elements.coins, lookOf(playing));
}

// Shows at most one marker, since each call also hides the others.
void NumberWheelScreen::showWinMarker(int spot)
{
    for (int i = 0; i < Spots; ++i)
        setVisible(m_elements.winMarkers[i], i == spot);
}

// Offering lights the button and arms it. Withdrawing the offer only rests the look; disarming is
// left to setTakeEnabled.
void NumberWheelScreen::offerTake(bool offered)
{
    setLook(m_elements.takeButton, lookOf(offered));
    if (offered)
        setArmed(m_elements.takeButton, true);
}

void NumberWheelScreen::setCloseEnabled(bool enabled)
{
    setArmed(m_elements.closeButton, enabled);
}
