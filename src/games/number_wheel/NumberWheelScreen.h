#pragma once

#include "app/Screen.h"
#include "platform/Scheduler.h"

class Application;
class Element;
class NumberWheelGame;
class QGraphicsItem;

// Screen 4: builds the number wheel's elements, wires the player's input to the game and
// runs the elements' own animations while the screen shows.
class NumberWheelScreen final : public Screen
{
public:
    NumberWheelScreen(Application &app, NumberWheelGame &game) : m_app(app), m_game(game) { }
    void enter() override;

private:
    void buildWheel(QGraphicsItem *layer);
    void buildPanel(QGraphicsItem *layer);
    void buildBoard(QGraphicsItem *layer);
    void buildButtons(QGraphicsItem *layer);
    void wireKeyboard(Element *owner);
    void animateFrame(int frame);

    Application &m_app;
    NumberWheelGame &m_game;
    ScheduledTask m_frames;
};
