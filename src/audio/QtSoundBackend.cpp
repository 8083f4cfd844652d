/*
 * Plays each recording from a pool of QSoundEffect instances that grows on demand up to
 * MaxInstances. Creating a sound sets its source and, with an output present, loads the first
 * instance; starting one picks an idle instance, adds another or cuts one short. The silent flag
 * follows the system's list of outputs: while it is set, starts are dropped, not kept for later.
 * Volume is held here as well as on the effects, so later instances match.
 */
#include "audio/QtSoundBackend.h"

#include "audio/AudioLog.h"

#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>

#include <algorithm>

QtSoundBackend::QtSoundBackend(QString assetFolder, QObject *parent) : QObject(parent), m_folder(std::move(assetFolder))
{
    m_silent = QMediaDevices::audioOutputs().isEmpty();
    if (m_silent)
        qCDebug(lcAudio) << "no audio output device: sound cues stay silent";
    connect(&m_devices, &QMediaDevices::audioOutputsChanged, this, &QtSoundBackend::onOutputsChanged);
}

QtSoundBackend::~QtSoundBackend()
{
    // The effects go down with their pools; no status handler may run into a pool half gone.
    for (auto &[id, pool] : m_pools) {
        for (const auto &effect : pool.effects)
            QObject::disconnect(effect.get(), nullptr, this, nullptr);
    }
}

void QtSoundBackend::create(SoundId id, const QString &fileName)
{
    const QString path = QDir(m_folder).filePath(fileName);
    if (!QFileInfo::exists(path))
        qCDebug(lcAudio) << "sound asset missing:" << path;
    Pool &pool = m_pools[id];
    // Stored even while silent: the pool then has no instance, and the first start after an output
    // appears makes one from this source.
    pool.source = QUrl::fromLocalFile(path);
    // Loading starts now, so the first play does not wait for the file.
    if (!m_silent && pool.effects.empty())
        addInstance(pool);
}

void QtSoundBackend::start(SoundId id, int loops)
{
    if (m_silent)
        return;
    const auto it = m_pools.find(id);
    if (it == m_pools.end()) {
        qCDebug(lcAudio) << "sound started before it was created:" << static_cast<int>(id.cue) << id.index;
        return;
    }
    QSoundEffect *effect = instanceFor(it->second);
    effect->setLoopCount(loops);
    // A still-loading effect queues the play and starts once the file is in.
    effect->play();
}

void QtSoundBackend::stopAll()
{
    for (auto &[id, pool] : m_pools) {
        for (const auto &effect : pool.effects)
            effect->stop();
    }
}

void QtSoundBackend::setVolume(double level)
{
    m_volume = std::clamp(level, 0.0, 1.0);
    for (auto &[id, pool] : m_pools) {
        for (const auto &effect : pool.effects)
            effect->setVolume(m_volume);
    }
}

int QtSoundBackend::instanceCount(SoundId id) const
{
    const auto it = m_pools.find(id);
    return it == m_pools.end() ? 0 : static_cast<int>(it->second.effects.size());
}

bool QtSoundBackend::isLoading() const
{
    for (const auto &[id, pool] : m_pools) {
        for (const auto &effect : pool.effects) {
            if (effect->status() == QSoundEffect::Loading)
                return true;
        }
    }
    return false;
}

QSoundEffect *QtSoundBackend::instanceFor(Pool &pool)
{
    for (const auto &effect : pool.effects) {
        // An instance that failed to load is passed over, but it still counts towards the limit
        // below.
        if (!effect->isPlaying() && effect->status() != QSoundEffect::Error)
            return effect.get();
    }
    if (pool.effects.size() < MaxInstances)
        return addInstance(pool);
    QSoundEffect *effect = pool.effects[pool.oldest].get();
    // Steps round the pool so that repeated cuts are shared out: with four busy instances,
    // successive calls take 0, 1, 2, 3 and then 0 again.
    pool.oldest = (pool.oldest + 1) % pool.effects.size();
    // Stopped first so that the play that follows starts from the beginning.
    effect->stop();
    return effect;
}

QSoundEffect *QtSoundBackend::addInstance(Pool &pool)
{
    auto effect = std::make_unique<QSoundEffect>();
    // Ownership moves into the pool below, so the handler and the caller use this plain pointer.
    QSoundEffect *raw = effect.get();
    // Map nodes never move, so the pool's address stays valid for the effect's life.
    Pool *owner = &pool;
    // Connected before the source is set, so a failure during loading is not missed. The flag
    // belongs to the pool, so four instances of one bad file log a single message.
    connect(raw, &QSoundEffect::statusChanged, this, [owner, raw] {
        if (raw->status() != QSoundEffect::Error || owner->errorLogged)
            return;
        owner->errorLogged = true;
        qCDebug(lcAudio) << "cannot load sound" << owner->source.toLocalFile();
    });
    raw->setVolume(m_volume);
    raw->setSource(pool.source);
    pool.effects.push_back(std::move(effect));
    return raw;
}

void QtSoundBackend::onOutputsChanged()
{
    const bool silent = QMediaDevices::audioOutputs().isEmpty();
    if (silent != m_silent)
        qCDebug(lcAudio) << (silent ? "audio output gone: sound cues stay silent" : "audio output available");
    // Updated before the early return, since start reads it to drop cues while no output exists.
    m_silent = silent;
    if (silent)
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // Existing effects are moved to the current default output at each change of the list, not
    // just when silence ends.
    for (auto &[id, pool] : m_pools) {
        for (const auto &effect : pool.effects)
            effect->setAudioDevice(device);
    }
}
