#pragma once

#include "platform/Scheduler.h"
#include "session/Screen.h"

class Application;

// Screen 1: the title for three seconds; nothing the player does shortens it.
class SplashScreen final : public Screen
{
public:
    static constexpr int DurationMs = 3000;
    // How long before its end the splash paints the login screen's art ahead.
    static constexpr int PaintAheadMs = 300;

    explicit SplashScreen(Application &app) : m_app(app) { }
    void enter() override;

private:
    Application &m_app;
    ScheduledTask m_timer;
    ScheduledTask m_progress;
    ScheduledTask m_ahead;
};
