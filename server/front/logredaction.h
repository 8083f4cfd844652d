#pragma once

#include <QByteArray>
#include <QString>

namespace arcade::server {

// Every log line of the server passes through redactSecrets() before it is written, whatever
// its category, Qt's own included (qt.httpserver prints whole URLs and headers at debug level).
// Replaced by "<redacted>": the values of api_token, password, oldpassword and secret fields in
// query strings, forms and JSON; the values of the X-Control-Secret, Authorization and Cookie
// headers; any run of 32 or more hex digits (tokens, the control secret, hashes); and every
// value registered with addRedactedSecret().
QString redactSecrets(const QString &line);

// A secret to be cut from every later line wherever it appears (the control secret).
void addRedactedSecret(const QByteArray &secret);

// Installs the redacting message handler for the whole process; lines go to stderr in Qt's
// usual format.
void installRedactingMessageHandler();

} // namespace arcade::server
