#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Small helpers shared by the reply readers. A reader never throws: a text that is not
// one JSON object, or lacks a key the reader needs, reads as nothing.
namespace reply {

std::optional<QJsonObject> parseObject(const QString &text);

// Only the JSON boolean true counts as success; the string "true" does not.
bool isSuccess(const QJsonObject &object);

// A number, or a string holding one.
std::optional<double> number(const QJsonValue &value);
std::optional<double> number(const QJsonObject &object, const QString &key);

// A value shown as text: strings as they are, numbers in their shortest form, booleans as words.
std::optional<QString> text(const QJsonObject &object, const QString &key);

std::optional<QJsonArray> array(const QJsonObject &object, const QString &key);

} // namespace reply
