// How the benchmarks judge their goals: every figure is the median of interleaved rounds, a path against
// its floor is the median of the rounds' ratios (each pair measured side by side, so that the two met the
// same load), and a goal missed makes the benchmark exit nonzero.
#pragma once

#include <vector>

namespace bench {

double Median(std::vector<double> values);

// The median of the rounds' ratios of a path to its floor, and the lowest and highest of them.
struct Ratio
{
    double median = 0, low = 0, high = 0;
};

Ratio RatioOf(const std::vector<double>& times, const std::vector<double>& floors);

// The growth of a path beyond its floor's own from n0 to n1 rules: the exponent of its time over the
// floor's, plus one, which is its own exponent less the floor's plus one.
double Growth(const Ratio& small, const Ratio& large, double n0, double n1);

// Prints a goal's line and notes whether it was met.
void Goal(const char* what, double value, double limit);
void Goal(const char* what, const Ratio& ratio, double limit);
// Notes a goal judged and printed by the caller.
void Verdict(bool met);
// True while every goal so far was met.
bool AllMet();

}  // namespace bench
