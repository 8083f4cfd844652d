// The game port's form reader: any body gives fields that survive being encoded and read again.
#include "ServerFuzz.h"

#include "games/gameservice.h"

#include <QUrl>

namespace {

// Qt keeps Unicode noncharacters percent-encoded when it decodes a query, so a field holding one
// reads back in its encoded form; no field the endpoints read can hold one.
bool holdsNoncharacter(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isNonCharacter(c))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace arcade::server;
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const FormFields fields = parseForm(body);
    fuzz::server::expect(fields.size() <= body.count('&') + 1, "no more fields than pairs");

    QByteArray encoded;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (holdsNoncharacter(it.key()) || holdsNoncharacter(it.value()))
            return 0;
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    fuzz::server::expect(parseForm(encoded) == fields, "fields read back as themselves");
    return 0;
}
