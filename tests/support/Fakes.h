/*
 * Stands in for the server, the device and its stores, the random source and the audio output, so
 * that client code runs in a test with none of them present. What the code under test asks for is
 * kept in plain members or in a queue of requests, which the test reads back. A server request
 * stays open until the test ends it through respond() or reply(), while credential answers go
 * through the scheduler and need it to turn first. Saved values live in MemoryStores itself and
 * not in the stores it opens.
 */
#pragma once

#include "audio/SoundBackend.h"
#include "net/ServerApi.h"
#include "platform/CredentialStore.h"
#include "platform/Device.h"
#include "platform/LocalStore.h"
#include "platform/Scheduler.h"

#include <QMap>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <memory>
#include <vector>

// Records every request; the test decides when and how each one ends.
class FakeServerApi final : public ServerApi
{
public:
    struct Request {
        QString path;
        FormFields fields;
        bool withToken = false;
        ApiHandler done;
        bool answered = false;
        int port = 0; // 0: the server's base address
    };

    void post(const QString &path, const FormFields &fields, bool withToken, ApiHandler done) override;
    void postToPort(int port, const QString &path, const FormFields &fields, ApiHandler done) override;

    int count() const { return int(m_requests.size()); }
    int count(const QString &path) const;
    Request &request(int index) { return m_requests.at(index); }
    // Needs at least one request: back() on an empty deque is undefined, whereas request() throws
    // on a bad index.
    Request &last() { return m_requests.back(); }
    // Ends the oldest unanswered request to `path`.
    void respond(const QString &path, const ApiOutcome &outcome);
    void reply(const QString &path, const QString &json) { respond(path, ApiOutcome::reply(json)); }
    bool hasPending(const QString &path) const;

private:
    // A deque keeps references to its elements valid when others are appended, which a vector
    // would not.
    std::deque<Request> m_requests;
};

class MemoryStores final : public LocalStores
{
public:
    using Values = QMap<QString, QString>;
    std::unique_ptr<LocalStore> open(const QString &name) override;

    // What the device holds: only saved values.
    Values saved(const QString &name) const { return m_saved.value(name); }
    // Replaces everything saved under `name` rather than merging into it, and leaves saves() as it
    // was, so that count does not include a test's own setup.
    void preset(const QString &name, const Values &values) { m_saved[name] = values; }
    int saves() const { return m_saves; }

private:
    friend class MemoryStore;
    QMap<QString, Values> m_saved;
    int m_saves = 0;
};

// A protected store that answers on the next turn of the (virtual) loop.
class FakeCredentialStore final : public CredentialStore
{
public:
    explicit FakeCredentialStore(Scheduler &scheduler) : m_scheduler(scheduler) { }

    void read(std::function<void(std::optional<QString>)> done) override;
    void write(const QString &password, std::function<void(bool)> done = {}) override;
    void remove(std::function<void()> done = {}) override;

    std::optional<QString> stored;
    bool available = true;

private:
    // Held by reference: the scheduler must outlive this store, so an owner of both declares the
    // scheduler first.
    Scheduler &m_scheduler;
    std::vector<ScheduledTask> m_pendingReads;
};

class FakeDevice final : public Device
{
public:
    void keepAwake() override { ++keepAwakeCalls; }
    void openInBrowser(const QUrl &url) override { opened.append(url); }
    void exitApplication() override { ++exits; }

    int keepAwakeCalls = 0;
    int exits = 0;
    QList<QUrl> opened;
};

// Returns the queued values in order, then a fixed one.
class ScriptedRandom final : public RandomSource
{
public:
    double uniform() override;
    std::deque<double> next;
    double fallback = 0.5;
};

// Remembers what the sound board asked of the audio output.
class RecordingSoundBackend final : public SoundBackend
{
public:
    void create(SoundId id, const QString &) override { created.push_back(id); }
    void start(SoundId id, int loops) override { started.push_back({ id, loops }); }
    void stopAll() override { ++stopAllCalls; }
    void setVolume(double level) override { volume = level; }

    struct Start {
        SoundId id;
        int loops;
    };
    std::vector<SoundId> created;
    std::vector<Start> started;
    int stopAllCalls = 0;
    double volume = 1.0;
};
