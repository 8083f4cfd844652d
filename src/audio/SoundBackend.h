#pragma once

#include "audio/SoundCue.h"

#include <QString>

// The audio output behind the sound board. Every call returns at once; playback runs in
// the platform's mixer.
class SoundBackend
{
public:
    virtual ~SoundBackend() = default;

    // Makes the recording ready to start without a load delay. Called once per recording.
    virtual void create(SoundId id, const QString &fileName) = 0;

    // Starts a new instance of a created recording from its beginning, `loops` times
    // through. An instance still sounding keeps going: the two overlap.
    virtual void start(SoundId id, int loops) = 0;

    // Silences every instance of every recording.
    virtual void stopAll() = 0;

    // The level of every instance, playing or to come: 0 silent, 1 the recording's own.
    virtual void setVolume(double level) = 0;
};
