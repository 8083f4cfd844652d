#pragma once

class QSqlQuery;

namespace arcade::server {

// Executes a prepared query of the store's, logging why when it fails. Shared by the files the
// store is written in; not part of its interface.
bool runStoreQuery(QSqlQuery &q);

} // namespace arcade::server
