// The operator commands that work on the store's files and on the draw source: backup,
// restore and the draw report.
#include "operator/admincommands.h"

#include "games/gamecatalog.h"
#include "games/resultsource.h"
#include "operator/drawreport.h"
#include "store/datadir.h"
#include "store/datadirlock.h"
#include "store/storebackup.h"

namespace arcade::server {

namespace {

const QString PostgresCopies = QStringLiteral(
    "the database is PostgreSQL: back it up with pg_dump -Fc and restore it with pg_restore, as for any "
    "PostgreSQL database");

} // namespace

void AdminCommands::setDataFolder(const QString &dataDir, const QString &database)
{
    m_dataDir = dataDir;
    m_database = database;
}

bool AdminCommands::replacesStore(const QStringList &args)
{
    return args.value(0) == QLatin1String("restore");
}

int AdminCommands::backup(const QStringList &args)
{
    if (args.size() != 2)
        return refuse(QStringLiteral("usage: backup FILE"));
    if (!m_database.isEmpty())
        return refuse(PostgresCopies);
    QString error;
    if (!backupStore(DataDir(m_dataDir).databasePath(), args[1], &error))
        return refuse(error);
    m_out << "backed up to " << args[1] << "\n";
    m_out.flush();
    return 0;
}

int AdminCommands::restore(const QStringList &args)
{
    if (args.size() != 2)
        return refuse(QStringLiteral("usage: restore FILE"));
    if (!m_database.isEmpty())
        return refuse(PostgresCopies);
    // Held alone until the command ends: no server starts on a database being replaced.
    DataDirLock lock;
    QString error;
    if (!lock.acquire(m_dataDir, DataDirLock::Mode::Exclusive, &error))
        return refuse(error);
    if (!restoreStore(DataDir(m_dataDir), args[1], &error))
        return refuse(error);
    m_out << "restored from " << args[1] << "\n";
    m_out.flush();
    return 0;
}

int AdminCommands::drawReport(const QStringList &args)
{
    if (args.size() < 2)
        return refuse(QStringLiteral("usage: draw-report GAME --draws N [--seed S]"));
    const QString drawsOption = QStringLiteral("--draws");
    const QString seedOption = QStringLiteral("--seed");
    const Options options = parseOptions(args, 2, { drawsOption, seedOption });
    if (!options.error.isEmpty())
        return refuse(options.error);
    QString refusal;
    const auto game = DrawReport::reportedGame(args[1], &refusal);
    if (!game)
        return refuse(refusal);
    bool ok = false;
    const qint64 draws = options.values.value(drawsOption).toLongLong(&ok);
    if (!ok || draws < DrawReport::minDraws(*game) || draws > DrawReport::MaxDraws)
        return refuse(QStringLiteral("--draws takes a whole number from %1 (%2 a pocket) to %3")
                          .arg(DrawReport::minDraws(*game))
                          .arg(DrawReport::MinExpectedPerPocket)
                          .arg(DrawReport::MaxDraws));
    if (!options.values.contains(seedOption)) {
        StrongRandomSource source;
        return DrawReport::run(source, *game, draws, QStringLiteral("the server's source"), m_out) ? 0 : 1;
    }
    const quint32 seed = options.values.value(seedOption).toUInt(&ok);
    if (!ok)
        return refuse(QStringLiteral("--seed takes a whole number from 0 to 4294967295"));
    SeededRandomSource source(seed);
    return DrawReport::run(source, *game, draws, QStringLiteral("the server's mapping on seed %1").arg(seed), m_out)
        ? 0
        : 1;
}

} // namespace arcade::server
