/*
 * Reduces a run of draws to two p-values and a verdict. DrawTally takes the draws in order and
 * keeps only counts and running sums, from which its statistics are worked out anew at each call.
 * judgeFairness hands these to the two tail functions and compares the resulting chances with the
 * level.
 */
#include "operator/drawstatistics.h"

#include <cmath>

namespace arcade::server {

namespace {

// The cap ends a loop whose steps never get below Epsilon, which is near the limit of a double's
// precision.
constexpr int MaxIterations = 100'000;
constexpr double Epsilon = 1e-15;
constexpr double Tiny = 1e-300;

// P(a, x) by its power series; converges quickly for x < a + 1.
double lowerGammaSeries(double a, double x)
{
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < MaxIterations; ++n) {
        // Each term follows from the one before: a = 1, x = 1 gives 1, 1/2, 1/6 and so on.
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * Epsilon)
            break;
    }
    // The factor is built from logarithms because x^a and the gamma function would overflow a
    // double for large a.
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction (modified Lentz); converges quickly for x >= a + 1.
double upperGammaFraction(double a, double x)
{
    double b = x + 1.0 - a;
    double c = 1.0 / Tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < MaxIterations; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        // d is inverted below and c is a divisor in the next round, so neither may be 0.
        if (std::fabs(d) < Tiny)
            d = Tiny;
        c = b + an / c;
        if (std::fabs(c) < Tiny)
            c = Tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < Epsilon)
            break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

} // namespace

double chiSquareUpperTail(double statistic, int degreesOfFreedom)
{
    // Also keeps log(0) out of the functions below.
    if (statistic <= 0)
        return 1.0;
    const double a = degreesOfFreedom / 2.0;
    const double x = statistic / 2.0;
    // Each method is used where it converges fast. With 36 degrees a is 18: a statistic of 30
    // gives x = 15 and the series, 50 gives x = 25 and the fraction.
    return x < a + 1.0 ? 1.0 - lowerGammaSeries(a, x) : upperGammaFraction(a, x);
}

double normalTwoSidedTail(double z)
{
    return std::erfc(std::fabs(z) / std::sqrt(2.0));
}

DrawTally::DrawTally(int pocketCount) : m_counts(pocketCount, 0)
{
}

void DrawTally::add(int pocket)
{
    ++m_counts[pocket];
    // The first draw has no predecessor; it is kept so that serialCorrelation can close the ring.
    if (m_draws == 0)
        m_first = pocket;
    else
        m_sumOfProducts += (long double)m_previous * pocket;
    // Must come after the product above, which needs the draw before this one.
    m_previous = pocket;
    m_sum += pocket;
    m_sumOfSquares += (long double)pocket * pocket;
    ++m_draws;
}

double DrawTally::expectedPerPocket() const
{
    return double(m_draws) / m_counts.size();
}

double DrawTally::chiSquareOf(int pocket) const
{
    const double expected = expectedPerPocket();
    const double deviation = m_counts[pocket] - expected;
    return deviation * deviation / expected;
}

double DrawTally::chiSquare() const
{
    double sum = 0;
    for (int pocket = 0; pocket < m_counts.size(); ++pocket)
        sum += chiSquareOf(pocket);
    return sum;
}

double DrawTally::serialCorrelation() const
{
    const long double n = m_draws;
    // Adds the pair that closes the ring. Draws 0, 1, 2 give products 2, sum 3 and squares 5, so
    // spread is 15 - 9 = 6 and the result (6 - 9) / 6 = -0.5.
    const long double products = m_sumOfProducts + (long double)m_previous * m_first;
    const long double spread = n * m_sumOfSquares - m_sum * m_sum;
    // A run of one value has no spread: it is as correlated as a run can be.
    if (spread == 0)
        return 1.0;
    return double((n * products - m_sum * m_sum) / spread);
}

double DrawTally::serialCorrelationZ() const
{
    // Knuth, TAOCP 3.3.2: for independent draws the coefficient has mean -1/(n-1) and standard
    // deviation sqrt(n(n-3)/(n+1))/(n-1).
    const double n = double(m_draws);
    const double mean = -1.0 / (n - 1.0);
    // Needs more than 3 draws: at 3 the deviation is 0, and below that the root is of a negative
    // number.
    const double deviation = std::sqrt(n * (n - 3.0) / (n + 1.0)) / (n - 1.0);
    return (serialCorrelation() - mean) / deviation;
}

FairnessVerdict judgeFairness(const DrawTally &tally, double level)
{
    FairnessVerdict verdict;
    verdict.levelPerTest = level / 2.0;
    verdict.chiSquareP = chiSquareUpperTail(tally.chiSquare(), int(tally.counts().size()) - 1);
    verdict.serialP = normalTwoSidedTail(tally.serialCorrelationZ());
    // At level 0.01 both chances must reach 0.005; one good test does not make up for the other.
    verdict.passed = verdict.chiSquareP >= verdict.levelPerTest && verdict.serialP >= verdict.levelPerTest;
    return verdict;
}

} // namespace arcade::server
