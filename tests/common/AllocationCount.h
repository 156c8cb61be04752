#pragma once

#include <cstddef>

namespace vocatra::test {

// The allocations this test program has made so far: the work a call does, counted in a
// measure that no machine's speed or load changes (a file decoded once more allocates its
// lines once more).
std::size_t Allocations();

}  // namespace vocatra::test
