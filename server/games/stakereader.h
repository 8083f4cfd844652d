#pragma once

#include "store/store.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <variant>

namespace arcade::server {

// One amount as a client sends it: a finite number of whole cents exactly, from 0 to the
// store's single-amount maximum. Exactly means the number is the one a decimal with at most two
// places reads as, whatever its size: 600000.001 is no amount. Negative zero reads as 0.
std::optional<Cents> wholeCents(double points);

// Why a board of stakes is no board.
enum class StakeFault {
    WrongCount, // not an array, or not the game's number of entries
    BadStake, // an entry that is no number, not finite, negative or finer than a cent
    OverMaximum, // an entry above the store's single-amount maximum
    BadTotal, // the stated total is no such amount
    TotalMismatch, // the stated total is not the sum of the stakes
};

// The stakes of a board, in the order sent, and their sum.
struct Stakes {
    QList<Cents> cents;
    Cents total = 0;

    QList<double> points() const;
    QJsonArray json() const;
};

// One list of a board as sent, and how many entries the game's board gives it.
struct StakeList {
    QJsonValue values;
    int count = 0;
};

// The one reader of every game's stakes: each list of the right count, every entry an amount
// (wholeCents), and 'total' an amount equal to their sum. The lists are read in order into one.
std::variant<Stakes, StakeFault> readStakes(std::initializer_list<StakeList> lists, const QJsonValue &total);
std::variant<Stakes, StakeFault> readStakes(const QJsonValue &values, int count, const QJsonValue &total);
// The form-field shape: the JSON text of one array and the total as decimal text.
std::variant<Stakes, StakeFault> readStakes(const QString &valuesText, int count, const QString &totalText);

} // namespace arcade::server
