#include "platform/CredentialStore.h"

#include "platform/PlatformLog.h"

#include <qt6keychain/keychain.h>

namespace {

const QString PasswordKey = QStringLiteral("remembered-password");

void logFailure(const char *action, const QKeychain::Job &job)
{
    if (job.error() == QKeychain::NoBackendAvailable)
        qCInfo(lcPlatform) << "no secret store available: the password is not remembered";
    else if (job.error() != QKeychain::EntryNotFound)
        qCWarning(lcPlatform) << "secret store" << action << "failed:" << job.errorString();
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, QObject *parent)
    : QObject(parent), m_service(std::move(service))
{
}

// The jobs have no parent: the secret store may still be working for one when this store
// goes, and a job deleted under it would be called back after its end. Each job deletes
// itself once finished; the connection to this store ends with the store.
void KeychainCredentialStore::read(std::function<void(std::optional<QString>)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(PasswordKey);
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job *finished) {
        auto *readJob = static_cast<QKeychain::ReadPasswordJob *>(finished);
        if (readJob->error() != QKeychain::NoError) {
            logFailure("read", *readJob);
            done(std::nullopt);
            return;
        }
        done(readJob->textData());
    });
    job->start();
}

void KeychainCredentialStore::write(const QString &password, std::function<void(bool)> done)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(PasswordKey);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job *finished) {
        const bool ok = finished->error() == QKeychain::NoError;
        if (!ok)
            logFailure("write", *finished);
        if (done)
            done(ok);
    });
    job->start();
}

void KeychainCredentialStore::remove(std::function<void()> done)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setInsecureFallback(false);
    job->setKey(PasswordKey);
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job *finished) {
        if (finished->error() != QKeychain::NoError)
            logFailure("delete", *finished);
        if (done)
            done();
    });
    job->start();
}
