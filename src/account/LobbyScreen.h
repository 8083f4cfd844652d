/*
 * Declares the lobby screen and the constants that size its icon grid and game list.
 */
#pragma once

#include "account/PasswordPanel.h"
#include "account/PendingCreditList.h"
#include "net/ServerApi.h"
#include "platform/Scheduler.h"
#include "session/Screen.h"

#include <QPointer>

class AccountContext;
class Element;
class ScrollPane;

// Screen 3: the player's name and balance, the welcome box, the game icons and list,
// the account services, and the start of every game.
class LobbyScreen final : public Screen
{
public:
    static constexpr int IconCount = 10;
    static constexpr int GameListRows = 17;
    static constexpr int GameRowSpacing = 25;
    // Counts from 0, an index into the title table, whereas NumberWheelIcon counts from 1 like
    // every icon number.
    static constexpr int NumberWheelRow = 5;
    static constexpr int NumberWheelIcon = 1;

    explicit LobbyScreen(AccountContext &app);
    void enter() override;

private:
    void buildHeader(QGraphicsItem *layer);
    void buildIcons(QGraphicsItem *layer);
    void buildGameList(QGraphicsItem *layer);
    void startWelcome();
    void highlightIcon(int icon);
    void pressIcon(int icon);
    void pressRow(int row);
    void launch(const QString &gameId);
    void onStartGameOutcome(const QString &gameId, const ApiOutcome &outcome);
    void setStatus(const QString &text);
    void showBalance();
    void close();

    AccountContext &m_context;
    PasswordPanel m_password;
    PendingCreditList m_credits;
    // Held so that the frame callback can cancel itself once the lobby is left.
    ScheduledTask m_welcomeAnimation;
    // QPointers do not own their elements and turn null when these are destroyed.
    QPointer<Element> m_balance;
    QPointer<Element> m_status;
    QPointer<Element> m_welcome;
    // Icon n sits at position n - 1.
    QList<QPointer<Element>> m_icons;
    QPointer<ScrollPane> m_gameList;
};
