/*
 * Tests the two ends of a form request: numbers and fields turned into an encoded body, and reply
 * text read back as one JSON object. The encoding is compared byte for byte, while the readers are
 * given near misses, such as the text "true" for the boolean, that must not pass.
 */
#include "net/FormFields.h"
#include "net/ReplyReader.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ShortestNumber, ReadsBackToTheSameValueWithoutNeedlessDigits)
{
    // Negative zero and NaN both become "0". The exponent form appears for 1e21 and 2.5e-8, while
    // 1e15 and 1e-7 are written out in full.
    const struct {
        double value;
        const char *text;
    } cases[]
        = { { 150, "150" }, { 12.5, "12.5" }, { 0, "0" }, { -0.0, "0" }, { 0.1, "0.1" }, { 1e15, "1000000000000000" },
              { -7.25, "-7.25" }, { 1.0 / 3, "0.3333333333333333" }, { 5000, "5000" }, { 1e21, "1e+21" },
              { 2.5e-8, "2.5e-08" }, { 1e-7, "0.0000001" }, { std::numeric_limits<double>::quiet_NaN(), "0" } };
    for (const auto &c : cases)
        EXPECT_EQ(shortestNumber(c.value).toStdString(), c.text) << c.value;
}

TEST(FormFields, EncodesNamesAndValuesAndKeepsTextUntrimmed)
{
    FormFields fields;
    fields.add(QStringLiteral("username"), QStringLiteral("QX a&b=c"))
        .add(QStringLiteral("password"), QStringLiteral(" p+w% "))
        .add(QStringLiteral("all"), 1)
        .add(QStringLiteral("flag"), true)
        .add(QStringLiteral("bets"), QStringLiteral("[1,0,5]"));
    // Fields keep the order they were added in. A space becomes %20 and a plus sign %2B, so
    // neither can be mistaken for the other.
    EXPECT_EQ(fields.encoded().toStdString(),
        "username=QX%20a%26b%3Dc&password=%20p%2Bw%25%20&all=1&flag=true&bets=%5B1%2C0%2C5%5D");
    // value() returns the text as it was added, with its outer spaces and without escapes.
    EXPECT_EQ(fields.value(QStringLiteral("password")), QStringLiteral(" p+w% "));
}

TEST(ReplyReader, OnlyTheJsonBooleanTrueIsSuccess)
{
    const struct {
        const char *json;
        bool success;
    } cases[] = { { R"({"status":true})", true }, { R"({"status":"true"})", false }, { R"({"status":1})", false },
        { R"({"status":false})", false }, { R"({"status":"wait"})", false }, { R"({})", false } };
    for (const auto &c : cases) {
        const auto object = reply::parseObject(QString::fromUtf8(c.json));
        // Each text is a valid object, so a false result comes from the status and not from
        // parsing.
        ASSERT_TRUE(object) << c.json;
        EXPECT_EQ(reply::isSuccess(*object), c.success) << c.json;
    }
}

TEST(ReplyReader, RejectsAnythingButOneObject)
{
    for (const char *text : { "", "[]", "[{\"status\":true}]", "true", "{\"status\":tru", "null", "\"x\"" })
        EXPECT_FALSE(reply::parseObject(QString::fromUtf8(text))) << text;
}

TEST(ReplyReader, NumbersMayArriveAsNumericStrings)
{
    // Spaces around a numeric string are ignored. A string too large for a double, a boolean and
    // null all count as no number, just like a missing key.
    const auto object = *reply::parseObject(
        QStringLiteral(R"({"a":12.5,"b":"150","c":" 7 ","d":"x","e":null,"f":"1e999","g":true})"));
    EXPECT_EQ(reply::number(object, QStringLiteral("a")), 12.5);
    EXPECT_EQ(reply::number(object, QStringLiteral("b")), 150);
    EXPECT_EQ(reply::number(object, QStringLiteral("c")), 7);
    for (const char *key : { "d", "e", "f", "g", "missing" })
        EXPECT_FALSE(reply::number(object, QString::fromLatin1(key))) << key;
}

} // namespace
