#pragma once

#include "ReferenceServer.h"

#include <gtest/gtest.h>

#include <QSet>

// A session of timed draws read back from the player's ledger: one stake of `stake` on each of
// `draws` tickets, and `wins` wins of `win`, each on a ticket of its own that was staked.
inline void expectEachDrawStakedAndPaidOnce(
    const QList<ReferenceServer::LedgerRow> &ledger, double stake, double win, int draws, int wins)
{
    QSet<QString> staked, paid;
    for (const auto &row : ledger) {
        if (row.cause == QLatin1String("bet")) {
            EXPECT_EQ(row.change, -stake);
            EXPECT_FALSE(staked.contains(row.reference)) << row.reference.toStdString();
            staked.insert(row.reference);
        } else if (row.cause == QLatin1String("win")) {
            EXPECT_EQ(row.change, win);
            EXPECT_TRUE(staked.contains(row.reference)) << "a win on its own ticket";
            EXPECT_FALSE(paid.contains(row.reference)) << "paid once";
            paid.insert(row.reference);
        }
    }
    EXPECT_EQ(staked.size(), draws);
    EXPECT_EQ(paid.size(), wins);
}
