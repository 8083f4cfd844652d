#include "FuzzSupport.h"

#include "net/FormFields.h"

#include <QByteArrayList>
#include <QJsonArray>
#include <QStringDecoder>

#include <cstring>

namespace {

// Every finite number must read back as itself, in plain digits between 1e-7 and 1e21 and
// without a decimal point when whole; anything else is sent as "0".
void checkShortest(double value, fuzz::Digest &digest)
{
    const QString text = shortestNumber(value);
    digest.add(text);
    if (!std::isfinite(value)) {
        fuzz::expect(text == QStringLiteral("0"), "a number that is not finite goes as 0");
        return;
    }
    bool ok = false;
    const double back = text.toDouble(&ok);
    fuzz::expect(ok && back == value, "shortest form reads back as the same number");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-7 && magnitude < 1e21)
        fuzz::expect(!text.contains(QLatin1Char('e')), "plain digits in the usual range");
    if (value == std::trunc(value) && magnitude < 1e21)
        fuzz::expect(!text.contains(QLatin1Char('.')), "whole numbers carry no decimal point");
}

// A ticket's numbers as the server parses them back.
void checkArrayText(const QList<double> &values, fuzz::Digest &digest)
{
    const QString text = numberArrayText(values);
    fuzz::expect(!text.contains(QLatin1Char(' ')), "array text has no spaces");
    const QJsonArray parsed = QJsonDocument::fromJson(text.toUtf8()).array();
    fuzz::expect(parsed.size() == values.size(), "array text holds every number");
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double expected = std::isfinite(values[i]) ? values[i] : 0.0;
        fuzz::expect(parsed[i].isDouble(), "array text entries are numbers");
        fuzz::expect(parsed[i].toDouble() == expected, "array text entries read back");
    }
    digest.add(text);
}

// The text a percent-encoded part stands for. A byte-order mark at its start is text like any
// other, where QString::fromUtf8 would drop it.
QString decodedPart(const QByteArray &part)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArray::fromPercentEncoding(part));
}

// Names and values travel percent-encoded, so neither "&" nor "=" inside them can split a field.
void checkEncoding(const QString &name, const QString &value, fuzz::Digest &digest)
{
    FormFields fields;
    fields.add(name, value).add(QStringLiteral("n"), 1.5);
    const QByteArray body = fields.encoded();
    const QByteArrayList pairs = body.split('&');
    fuzz::expect(pairs.size() == 2, "one pair per field");
    const QByteArrayList first = pairs[0].split('=');
    fuzz::expect(first.size() == 2, "one separator per pair");
    fuzz::expect(decodedPart(first[0]) == name, "name survives encoding");
    fuzz::expect(decodedPart(first[1]) == value, "value survives encoding");
    fuzz::expect(pairs[1] == "n=1.5", "later fields unaffected");
    digest.add(QString::fromLatin1(body));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Digest digest;

    // The bytes as doubles, 8 at a time: every bit pattern, NaNs and denormals included.
    QList<double> values;
    for (std::size_t offset = 0; offset + sizeof(double) <= size && values.size() < 200; offset += sizeof(double)) {
        double value;
        std::memcpy(&value, data + offset, sizeof value);
        checkShortest(value, digest);
        values.append(value);
    }
    checkArrayText(values, digest);

    // The bytes as text: a number the server sent as a string, then a form field.
    const QString text = fuzz::replyText(data, size);
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (ok)
        checkShortest(number, digest);
    qsizetype half = text.size() / 2;
    if (half < text.size() && text[half].isLowSurrogate())
        ++half; // never split a character in two
    checkEncoding(text.left(half), text.mid(half), digest);
    return 0;
}
