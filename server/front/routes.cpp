/*
 * Maps HTTP calls of the game port and the control port onto their services. Each router checks a
 * call in a fixed order, answers the first failed check itself and passes the rest on with a copy
 * of respond, so the caller's object need not live until the answer comes. Game replies are turned
 * into HTTP by wireReply(), which also plays out requested faults; package downloads are read from
 * disk and answered at once.
 */
#include "front/routes.h"

#include "common/passwordhash.h"
#include "games/gameservice.h"
#include "operator/controlservice.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace arcade::server {

namespace {

const QString GamePrefix = QStringLiteral("/game/");
const QString BuildPrefix = QStringLiteral("/gamebuild/");
const QString PackageSuffix = QStringLiteral(".apk");
const QString ControlPrefix = QStringLiteral("/control/");
constexpr qint64 MaxPackageBytes = 512LL * 1024 * 1024;

using Method = QHttpServerRequest::Method;

} // namespace

bool isSafePackageName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return allowed.match(name).hasMatch();
}

GameRouter::GameRouter(GameService &games, const QString &gamebuildDir) : m_games(games), m_gamebuildDir(gamebuildDir)
{
}

void GameRouter::route(const HttpCall &call, const Respond &respond) const
{
    if (call.path.startsWith(BuildPrefix)) {
        // mid() leaves what follows the prefix: /gamebuild/puzzle-1.2.apk becomes puzzle-1.2.apk.
        respond(call.method != Method::Get ? HttpReply::error(405) : servePackage(call.path.mid(BuildPrefix.size())));
        return;
    }
    if (!m_games.handles(call.path))
        return respond(HttpReply::error(404));
    if (call.method != Method::Post)
        return respond(HttpReply::error(405));
    // Checked before the form is parsed, so an oversized body costs no parsing; a body of exactly
    // MaxBodyBytes passes.
    if (call.body.size() > MaxBodyBytes)
        return respond(HttpReply::error(413));
    const QString token = call.query.queryItemValue(QStringLiteral("api_token"), QUrl::FullyDecoded);
    m_games.answerAsync(call.path, token, parseForm(call.body), call.peer,
        [respond](const GameReply &reply) { respond(wireReply(reply)); });
}

HttpReply GameRouter::wireReply(const GameReply &reply)
{
    // A fault takes precedence over a raw body, and a raw body over JSON.
    if (reply.fault != FaultMode::None)
        return faultReply(reply);
    if (reply.rawBody)
        return { 200, QByteArrayLiteral("text/html"), *reply.rawBody };
    return HttpReply::json(reply.json);
}

HttpReply GameRouter::faultReply(const GameReply &reply)
{
    const QByteArray json = QByteArrayLiteral("application/json");
    switch (reply.fault) {
    case FaultMode::None:
        break;
    case FaultMode::Garbage:
    case FaultMode::Lost:
        // A reply cut short: not JSON, though it starts like it.
        return { 200, json, QByteArrayLiteral("{\"status\":true,\"cre") };
    case FaultMode::Empty:
        return { 200, json, {} };
    case FaultMode::Huge: {
        // Starts like a reply so that only its size gives it away.
        HttpReply huge { 200, json, QByteArrayLiteral("{\"status\":true,\"pad\":\"") };
        // The 4 MiB (4194304 bytes) travel as a count beside the short opening text, so no such
        // buffer is built here.
        huge.fillerBytes = HugeFaultBytes;
        return huge;
    }
    case FaultMode::Html:
        // The real JSON under the wrong content type, so only the header is false.
        return { 200, QByteArrayLiteral("text/html"), HttpReply::json(reply.json).body };
    case FaultMode::Status500:
        return HttpReply::json(
            { { QStringLiteral("status"), false }, { QStringLiteral("msg"), QStringLiteral("Internal Server Error") },
                { QStringLiteral("message"), QStringLiteral("Internal Server Error") } },
            500);
    case FaultMode::Silent: {
        HttpReply silent;
        silent.unanswered = true;
        return silent;
    }
    }
    return HttpReply::json(reply.json);
}

HttpReply GameRouter::servePackage(const QString &fileName) const
{
    if (!fileName.endsWith(PackageSuffix))
        return HttpReply::error(404);
    // The suffix is cut before the name is checked, so a request for just .apk leaves an empty
    // name, which the pattern's + refuses.
    const QString name = fileName.chopped(PackageSuffix.size());
    // The name never reaches the file system unless it is a plain file name: no separators, no
    // escapes, so no way out of the build folder.
    if (!isSafePackageName(name) || name == QLatin1String(".") || name == QLatin1String(".."))
        return HttpReply::error(404);
    QFile file(QDir(m_gamebuildDir).filePath(name + PackageSuffix));
    // The size is checked before readAll() because the whole package is held in memory. A missing,
    // unreadable or too large file gives the same 404.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxPackageBytes)
        return HttpReply::error(404);
    return { 200, QByteArrayLiteral("application/vnd.android.package-archive"), file.readAll() };
}

ControlRouter::ControlRouter(ControlService &control, const QByteArray &secret) : m_control(control), m_secret(secret)
{
}

void ControlRouter::route(const HttpCall &call, const Respond &respond) const
{
    // Captures by reference, so it serves only the checks made during this call; the callback
    // given to runAsync() captures respond by value instead.
    const auto refuse
        = [&](const QString &why, int status) { respond(HttpReply::json(ControlService::error(why), status)); };
    if (!call.peer.isLoopback())
        return refuse(QStringLiteral("forbidden"), 403);
    // With no secret configured every call is refused, rather than letting an empty header match
    // an empty secret.
    if (m_secret.isEmpty() || !constantTimeEquals(call.header("X-Control-Secret"), m_secret))
        return refuse(QStringLiteral("forbidden"), 403);
    // Comes after the secret check, so the reply tells only a caller with the secret which actions
    // exist.
    if (!call.path.startsWith(ControlPrefix) || !m_control.hasAction(call.path.mid(ControlPrefix.size())))
        return refuse(QStringLiteral("no such action"), 404);
    if (call.method != Method::Post)
        return refuse(QStringLiteral("POST only"), 405);
    if (call.body.size() > MaxBodyBytes)
        return refuse(QStringLiteral("body too large"), 413);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(call.body, &parseError);
    // An array is valid JSON but is refused here too, since runAsync() is given an object.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return refuse(QStringLiteral("body must be a JSON object"), 400);
    m_control.runAsync(
        call.path.mid(ControlPrefix.size()), document.object(), [respond](const std::optional<QJsonObject> &answer) {
            // An empty answer is reported as 404 even though hasAction() said yes earlier.
            respond(answer ? HttpReply::json(*answer)
                           : HttpReply::json(ControlService::error(QStringLiteral("no such action")), 404));
        });
}

} // namespace arcade::server
