#pragma once

// A screen's controller. It lives as long as the application; its elements live only
// while the screen shows and are built again on every entry.
class Screen
{
public:
    virtual ~Screen() = default;
    // Builds the screen's elements on the (empty) stage and runs its set-up.
    virtual void enter() = 0;
    // Paints its slowest pictures ahead, while the screen before it shows, so its first frame
    // only copies them.
    virtual void paintAhead() { }
};
