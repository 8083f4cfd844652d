#pragma once

#include "games/gameservice.h"

#include <QString>

#include <optional>

namespace arcade::server {

class Clock;
class ControlService;

// The win settings an account can be given: the outcome generator's names.
bool isSpinSettingName(const QString &name);

// Stores an account's win setting from {"username", "setting", "margin"?, "user"?,
// "user_setting"?}; answers as a control action does. Both the control port and the operator's
// command line set it through here.
QJsonObject applyWinSetting(AccountStore &accounts, SettingsStore &settings, const QJsonObject &request);

// The spin roulette (game 11). The protocol lets the device choose the result, so nothing it
// reports is taken on trust: a playbet books only under the play id the player holds, with a
// board of valid stakes summing to "bet" that the balance covers, a result among the pockets the
// shared outcome generator leaves for those bets under the setting sent with that play id, and a
// win that is the board's own for that result. Anything else is refused and books nothing.
class SpinRouletteService
{
public:
    SpinRouletteService(GameService &games, Store &store, const Clock &clock);

    // "set-win-setting" {"username", "setting", "margin"?, "user"?, "user_setting"?}: the setting
    // the account's next play ids go out with; "user" names the account a "player_setting" aims at.
    void addControlActions(ControlService &control);

private:
    GameReply preStart(const Account &account);
    GameReply playBet(const Account &account, const FormFields &fields);
    // Why the report cannot be booked, or nothing; 'spin' gets the booking when it can.
    std::optional<QString> refusalFor(const Account &account, const FormFields &fields, SpinBooking &spin);
    // The reply fields that go with a play id, and the setting and margin recorded with it.
    struct Issued {
        QJsonObject fields;
        QString setting;
        Cents margin = 0;
    };
    Issued nextSettings(const Account &account);
    QJsonObject setWinSetting(const QJsonObject &request);

    Store &m_store;
    const Clock &m_clock;
};

} // namespace arcade::server
