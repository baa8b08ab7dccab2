// Differences of amounts as the database holds them (four decimals), free of binary noise.
#pragma once

#include <cmath>

namespace statements {

inline double amountDifference(double a, double b) { return std::round((a - b) * 10000.0) / 10000.0; }

}  // namespace statements
