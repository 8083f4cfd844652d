#pragma once

#include <QByteArray>
#include <QString>

namespace arcade::server {

// Salted PBKDF2-SHA256 hashes, stored as "pbkdf2-sha256$<iterations>$<salt hex>$<key hex>" so that
// the iteration count can be raised later without invalidating existing accounts.
class PasswordHasher
{
public:
    explicit PasswordHasher(int iterations);

    QString hash(const QString &password) const;
    bool verify(const QString &password, const QString &encoded) const;

    // Burns the same time as a real check, so an unknown user name cannot be told apart by timing.
    void verifyDummy(const QString &password) const;

    int iterations() const { return m_iterations; }

private:
    int m_iterations;
    QString m_dummyHash;
};

bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

// 'bytes' random bytes from the system's strong source, as lowercase hex.
QByteArray randomHex(int bytes);

} // namespace arcade::server
