#pragma once

#include "games/common/RoundRecall.h"
#include "platform/Scheduler.h"

class GameContext;
class Element;
class NumberWheelGame;
class QGraphicsItem;

// Screen 4: builds the number wheel's elements, wires the player's input to the game and
// runs the elements' own animations while the screen shows.
class NumberWheelScreen final
{
public:
    NumberWheelScreen(GameContext &context, NumberWheelGame &game) : m_context(context), m_game(game), m_recall(context)
    {
    }
    void enter();

private:
    void buildWheel(QGraphicsItem *layer);
    void buildPanel(QGraphicsItem *layer);
    void buildBoard(QGraphicsItem *layer);
    void buildButtons(QGraphicsItem *layer);
    void wireKeyboard(Element *owner);
    void animateFrame(int frame);
    void resumeFrames();

    GameContext &m_context;
    NumberWheelGame &m_game;
    ScheduledTask m_frames;
    RoundRecall m_recall;
};
