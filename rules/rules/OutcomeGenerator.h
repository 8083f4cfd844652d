#pragma once

#include "rules/RouletteRules.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The spin roulette's outcome generator. The device draws each result itself, from the pockets
// the win setting the server sent leaves in the draw; the server later checks the reported
// result against the same candidate list. Both sides call these functions so they cannot differ.
//
// Every amount is compared in whole cents: payouts such as 11.66 make binary fractions, and a
// pocket that pays exactly the threshold must look the same on the device and on the server.
namespace arcade::rules::roulette {

// The spin roulette's board: the single-zero layout (156 spots) with the fractional payouts.
inline constexpr BoardRules SpinBoard { Layout::SingleZero, PayoutTable::Fractional };
// Pockets 0 to 36; "00" is never a result of this game.
inline constexpr int SpinPockets = 37;

// The win setting as the latest server reply left it. The margin only counts under
// "percentage"; any text the table does not name (letter case included) is an unnamed setting.
struct WinSetting {
    QString name;
    double margin = 0;
};

// The setting in force for the player 'uid': "player_setting" hands over to 'userSetting' only
// when the reply's 'user' is this player; for anyone else "player_setting" stays, which plays as
// an unnamed setting.
QString resolvedSetting(const QString &setting, const QString &user, const QString &userSetting, const QString &uid);

struct Candidates {
    QList<int> pockets; // in pocket order, never empty
    // "percentage" with fewer than 10 cheap pockets replaces the stored setting for the spins
    // that start before the next server reply; it does not change this spin.
    std::optional<QString> nextSetting;
};

// The pockets 'setting' lets the board 'betValues' (one stake per SpinBoard spot) draw from.
// Nothing for a bet list isBetList refuses.
std::optional<Candidates> candidates(const QList<double> &betValues, const WinSetting &setting);

// A uniform value in [0, 1). Tests script it; the game passes systemUniform().
using UniformSource = std::function<double()>;
UniformSource systemUniform();

struct Draw {
    int result; // a member of candidates(...).pockets
    std::optional<QString> nextSetting; // as in Candidates
};

// Draws the result: the candidate at floor(r x count), r taken once from 'random'. A value
// outside [0, 1) is held to the nearest end of the list. Nothing for a refused bet list or a
// missing random source.
std::optional<Draw> choose(const QList<double> &betValues, const WinSetting &setting, const UniformSource &random);

} // namespace arcade::rules::roulette
