#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Small helpers shared by the reply readers and the feed message readers. A reader never
// throws: a text that is not one JSON object, or lacks a key the reader needs, reads as nothing.
namespace reply {

std::optional<QJsonObject> parseObject(const QString &text);
// The same for bytes as a feed delivers them: bytes that are not UTF-8 are no JSON either.
std::optional<QJsonObject> parseObject(const QByteArray &bytes);

// Only the JSON boolean true counts as success; the string "true" does not.
bool isSuccess(const QJsonObject &object);

// A number, or a string holding one.
std::optional<double> number(const QJsonValue &value);
std::optional<double> number(const QJsonObject &object, const QString &key);

// A value shown as text: strings as they are, numbers in their shortest form, booleans as words.
std::optional<QString> text(const QJsonObject &object, const QString &key);

std::optional<QJsonArray> array(const QJsonObject &object, const QString &key);

// A refused reply as the reader's refusal, built from the text under "message"; nothing when the
// reply names no message.
template<typename Refusal> std::optional<Refusal> refusal(const QJsonObject &object)
{
    const auto message = text(object, QStringLiteral("message"));
    if (!message)
        return std::nullopt;
    return Refusal { *message };
}

// `number` as an int when it is whole and within [lowest, highest]. The range is checked
// before the conversion, so a huge value cannot overflow the int.
std::optional<int> wholeIn(double number, int lowest, int highest);
// A JSON number (a string holding one does not count) that wholeIn accepts.
std::optional<int> wholeNumberIn(const QJsonValue &value, int lowest, int highest);

// A feed message: its object and the type it names under the key "messsage" (with three s,
// as both feeds spell it). Nothing when the message is not one JSON object.
struct FeedMessage {
    QString type;
    QJsonObject object;
};
std::optional<FeedMessage> feedMessage(const QByteArray &message);

// Seconds a feed may name for a draw: beyond a day a time means nothing, and a clock for it
// would only run on and on.
inline constexpr int FeedSecondsLimit = 24 * 60 * 60;

} // namespace reply
