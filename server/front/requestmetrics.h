#pragma once

#include "front/httpfront.h"

#include <QString>

namespace arcade::server {

class GameService;
class Metrics;

// The outcome label of an answer: "ok", "refused" (a JSON answer saying "status":false),
// "client_error" (4xx), "server_error" (5xx) or "unanswered" (a test's silent fault).
const char *requestOutcome(const HttpReply &reply);

// `respond`, counting and timing the answer under `route` from this moment on.
Respond observedRespond(Metrics &metrics, const QString &route, Respond respond);

// The route label of a game port request: its path when the game service answers it,
// "/gamebuild" for a package download, "unknown" for anything else. Never the client's own text
// otherwise, so that no client can make up new series.
QString gameRoute(const GameService &games, const QString &path);

} // namespace arcade::server
