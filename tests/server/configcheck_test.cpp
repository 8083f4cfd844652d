/*
 * Tests which faults the configuration check finds in a server's data folder, settings and ports.
 * The fixture builds a sound folder with a certificate and key; the tests then alter files in it
 * or m_options and compare the messages from configFaults. The tables also require that one
 * mistake gives one message and no follow-up complaints. The last test runs the server program
 * itself with --check-config, to cover its output and exit code.
 */
#include "arcadeserver.h"
#include "operator/configcheck.h"
#include "serverharness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace arcade::server::test {

namespace {

// Makes missing folders and replaces the content of an existing file. A failed ASSERT_TRUE leaves
// only this function: the caller runs on, with the test already marked as failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A data folder with the shared test certificate, as an operator sets one up.
class ConfigCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString certs = ServerHarness::certsDir();
        ASSERT_FALSE(certs.isEmpty());
        QDir().mkpath(m_dir.filePath(QStringLiteral("tls")));
        for (const char *name : { "tls/server.crt", "tls/server.key" })
            ASSERT_TRUE(QFile::copy(QDir(certs).filePath(QLatin1String(name)), m_dir.filePath(QLatin1String(name))));
        // Only the data folder is set. The other options keep their defaults, and the port tests
        // count on those.
        m_options.dataDir = m_dir.path();
    }
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QStringList faults() const { return configFaults(m_options); }

    QTemporaryDir m_dir;
    ServerOptions m_options;
};

TEST_F(ConfigCheck, FindsNothingWrongWithASoundFolderAndChangesNothing)
{
    // The result seconds stand at both ends of their range, 0 and 3600, which must be accepted; so
    // must a feed port of 0.
    writeFile(path("server.ini"),
        "[General]\nmax_handshakes=16\nwelcome_message=Hello\nthree_wheel_feed_port=0\n"
        "live_roulette_result_seconds=0\nthree_wheel_result_seconds=3600\n");
    // Listed after server.ini is written, so a difference can come only from the check. Hidden
    // entries count too; names in the top folder are compared.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(faults(), QStringList());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

TEST_F(ConfigCheck, NamesEachFaultOfTheSettings)
{
    struct Case {
        QByteArray ini;
        // Only the beginning of the message, matched with startsWith, so some cases leave out the
        // upper limit or the default.
        QString fault;
    };
    const Case cases[] = {
        { "max_handshakes=0\n",
            QStringLiteral("max_handshakes = \"0\" is not a whole number from 1 to 1073741824 "
                           "(the default 64 is used)") },
        { "idle_timeout_ms=soon\n", QStringLiteral("idle_timeout_ms = \"soon\" is not a whole number from 1") },
        { "feed_max_message_bytes=100\n",
            QStringLiteral("feed_max_message_bytes = \"100\" is not a whole number "
                           "from 256") },
        { "live_roulette_result_seconds=-1\n",
            QStringLiteral("live_roulette_result_seconds = \"-1\" is not a whole number from 0 to 3600 "
                           "(the default 12 is used)") },
        { "three_wheel_result_seconds=2.5\n",
            QStringLiteral("three_wheel_result_seconds = \"2.5\" is not a whole number from 0 to 3600 "
                           "(the default 10 is used)") },
        { "max_handshake=16\n", QStringLiteral("max_handshake is no setting of this server") },
        { "metrics_address=localhost\n",
            QStringLiteral("metrics_address = \"localhost\" is no IP address (the default 127.0.0.1 is used)") },
        { "metrics_port=65536\n", QStringLiteral("metrics_port = \"65536\" is not a whole number from 0 to 65535") },
        { "[server]\nmax_handshakes=16\n", QStringLiteral("server/max_handshakes is no setting of this server") },
    };
    for (const Case &c : cases) {
        // Each case overwrites the file, so no setting is carried over. In the last one a second
        // group follows [General], which turns the otherwise valid key into server/max_handshakes.
        writeFile(path("server.ini"), "[General]\n" + c.ini);
        const QStringList found = faults();
        ASSERT_EQ(found.size(), 1) << c.ini.toStdString() << found.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(found.first().startsWith(c.fault)) << found.first().toStdString();
    }
}

TEST_F(ConfigCheck, FindsPortsThatCollide)
{
    struct Case {
        const char *name;
        QByteArray ini;
        // Stands in for the command line: it changes the options directly, while 'ini' goes into
        // the settings file.
        std::function<void(ServerOptions &)> options;
        QStringList found;
    };
    // The clashes rest on default ports: 8443 for the game, 8444 for control, 3002 for the
    // three-wheel feed and 3004 for its bets. In the second case server.ini alone would put the
    // bets on 3002 beside the feed, but the 4000 from the options wins and nothing is found.
    const Case cases[] = {
        { "a feed on the game port", "live_roulette_feed_port=8443\n", [](ServerOptions &) {},
            { QStringLiteral("the game port and the live roulette feed port are both 8443") } },
        { "the command line over server.ini", "three_wheel_bet_port=3002\n",
            [](ServerOptions &o) { o.threeWheelBetPort = 4000; }, {} },
        { "a command line port on a setting", "", [](ServerOptions &o) { o.controlPort = 3004; },
            { QStringLiteral("the control port and the three-wheel bet port are both 3004") } },
        { "metrics on the game port", "metrics_port=8443\n", [](ServerOptions &) {},
            { QStringLiteral("the game port and the metrics port are both 8443") } },
        { "the metrics port on the command line", "", [](ServerOptions &o) { o.metricsPort = 8444; },
            { QStringLiteral("the control port and the metrics port are both 8444") } },
        { "switched off and any free port collide with nothing", "live_roulette_feed_port=0\nthree_wheel_feed_port=0\n",
            [](ServerOptions &o) {
                // With the two feeds in server.ini, five ports are now 0: equal numbers, yet no
                // clash may be reported.
                o.port = 0;
                o.controlPort = 0;
                o.threeWheelBetPort = 0;
            },
            {} },
    };
    for (const Case &c : cases) {
        writeFile(path("server.ini"), "[General]\n" + c.ini);
        // The options belong to the fixture and outlast a case, so without this copy the next case
        // would start with the ports of the one before.
        ServerOptions saved = m_options;
        c.options(m_options);
        // The whole list is compared, so a wrong wording, a further fault or a missing one fails
        // the case.
        EXPECT_EQ(faults(), c.found) << c.name;
        m_options = saved;
    }
}

TEST_F(ConfigCheck, FindsAMissingOrForeignKeyAndAnUnreadableDatabase)
{
    // Read before the cases run, because two of them delete or replace the key and the loop has to
    // write the right one back.
    const QByteArray key = [this] {
        QFile file(path("tls/server.key"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Only the key of this second pair is used. It is a real key, so the fault to be found is that
    // it belongs to another certificate, not that it is missing.
    QTemporaryDir other;
    ASSERT_TRUE(makeCerts(other.path()));
    QFile foreign(other.filePath(QStringLiteral("tls/server.key")));
    ASSERT_TRUE(foreign.open(QIODevice::ReadOnly));
    const QByteArray foreignKey = foreign.readAll();

    struct Case {
        const char *name;
        std::function<void()> breakIt;
        QString fault;
    };
    const Case cases[] = {
        { "no certificate", [this] { QFile::remove(path("tls/server.crt")); },
            QStringLiteral("no PEM certificate at") },
        { "no key", [this] { QFile::remove(path("tls/server.key")); }, QStringLiteral("no PEM private key at") },
        { "another certificate's key", [&] { writeFile(path("tls/server.key"), foreignKey); },
            QStringLiteral("the TLS key does not go with the certificate") },
        { "a damaged SQLite file", [this] { writeFile(path("arcade.sqlite"), QByteArray(4096, 'x')); },
            QStringLiteral("the database does not answer") },
        { "an address that is no database's",
            [this] { m_options.database = QStringLiteral("postgresql://arcade@127.0.0.1:1/arcade"); },
            QStringLiteral("cannot open the database") },
        { "a folder that is not there", [this] { m_options.dataDir = path("missing"); },
            QStringLiteral("no data folder at") },
    };
    for (const Case &c : cases) {
        c.breakIt();
        const QStringList found = faults();
        // One broken thing must give one message: with the certificate gone, for example, there
        // must be no second complaint that the key does not go with it.
        ASSERT_EQ(found.size(), 1) << c.name << found.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(found.first().startsWith(c.fault)) << c.name << ": " << found.first().toStdString();
        // Put right again for the next case.
        m_options = ServerOptions();
        // The fresh options above drop a database address or a missing folder set by a case, but
        // also the data folder, which is therefore set again.
        m_options.dataDir = m_dir.path();
        // QFile::copy does not overwrite and returns false when the target exists. That is so
        // after each case but the first, which removes the certificate, so an existing file is
        // accepted as well.
        ASSERT_TRUE(QFile::copy(QDir(ServerHarness::certsDir()).filePath(QStringLiteral("tls/server.crt")),
                        path("tls/server.crt"))
            || QFile::exists(path("tls/server.crt")));
        writeFile(path("tls/server.key"), key);
        // Only the damaged file case leaves this file behind; for the others there is nothing to
        // remove, and the result is ignored.
        QFile::remove(path("arcade.sqlite"));
    }
}

// A self-signed certificate valid between two moments (yyyyMMddHHmmssZ), with its key, in 'tls'.
bool makeDatedCertificate(const QString &tls, const QString &from, const QString &until)
{
    // The request and the signing records stay in this folder and vanish with it; only the key and
    // certificate go to 'tls'. Since openssl runs in here, 'tls' has to be an absolute path.
    QTemporaryDir work;
    const auto run = [&work](const QStringList &args) {
        QProcess openssl;
        openssl.setWorkingDirectory(work.path());
        openssl.start(QStringLiteral("openssl"), args);
        // waitForFinished is false on a timeout and also when openssl could not be started, so a
        // machine without it gets a plain failure.
        return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    };
    // The ca command keeps records of what it issues: it needs an index file, which may be empty,
    // and a first serial number.
    writeFile(work.filePath(QStringLiteral("index.txt")), {});
    writeFile(work.filePath(QStringLiteral("serial")), "01\n");
    writeFile(work.filePath(QStringLiteral("ca.cnf")),
        "[ca]\ndefault_ca=d\n[d]\ndatabase=index.txt\nnew_certs_dir=.\nserial=serial\ndefault_md=sha256\n"
        "policy=p\n[p]\ncommonName=supplied\n");
    // The first command makes the key and a request, the second signs that request with the same
    // key, which makes the certificate self-signed. The ca command is what takes explicit start
    // and end dates. If the request fails, signing is not tried.
    return run({ QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
               QStringLiteral("-keyout"), tls + QStringLiteral("/server.key"), QStringLiteral("-out"),
               QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost") })
        && run({ QStringLiteral("ca"), QStringLiteral("-config"), QStringLiteral("ca.cnf"), QStringLiteral("-selfsign"),
            QStringLiteral("-keyfile"), tls + QStringLiteral("/server.key"), QStringLiteral("-in"),
            QStringLiteral("server.csr"), QStringLiteral("-startdate"), from, QStringLiteral("-enddate"), until,
            QStringLiteral("-batch"), QStringLiteral("-notext"), QStringLiteral("-out"),
            tls + QStringLiteral("/server.crt") });
}

TEST_F(ConfigCheck, FindsACertificateOutOfItsDates)
{
    struct Case {
        const char *from;
        const char *until;
        QString fault;
    };
    // One period is over and the other has not begun, which holds for a run between 2021 and 2090.
    const Case cases[] = {
        { "20200101000000Z", "20210101000000Z", QStringLiteral("the TLS certificate expired on 2021-01-01T00:00:00Z") },
        { "20900101000000Z", "20910101000000Z",
            QStringLiteral("the TLS certificate is valid only from 2090-01-01T00:00:00Z") },
    };
    for (const Case &c : cases) {
        // Key and certificate are both replaced, so they still go together and the dates are the
        // only fault left.
        ASSERT_TRUE(makeDatedCertificate(path("tls"), QLatin1String(c.from), QLatin1String(c.until)));
        EXPECT_EQ(faults(), QStringList { c.fault });
    }
}

// A store the server has used before, not only a fresh folder.
TEST_F(ConfigCheck, FindsNothingWrongWithAStoreInUse)
{
    {
        // The inner block destroys the store before the check, which then sees only the files left
        // on disk.
        Store store;
        QString error;
        ASSERT_TRUE(store.open(path("arcade.sqlite"), &error)) << error.toStdString();
    }
    EXPECT_EQ(faults(), QStringList());
}

TEST_F(ConfigCheck, CommandSaysWhatIsWrongAndExitsAccordingly)
{
    QProcess check;
    const QStringList args { QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("--check-config") };
    check.start(QStringLiteral(ARCADE_SERVER_EXECUTABLE), args);
    ASSERT_TRUE(check.waitForFinished(30000));
    // The fixture's folder has no server.ini at this point, so defaults alone must count as sound.
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    EXPECT_EQ(
        check.readAllStandardOutput(), QStringLiteral("configuration of %1 is sound\n").arg(m_dir.path()).toUtf8());
    // Only a check: no database, secret or update folder is made.
    EXPECT_FALSE(QFile::exists(path("arcade.sqlite")));
    EXPECT_FALSE(QFile::exists(path("control.secret")));

    // Two faults of different kinds, a value out of range and a port clash with the three-wheel
    // feed's default 3002, so the count at the end must be 2.
    writeFile(path("server.ini"), "[General]\nmax_handshakes=0\nlive_roulette_feed_port=3002\n");
    // The same QProcess can be started again because its first run has finished.
    check.start(QStringLiteral(ARCADE_SERVER_EXECUTABLE), args);
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 1);
    EXPECT_TRUE(check.readAllStandardOutput().isEmpty());
    // Reading takes the text out of the process, so it is kept for the three checks below.
    const QString err = QString::fromUtf8(check.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("max_handshakes = \"0\""))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("the live roulette feed port and the three-wheel feed port are both 3002")))
        << err.toStdString();
    EXPECT_TRUE(err.endsWith(QStringLiteral("faults in the configuration of %1: 2\n").arg(m_dir.path())))
        << err.toStdString();
}

} // namespace

} // namespace arcade::server::test
