#pragma once

#include "audio/SoundCue.h"

// The state the gates read, owned by the application. The sound board asks it on every
// play rather than keeping copies that could drift.
class SoundContext
{
public:
    virtual ~SoundContext() = default;

    // The sound scene of the screen showing; empty where nothing plays.
    virtual SoundScene currentScene() const = 0;
    virtual bool muteSound() const = 0;
    virtual bool soundOn(SoundGroup group) const = 0;
};
