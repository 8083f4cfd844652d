#pragma once

#include <QList>

namespace arcade::server {

// The chance that a chi-square variable with 'degreesOfFreedom' is at least 'statistic': the
// regularised upper incomplete gamma function Q(k/2, x/2).
double chiSquareUpperTail(double statistic, int degreesOfFreedom);

// The chance that a standard normal variable is at least |z| away from 0.
double normalTwoSidedTail(double z);

// Counts per pocket and the lag-one serial correlation of a run of draws, gathered one draw at
// a time so that a long run needs no memory for the draws themselves.
class DrawTally
{
public:
    explicit DrawTally(int pocketCount);

    void add(int pocket);

    qint64 draws() const { return m_draws; }
    const QList<qint64> &counts() const { return m_counts; }
    double expectedPerPocket() const;
    // Pearson's statistic against equal chances, and each pocket's share of it.
    double chiSquare() const;
    double chiSquareOf(int pocket) const;
    // Knuth's serial correlation coefficient, taken around the run (the last draw is followed by
    // the first), and its deviation from what independent draws give, in standard deviations.
    double serialCorrelation() const;
    double serialCorrelationZ() const;

private:
    QList<qint64> m_counts;
    qint64 m_draws = 0;
    int m_first = 0;
    int m_previous = 0;
    long double m_sum = 0;
    long double m_sumOfSquares = 0;
    long double m_sumOfProducts = 0;
};

// Whether a tally is what a uniform, independent source gives, with the family-wise level
// split evenly over its two tests (Bonferroni): a fair source fails at most 'level' of its runs.
struct FairnessVerdict {
    double chiSquareP = 0;
    double serialP = 0;
    double levelPerTest = 0;
    bool passed = false;
};
FairnessVerdict judgeFairness(const DrawTally &tally, double level);

} // namespace arcade::server
