/*
 * Turns passwords into storable strings and checks passwords against them. hash() draws a fresh
 * salt, derives a key and joins the parts with '$'; verify() has parseStoredHash() take such a
 * string apart, derives again with the salt and count found there and compares the two keys.
 */
#include "common/passwordhash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

namespace arcade::server {

namespace {

constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
constexpr auto Scheme = "pbkdf2-sha256";

QByteArray randomBytes(int count)
{
    // The buffer starts with undefined contents, so the loop has to write each byte of it.
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return bytes;
}

} // namespace

QByteArray PasswordHasher::derive(const QString &password, const QByteArray &salt, int iterations) const
{
    // Counts the constructor's own dummy hash too, so a new hasher already reports 1.
    ++m_derivations;
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, KeyBytes);
}

// The initialiser of m_dummyHash calls hash(), which uses m_iterations and m_derivations. Both
// must stay declared before it in the class. The random password behind the dummy is not kept.
PasswordHasher::PasswordHasher(int iterations)
    : m_iterations(qBound(1, iterations, MaxIterations)), m_dummyHash(hash(QString::fromLatin1(randomHex(16))))
{
}

QString PasswordHasher::hash(const QString &password) const
{
    const QByteArray salt = randomBytes(SaltBytes);
    const QByteArray key = derive(password, salt, m_iterations);
    // None of the four parts can contain '$', which is what lets parseStoredHash() split on it.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(Scheme))
        .arg(m_iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(key.toHex()));
}

std::optional<StoredHash> parseStoredHash(const QString &encoded)
{
    const QStringList parts = encoded.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(Scheme))
        return std::nullopt;
    bool ok = false;
    StoredHash stored;
    stored.iterations = parts[1].toInt(&ok);
    // toInt() clears ok for text that is no number and for one too large for an int.
    if (!ok || stored.iterations < 1 || stored.iterations > MaxIterations)
        return std::nullopt;
    // Hex only: fromHex() would skip anything else and read a different value.
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9a-f][0-9a-f])+$"));
    if (!hex.match(parts[2]).hasMatch() || !hex.match(parts[3]).hasMatch())
        return std::nullopt;
    stored.salt = QByteArray::fromHex(parts[2].toLatin1());
    stored.key = QByteArray::fromHex(parts[3].toLatin1());
    // derive() makes 32-byte keys, so a key of other than 64 hex digits could not match.
    if (stored.salt.isEmpty() || stored.key.size() != KeyBytes)
        return std::nullopt;
    return stored;
}

bool PasswordHasher::verify(const QString &password, const QString &encoded) const
{
    const auto stored = parseStoredHash(encoded);
    if (!stored)
        return false;
    // Uses the count from the stored string, not m_iterations, so hashes made with another setting
    // still verify.
    return constantTimeEquals(derive(password, stored->salt, stored->iterations), stored->key);
}

void PasswordHasher::verifyDummy(const QString &password) const
{
    (void)verify(password, m_dummyHash);
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // The length of a secret is not itself secret here (fixed-size keys and tokens), so an early
    // exit on length leaks nothing; the contents are compared without branching.
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all positions: 'a' against 'b' gives 0x61 ^ 0x62 = 3, and
    // later equal bytes cannot clear it.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray randomHex(int bytes)
{
    return randomBytes(bytes).toHex();
}

} // namespace arcade::server
