#pragma once

// The take's count-up: the shown win moves into the shown balance in equal steps, one per
// tick. Each tick's figures are a pure function of the tick number.
struct TakeCountUp {
    static constexpr int Ticks = 10;
    static constexpr int TickMs = 50;

    double startBalance = 0; // the balance before the take
    double win = 0;

    struct Shown {
        double balance;
        double win;
    };

    // What shows after `tick` ticks (0 to Ticks). A shown win below 0.1 counts as 0, and
    // the balance stops growing once the shown win is gone.
    Shown at(int tick) const
    {
        const double step = win / Ticks;
        Shown shown { startBalance, win };
        for (int k = 0; k < tick; ++k) {
            if (shown.win <= 0)
                break;
            shown.balance += step;
            shown.win -= step;
            if (shown.win < 0.1)
                shown.win = 0;
        }
        return shown;
    }
};
