// Figures of the rounds that are not one registered benchmark beside another: a comparison fed
// round by round, and a figure with an upper bound.
#pragma once

#include "BenchReport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Keeps one round of a comparison; a round where either side failed (0) is left out.
inline void Keep(Comparison& c, double ours, double theirs)
{
    if (ours <= 0 || theirs <= 0) return;
    c.ours.push_back(ours);
    c.theirs.push_back(theirs);
    c.ratios.push_back(c.atMost ? ours / theirs : theirs / ours);
}

// A figure with an upper bound: the median of the rounds beside the bound, with their spread.
inline bool ReportBelow(const std::string& name, const std::vector<double>& values, double goal,
                        const char* unit)
{
    if (values.empty()) {
        PrintFigure(name, 0, "not measured", "MISSED");
        return false;
    }
    const double median = Median(values);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[200];
    std::snprintf(text, sizeof text, "rounds %.2f..%.2f %s, goal < %.0f %s", *low, *high, unit,
                  goal, unit);
    const char* verdict = median < goal ? "met" : "MISSED";
    if (std::string(unit) == "ms")
        PrintFigure(name, median, text, verdict);
    else
        std::printf("%-26s %9.4f %-3s %-66s %s\n", name.c_str(), median, unit, text, verdict);
    return median < goal;
}

// The median over `items` of one of their parts.
template <class T> double MedianOf(const std::vector<T>& items, double T::*part)
{
    std::vector<double> values;
    for (const T& item : items) values.push_back(item.*part);
    return Median(values);
}
