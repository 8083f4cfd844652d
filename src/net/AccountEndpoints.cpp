/*
 * Builds the form fields for the account requests (login, password change, pending credits) and
 * turns each reply text into a typed result, keeping no state between calls. Every reader first
 * parses the text into a JSON object and gives nothing if that fails. For login and password
 * change a refusal is a value of its own, so the caller can tell a server's no from an unreadable
 * reply; the pending list reads it as empty, and the receive reply merges both cases into nothing.
 */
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
    // A refusal is settled before the version is looked at, so a refused login from an outdated
    // client comes back as LoginRefused and needs no version keys.
    if (!reply::isSuccess(*object))
        return reply::refusal<LoginRefused>(*object);
    // Both keys are required even when the versions turn out equal, because the build name is part
    // of LoginOutdated and LoginAccepted alike.
    const auto version = reply::text(*object, QStringLiteral("gameversion"));
    const auto build = reply::text(*object, QStringLiteral("updatedBuild_name_apk"));
    if (!version || !build)
        return std::nullopt;
    // The texts must match exactly and no order is worked out: a client newer than the server's
    // version also counts as outdated, and "1.2" differs from "1.2.0".
    if (*version != clientVersion)
        return LoginOutdated { *build };

    // The identity keys are read only when the versions match.
    const auto userId = reply::number(*object, QStringLiteral("userid"));
    const auto balance = reply::number(*object, QStringLiteral("usercredit"));
    const auto token = reply::text(*object, QStringLiteral("api_token"));
    const auto agent = reply::text(*object, QStringLiteral("useragent"));
    const auto stock = reply::text(*object, QStringLiteral("userstocke"));
    const auto welcome = reply::text(*object, QStringLiteral("welcome_message"));
    // One missing key makes the whole reply unreadable, so LoginAccepted is never half filled and
    // the dereferences below are valid.
    if (!userId || !balance || !token || !agent || !stock || !welcome)
        return std::nullopt;
    return LoginAccepted { *userId, *balance, *token, *agent, *stock, *welcome, *build };
}

FormFields passwordChangeFields(const QString &newPassword, const QString &oldPassword)
{
    FormFields fields;
    fields.add(QStringLiteral("password"), newPassword).add(QStringLiteral("oldpassword"), oldPassword);
    return fields;
}

std::optional<PasswordChangeReply> readPasswordChangeReply(const QString &text)
{
    const auto object = reply::parseObject(text);
    if (!object)
        return std::nullopt;
    if (reply::isSuccess(*object))
        return PasswordChanged {};
    const auto msg = reply::text(*object, QStringLiteral("msg"));
    if (!msg)
        return std::nullopt;
    return PasswordRefused { *msg };
}

FormFields creditPendingFields(double uid)
{
    FormFields fields;
    fields.add(QStringLiteral("uid"), uid);
    return fields;
}

std::optional<QList<PendingCredit>> readCreditPendingReply(const QString &text)
{
    const auto object = reply::parseObject(text);
    if (!object)
        return std::nullopt;
    if (!reply::isSuccess(*object))
        return QList<PendingCredit> {};
    const auto ids = reply::array(*object, QStringLiteral("slid"));
    const auto senders = reply::array(*object, QStringLiteral("credit_from"));
    const auto amounts = reply::array(*object, QStringLiteral("pending_credit"));
    const auto types = reply::array(*object, QStringLiteral("credit_type"));
    if (!ids || !senders || !amounts || !types)
        return std::nullopt;
    // The four arrays are columns of one table, joined by index. The equal lengths checked here
    // are what allow at(i) on all of them; 3 ids with 2 amounts give nothing.
    const qsizetype count = ids->size();
    if (senders->size() != count || amounts->size() != count || types->size() != count)
        return std::nullopt;
    QList<PendingCredit> credits;
    for (qsizetype i = 0; i < count; ++i) {
        const auto slid = reply::number(ids->at(i));
        const auto amount = reply::number(amounts->at(i));
        // Sender and type must be JSON strings. A single bad row discards the whole list, so the
        // caller never gets a partial one that looks complete.
        const QJsonValue from = senders->at(i), type = types->at(i);
        if (!slid || !amount || !from.isString() || !type.isString())
            return std::nullopt;
        credits.append({ *slid, from.toString(), *amount, type.toString() });
    }
    return credits;
}

FormFields receiveAllCreditsFields()
{
    FormFields fields;
    fields.add(QStringLiteral("all"), 1);
    return fields;
}

FormFields receiveCreditFields(double slid)
{
    FormFields fields;
    fields.add(QStringLiteral("all"), 0).add(QStringLiteral("slid"), slid);
    return fields;
}

std::optional<double> readReceiveCreditReply(const QString &text)
{
    const auto object = reply::parseObject(text);
    // Unreadable text, a refusal and a missing credit all end as nothing, so the caller learns
    // only that it has no new balance to show.
    if (!object || !reply::isSuccess(*object))
        return std::nullopt;
    return reply::number(*object, QStringLiteral("credit"));
}
