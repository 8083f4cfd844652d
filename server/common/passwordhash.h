#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

namespace arcade::server {

// Salted PBKDF2-SHA256 hashes, stored as "pbkdf2-sha256$<iterations>$<salt hex>$<key hex>" so that
// the iteration count can be raised later without invalidating existing accounts. Safe to use
// from several threads at once: nothing changes after construction but the count of derivations.
// A stored hash taken apart; nothing when the text is not one this server could have written.
struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};
// Iteration counts above this are refused as malformed: checking one would hold a worker for
// minutes.
constexpr int MaxIterations = 10'000'000;
std::optional<StoredHash> parseStoredHash(const QString &encoded);

class PasswordHasher
{
public:
    explicit PasswordHasher(int iterations);

    QString hash(const QString &password) const;
    bool verify(const QString &password, const QString &encoded) const;

    // Burns the same time as a real check, so an unknown user name cannot be told apart by timing.
    void verifyDummy(const QString &password) const;

    int iterations() const { return m_iterations; }
    // Keys derived so far (each hash and each check of a well-formed stored value).
    qint64 derivations() const { return m_derivations.load(); }

private:
    QByteArray derive(const QString &password, const QByteArray &salt, int iterations) const;

    mutable std::atomic<qint64> m_derivations { 0 };
    int m_iterations;
    QString m_dummyHash;
};

bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

// 'bytes' random bytes from the system's strong source, as lowercase hex.
QByteArray randomHex(int bytes);

} // namespace arcade::server
