// The stored-password-hash parser: only what this server writes parses, and it checks.
#include "ServerFuzz.h"

#include "common/passwordhash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace arcade::server;
    const QString encoded = fuzz::server::text(data, size);
    const auto stored = parseStoredHash(encoded);
    if (!stored)
        return 0;
    fuzz::server::expect(stored->iterations >= 1 && stored->iterations <= MaxIterations, "iterations in range");
    fuzz::server::expect(!stored->salt.isEmpty() && stored->key.size() == 32, "a salt and a 32-byte key");
    const QString rebuilt
        = QStringLiteral("pbkdf2-sha256$%1$%2$%3")
              .arg(stored->iterations)
              .arg(QString::fromLatin1(stored->salt.toHex()), QString::fromLatin1(stored->key.toHex()));
    const auto again = parseStoredHash(rebuilt);
    fuzz::server::expect(again && again->salt == stored->salt && again->key == stored->key, "parses back the same");
    // Checking costs the stored count of iterations; only cheap ones are run here.
    if (stored->iterations <= 64) {
        const PasswordHasher hasher(1);
        const QString guess = QStringLiteral("not the password");
        fuzz::server::expect(hasher.verify(guess, encoded) == hasher.verify(guess, rebuilt), "the same check");
    }
    return 0;
}
