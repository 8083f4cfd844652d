/*
 * Feeds raw JSON text to the live roulette reader and checks the result, which is empty for a
 * refused message and otherwise a variant holding one struct per kind of message. The tests assert
 * that there is a result before std::get opens the variant, since dereferencing an empty optional
 * is undefined. A bad time or number refuses the whole message, while bad history entries are only
 * replaced one by one. The last test goes the other way and parses the bytes that betsMessage
 * writes.
 */
#include "net/LiveRouletteFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <variant>

namespace {

using namespace Qt::StringLiterals;

TEST(LiveFeedMessages, HistoriesAreAlwaysTenLongWithOddEntriesAbsent)
{
    // The key is spelled with three s, and the reader knows no other spelling. 3, 37 and 0 stay,
    // while the text, 38 and -1 become -1 in place, so later results keep their positions; the
    // four places beyond the input are -1 too. Gaps in the bonus list become 0 instead.
    const auto read
        = livefeed::readMessage(R"({"messsage":"start_timer","history":[3,"x",38,-1,37,0],"bonus_history":[2]})");
    ASSERT_TRUE(read);
    const auto &start = std::get<livefeed::StartTimer>(*read);
    EXPECT_EQ(start.history, (QList<int> { 3, -1, -1, -1, 37, 0, -1, -1, -1, -1 }));
    EXPECT_EQ(start.bonusHistory, (QList<double> { 2, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));

    // Only shown, so a history that is missing or no list spoils nothing else.
    const auto bare = livefeed::readMessage(R"({"messsage":"initial_start","time_left":5,"history":"3,4"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(std::get<livefeed::InitialStart>(*bare).history, QList<int>(livefeed::HistoryLength, livefeed::Absent));
    EXPECT_EQ(std::get<livefeed::InitialStart>(*bare).bonusHistory.size(), livefeed::HistoryLength);

    // Twelve values, 0 to 11, go in and 0 to 9 come out, so the cut drops the tail and keeps the
    // head.
    QJsonArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(i);
    const QJsonObject longer { { "messsage", "start_timer" }, { "history", twelve } };
    const auto cut = livefeed::readMessage(QJsonDocument(longer).toJson());
    ASSERT_TRUE(cut);
    EXPECT_EQ(std::get<livefeed::StartTimer>(*cut).history, (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

TEST(LiveFeedMessages, ReadsEachMessageTheServerSends)
{
    const auto initial
        = livefeed::readMessage(R"({"time_left":42,"messsage":"initial_start","history":[],"bonus_history":[]})");
    ASSERT_TRUE(initial);
    EXPECT_EQ(std::get<livefeed::InitialStart>(*initial).timeLeft, 42);
    const auto win = livefeed::readMessage(R"({"messsage":"win_no","numb":37,"win_amount":0,"bonus":1})");
    ASSERT_TRUE(win);
    EXPECT_EQ(std::get<livefeed::WinNumber>(*win).number, 37);
    const auto zero = livefeed::readMessage(R"({"messsage":"win_no","numb":0})");
    ASSERT_TRUE(zero) << "zero is a number like any other";
    EXPECT_EQ(std::get<livefeed::WinNumber>(*zero).number, 0);
    const auto idle = livefeed::readMessage(R"({"messsage":"game idle"})");
    ASSERT_TRUE(idle);
    EXPECT_TRUE(std::holds_alternative<livefeed::GameIdle>(*idle));
}

// The edges of what the screen uses, and the values it ignores left unchecked.
TEST(LiveFeedMessages, ReadsTheEdgesAndIgnoresWhatTheScreenDoesNotUse)
{
    const struct {
        QByteArray message;
        int value; // the time left or the number read
    } cases[] = {
        { R"({"messsage":"initial_start","time_left":0})", 0 },
        { R"({"messsage":"initial_start","time_left":86400})", 86400 },
        { R"({"messsage":"initial_start","time_left":60.0})", 60 },
        { R"({"messsage":"win_no","numb":36.0})", 36 },
        { R"({"messsage":"win_no","numb":5,"win_amount":"lots","bonus":null})", 5 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const auto read = livefeed::readMessage(c.message);
        ASSERT_TRUE(read);
        // None of the cases is a "game idle" message, so whatever is not an InitialStart has to be
        // a WinNumber; for any other type std::get throws and the test fails.
        if (const auto *start = std::get_if<livefeed::InitialStart>(&*read))
            EXPECT_EQ(start->timeLeft, c.value);
        else
            EXPECT_EQ(std::get<livefeed::WinNumber>(*read).number, c.value);
    }
}

TEST(LiveFeedMessages, RefusesWrongTypesMissingValuesAndResultsOffTheWheel)
{
    // 4294967301 is 2^32 + 5 and would pass as 5 if it were narrowed to 32 bits before the range
    // check. The byte \xff is not valid UTF-8 and refuses the message even though it sits in a key
    // that is not used. The last entry lacks its closing brace.
    const QByteArray messages[] = {
        "",
        "not json",
        R"([{"messsage":"game idle"}])",
        R"({"message":"game idle"})",
        R"({"messsage":7})",
        R"({"messsage":"bet_not_accepted"})",
        R"({"messsage":"initial_start"})",
        R"({"messsage":"initial_start","time_left":"42"})",
        R"({"messsage":"initial_start","time_left":null})",
        R"({"messsage":"initial_start","time_left":-1})",
        R"({"messsage":"initial_start","time_left":4.5})",
        R"({"messsage":"initial_start","time_left":86401})",
        R"({"messsage":"initial_start","time_left":1e300})",
        R"({"messsage":"win_no"})",
        R"({"messsage":"win_no","numb":"5"})",
        R"({"messsage":"win_no","numb":true})",
        R"({"messsage":"win_no","numb":[5]})",
        R"({"messsage":"win_no","numb":-1})",
        R"({"messsage":"win_no","numb":38})",
        R"({"messsage":"win_no","numb":2.5})",
        R"({"messsage":"win_no","numb":4294967301})",
        "{\"messsage\":\"win_no\",\"numb\":5,\"note\":\"\xff\"}"_ba,
        R"({"messsage":"win_no","numb":5)",
    };
    for (const QByteArray &message : messages)
        EXPECT_FALSE(livefeed::readMessage(message)) << message.toStdString();
}

TEST(LiveFeedMessages, APlayIdThatIsNoNumberTravelsAsText)
{
    livefeed::Bets bets;
    bets.playId = QStringLiteral("A-17");
    const QJsonObject sent = QJsonDocument::fromJson(livefeed::betsMessage(bets)).object();
    EXPECT_EQ(sent.value(QStringLiteral("uniqid")), QLatin1String("A-17"));
    // A play id made of digits leaves as a JSON number. The comparison covers the type as well, so
    // the text "9001" would not equal the number expected here.
    bets.playId = QStringLiteral("9001");
    EXPECT_EQ(QJsonDocument::fromJson(livefeed::betsMessage(bets)).object().value(QStringLiteral("uniqid")),
        QJsonValue(9001));
}

} // namespace
