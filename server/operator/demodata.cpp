/*
 * Gives a database that has no accounts two demo players and three pending credits for the first
 * of them. The accounts are made before the credits, since each credit is booked to the id that
 * createAccount returned. One time stamp, nowMs, serves for all of it.
 */
#include "operator/demodata.h"

#include "common/passwordhash.h"
#include "store/accountstore.h"
#include "store/ledgerstore.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDemo, "arcade.server.demo")

namespace arcade::server {

bool seedDemoData(AccountStore &accounts, LedgerStore &ledger, const PasswordHasher &hasher, qint64 nowMs)
{
    // A database already in use counts as success: true means that nothing failed, not that
    // something was added.
    if (accounts.hasAccounts())
        return true;

    const auto demo = accounts.createAccount(QStringLiteral("QXdemo"), hasher.hash(QStringLiteral("demo1234")),
        toCents(5000), QStringLiteral("QXagent01"), QStringLiteral("1"), nowMs);
    const auto guest = accounts.createAccount(QStringLiteral("QXguest"), hasher.hash(QStringLiteral("guest1234")),
        toCents(1000), QStringLiteral("QXagent01"), QStringLiteral("1"), nowMs);
    if (!demo || !guest)
        return false;

    struct Credit {
        const char *from;
        double amount;
        const char *type;
    };
    const Credit credits[] = {
        { "QXagent01", 250, "transfer" },
        { "QXagent01", 1000, "bonus" },
        { "QXagent01", 75.5, "transfer" },
    };
    for (const Credit &credit : credits) {
        // Stops at the first credit the ledger refuses; the ones after it are not tried.
        if (!ledger.addPendingCredit(*demo.value, QString::fromLatin1(credit.from), toCents(credit.amount),
                QString::fromLatin1(credit.type), nowMs))
            return false;
    }
    qCInfo(lcDemo) << "demo accounts created: log in as \"demo\" / \"demo1234\" or \"guest\" / \"guest1234\"";
    return true;
}

} // namespace arcade::server
