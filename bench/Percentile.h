#pragma once

#include <algorithm>
#include <vector>

namespace vocatra::bench {

// The value below which the share `p` (0 to 1) of the figures lies; the median at 0.5.
inline double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace vocatra::bench
