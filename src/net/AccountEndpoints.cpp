#include "net/AccountEndpoints.h"

#include "net/ReplyReader.h"

FormFields loginFields(const LoginRequest &request)
{
    FormFields fields;
    fields.add(QStringLiteral("username"), request.userName)
        .add(QStringLiteral("password"), request.password)
        .add(QStringLiteral("store_id"), request.storeId)
        .add(QStringLiteral("dev"), request.dev);
    return fields;
}

std::optional<LoginReply> readLoginReply(const QString &text, const QString &clientVersion)
{
    const auto object = reply::parseObject(text);
    if (!object)
        return std::nullopt;
    if (!reply::isSuccess(*object)) {
        const auto message = reply::text(*object, QStringLiteral("message"));
        if (!message)
            return std::nullopt;
        return LoginRefused{*message};
    }
    const auto version = reply::text(*object, QStringLiteral("gameversion"));
    const auto build = reply::text(*object, QStringLiteral("updatedBuild_name_apk"));
    if (!version || !build)
        return std::nullopt;
    if (*version != clientVersion)
        return LoginOutdated{*build};

    // The identity keys are read only when the versions match.
    const auto userId = reply::number(*object, QStringLiteral("userid"));
    const auto balance = reply::number(*object, QStringLiteral("usercredit"));
    const auto token = reply::text(*object, QStringLiteral("api_token"));
    const auto agent = reply::text(*object, QStringLiteral("useragent"));
    const auto stock = reply::text(*object, QStringLiteral("userstocke"));
    const auto welcome = reply::text(*object, QStringLiteral("welcome_message"));
    if (!userId || !balance || !token || !agent || !stock || !welcome)
        return std::nullopt;
    return LoginAccepted{*userId, *balance, *token, *agent, *stock, *welcome, *build};
}
