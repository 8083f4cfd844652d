#include "games/stakereader.h"

#include <QJsonDocument>

#include <cmath>

namespace arcade::server {

namespace {

bool isOverMaximum(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() > toPoints(MaxAmountCents);
}

} // namespace

std::optional<Cents> wholeCents(double points)
{
    // Range first: converting an out-of-range double to an integer is undefined.
    if (!std::isfinite(points) || points < 0 || points > toPoints(MaxAmountCents))
        return std::nullopt;
    const Cents cents = toCents(points);
    // The nearest double to cents / 100 is what a two-decimal text reads as: anything else is finer.
    if (toPoints(cents) != points)
        return std::nullopt;
    return cents;
}

QList<double> Stakes::points() const
{
    QList<double> list;
    list.reserve(cents.size());
    for (const Cents stake : cents)
        list.append(toPoints(stake));
    return list;
}

QJsonArray Stakes::json() const
{
    QJsonArray array;
    for (const Cents stake : cents)
        array.append(toPoints(stake));
    return array;
}

std::variant<Stakes, StakeFault> readStakes(std::initializer_list<StakeList> lists, const QJsonValue &total)
{
    Stakes stakes;
    for (const StakeList &list : lists) {
        if (!list.values.isArray() || list.values.toArray().size() != list.count)
            return StakeFault::WrongCount;
        for (const QJsonValue &value : list.values.toArray()) {
            const auto cents = value.isDouble() ? wholeCents(value.toDouble()) : std::nullopt;
            if (!cents)
                return isOverMaximum(value) ? StakeFault::OverMaximum : StakeFault::BadStake;
            stakes.cents.append(*cents);
            // Each stake and so far the sum stay within the maximum times the count: no overflow.
            stakes.total += *cents;
        }
    }
    const auto stated = total.isDouble() ? wholeCents(total.toDouble()) : std::nullopt;
    if (!stated)
        return StakeFault::BadTotal;
    if (*stated != stakes.total)
        return StakeFault::TotalMismatch;
    return stakes;
}

std::variant<Stakes, StakeFault> readStakes(const QJsonValue &values, int count, const QJsonValue &total)
{
    return readStakes({ StakeList { values, count } }, total);
}

std::variant<Stakes, StakeFault> readStakes(const QString &valuesText, int count, const QString &totalText)
{
    // Text that is no JSON reads as no document at all, so as no array either.
    const QJsonDocument document = QJsonDocument::fromJson(valuesText.toUtf8());
    if (!document.isArray())
        return StakeFault::WrongCount;
    bool ok = false;
    const double total = totalText.trimmed().toDouble(&ok);
    return readStakes(QJsonValue(document.array()), count, ok ? QJsonValue(total) : QJsonValue());
}

} // namespace arcade::server
