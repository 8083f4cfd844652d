#pragma once

#include <QtGlobal>

namespace arcade::server {

class PasswordHasher;
class Store;

// Fills an empty database with the demo accounts the run command advertises; does nothing when
// any account exists.
bool seedDemoData(Store &store, const PasswordHasher &hasher, qint64 nowMs);

} // namespace arcade::server
