#pragma once

#include "games/common/RoundRecall.h"
#include "games/number_wheel/NumberWheelConstants.h"
#include "games/number_wheel/NumberWheelRulesPanel.h"
#include "games/number_wheel/NumberWheelView.h"
#include "platform/Scheduler.h"

#include <QPointer>

#include <array>
#include <optional>

class GameContext;
class Element;
class NumberWheelGame;
class QGraphicsItem;

// Screen 4: builds the number wheel's elements at every entry, wires the player's input to
// the game, shows what the game decides and runs the elements' own animations while the
// screen shows.
class NumberWheelScreen final : public NumberWheelView
{
public:
    // Only keeps `game`: the module makes the screen first, so the game can be given it.
    NumberWheelScreen(GameContext &context, NumberWheelGame &game) : m_context(context), m_game(game), m_recall(context)
    {
    }
    void enter();

    // NumberWheelBoardView
    void showSelectedChip(int index) override;
    void showStake(int spot, double stake) override;
    void showBalance(const QString &text) override;
    void showBet(const QString &text) override;
    void showWin(const QString &text) override;
    void showMessage(const QString &text) override;
    void setButtonLit(numberwheel::BoardButton button, bool lit) override;
    void setButtonShown(numberwheel::BoardButton button, bool shown) override;
    void setBettingEnabled(bool enabled) override;
    void setTakeEnabled(bool enabled) override;
    void hideWinMarkers() override;

    // NumberWheelView
    void showCountdown(int remaining) override;
    void showNextDraw(const QString &time) override;
    void setBlinkShown(bool shown) override;
    void showHistory(const QList<int> &numbers) override;
    void showWheelAngle(double degrees) override;
    void showShine(bool spinning) override;
    void showCentre(int look, bool playing) override;
    void setPointerPlaying(bool playing) override;
    void setCoinsPlaying(bool playing) override;
    void showWinMarker(int spot) override;
    void offerTake(bool offered) override;
    void setCloseEnabled(bool enabled) override;

private:
    // The elements of one entry; an element that is gone (the screen was left) takes nothing.
    struct Elements {
        QPointer<Element> wheel, pointer, glow, stars, centre, coins, blink;
        QPointer<Element> countdown, nextDraw, balance, bet, win, message;
        QPointer<Element> betButton, clearButton, doubleButton, rebetButton, takeButton, closeButton;
        std::array<QPointer<Element>, numberwheel::ChipValues.size()> chips;
        std::array<QPointer<Element>, numberwheel::Spots> spots;
        std::array<QPointer<Element>, numberwheel::Spots> winMarkers;
        std::array<QPointer<Element>, numberwheel::Spots> history;
    };

    void buildWheel(QGraphicsItem *layer);
    void buildPanel(QGraphicsItem *layer);
    void buildBoard(QGraphicsItem *layer);
    void buildButtons(QGraphicsItem *layer);
    void wireKeyboard(Element *owner);
    void animateFrame(int frame);
    void resumeFrames();
    Element *button(numberwheel::BoardButton button) const;

    GameContext &m_context;
    NumberWheelGame &m_game;
    Elements m_elements;
    ScheduledTask m_frames;
    RoundRecall m_recall;
    std::optional<NumberWheelRulesPanel> m_rules;
};
