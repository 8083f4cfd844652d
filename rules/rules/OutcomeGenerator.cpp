#include "rules/OutcomeGenerator.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace arcade::rules::roulette {

namespace {

using Cents = qint64;

// Far beyond any balance, and small enough that x100 stays exact and inside qint64.
constexpr double AmountLimit = 1e13;

Cents cents(double amount)
{
    if (std::isnan(amount))
        return 0;
    return std::llround(std::clamp(amount, -AmountLimit, AmountLimit) * 100);
}

struct Entry {
    int pocket;
    Cents win;
};
using Entries = QList<Entry>;

enum class Extreme { Smallest, Largest };

// Removes the entry holding the smallest (largest) win; among equal wins the lowest pocket goes,
// which is the first such entry because the list stays in pocket order.
void removeOne(Entries &list, Extreme extreme)
{
    if (list.isEmpty())
        return;
    auto chosen = list.begin();
    for (auto it = list.begin(); it != list.end(); ++it) {
        const bool beats = extreme == Extreme::Largest ? it->win > chosen->win : it->win < chosen->win;
        if (beats)
            chosen = it;
    }
    list.erase(chosen);
}

void remove(Entries &list, Extreme extreme, int times)
{
    for (int i = 0; i < times; ++i)
        removeOne(list, extreme);
}

QList<int> pocketsOf(const Entries &list)
{
    QList<int> pockets;
    for (const Entry &entry : list)
        pockets.append(entry.pocket);
    return pockets;
}

QList<int> allPockets()
{
    QList<int> pockets;
    for (int pocket = 0; pocket < SpinPockets; ++pocket)
        pockets.append(pocket);
    return pockets;
}

struct Removal {
    const char *name;
    Extreme extreme;
    int times;
};

// Every named setting but "percentage". A setting not listed removes the 9 largest.
constexpr Removal Removals[] = {
    { "return", Extreme::Smallest, 8 },
    { "very_low", Extreme::Largest, 31 },
    { "low", Extreme::Largest, 26 },
    { "medium", Extreme::Largest, 16 },
    { "high", Extreme::Largest, 1 },
};
constexpr Removal Unnamed { "", Extreme::Largest, 9 };

const Removal &removalFor(const QString &setting)
{
    for (const Removal &removal : Removals)
        if (setting == QLatin1String(removal.name))
            return removal;
    return Unnamed;
}

// Below this many pockets paying less than the threshold, "percentage" draws from every pocket.
constexpr int FewCheapPockets = 10;

QString replacementFor(int cheapPockets)
{
    if (cheapPockets == 0)
        return QStringLiteral("very_low");
    if (cheapPockets <= 4)
        return QStringLiteral("low");
    return QStringLiteral("medium");
}

Candidates percentage(Entries list, Cents threshold)
{
    const auto cheap
        = int(std::count_if(list.cbegin(), list.cend(), [&](const Entry &e) { return e.win < threshold; }));
    if (cheap < FewCheapPockets)
        return { allPockets(), replacementFor(cheap) };

    // One pass per pocket paying the threshold or more. A pass takes the win of the last entry
    // above the threshold, or the first entry's once none is above, and drops the first entry
    // holding that win: every dear pocket goes, then one entry from the front per exact match.
    for (int pass = 0; pass < SpinPockets - cheap && !list.isEmpty(); ++pass) {
        const auto dear = std::find_if(list.crbegin(), list.crend(), [&](const Entry &e) { return e.win > threshold; });
        const Cents win = dear != list.crend() ? dear->win : list.first().win;
        list.erase(std::find_if(list.cbegin(), list.cend(), [&](const Entry &e) { return e.win == win; }));
    }
    remove(list, Extreme::Smallest, 11);
    if (std::any_of(list.cbegin(), list.cend(), [](const Entry &e) { return e.win > 0; }))
        list.removeIf([](const Entry &e) { return e.win <= 0; });
    return { list.isEmpty() ? allPockets() : pocketsOf(list), std::nullopt };
}

} // namespace

QString resolvedSetting(const QString &setting, const QString &user, const QString &userSetting, const QString &uid)
{
    // An empty uid is a player not yet known; an empty "user" must not select them.
    if (setting == QLatin1String("player_setting") && !uid.isEmpty() && user == uid)
        return userSetting;
    return setting;
}

std::optional<Candidates> candidates(const QList<double> &betValues, const WinSetting &setting)
{
    if (!isBetList(SpinBoard.layout, betValues))
        return std::nullopt;

    Entries list;
    const QList<double> wins = winList(SpinBoard, betValues, SpinPockets);
    for (int pocket = 0; pocket < SpinPockets; ++pocket)
        list.append({ pocket, cents(wins[pocket]) });

    if (setting.name == QLatin1String("percentage")) {
        double totalBet = 0;
        for (double stake : betValues)
            totalBet += stake;
        return percentage(list, cents(setting.margin) + cents(totalBet));
    }
    const Removal &removal = removalFor(setting.name);
    remove(list, removal.extreme, removal.times);
    return Candidates { pocketsOf(list), std::nullopt };
}

UniformSource systemUniform()
{
    return [] { return QRandomGenerator::global()->generateDouble(); };
}

std::optional<Draw> choose(const QList<double> &betValues, const WinSetting &setting, const UniformSource &random)
{
    if (!random)
        return std::nullopt;
    const std::optional<Candidates> allowed = candidates(betValues, setting);
    if (!allowed)
        return std::nullopt;

    const auto count = allowed->pockets.size();
    const double r = random();
    // r x count can round up to count itself for r just below 1; a faulty source may leave
    // [0, 1) or give NaN. Either way the index stays on the list.
    qsizetype index = 0;
    if (r > 0)
        index = std::min(qsizetype(std::floor(std::min(r, 1.0) * double(count))), count - 1);
    return Draw { allowed->pockets[index], allowed->nextSetting };
}

} // namespace arcade::rules::roulette
