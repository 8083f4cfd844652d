#include "audio/SoundBoard.h"

#include "audio/AudioLog.h"
#include "audio/SoundBackend.h"
#include "audio/SoundContext.h"

#include <algorithm>

SoundBoard::SoundBoard(SoundBackend &backend, const SoundContext &context) : m_backend(backend), m_context(context)
{
}

void SoundBoard::createCues()
{
    for (const SoundId id : allSounds()) {
        if (cueInfo(id.cue).creation == Creation::AtLogin)
            ensureCreated(id);
    }
}

void SoundBoard::play(SoundCue cue)
{
    if (cue == SoundCue::NumberCallout) {
        // Which number to call is not a default; the caller passes callout(n).
        qCDebug(lcAudio) << "NumberCallout needs its number";
        return;
    }
    play(SoundId { cue, 0 });
}

void SoundBoard::play(SoundId id)
{
    if (!isValid(id)) {
        qCDebug(lcAudio) << "no such sound:" << static_cast<int>(id.cue) << id.index;
        return;
    }
    if (gateIn(m_context.currentScene(), id.cue).kind == SoundGate::Kind::NotOnScreen) {
        // A handler that outlived its screen, or a cue wired to the wrong game.
        qCDebug(lcAudio) << cueInfo(id.cue).name << "does not play on this screen";
        return;
    }
    if (m_muted || !mayPlay(id.cue))
        return;
    // Cues made when played get their sound here; so does any cue played before
    // createCues(), rather than staying silent.
    ensureCreated(id);
    m_backend.start(id, cueInfo(id.cue).loops);
}

void SoundBoard::stopAllSounds()
{
    m_backend.stopAll();
}

void SoundBoard::setMuted(bool muted)
{
    m_muted = muted;
    if (muted)
        m_backend.stopAll();
}

void SoundBoard::setVolumeStep(int step)
{
    m_volumeStep = std::clamp(step, 1, VolumeSteps);
    m_backend.setVolume(double(m_volumeStep) / VolumeSteps);
}

bool SoundBoard::mayPlay(SoundCue cue) const
{
    const SoundGate gate = gateIn(m_context.currentScene(), cue);
    switch (gate.kind) {
    case SoundGate::Kind::NotOnScreen:
        return false;
    case SoundGate::Kind::None:
        return true;
    case SoundGate::Kind::MuteSound:
        return !m_context.muteSound();
    case SoundGate::Kind::SoundOn:
        return m_context.soundOn(gate.group);
    }
    return false;
}

void SoundBoard::ensureCreated(SoundId id)
{
    if (m_created.insert(id).second)
        m_backend.create(id, assetFileName(id));
}
