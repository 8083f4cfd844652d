#pragma once

#include "operator/serversettings.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

namespace arcade::server {

class Clock;
class PasswordHasher;
class Store;

// The operator's command line: one command on an open store, with results on 'out' and
// refusals on 'err'. Bad input is refused before anything is written, so a refused command
// changes nothing. Passwords come only from 'readPassword', never from the arguments.
class AdminCommands
{
public:
    // One line of secret input; nothing when there is none (end of input).
    using PasswordReader = std::function<std::optional<QString>()>;

    AdminCommands(Store &store, const PasswordHasher &hasher, const Clock &clock, PasswordReader readPassword,
        QTextStream &out, QTextStream &err);

    // Where the store lives, for the commands that work on its files (backup, restore): the data
    // folder, and the PostgreSQL database when one is used instead of the folder's SQLite file.
    void setDataFolder(const QString &dataDir, const QString &database);

    // The exit status: 0 done, 1 refused or failed (or an audit that found a mismatch).
    int run(const QStringList &args);

    // A name as players type it or as stored: the stored form always carries the "QX" prefix
    // the client puts before every typed name.
    static QString playerName(const QString &typed);

    static QString usage();

    // Whether the command replaces the store's file (a restore): it runs without the store open
    // and takes the data folder's lock alone.
    static bool replacesStore(const QStringList &args);

private:
    int addPlayer(const QStringList &args);
    int setPassword(const QStringList &args);
    int setBlocked(const QStringList &args, bool blocked);
    int setGameBlocked(const QStringList &args, bool blocked);
    int sendPoints(const QStringList &args);
    int spinSetting(const QStringList &args);
    int ledger(const QStringList &args);
    int audit(const QStringList &args);
    int backup(const QStringList &args);
    int restore(const QStringList &args);
    int drawReport(const QStringList &args);

    // Option-value pairs from args[first] on, among 'known' only, each at most once.
    struct Options {
        QHash<QString, QString> values;
        QString error;
    };
    static Options parseOptions(const QStringList &args, qsizetype first, const QStringList &known);

    // The account a typed name stands for, or a refusal written to 'err'.
    std::optional<qint64> existingAccount(const QString &typed);
    std::optional<QString> newPassword();
    int refuse(const QString &why);
    // A note on 'err' when the balance leaves no room under the cap for a credit of 'amount'.
    void warnAtBalanceCap(qint64 userId, qint64 amountCents);
    // Runs a control action, so both doors write through the same checks; its answer decides.
    int control(const QString &action, const QJsonObject &request, const QString &done);

    Store &m_store;
    const PasswordHasher &m_hasher;
    const Clock &m_clock;
    PasswordReader m_readPassword;
    QTextStream &m_out;
    QTextStream &m_err;
    ServerSettings m_settings;
    QString m_dataDir;
    QString m_database;
};

} // namespace arcade::server
