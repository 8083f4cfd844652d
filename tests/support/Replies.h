/*
 * Builds server replies as ready text or as JSON objects. The objects stay editable, so a test can
 * insert or replace fields before json() turns them into the text that the fake server's reply()
 * takes.
 */
#pragma once

#include "net/GameEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Replies as the operator server sends them, for scripting the fake server.
namespace replies {

inline QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

inline QJsonArray numbers(const QList<double> &values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

inline QJsonArray zeros(int count)
{
    // The parentheses matter: they ask for count copies of 0, so zeros(3) gives [0,0,0], while
    // braces would mean a list holding the two values count and 0.
    return numbers(QList<double>(count, 0));
}

// The credit is a JSON string here. The line break inside the literal falls between two members,
// where JSON allows white space.
inline const QString Login = QStringLiteral(
    R"({"status":true,"gameversion":"1.65","userid":42,"usercredit":"1250.5","api_token":"tok",
        "useragent":"a","userstocke":"s","welcome_message":"Welcome back!","updatedBuild_name_apk":"b"})");

inline QString loginWithBalance(double balance)
{
    // Starts from the full login reply, so the other fields stay in step with it. The credit
    // becomes a JSON number: loginWithBalance(75) sends 75, not "75".
    QJsonObject object = QJsonDocument::fromJson(Login.toUtf8()).object();
    object.insert(QStringLiteral("usercredit"), balance);
    return json(object);
}

// A start reply for game 23 or a table, with no ticket and no win waiting.
inline QJsonObject start(const QString &gameId, int gameTime = 20)
{
    // The ticket array gets one zero for each spot of the given game, so its length follows the
    // game id.
    QJsonObject reply { { QStringLiteral("status"), true }, { QStringLiteral("usercredit"), 480.5 },
        { QStringLiteral("gametime"), gameTime }, { QStringLiteral("winposition"), 3 },
        { QStringLiteral("totalbet"), 0 }, { QStringLiteral("winamount"), 0 }, { QStringLiteral("flag"), 0 },
        { QStringLiteral("playdetails"), zeros(gameid::ticketSpotCount(gameId)) },
        { QStringLiteral("dravelwinposition"), 4 }, { QStringLiteral("gameplay"), QStringLiteral("991") } };
    // History, bonus and next draw have different field names for the number wheel. Every other id
    // takes the second set, while dravelwinposition is sent for both.
    if (gameId == gameid::NumberWheel) {
        reply.insert(QStringLiteral("dravelhistory"), QJsonArray { 3, 7, 1 });
        reply.insert(QStringLiteral("dravelbonus_variable"), 2);
        reply.insert(QStringLiteral("dravelnextdraw"), QStringLiteral("2026-12-22 18:41:00"));
    } else {
        reply.insert(QStringLiteral("roulhistory"), QJsonArray { 3, 17, 0 });
        reply.insert(QStringLiteral("bonus"), 2);
        reply.insert(QStringLiteral("roulnextdraw"), QStringLiteral("2026-12-22 18:42:00"));
    }
    return reply;
}

// A number wheel draw result.
inline QJsonObject draw(int winNumber, double winAmount = 0, double credit = 480.5, double bonus = 1)
{
    // The winning number also heads the history: draw(5) lists 5, 3, 7, 1. A win amount does not
    // raise the credit, so a test that needs both to agree passes both.
    return { { QStringLiteral("status"), true }, { QStringLiteral("usercredit"), credit },
        { QStringLiteral("win_number"), winNumber }, { QStringLiteral("win_amount"), winAmount },
        { QStringLiteral("gamebonus"), bonus }, { QStringLiteral("bonus_variable"), 1 },
        { QStringLiteral("next_draw"), QStringLiteral("2026-12-22 18:42:00") },
        { QStringLiteral("dravelhistory"), QJsonArray { winNumber, 3, 7, 1 } } };
}

// The status is a string here but a boolean in Accepted.
inline const QString Wait = QStringLiteral(R"({"status":"wait"})");
inline const QString Accepted = QStringLiteral(R"({"status":true,"credit":0})");

} // namespace replies
