#pragma once

#include "account/PasswordPanel.h"
#include "account/PendingCreditList.h"
#include "games/common/GameModule.h"
#include "net/ServerApi.h"
#include "platform/Scheduler.h"
#include "session/Screen.h"

#include <QPointer>

#include <array>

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

    explicit LobbyScreen(AccountContext &app);
    void enter() override;

private:
    // Each icon slot and list row: a registered game's, or one of the lobby's coming-soon ones.
    void placeGames();
    bool offered(const QString &gameId) const;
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
    ScheduledTask m_welcomeAnimation;
    QPointer<Element> m_balance;
    QPointer<Element> m_status;
    QPointer<Element> m_welcome;
    std::array<LobbyIcon, IconCount> m_iconPlaces;
    std::array<LobbyRow, GameListRows> m_rowPlaces;
    // Icon n sits at position n - 1.
    QList<QPointer<Element>> m_icons;
    QPointer<ScrollPane> m_gameList;
};
