// The data folder holds password hashes, balances, the ledger, keys and the control secret.
#include "serverharness.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace arcade::server::test {

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info {
    };
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

void makeEveryoneRead(const QString &dir)
{
    ::chmod(dir.toLocal8Bit().constData(), 0755);
    QDirIterator entries(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        ::chmod(path.toLocal8Bit().constData(), entries.fileInfo().isDir() ? 0755 : 0644);
    }
}

// Probe: the SQLite files were 0644 in a 0755 folder.
TEST(DataFolder, FolderAndEveryFileInItAreOwnerOnly)
{
    ServerHarness h;
    QString error;
    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    ASSERT_FALSE(h.loginToken().isEmpty()); // the database writes, through its journal
    h.stop();
    makeEveryoneRead(h.dataDir()); // as an older server, or a copy, left it

    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    ASSERT_FALSE(h.loginToken().isEmpty());
    EXPECT_EQ(h.control(QStringLiteral("create-account"),
                   { { "username", "QXowner" }, { "password", "pw-owner" }, { "balance", 10 } })
                  .json()
                  .value(QStringLiteral("ok")),
        QJsonValue(true));

    EXPECT_EQ(modeOf(h.dataDir()), mode_t(0700));
    QStringList files;
    QDirIterator entries(
        h.dataDir(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        files.append(entries.fileName());
        EXPECT_EQ(modeOf(path), entries.fileInfo().isDir() ? mode_t(0700) : mode_t(0600)) << path.toStdString();
    }
    for (const char *expected : { "arcade.sqlite", "arcade.sqlite-wal", "arcade.sqlite-shm", "server.crt", "server.key",
             "server.ini", "control.secret", "arcade-1.65.apk" })
        EXPECT_TRUE(files.contains(QLatin1String(expected))) << expected;
}

// Probe: a crash between creating control.secret and writing it left an empty file, and every
// restart was refused.
TEST(DataFolder, EmptyLeftoverControlSecretIsReplacedAtStart)
{
    ServerHarness h;
    QString error;
    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    const QString path = h.dataDir() + QStringLiteral("/control.secret");
    const QByteArray first = h.server().controlSecret();
    h.stop();
    QFile leftover(path);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly | QIODevice::Truncate));
    leftover.close();

    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    const QByteArray secret = h.server().controlSecret();
    EXPECT_EQ(secret.size(), 64);
    EXPECT_NE(secret, first);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), secret + '\n');
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(h.control(QStringLiteral("balance"), { { "username", "QXdemo" } }).json().value(QStringLiteral("ok")),
        QJsonValue(true))
        << "the control port takes the new secret";

    // Nothing of the atomic write is left beside it.
    const QStringList names = QDir(h.dataDir()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        EXPECT_FALSE(name.startsWith(QStringLiteral("control.secret")) && name != QStringLiteral("control.secret"))
            << name.toStdString();

    // A secret already there is kept.
    h.stop();
    ASSERT_TRUE(h.start({}, &error)) << error.toStdString();
    EXPECT_EQ(h.server().controlSecret(), secret);
}

} // namespace

} // namespace arcade::server::test
