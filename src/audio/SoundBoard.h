#pragma once

#include "audio/SoundCue.h"

#include <set>

class SoundBackend;
class SoundContext;

// The games' one way to make sound: plays cues under their gates and stops them all.
class SoundBoard
{
public:
    SoundBoard(SoundBackend &backend, const SoundContext &context);

    // Creates the sound of every cue made at login. Safe to call on every visit of the
    // login screen: what exists already is kept.
    void createCues();

    // Starts the cue once from its beginning, unless its gate on the current screen forbids it.
    void play(SoundCue cue);
    // Same for one recording, e.g. play(callout(32)).
    void play(SoundId id);

    void stopAllSounds();

    // The player's own switch over every cue, gated or not: while muted nothing starts, and
    // muting silences what is playing.
    void setMuted(bool muted);
    bool isMuted() const { return m_muted; }

    // The output level in steps from 1 (quietest) to VolumeSteps (each recording's own level).
    static constexpr int VolumeSteps = 5;
    void setVolumeStep(int step);
    int volumeStep() const { return m_volumeStep; }

    // Whether the gate of `cue` lets it start now.
    bool mayPlay(SoundCue cue) const;

private:
    void ensureCreated(SoundId id);

    SoundBackend &m_backend;
    const SoundContext &m_context;
    std::set<SoundId> m_created;
    bool m_muted = false;
    int m_volumeStep = VolumeSteps;
};
