/*
 * Turns a finished reply into an outcome label, wraps a responder so that label and elapsed time
 * are recorded, and reduces game paths to route labels.
 */
#include "front/requestmetrics.h"

#include "common/metrics.h"
#include "games/gameservice.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

namespace arcade::server {

const char *requestOutcome(const HttpReply &reply)
{
    if (reply.unanswered)
        return "unanswered";
    if (reply.status >= 500)
        return "server_error";
    if (reply.status >= 400)
        return "client_error";
    if (reply.contentType == "application/json") {
        // A refusal can travel with status 200, so the body decides; a missing or non-boolean
        // status field counts as ok.
        const QJsonDocument document = QJsonDocument::fromJson(reply.body);
        if (document.isObject() && document.object().value(QStringLiteral("status")) == QJsonValue(false))
            return "refused";
    }
    return "ok";
}

Respond observedRespond(Metrics &metrics, const QString &route, Respond respond)
{
    QElapsedTimer started;
    started.start();
    // The metrics are held by reference and must outlive the responder. Time is taken before the
    // reply is passed on, so sending it is not counted.
    return [&metrics, route, started, respond = std::move(respond)](const HttpReply &reply) {
        metrics.requestServed(route, requestOutcome(reply), double(started.nsecsElapsed()) / 1e9);
        respond(reply);
    };
}

QString gameRoute(const GameService &games, const QString &path)
{
    if (path.startsWith(QLatin1String("/gamebuild/")))
        return QStringLiteral("/gamebuild");
    return games.handles(path) ? path : QStringLiteral("unknown");
}

} // namespace arcade::server
