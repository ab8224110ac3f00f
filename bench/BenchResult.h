#pragma once

#include <cstdio>

// One figure of a benchmark for bench/run-all.sh, which gathers them into one
// table: a line "RESULT<tab>measure<tab>value<tab>unit<tab>target", where the
// target is "<", "<=", ">" or ">=" and a number in the same unit, or empty
// when the figure has none. Benchmarks print their own readable lines beside it.
inline void reportResult(const char *measure, double value, const char *unit, const char *comparison = "",
                         double limit = 0)
{
    // Whole numbers from 100 on, three significant digits below.
    const char *format = value >= 100 || value <= -100 ? "%.0f" : "%.3g";
    char figure[32];
    std::snprintf(figure, sizeof figure, format, value);
    char target[48] = "";
    if (*comparison)
        std::snprintf(target, sizeof target, limit >= 100 ? "%s %.0f" : "%s %.3g", comparison, limit);
    std::printf("RESULT\t%s\t%s\t%s\t%s\n", measure, figure, unit, target);
    std::fflush(stdout);
}
