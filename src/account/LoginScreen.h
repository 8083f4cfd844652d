#pragma once

#include "account/RememberedLogin.h"
#include "net/ServerApi.h"
#include "session/Screen.h"

#include <QPointer>

#include <memory>

class AccountContext;
class Element;
class LocalStore;
class TextField;

// Screen 2: user name and password, remember-me, the device store id, and the login.
class QGraphicsItem;

class LoginScreen final : public Screen
{
public:
    static inline const QString LoginStoreName = rememberedlogin::StoreName;
    static inline const QString StoreIdStoreName = QStringLiteral("storeID");
    static inline const QString UserPrefix = QStringLiteral("QX");

    explicit LoginScreen(AccountContext &app);
    ~LoginScreen() override;

    void enter() override;
    void paintAhead() override;

private:
    static void buildBackground(QGraphicsItem *layer);
    static void buildPanel(QGraphicsItem *layer);
    void buildElements();
    void fillRememberedLogin();
    void loadStoreId();
    void toggleRemember();
    void submit();
    void rememberLogin(const QString &userName, const QString &password);
    void onLoginOutcome(const ApiOutcome &outcome);
    void showNetworkError();
    void openUpdate();

    AccountContext &m_context;
    std::unique_ptr<LocalStore> m_loginStore;
    // Bumped at every entry, so a late answer from the credential store fills only the
    // form it was asked for.
    int m_entry = 0;

    QPointer<TextField> m_userName;
    QPointer<TextField> m_password;
    QPointer<Element> m_loginButton;
    QPointer<Element> m_remember;
    QPointer<Element> m_status;
    QPointer<Element> m_hint;
    QPointer<Element> m_update;
    QPointer<Element> m_close;
};
