/*
 * Carries out one operator command given as a list of words and returns the exit status: 0 for
 * done, 1 for refused, failed or, in audit, mismatches found. run picks the method by the first
 * word, and the methods here check their arguments before they change anything. Account creation,
 * blocking and spin settings go through control, which runs a ControlService action, while
 * passwords, credits, ledger and audit use the store directly. Refusals go to the error stream and
 * results to the output stream.
 */
#include "operator/admincommands.h"

#include "common/clock.h"
#include "common/passwordhash.h"
#include "games/spinrouletteservice.h"
#include "operator/controlservice.h"
#include "rules/GameCatalog.h"
#include "store/store.h"

#include <QDateTime>
#include <QRegularExpression>

namespace arcade::server {

namespace {

// isValidName repeats this prefix inside its pattern, so the two have to change together.
const QString NamePrefix = QStringLiteral("QX");
// As the login takes them, prefix included.
constexpr int MaxNameLength = 64;
constexpr int MaxPasswordLength = 256;
// Sender and type are shown as text in the player's pending-credit list.
constexpr int MaxCreditTextLength = 64;
constexpr int DefaultLedgerRows = 20;
constexpr int MaxLedgerRows = 10'000;

// Points as an operator writes them: digits with at most two decimals, never a sign or exponent,
// so that what is booked is exactly what was typed.
std::optional<Cents> parsePoints(const QString &text)
{
    // Twelve digits before the point keep the sum far inside 64 bits: the largest input,
    // 999999999999.99, is 99999999999999 hundredths.
    static const QRegularExpression Form(QStringLiteral("^([0-9]{1,12})(?:\\.([0-9]{1,2}))?$"));
    const auto match = Form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Padded on the right, since the first decimal counts tenths: "12.5" gives "50" and 1250
    // hundredths, "12.05" gives 1205, and "12" gives "00" and 1200.
    const QString fraction = match.captured(2).leftJustified(2, QLatin1Char('0'));
    const Cents cents = match.captured(1).toLongLong() * 100 + fraction.toLongLong();
    if (!isStorableAmount(cents))
        return std::nullopt;
    return cents;
}

QString formatPoints(Cents cents)
{
    // The sign is put in front by hand: -5 / 100 is 0 in integer division, which would lose the
    // minus, while this way -5 becomes "-0.05".
    const Cents magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Holds new names to ASCII letters, digits and a few signs, with at least one character after the
// prefix. The length counts the prefix too.
bool isValidName(const QString &name)
{
    static const QRegularExpression Form(QStringLiteral("^QX[A-Za-z0-9_.-]+$"));
    return name.size() <= MaxNameLength && Form.match(name).hasMatch();
}

bool isCreditText(const QString &text)
{
    if (text.trimmed().isEmpty() || text.size() > MaxCreditTextLength)
        return false;
    // Tabs and line breaks are not printable and fail here; plain spaces pass.
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

} // namespace

// Reads name and value pairs from index first on, and stops at the first fault. values may then be
// partly filled, so a caller has to look at error before using it.
AdminCommands::Options AdminCommands::parseOptions(const QStringList &args, qsizetype first, const QStringList &known)
{
    Options options;
    for (qsizetype i = first; i < args.size(); i += 2) {
        if (!known.contains(args[i])) {
            options.error = QStringLiteral("unexpected argument \"%1\"").arg(args[i]);
            return options;
        }
        if (i + 1 >= args.size()) {
            options.error = QStringLiteral("%1 needs a value").arg(args[i]);
            return options;
        }
        if (options.values.contains(args[i])) {
            options.error = QStringLiteral("%1 given twice").arg(args[i]);
            return options;
        }
        // The next word is the value whatever it looks like: "--margin --user" makes "--user" the
        // margin, and it is up to the command to refuse it.
        options.values.insert(args[i], args[i + 1]);
    }
    return options;
}

AdminCommands::AdminCommands(Store &store, const PasswordHasher &hasher, const Clock &clock,
    PasswordReader readPassword, QTextStream &out, QTextStream &err)
    : m_store(store), m_hasher(hasher), m_clock(clock), m_readPassword(std::move(readPassword)), m_out(out), m_err(err)
{
}

// Lets the operator leave the prefix out: "ann" becomes "QXann" and "QXann" stays. The comparison
// minds letter case, so "qxann" becomes "QXqxann".
QString AdminCommands::playerName(const QString &typed)
{
    return typed.startsWith(NamePrefix) ? typed : NamePrefix + typed;
}

QString AdminCommands::usage()
{
    return QStringLiteral("admin commands:\n"
                          "  add-player NAME            (password on standard input)\n"
                          "  set-password NAME          (password on standard input)\n"
                          "  block NAME | unblock NAME\n"
                          "  block-game ID | unblock-game ID\n"
                          "  send-points NAME AMOUNT FROM TYPE\n"
                          "  spin-setting NAME SETTING [--margin M] [--user NAME --user-setting S]\n"
                          "  ledger NAME [--last N]\n"
                          "  audit\n"
                          "  backup FILE | restore FILE (SQLite; for PostgreSQL use pg_dump and pg_restore)\n"
                          "  draw-report GAME --draws N [--seed S]\n");
}

int AdminCommands::run(const QStringList &args)
{
    using Command = int (AdminCommands::*)(const QStringList &);
    // A command whose method takes just the arguments belongs in this table; the block pairs come
    // after it because they pass a flag as well. usage() lists the commands by hand and has to
    // follow.
    const std::pair<const char *, Command> commands[] = {
        { "add-player", &AdminCommands::addPlayer },
        { "set-password", &AdminCommands::setPassword },
        { "send-points", &AdminCommands::sendPoints },
        { "spin-setting", &AdminCommands::spinSetting },
        { "ledger", &AdminCommands::ledger },
        { "audit", &AdminCommands::audit },
        { "backup", &AdminCommands::backup },
        { "restore", &AdminCommands::restore },
        { "draw-report", &AdminCommands::drawReport },
    };
    const QString name = args.value(0);
    for (const auto &[command, member] : commands) {
        if (name == QLatin1String(command))
            return (this->*member)(args);
    }
    if (name == QLatin1String("block") || name == QLatin1String("unblock"))
        return setBlocked(args, name == QLatin1String("block"));
    if (name == QLatin1String("block-game") || name == QLatin1String("unblock-game"))
        return setGameBlocked(args, name == QLatin1String("block-game"));
    m_err << (name.isEmpty() ? QStringLiteral("no admin command given")
                             : QStringLiteral("unknown admin command \"%1\"").arg(name))
          << "\n"
          << usage();
    m_err.flush();
    return 1;
}

// Returns 1 so that a command can end with return refuse(...).
int AdminCommands::refuse(const QString &why)
{
    m_err << "refused: " << why << "\n";
    m_err.flush();
    return 1;
}

// Runs one control action in this process, on a service built for the call, and prints done only
// when the answer carries ok as true. A false or absent ok ends as a refusal with the answer's
// error text.
int AdminCommands::control(const QString &action, const QJsonObject &request, const QString &done)
{
    ControlService service(m_store, m_clock, m_settings, m_hasher);
    // spinSetting asks for this action, so it is registered on the new service before run is
    // called.
    service.addAction(QStringLiteral("set-win-setting"),
        [this](const QJsonObject &r) { return applyWinSetting(m_store.accounts(), m_store.settings(), r); });
    const QJsonObject answer = service.run(action, request).value_or(ControlService::error(action));
    if (!answer.value(QStringLiteral("ok")).toBool())
        return refuse(answer.value(QStringLiteral("error")).toString());
    m_out << done << "\n";
    m_out.flush();
    return 0;
}

// Finds a player by typed name, prefix optional. On failure it has already printed the refusal, so
// callers return 1 and add no message; newPassword works the same way.
std::optional<qint64> AdminCommands::existingAccount(const QString &typed)
{
    const QString name = playerName(typed);
    // Only new names are held to the operator's characters: the control port may have made others.
    const auto account = name.size() <= MaxNameLength ? m_store.accounts().accountByName(name) : std::nullopt;
    if (!account) {
        refuse(QStringLiteral("no player named \"%1\"").arg(name));
        return std::nullopt;
    }
    return account->id;
}

std::optional<QString> AdminCommands::newPassword()
{
    const auto password = m_readPassword ? m_readPassword() : std::nullopt;
    if (!password || password->isEmpty()) {
        refuse(QStringLiteral("a password is needed on standard input"));
        return std::nullopt;
    }
    if (password->size() > MaxPasswordLength) {
        refuse(QStringLiteral("the password may have at most %1 characters").arg(MaxPasswordLength));
        return std::nullopt;
    }
    return password;
}

int AdminCommands::addPlayer(const QStringList &args)
{
    // args[0] is the command itself, so a size of 2 means one argument.
    if (args.size() != 2)
        return refuse(QStringLiteral("usage: add-player NAME"));
    const QString name = playerName(args[1]);
    if (!isValidName(name))
        return refuse(QStringLiteral("a name is letters, digits, '_', '.' or '-', at most %1 with the \"QX\" prefix")
                          .arg(MaxNameLength));
    // Names that differ only in letter case would be told apart by nobody reading them.
    for (const Account &account : m_store.accounts().accounts()) {
        if (account.username.compare(name, Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("a player named \"%1\" exists").arg(account.username));
    }
    // Asked for last, so that the operator does not type a password for a name that is then
    // refused.
    const auto password = newPassword();
    if (!password)
        return 1;
    // A new player starts at 0; points can come later as a pending credit through send-points.
    return control(QStringLiteral("create-account"),
        { { QStringLiteral("username"), name }, { QStringLiteral("password"), *password },
            { QStringLiteral("balance"), 0 } },
        QStringLiteral("added %1").arg(name));
}

int AdminCommands::setPassword(const QStringList &args)
{
    if (args.size() != 2)
        return refuse(QStringLiteral("usage: set-password NAME"));
    const auto id = existingAccount(args[1]);
    if (!id)
        return 1;
    const auto password = newPassword();
    if (!password)
        return 1;
    // The hash changes before the session ends. The other way round, someone could log in again
    // with the old password between the two steps and keep the new session.
    if (!m_store.accounts().setPasswordHash(*id, m_hasher.hash(*password)))
        return refuse(QStringLiteral("database error"));
    // Whoever held the old password may hold its session too: it ends, on every instance.
    if (!m_store.accounts().endSession(*id))
        return refuse(QStringLiteral("the password is set but the session could not be ended: database error"));
    m_out << "password set for " << playerName(args[1]) << "\n";
    m_out.flush();
    return 0;
}

int AdminCommands::setBlocked(const QStringList &args, bool blocked)
{
    if (args.size() != 2)
        return refuse(QStringLiteral("usage: %1 NAME").arg(args[0]));
    if (!existingAccount(args[1]))
        return 1;
    const QString name = playerName(args[1]);
    return control(QStringLiteral("set-user-blocked"),
        { { QStringLiteral("username"), name }, { QStringLiteral("blocked"), blocked } },
        QStringLiteral("%1 %2").arg(name, blocked ? QStringLiteral("blocked") : QStringLiteral("unblocked")));
}

int AdminCommands::setGameBlocked(const QStringList &args, bool blocked)
{
    if (args.size() != 2)
        return refuse(QStringLiteral("usage: %1 ID").arg(args[0]));
    // Ids are held to the catalog, so a typing error is refused instead of blocking a game that
    // does not exist.
    if (!rules::findGame(args[1]))
        return refuse(QStringLiteral("no game with id \"%1\"").arg(args[1]));
    return control(QStringLiteral("set-game-blocked"),
        { { QStringLiteral("game_id"), args[1] }, { QStringLiteral("blocked"), blocked } },
        QStringLiteral("game %1 %2").arg(args[1], blocked ? QStringLiteral("blocked") : QStringLiteral("unblocked")));
}

int AdminCommands::sendPoints(const QStringList &args)
{
    if (args.size() != 5)
        return refuse(QStringLiteral("usage: send-points NAME AMOUNT FROM TYPE"));
    const auto id = existingAccount(args[1]);
    if (!id)
        return 1;
    const auto amount = parsePoints(args[2]);
    // parsePoints lets "0" through, which suits a margin but not a credit.
    if (!amount || *amount == 0)
        return refuse(QStringLiteral("the amount is points above 0 and at most %1, with at most two decimals")
                          .arg(MaxAmountCents / 100));
    if (!isCreditText(args[3]) || !isCreditText(args[4]))
        return refuse(
            QStringLiteral("FROM and TYPE are printable texts of 1 to %1 characters").arg(MaxCreditTextLength));
    const auto added = m_store.ledger().addPendingCredit(*id, args[3], *amount, args[4], m_clock.nowMs());
    if (!added)
        return refuse(added.error);
    m_out << "pending credit " << *added.value << ": " << formatPoints(*amount) << " for " << playerName(args[1])
          << "\n";
    m_out.flush();
    // Comes after the booking and does not change the status: the credit is stored either way.
    warnAtBalanceCap(*id, *amount);
    return 0;
}

void AdminCommands::warnAtBalanceCap(qint64 userId, Cents amount)
{
    // The credit stays: the balance may fall before the player accepts it. Until it does, the
    // acceptance is refused, which the operator should know now rather than hear of later.
    const auto account = m_store.accounts().accountById(userId);
    // Compares with the room left: at 30.00 points below the cap, a credit of 30.00 passes without
    // a note and 30.01 gets one.
    if (!account || amount <= MaxAmountCents - account->balance)
        return;
    m_err << "note: the balance " << formatPoints(account->balance) << " of " << account->username
          << " leaves room for " << formatPoints(MaxAmountCents - account->balance) << " below the cap of "
          << formatPoints(MaxAmountCents) << " points: the credit cannot be received until the balance falls\n";
    m_err.flush();
}

int AdminCommands::spinSetting(const QStringList &args)
{
    if (args.size() < 3)
        return refuse(QStringLiteral("usage: spin-setting NAME SETTING [--margin M] [--user NAME --user-setting S]"));
    const QString margin = QStringLiteral("--margin");
    const QString user = QStringLiteral("--user");
    const QString userSetting = QStringLiteral("--user-setting");
    const Options options = parseOptions(args, 3, { margin, user, userSetting });
    if (!options.error.isEmpty())
        return refuse(options.error);
    if (!existingAccount(args[1]))
        return 1;
    const QString setting = args[2];
    if (!isSpinSettingName(setting))
        return refuse(QStringLiteral("unknown setting \"%1\"").arg(setting));
    const bool percentage = setting == QLatin1String("percentage");
    const bool forPlayer = setting == QLatin1String("player_setting");
    // Comparing the two truth values refuses both mistakes at once: percentage without --margin,
    // and --margin with another setting.
    if (options.values.contains(margin) != percentage)
        return refuse(QStringLiteral("--margin goes with the setting percentage, and only with it"));
    // Likewise for the player options, and since each is compared on its own, giving just one of
    // them is refused as well.
    if (options.values.contains(user) != forPlayer || options.values.contains(userSetting) != forPlayer)
        return refuse(QStringLiteral("--user and --user-setting go with the setting player_setting, and only with it"));

    QJsonObject request { { QStringLiteral("username"), playerName(args[1]) }, { QStringLiteral("setting"), setting } };
    if (percentage) {
        const auto cents = parsePoints(options.values.value(margin));
        if (!cents)
            return refuse(QStringLiteral("the margin is points of 0 or more, with at most two decimals"));
        // The text is parsed to exact hundredths first and sent on as points: "2.5" becomes 250
        // and goes out as 2.5.
        request.insert(QStringLiteral("margin"), toPoints(*cents));
    }
    if (forPlayer) {
        if (!existingAccount(options.values.value(user)))
            return 1;
        request.insert(QStringLiteral("user"), playerName(options.values.value(user)));
        request.insert(QStringLiteral("user_setting"), options.values.value(userSetting));
    }
    return control(QStringLiteral("set-win-setting"), request,
        QStringLiteral("spin setting of %1: %2").arg(playerName(args[1]), setting));
}

int AdminCommands::ledger(const QStringList &args)
{
    if (args.size() < 2)
        return refuse(QStringLiteral("usage: ledger NAME [--last N]"));
    const QString last = QStringLiteral("--last");
    const Options options = parseOptions(args, 2, { last });
    if (!options.error.isEmpty())
        return refuse(options.error);
    int rows = DefaultLedgerRows;
    if (options.values.contains(last)) {
        bool ok = false;
        rows = options.values.value(last).toInt(&ok);
        // toInt refuses "5x" and numbers too large for an int through ok; the range check then
        // keeps out 0 and negatives, and caps the output.
        if (!ok || rows < 1 || rows > MaxLedgerRows)
            return refuse(QStringLiteral("--last takes a whole number from 1 to %1").arg(MaxLedgerRows));
    }
    const auto id = existingAccount(args[1]);
    if (!id)
        return 1;
    m_out << "id\ttime (UTC)\tchange\tcause\treference\tbalance after\n";
    // Tabs separate the columns as in the heading above. Times are written in UTC, so the output
    // does not depend on the machine's time zone.
    for (const LedgerRow &row : m_store.ledger().ledgerRows(*id, rows)) {
        m_out << row.id << "\t" << QDateTime::fromMSecsSinceEpoch(row.createdMs).toUTC().toString(Qt::ISODate) << "\t"
              << formatPoints(row.delta) << "\t" << row.cause << "\t" << row.reference << "\t"
              << formatPoints(row.balanceAfter) << "\n";
    }
    m_out.flush();
    return 0;
}

// Compares each account's balance with the sum of its ledger, which have to agree. It reports
// differences and changes nothing.
int AdminCommands::audit(const QStringList &args)
{
    if (args.size() != 1)
        return refuse(QStringLiteral("usage: audit"));
    const QList<Account> accounts = m_store.accounts().accounts();
    int mismatches = 0;
    for (const Account &account : accounts) {
        const auto check = m_store.ledger().ledgerCheck(account.id);
        // One failed read ends the whole audit, so that an account that could not be checked is
        // not counted as matching.
        if (!check)
            return refuse(check.error);
        if (check.value->balance == check.value->ledgerSum)
            continue;
        ++mismatches;
        m_out << "mismatch: " << account.username << " balance " << formatPoints(check.value->balance) << " ledger "
              << formatPoints(check.value->ledgerSum) << "\n";
    }
    m_out << "audit: " << accounts.size() << " accounts, " << mismatches << " mismatches\n";
    m_out.flush();
    // Mismatches give status 1, so a script can react without reading the text; the summary line
    // is printed in both cases.
    return mismatches == 0 ? 0 : 1;
}

} // namespace arcade::server
