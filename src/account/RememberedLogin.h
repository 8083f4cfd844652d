#pragma once

#include <QString>

class LocalStores;

// The remembered login: "Remember me" and the user name live in the login store, the password
// in the platform's credential store.
namespace rememberedlogin {

inline const QString StoreName = QStringLiteral("loginDatas");
inline const QString KeyRemember = QStringLiteral("remember");
inline const QString KeyUserName = QStringLiteral("username");
inline const QString On = QStringLiteral("true");

// Whether the last login asked for its password to be remembered.
bool isOn(LocalStores &stores);

} // namespace rememberedlogin
