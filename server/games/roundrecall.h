#pragma once

#include "games/gameservice.h"

#include <QString>

namespace arcade::server {

class Clock;

// "/game/recall": a player's latest rounds of one game of the catalogue, newest first, each with
// its stake, result and win, and the balance its latest ledger row left. The figures are read
// from the tickets, the spins and the ledger as booked, never worked out again.
class RoundRecall
{
public:
    static constexpr int RoundsShown = 10;

    // Registers the endpoint for every game of the catalogue; any other "game_id" is refused.
    RoundRecall(GameService &games, SettingsStore &settings, RecallStore &rounds, const Clock &clock);

private:
    GameReply recall(const QString &gameId, const Account &account);

    GameService &m_games;
    SettingsStore &m_settings;
    RecallStore &m_recall;
    const Clock &m_clock;
};

} // namespace arcade::server
