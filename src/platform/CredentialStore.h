#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The platform's protected store for the one remembered password. Every call is
// asynchronous; the answer arrives later on the event loop.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;
    // Delivers the remembered password, or nothing when none is kept or the store is unavailable.
    virtual void read(std::function<void(std::optional<QString>)> done) = 0;
    // Delivers whether the password is now kept in protected storage.
    virtual void write(const QString &password, std::function<void(bool)> done = {}) = 0;
    virtual void remove(std::function<void()> done = {}) = 0;
};

// QtKeychain: Secret Service, Keychain, Credential Manager or the Android keystore.
// There is no clear-text fallback: without a secret store nothing is remembered.
class KeychainCredentialStore final : public QObject, public CredentialStore
{
    Q_OBJECT
public:
    explicit KeychainCredentialStore(QString service, QObject *parent = nullptr);

    void read(std::function<void(std::optional<QString>)> done) override;
    void write(const QString &password, std::function<void(bool)> done = {}) override;
    void remove(std::function<void()> done = {}) override;

private:
    QString m_service;
};
