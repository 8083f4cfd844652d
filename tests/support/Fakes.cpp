/*
 * Keeps server requests, local stores, credentials and random numbers in memory for tests.
 * Requests queue up until the test answers them, and stored values reach the owner only on save().
 * Credential reads finish through the scheduler, while writes and removals finish inside the call.
 */
#include "Fakes.h"

#include "platform/Scheduler.h"

#include <stdexcept>

void FakeServerApi::post(const QString &path, const FormFields &fields, bool withToken, ApiHandler done)
{
    m_requests.push_back({ path, fields, withToken, std::move(done) });
}

void FakeServerApi::postToPort(int port, const QString &path, const FormFields &fields, ApiHandler done)
{
    // The two false values are withToken and answered: a request to a port is recorded as carrying
    // no token.
    m_requests.push_back({ path, fields, false, std::move(done), false, port });
}

int FakeServerApi::count(const QString &path) const
{
    int n = 0;
    // Answered requests count too.
    for (const Request &request : m_requests)
        n += request.path == path;
    return n;
}

bool FakeServerApi::hasPending(const QString &path) const
{
    for (const Request &request : m_requests)
        if (!request.answered && request.path == path)
            return true;
    return false;
}

void FakeServerApi::respond(const QString &path, const ApiOutcome &outcome)
{
    for (Request &request : m_requests) {
        if (!request.answered && request.path == path) {
            // Marked before the handler runs, so hasPending() or a nested respond() inside it
            // passes over this request.
            request.answered = true;
            auto done = request.done;
            done(outcome);
            // The handler may post again, which grows the deque and invalidates the loop's
            // iterators, so the loop must not continue.
            return;
        }
    }
    throw std::logic_error("no request to " + path.toStdString() + " waits for an answer");
}

// Works on its own copy of the saved values. Two stores open under one name do not see each
// other's changes, and a save replaces the whole map, so the later one wins. The owner must
// outlive the store.
class MemoryStore final : public LocalStore
{
public:
    MemoryStore(MemoryStores &owner, QString name)
        : m_owner(owner), m_name(std::move(name)), m_values(owner.m_saved.value(m_name))
    {
    }
    bool contains(const QString &key) const override { return m_values.contains(key); }
    QString value(const QString &key) const override { return m_values.value(key); }
    void setValue(const QString &key, const QString &value) override { m_values[key] = value; }
    bool save() override
    {
        m_owner.m_saved[m_name] = m_values;
        ++m_owner.m_saves;
        return true;
    }

private:
    MemoryStores &m_owner;
    QString m_name;
    MemoryStores::Values m_values;
};

std::unique_ptr<LocalStore> MemoryStores::open(const QString &name)
{
    return std::make_unique<MemoryStore>(*this, name);
}

void FakeCredentialStore::read(std::function<void(std::optional<QString>)> done)
{
    // The answer is fixed at the time of the call: a write() before the scheduled turn does not
    // change it. An unavailable store answers like an empty one.
    const auto value = available ? stored : std::nullopt;
    m_pendingReads.push_back(m_scheduler.singleShot(0, [done = std::move(done), value] { done(value); }));
}

void FakeCredentialStore::write(const QString &password, std::function<void(bool)> done)
{
    if (available)
        stored = password;
    if (done)
        done(available);
}

void FakeCredentialStore::remove(std::function<void()> done)
{
    // Clears the value even while the store is unavailable, unlike write().
    stored.reset();
    if (done)
        done();
}

double ScriptedRandom::uniform()
{
    // With 0.1 and 0.9 queued and the default fallback, calls give 0.1, 0.9, 0.5, 0.5 and so on.
    if (next.empty())
        return fallback;
    const double value = next.front();
    next.pop_front();
    return value;
}
