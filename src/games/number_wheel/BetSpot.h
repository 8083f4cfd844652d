#pragma once

// One number of the board: the stake on it for the draw now due, and the stake it had on
// the last ticket, which the previous-bet button puts back.
struct BetSpot {
    double value = 0;
    double rebet = 0;
};
