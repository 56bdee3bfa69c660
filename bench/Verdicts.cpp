/*
 * Turns benchmark timings into verdicts: RatioOf reduces paired round times to a median ratio,
 * Growth compares two such ratios across sizes, and each Goal prints a line and folds its result
 * into one shared flag that AllMet reports.
 */
#include "Verdicts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

namespace {

bool g_allMet = true;

}  // namespace

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // With an even count the two middle values are averaged, so {1,2,3,4} gives 2.5.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Ratio RatioOf(const std::vector<double>& times, const std::vector<double>& floors)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < times.size(); ++i)
        ratios.push_back(times[i] / floors[i]);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return {Median(ratios), *low, *high};
}

double Growth(const Ratio& small, const Ratio& large, double n0, double n1)
{
    // Medians of 1.2 at n0 = 1,000 and 1.5 at n1 = 25,000 give ln(1.25)/ln(25) + 1 ≈ 1.07.
    return std::log(large.median / small.median) / std::log(n1 / n0) + 1;
}

void Goal(const char* what, double value, double limit)
{
    const bool met = value <= limit;
    Verdict(met);
    std::printf("  %-52s %6.2f  (goal %.2f)%s\n", what, value, limit, met ? "" : "  MISSED");
}

void Goal(const char* what, const Ratio& ratio, double limit)
{
    const bool met = ratio.median <= limit;
    Verdict(met);
    std::printf("  %-52s %6.2f  (goal %.2f; rounds %.2f-%.2f)%s\n", what, ratio.median, limit, ratio.low,
                ratio.high, met ? "" : "  MISSED");
}

void Verdict(bool met)
{
    // One missed goal keeps the flag false for the rest of the run.
    g_allMet = g_allMet && met;
}

bool AllMet()
{
    return g_allMet;
}

}  // namespace bench
