// A feed's incoming bytes, framed as the listener frames them: a greeting is admitted only when
// it is a JSON object saying hello with a non-empty token, and that token is what is checked.
#include "ServerFuzz.h"

#include "protocol/FeedFraming.h"
#include "protocol/FeedGreeting.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using fuzz::server::expect;
    FeedFramer framer(1024);
    const auto messages = framer.feed(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const QByteArray &message : messages) {
        const auto token = feedGreetingToken(message);
        if (!token)
            continue;
        const QJsonObject hello = QJsonDocument::fromJson(message).object();
        expect(!token->isEmpty(), "an admitted token is not empty");
        expect(hello.value(QStringLiteral("hello")).toString() == QLatin1String("initial_start"), "it says hello");
        expect(hello.value(QStringLiteral("api_token")).toString() == *token, "the token is the message's");
    }
    return 0;
}
