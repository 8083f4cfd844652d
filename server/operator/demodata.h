#pragma once

#include <QtGlobal>

namespace arcade::server {

class PasswordHasher;
class AccountStore;
class LedgerStore;

// Fills an empty database with the demo accounts the run command advertises; does nothing when
// any account exists.
bool seedDemoData(AccountStore &accounts, LedgerStore &ledger, const PasswordHasher &hasher, qint64 nowMs);

} // namespace arcade::server
