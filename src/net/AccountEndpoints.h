#pragma once

#include "net/FormFields.h"

#include <QString>

#include <QList>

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

FormFields passwordChangeFields(const QString &newPassword, const QString &oldPassword);

struct PasswordChanged {
};
struct PasswordRefused {
    QString msg;
};
using PasswordChangeReply = std::variant<PasswordChanged, PasswordRefused>;
std::optional<PasswordChangeReply> readPasswordChangeReply(const QString &text);

FormFields creditPendingFields(double uid);

struct PendingCredit {
    double slid = 0;
    QString from;
    double amount = 0;
    QString type;
};
// The pending credits of a "status" true reply, or an empty list for any other status;
// nothing when unreadable (arrays missing, of unequal length or holding the wrong types).
std::optional<QList<PendingCredit>> readCreditPendingReply(const QString &text);

// Receives every pending credit (all = 1) or the one with the given id (all = 0).
FormFields receiveAllCreditsFields();
FormFields receiveCreditFields(double slid);
// The new balance when the credits were booked; nothing otherwise.
std::optional<double> readReceiveCreditReply(const QString &text);
