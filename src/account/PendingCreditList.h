#pragma once

#include "net/AccountEndpoints.h"
#include "net/ServerApi.h"

#include <QPointer>

#include <functional>
#include <optional>

class AccountContext;
class Element;
class QGraphicsItem;
class ScrollPane;

// Point transfers waiting for this user: listed, selected one or all, and received
// into the balance.
class PendingCreditList
{
public:
    static constexpr int RowSpacing = 30;
    static inline const QString EmptyText = QStringLiteral("No pending points");

    PendingCreditList(
        AccountContext &app, std::function<void(const QString &)> showStatus, std::function<void()> showBalance);

    void build(QGraphicsItem *layer);
    void load();

private:
    void onListOutcome(int load, const ApiOutcome &outcome);
    void select(int index);
    void toggleSelectAll();
    void receive();
    void onReceiveOutcome(const ApiOutcome &outcome);
    void refresh();

    AccountContext &m_context;
    std::function<void(const QString &)> m_showStatus;
    std::function<void()> m_showBalance;
    QList<PendingCredit> m_credits;
    // Bumped by every load: only the reply to the latest one fills the list, so two loads
    // in flight never stack their rows.
    int m_load = 0;
    std::optional<int> m_selected;
    QPointer<ScrollPane> m_pane;
    QPointer<Element> m_selectAll;
    // Says so when the server lists no pending points.
    QPointer<Element> m_empty;
};
