#pragma once

#include "audio/SoundBackend.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QObject>
#include <QUrl>

#include <map>
#include <memory>
#include <vector>

class QSoundEffect;

// Plays the recordings through Qt Multimedia. Each recording keeps a small pool of
// QSoundEffect instances so a cue can overlap itself; a finished instance is reused, and
// when all are busy the oldest restarts. Without an audio output (a server, CI) it stays
// silent and says so once in the log.
class QtSoundBackend : public QObject, public SoundBackend
{
    Q_OBJECT

public:
    // Overlapping instances of one recording. Beyond this, the oldest is cut short.
    static constexpr int MaxInstances = 4;

    explicit QtSoundBackend(QString assetFolder, QObject *parent = nullptr);
    ~QtSoundBackend() override;

    void create(SoundId id, const QString &fileName) override;
    void start(SoundId id, int loops) override;
    void stopAll() override;
    void setVolume(double level) override;

    bool isSilent() const { return m_silent; }
    // Instances made for one recording so far, for tests and diagnostics.
    int instanceCount(SoundId id) const;
    // Whether any recording is still being read. Qt 6.4 reads them on a thread of its own
    // that hangs or crashes the process's exit when a read is still going then, so what
    // ends the process right after creating sounds waits for this to clear first.
    bool isLoading() const;

private:
    struct Pool {
        QUrl source;
        std::vector<std::unique_ptr<QSoundEffect>> effects;
        std::size_t oldest = 0;
        bool errorLogged = false;
    };

    QSoundEffect *instanceFor(Pool &pool);
    QSoundEffect *addInstance(Pool &pool);
    void onOutputsChanged();

    QString m_folder;
    QMediaDevices m_devices;
    bool m_silent = true;
    double m_volume = 1.0;
    std::map<SoundId, Pool> m_pools;
};
