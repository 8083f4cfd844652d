/*
 * Checks how passwords are hashed, parsed and verified, then looks for secrets in the database
 * files. The hasher tests need no store: they hash a text, alter the stored form or the password,
 * and expect a match only when both are intact. The last test logs in through the game service,
 * changes the password, and searches the raw bytes on disk for both passwords and the session
 * token.
 */
#include "games/gameservice.h"
#include "operator/serversettings.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace arcade::server::test {

namespace {

TEST(PasswordHasher, AcceptsOnlyTheSamePassword)
{
    const PasswordHasher hasher(TestIterations);
    const QString stored = hasher.hash(QStringLiteral("demo1234"));
    EXPECT_TRUE(hasher.verify(QStringLiteral("demo1234"), stored));
    EXPECT_FALSE(hasher.verify(QStringLiteral("demo1235"), stored));
    EXPECT_FALSE(hasher.verify(QString(), stored));
    // The stored text names its scheme and iteration count in front, and the count here is
    // TestIterations, which is 10.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$10$")));
}

TEST(PasswordHasher, SaltsEveryHash)
{
    const PasswordHasher hasher(TestIterations);
    EXPECT_NE(hasher.hash(QStringLiteral("same")), hasher.hash(QStringLiteral("same")));
}

TEST(PasswordHasher, StoredIterationCountWinsOverTheCurrentSetting)
{
    // Hashed with 3 iterations and checked by a hasher set to 10, so the match depends on verify()
    // taking the count from the stored text.
    const QString stored = PasswordHasher(3).hash(QStringLiteral("pw"));
    EXPECT_TRUE(PasswordHasher(TestIterations).verify(QStringLiteral("pw"), stored));
}

TEST(PasswordHasher, MalformedStoredValuesNeverMatch)
{
    const PasswordHasher hasher(TestIterations);
    const QString good = hasher.hash(QStringLiteral("pw"));
    // Splitting on '$' gives scheme, iteration count, salt and key, so parts[2] is the salt and
    // parts[3] the key, both as hex.
    const QStringList parts = good.split(QLatin1Char('$'));
    // Each malformed entry breaks one part and reuses the good salt and key elsewhere. For
    // example, left(10) keeps ten hex digits, which is 5 bytes of key instead of 32.
    const QString cases[] = {
        QString(),
        QStringLiteral("pw"),
        QStringLiteral("md5$10$%1$%2").arg(parts[2], parts[3]),
        QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(parts[2], parts[3]),
        QStringLiteral("pbkdf2-sha256$x$%1$%2").arg(parts[2], parts[3]),
        QStringLiteral("pbkdf2-sha256$10$$%1").arg(parts[3]),
        QStringLiteral("pbkdf2-sha256$10$%1$%2").arg(parts[2], parts[3].left(10)),
        good + QStringLiteral("$extra"),
        // A count no check should ever run: a worker would be held for minutes.
        QStringLiteral("pbkdf2-sha256$2000000000$%1$%2").arg(parts[2], parts[3]),
        // Not hex: fromHex() would skip the stray characters and read another value.
        QStringLiteral("pbkdf2-sha256$10$%1zz$%2").arg(parts[2], parts[3]),
        QStringLiteral("pbkdf2-sha256$10$%1$%2").arg(parts[2], parts[3].toUpper() + QStringLiteral(" ")),
    };
    for (const QString &encoded : cases) {
        EXPECT_FALSE(hasher.verify(QStringLiteral("pw"), encoded)) << encoded.toStdString();
        // The parser is asked as well, because a false from verify() alone could also mean a
        // well-formed value with a different key.
        EXPECT_FALSE(parseStoredHash(encoded)) << encoded.toStdString();
    }
    // The untouched value must still parse, or a parser that refuses everything would pass the
    // loop above.
    const auto parsed = parseStoredHash(good);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->iterations, TestIterations);
    EXPECT_EQ(parsed->salt.size(), 16);
    EXPECT_EQ(parsed->key.size(), 32);
}

TEST(ConstantTimeEquals, ComparesWholeContents)
{
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("xbc", "abc"));
    // A comparison of only the shared prefix would call these two equal, so the length has to
    // count too.
    EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
    EXPECT_FALSE(constantTimeEquals("", "a"));
}

class SecretsAtRest : public StoreFixture
{
};

TEST_F(SecretsAtRest, DatabaseFilesHoldNeitherPasswordsNorTokens)
{
    const QString password = QStringLiteral("Very-Distinct-Passw0rd");
    makeAccount(QStringLiteral("QXsecret"), 10, password);
    ServerSettings settings;
    FixedResults results;
    GameService games(m_store, m_clock, results, settings, m_hasher);
    const QJsonObject reply = games.handle(QStringLiteral("/game/gamelogin"), {},
        { { QStringLiteral("username"), QStringLiteral("QXsecret") }, { QStringLiteral("password"), password } });
    const QByteArray token = reply.value(QStringLiteral("api_token")).toString().toLatin1();
    // A failed login yields an empty token, and the searches below would then say nothing about a
    // real one.
    ASSERT_EQ(token.size(), 64);

    const QString changed = QStringLiteral("Another-Distinct-Passw0rd");
    // The change sends a second password through the store, so both the replaced and the current
    // one can be searched for.
    games.handle(QStringLiteral("/game/passwordchange"), QString::fromLatin1(token),
        { { QStringLiteral("password"), changed }, { QStringLiteral("oldpassword"), password } });

    // The write-ahead log holds the newest pages, so every file of the database is searched.
    if (TestDatabase::wantsPostgres())
        GTEST_SKIP() << "searches the SQLite files; the store writes the same values to either";
    const QDir folder = QFileInfo(dbPath()).dir();
    QByteArray everything;
    for (const QString &name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        everything += file.readAll();
    }
    // With no bytes read, every search below would pass without having looked at anything.
    ASSERT_FALSE(everything.isEmpty());
    EXPECT_FALSE(everything.contains(password.toUtf8()));
    EXPECT_FALSE(everything.contains(changed.toUtf8()));
    EXPECT_FALSE(everything.contains(token));
    // The token is hex text, so its 64 digits could also be stored as 32 raw bytes, which the
    // search for the text would miss.
    EXPECT_FALSE(everything.contains(QByteArray::fromHex(token)));
}

} // namespace

} // namespace arcade::server::test
