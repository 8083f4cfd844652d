#pragma once

#include "net/FormFields.h"

#include <QString>

#include <optional>
#include <variant>

namespace endpoint {
inline const QString Login = QStringLiteral("/game/gamelogin");
inline const QString PasswordChange = QStringLiteral("/game/passwordchange");
inline const QString CreditPending = QStringLiteral("/game/creditpending");
inline const QString AddPendingCredit = QStringLiteral("/game/addpendingcredit");
} // namespace endpoint

struct LoginRequest {
    QString userName; // already carrying the "QX" prefix
    QString password;
    QString storeId;
    QString dev;
};
FormFields loginFields(const LoginRequest &request);

struct LoginRefused {
    QString message;
};
// The server runs a different client version: only the package name is taken.
struct LoginOutdated {
    QString updatedBuild;
};
struct LoginAccepted {
    double userId = 0;
    double balance = 0;
    QString apiToken;
    QString agentId;
    QString stockId;
    QString welcomeMessage;
    QString updatedBuild;
};
using LoginReply = std::variant<LoginRefused, LoginOutdated, LoginAccepted>;

// Reads a login reply against the client's own version; nothing when unreadable.
std::optional<LoginReply> readLoginReply(const QString &text, const QString &clientVersion);
