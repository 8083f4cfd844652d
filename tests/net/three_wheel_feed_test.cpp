/*
 * Checks how the three-wheel reader turns feed messages into one variant: a cycle under way, a
 * cycle started, a draw result, or another type that is passed over. Most cases start from
 * feedMessage, which gives a complete valid object, and change one key, so that a refusal can be
 * traced to that key. readObject serialises the object and hands the bytes to readMessage; text
 * that a JSON object cannot express, such as broken UTF-8, goes to readMessage directly. Unlike
 * the live roulette reader, this one refuses a message for a single bad history entry.
 */
#include "net/ThreeWheelFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <variant>

namespace {

using namespace threewheelfeed;

// A message of `type` that reads, with the last result 1 2 3 and a short history.
QJsonObject feedMessage(const char *type)
{
    // One object carries the keys of all three message types, so each test also shows that keys
    // belonging to another type do no harm. The last result (1, 2, 3) and the drawn one (4, 5, 6)
    // differ, so a reader that mixed up the two sets of keys would be caught.
    return { { "messsage", type }, { "time_left", 30 }, { "last_trip_value", 1 }, { "last_doub_value", 2 },
        { "last_sing_value", 3 }, { "value_triple", 4 }, { "value_double", 5 }, { "value_single", 6 }, { "bonus", 2 },
        { "winamount", 18 }, { "historyS", QJsonArray { 6, -1 } }, { "historyD", QJsonArray { 56, 23 } },
        { "historyT", QJsonArray { 456, 123 } } };
}

std::optional<FeedMessage> readObject(const QJsonObject &message)
{
    return readMessage(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

TEST(ThreeWheelFeedReader, ReadsEachMessageWithTheValuesTheScreenUses)
{
    const auto underWay = readObject(feedMessage("initial_start"));
    ASSERT_TRUE(underWay);
    const auto &cycle = std::get<CycleUnderWay>(*underWay);
    // Despite its key, time_left is read here as the seconds already gone in the cycle.
    EXPECT_EQ(cycle.secondsGone, 30);
    EXPECT_EQ(cycle.last, (Digits { 1, 2, 3 }));
    EXPECT_EQ(cycle.history.singles, (QList<int> { 6, -1 }));
    EXPECT_EQ(cycle.history.doubles, (QList<int> { 56, 23 }));
    EXPECT_EQ(cycle.history.triples, (QList<int> { 456, 123 }));

    const auto started = readObject(feedMessage("start_timer"));
    ASSERT_TRUE(started);
    EXPECT_EQ(std::get<CycleStarted>(*started).last, (Digits { 1, 2, 3 }));

    const auto drawn = readObject(feedMessage("angle_no"));
    ASSERT_TRUE(drawn);
    const auto &result = std::get<DrawResult>(*drawn);
    EXPECT_EQ(result.digits, (Digits { 4, 5, 6 }));
    EXPECT_EQ(result.winAmount, 18);
    EXPECT_EQ(result.bonus, 2);

    // What the screen leaves alone: a missing win, missing histories, another type.
    QJsonObject bare { { "messsage", "angle_no" }, { "value_triple", 0 }, { "value_double", 0 }, { "value_single", 0 },
        { "bonus", 1 } };
    const auto winless = readObject(bare);
    ASSERT_TRUE(winless);
    EXPECT_FALSE(std::get<DrawResult>(*winless).winAmount);
    EXPECT_TRUE(std::get<DrawResult>(*winless).history.triples.isEmpty());
    for (const char *other : { "bet_not_accepted", "" }) {
        // An unknown or empty type is settled before the other keys are looked at: the text in
        // time_left would refuse an initial_start, yet here it passes.
        const auto ignored = readObject({ { "messsage", other }, { "time_left", "garbage" } });
        ASSERT_TRUE(ignored) << other;
        EXPECT_TRUE(std::holds_alternative<OtherMessage>(*ignored)) << other;
    }
}

TEST(ThreeWheelFeedReader, ReadsTheEdgesOfEveryRange)
{
    // The triple comes first in Digits but last in this message, so keys have to be matched by
    // name. In the histories -1 is a legal entry beside the highest values 9, 99 and 999.
    const auto read = readMessage(
        R"({"messsage":"angle_no","value_single":9,"value_double":9,"value_triple":9,"bonus":1,"winamount":0,
            "historyS":[9,-1],"historyD":[99,0],"historyT":[999,0]})");
    ASSERT_TRUE(read);
    const auto *drawn = std::get_if<DrawResult>(&*read);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->digits, (Digits { 9, 9, 9 }));
    EXPECT_EQ(drawn->history.singles, QList<int>({ 9, -1 }));
    EXPECT_EQ(drawn->history.triples, QList<int>({ 999, 0 }));
    EXPECT_FALSE(readMessage(R"({"messsage":"start_timer","last_sing_value":10,"last_doub_value":0,
        "last_trip_value":0})"));

    // Any time gone up to a day reads; what it means is the game's business.
    for (const int seconds : { 0, 90, 86400 }) {
        QJsonObject message = feedMessage("initial_start");
        message.insert("time_left", seconds);
        const auto underWay = readObject(message);
        ASSERT_TRUE(underWay) << seconds;
        EXPECT_EQ(std::get<CycleUnderWay>(*underWay).secondsGone, seconds);
    }

    // A long history is cut to what is kept.
    QJsonArray many;
    // 500 results, each a valid digit from 0 to 9, so that only the length of the list is put to
    // the test.
    for (int i = 0; i < 500; ++i)
        many.append(i % 10);
    QJsonObject started = feedMessage("start_timer");
    started.insert(QStringLiteral("historyS"), many);
    const auto cut = readMessage(QJsonDocument(started).toJson());
    ASSERT_TRUE(cut);
    EXPECT_EQ(std::get<CycleStarted>(*cut).history.singles.size(), HistoryKept);
}

TEST(ThreeWheelFeedReader, RefusesWrongTypesMissingValuesAndValuesOutOfRange)
{
    // Each row spoils one key of an otherwise valid message. The values sit just past an edge (-1,
    // 10, 100, 86401, and -2 in a history) or have the wrong type. A missing winamount is
    // accepted, but one that is present and null is refused.
    const struct {
        const char *type;
        const char *key;
        QJsonValue value; // Undefined: the key is left out
    } cases[] = {
        { "initial_start", "time_left", QJsonValue::Undefined },
        { "initial_start", "time_left", "30" },
        { "initial_start", "time_left", -1 },
        { "initial_start", "time_left", 30.5 },
        { "initial_start", "time_left", 86401 },
        { "initial_start", "last_sing_value", QJsonValue::Undefined },
        { "initial_start", "last_trip_value", 10 },
        { "start_timer", "last_doub_value", -1 },
        { "start_timer", "last_sing_value", "3" },
        { "start_timer", "last_sing_value", 2.5 },
        { "start_timer", "historyS", QJsonObject { { "0", 1 } } },
        { "start_timer", "historyS", QJsonArray { 10 } },
        { "start_timer", "historyD", QJsonArray { 100 } },
        { "start_timer", "historyT", QJsonArray { 1, -2 } },
        { "start_timer", "historyT", QJsonArray { "7" } },
        { "angle_no", "value_single", QJsonValue::Undefined },
        { "angle_no", "value_double", 10 },
        { "angle_no", "value_triple", true },
        { "angle_no", "bonus", QJsonValue::Undefined },
        { "angle_no", "bonus", "2" },
        { "angle_no", "winamount", "18" },
        { "angle_no", "winamount", QJsonValue::Null },
        { "angle_no", "historyD", QJsonArray { 5, QJsonValue::Null } },
    };
    for (const auto &c : cases) {
        QJsonObject message = feedMessage(c.type);
        // Undefined stands for absence, which is a different case from an explicit JSON null, so
        // the key is removed.
        if (c.value.isUndefined())
            message.remove(c.key);
        else
            message.insert(c.key, c.value);
        EXPECT_FALSE(readObject(message)) << c.type << " " << c.key;
    }
    // The last message would read as OtherMessage if it were not for the invalid UTF-8 byte, so
    // the encoding is checked for types that are otherwise ignored as well.
    for (const QByteArray &message : { QByteArray(), QByteArray("not json"), QByteArray("[1,2,3]"),
             QByteArray("{\"messsage\":\"bet_not_accepted\",\"note\":\"\xff\"}") })
        EXPECT_FALSE(readMessage(message)) << message.toStdString();
}

} // namespace
