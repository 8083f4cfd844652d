/*
 * Starts the game server process, or runs one operator command against its data folder and exits.
 * main first makes the settings that hold for the whole process, then reads the command line and
 * branches: a positional argument leads to runAdmin, --check-config to reportConfigFaults, and
 * otherwise the checked options go to an ArcadeServer that runs under the Qt event loop. A command
 * line that main refuses ends with status 2, a failed start with status 1. Results and the READY
 * line go to standard output, errors and the password prompt to standard error.
 */
#include "arcadeserver.h"
#include "common/clock.h"
#include "common/passwordhash.h"
#include "front/logredaction.h"
#include "front/signalwatch.h"
#include "games/resultsource.h"
#include "operator/admincommands.h"
#include "operator/configcheck.h"
#include "operator/serversettings.h"
#include "store/datadir.h"
#include "store/datadirlock.h"
#include "store/sharedclock.h"
#include "store/store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace arcade::server;

namespace {

// One line from standard input; on a terminal it is not echoed.
std::optional<QString> readSecretLine()
{
    termios saved {};
    // With piped input isatty is false, so the line is read without a prompt and no terminal
    // settings are touched.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fprintf(stderr, "password: ");
        std::fflush(stderr);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also drops input not yet read, so keys pressed before the echo went off do not
        // end up in the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    // The outcome is kept here and looked at after the terminal is restored: returning at once on
    // end of input would leave the shell without echo.
    const bool read = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!read)
        return std::nullopt;
    // Input with CRLF line ends leaves a carriage return behind: "abc" followed by CRLF is read as
    // "abc" plus that character, and without this step it would become part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

int runAdmin(const QString &dataDirPath, const QString &database, const QStringList &args)
{
    // The control actions the commands reuse note each run; on a command line that is noise.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\narcade.server.control.info=false"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const DataDir dataDir(dataDirPath);
    // Checked ahead of the lock and the database file, so a mistyped path ends here and creates
    // nothing.
    if (!QFileInfo(dataDirPath).isDir()) {
        err << "arcade-server: no data folder at " << dataDirPath << "\n";
        return 1;
    }
    QString error;
    Store store;
    // A restore locks the folder alone and replaces the database file: it opens no store.
    DataDirLock lock;
    if (!AdminCommands::replacesStore(args)) {
        if (!lock.acquire(dataDir.path(), DataDirLock::Mode::Shared, &error)) {
            err << "arcade-server: " << error << "\n";
            return 1;
        }
        // Without --database the SQLite file is first made with owner-only access and then opened;
        // && skips the opening when that fails, so error still holds the first cause. With a URL
        // no file is made.
        const bool opened = database.isEmpty()
            ? dataDir.createOwnerOnly(dataDir.databasePath(), &error) && store.open(dataDir.databasePath(), &error)
            : store.open(database, &error);
        if (!opened) {
            err << "arcade-server: cannot open the database: " << error << "\n";
            return 1;
        }
    }
    const PasswordHasher hasher(ServerSettings::load(dataDir.settingsPath()).pbkdf2Iterations);
    const SystemClock clock;
    AdminCommands commands(store, hasher, clock, readSecretLine, out, err);
    commands.setDataFolder(dataDir.path(), database);
    return commands.run(args);
}

// Prints one line per fault and then their number on standard error and returns 1, or one line on
// standard output and returns 0. The return value becomes the exit status, so scripts need not
// read the text.
int reportConfigFaults(const ServerOptions &options)
{
    const QStringList faults = configFaults(options);
    for (const QString &fault : faults)
        std::fprintf(stderr, "arcade-server: %s\n", qPrintable(fault));
    if (!faults.isEmpty()) {
        std::fprintf(stderr, "arcade-server: faults in the configuration of %s: %lld\n", qPrintable(options.dataDir),
            qint64(faults.size()));
        return 1;
    }
    std::printf("configuration of %s is sound\n", qPrintable(options.dataDir));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // First of all: no line of any category may carry a token, the control secret or a password.
    installRedactingMessageHandler();
    // Whatever the server creates is its own only; the data folder is made so at start as well.
    umask(077);
    // Each connection takes a file descriptor: the soft limit goes up to the hard one, and the
    // connection limit stays below whatever that gives (see README, "Limits").
    rlimit files {};
    // Raising the soft limit up to the hard one needs no privilege. If reading or setting it
    // fails, the start goes on with the limit as it was.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // The glib event loop registers a socket notifier in time linear in the sockets it has, and
    // a write arms one: a broadcast to N feed connections would cost N squared. Qt's own loop does not.
    qputenv("QT_NO_GLIB", "1");
    // The event loop is chosen when the application object is built, so QT_NO_GLIB has to be in
    // the environment by now.
    QCoreApplication app(argc, argv);
    // No debug lines unless asked for: QT_LOGGING_RULES still decides over this.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QCoreApplication::setApplicationName(QStringLiteral("arcade-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reference operator server of the arcade client"));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Data folder."), QStringLiteral("DIR"));
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address of the game port."),
        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Game port (0: any free one)."),
        QStringLiteral("PORT"), QStringLiteral("8443"));
    const QCommandLineOption controlPort(QStringLiteral("control-port"),
        QStringLiteral("Control port on loopback (0: any free one)."), QStringLiteral("PORT"), QStringLiteral("8444"));
    const QCommandLineOption manualClock(QStringLiteral("manual-clock"),
        QStringLiteral("For tests: game time starts at MS (epoch milliseconds) and moves only by the control "
                       "action advance-clock."),
        QStringLiteral("MS"));
    const QCommandLineOption database(QStringLiteral("database"),
        QStringLiteral("A PostgreSQL database that several instances may share, as postgresql://user@host:port/name "
                       "(its password, if any, in PGPASSWORD or ~/.pgpass); without it the SQLite file in the "
                       "data folder."),
        QStringLiteral("URL"));
    const QCommandLineOption roulettePort(QStringLiteral("live-roulette-port"),
        QStringLiteral("Live roulette feed port, instead of server.ini's (0: any free one)."), QStringLiteral("PORT"));
    const QCommandLineOption threeWheelPort(QStringLiteral("three-wheel-port"),
        QStringLiteral("Three-wheel feed port, instead of server.ini's (0: any free one)."), QStringLiteral("PORT"));
    const QCommandLineOption threeWheelBetPort(QStringLiteral("three-wheel-bet-port"),
        QStringLiteral("Three-wheel bet port, instead of server.ini's (0: any free one)."), QStringLiteral("PORT"));
    const QCommandLineOption metricsAddress(QStringLiteral("metrics-address"),
        QStringLiteral("Address of the metrics and health port, instead of server.ini's."), QStringLiteral("ADDRESS"));
    const QCommandLineOption metricsPort(QStringLiteral("metrics-port"),
        QStringLiteral("Metrics and health port, instead of server.ini's (0: any free one)."), QStringLiteral("PORT"));
    const QCommandLineOption checkConfig(QStringLiteral("check-config"),
        QStringLiteral("Check the data folder and the settings the server would start with, say what is wrong and "
                       "exit: 0 when nothing is."));
    parser.addOptions({ dataDir, listen, port, controlPort, manualClock, database, roulettePort, threeWheelPort,
        threeWheelBetPort, metricsAddress, metricsPort, checkConfig });
    parser.addPositionalArgument(QStringLiteral("admin"), QStringLiteral("admin COMMAND ...: an operator command."));
    // The admin commands have options of their own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // process() itself prints a message and exits on an unknown option or --help, so the code
    // below sees well-formed options.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        if (positional.first() != QLatin1String("admin") || parser.value(dataDir).isEmpty()) {
            std::fprintf(stderr, "arcade-server: usage: arcade-server --data-dir DIR admin COMMAND\n%s",
                qPrintable(AdminCommands::usage()));
            return 2;
        }
        return runAdmin(parser.value(dataDir), parser.value(database), positional.mid(1));
    }

    ServerOptions options;
    options.dataDir = parser.value(dataDir);
    options.database = parser.value(database);
    bool portOk = false;
    bool controlOk = false;
    // toUShort bounds a port to 0 to 65535: "70000" or "84a" leaves the flag false and is refused
    // below.
    options.port = parser.value(port).toUShort(&portOk);
    options.controlPort = parser.value(controlPort).toUShort(&controlOk);
    // Takes a numeric address; a host name is not resolved and gives a null address, which is
    // refused below.
    options.listenAddress = QHostAddress(parser.value(listen));
    bool feedPortsOk = true;
    // These ports stay untouched when their option is absent, so that the value in server.ini
    // counts.
    for (const auto &[option, target] : { std::pair { &roulettePort, &options.liveRouletteFeedPort },
             std::pair { &threeWheelPort, &options.threeWheelFeedPort },
             std::pair { &threeWheelBetPort, &options.threeWheelBetPort },
             std::pair { &metricsPort, &options.metricsPort } }) {
        bool ok = false;
        if (parser.isSet(*option))
            *target = parser.value(*option).toUShort(&ok);
        // ok stays false for an option that was not given, so that case has to be let through
        // apart; one bad port makes the flag false for good.
        feedPortsOk = feedPortsOk && (ok || !parser.isSet(*option));
    }
    if (parser.isSet(metricsAddress))
        options.metricsAddress = QHostAddress(parser.value(metricsAddress));
    // Absent is fine and means server.ini's address; an address given but unreadable is null and
    // fails.
    const bool metricsAddressOk = !options.metricsAddress || !options.metricsAddress->isNull();
    bool clockOk = true;
    const qint64 manualStart = parser.isSet(manualClock) ? parser.value(manualClock).toLongLong(&clockOk) : 0;
    if (options.dataDir.isEmpty() || !portOk || !controlOk || options.listenAddress.isNull() || !clockOk
        || manualStart < 0 || !feedPortsOk || !metricsAddressOk) {
        std::fprintf(
            stderr, "arcade-server: --data-dir DIR is required; ports, address and manual clock must be valid\n");
        return 2;
    }

    if (!options.database.isEmpty() && !isDatabaseUrl(options.database)) {
        std::fprintf(stderr, "arcade-server: --database takes postgresql://user@host:port/name\n");
        return 2;
    }

    if (parser.isSet(checkConfig))
        return reportConfigFaults(options);

    QString error;
    SystemClock systemClock;
    ManualClock ownClock(manualStart);
    // Instances sharing a database share the moved clock too, through that database.
    SharedManualClock sharedClock;
    const bool manual = parser.isSet(manualClock);
    const bool shared = !options.database.isEmpty();
    // The && chain opens the shared clock only when both options are given; otherwise it stays
    // unopened and unused.
    if (manual && shared && !sharedClock.open(options.database, manualStart, &error)) {
        std::fprintf(stderr, "arcade-server: cannot open the shared clock: %s\n", qPrintable(error));
        return 1;
    }
    // The cast gives both branches a common type. With --database but no --manual-clock this
    // refers to the unopened shared clock, but the server then gets systemClock and testClock is
    // not passed on.
    MovableClock &testClock = shared ? static_cast<MovableClock &>(sharedClock) : ownClock;
    StrongRandomSource results;
    // The clocks and the random source are declared before the server, so they are destroyed after
    // it; keep that order.
    ArcadeServer server(options, manual ? static_cast<const Clock &>(testClock) : systemClock, results);
    if (manual)
        server.letControlMoveClock(testClock);
    if (!server.start(&error)) {
        std::fprintf(stderr, "arcade-server: %s\n", qPrintable(error));
        return 1;
    }
    quitOnTerminationSignals(app);
    // The feed ports are asked for over the control interface ("feed-ports"): tools read this line as it is.
    std::printf("READY port=%u control=%u\n", unsigned(server.gamePort()), unsigned(server.controlPort()));
    // The ports come from the running server because 0 asks for any free one. Standard output is
    // buffered when it goes to a pipe, so without the flush a tool waiting for the READY line
    // would keep waiting.
    std::fflush(stdout);
    return app.exec();
}
