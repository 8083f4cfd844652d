#include "games/common/DrawClock.h"

void DrawClock::replace(int ticks, std::function<void()> onTick, std::function<void()> onEnd)
{
    stop();
    m_planned = ticks;
    m_done = 0;
    if (ticks <= 0) {
        // Nothing left of this cycle: the end is due at once, on the next turn of the loop.
        m_task = m_scheduler.singleShot(0, std::move(onEnd));
        return;
    }
    m_task = m_scheduler.repeat(
        TickMs, ticks,
        [this, onTick = std::move(onTick)](int done) {
            m_done = done;
            if (onTick)
                onTick();
        },
        std::move(onEnd));
}

void DrawClock::stop()
{
    m_task.cancel();
}
