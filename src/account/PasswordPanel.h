#pragma once

#include "net/ServerApi.h"

#include <QPointer>

class AccountContext;
class Element;
class QGraphicsItem;
class TextField;

// The lobby's password change: three fields, checked in order, one change per lobby visit.
class PasswordPanel
{
public:
    explicit PasswordPanel(AccountContext &app) : m_context(app) { }

    // Builds the opener and the (hidden) panel on the lobby's stage, all controls armed.
    void build(QGraphicsItem *layer);

private:
    // The panel and the dimming behind it show together.
    void setShown(bool shown);
    void open();
    void close();
    void change();
    void onChangeOutcome(int visit, const QString &wanted, const ApiOutcome &outcome);
    void rememberNewPassword(const QString &wanted);
    void clearFields();
    void showMessage(const QString &text);

    AccountContext &m_context;
    // Bumped at every lobby entry: a reply from an earlier visit never touches this panel.
    int m_visit = 0;
    QPointer<Element> m_dimming;
    QPointer<Element> m_panel;
    QPointer<TextField> m_current;
    QPointer<TextField> m_new;
    QPointer<TextField> m_confirm;
    QPointer<Element> m_message;
    QPointer<Element> m_changeButton;
};
