#pragma once

#include <QList>
#include <QPointer>

class Element;

// One number of the board and the stake on it for the draw now due.
struct BetSpot {
    int no = 0;
    int position = 0;
    double value = 0;
    // Chip graphics stacked on the spot; this game never adds one, and every redraw
    // removes whatever is there.
    QList<QPointer<Element>> coins_array;
    // The amounts added, in order; kept for the record, no rule reads it.
    QList<double> bet_array;
    double rebet = 0;
};
