#pragma once

// The benchmarks' smoke run: the test suite runs every benchmark once with NORVANE_BENCH_SMOKE set
// and a tiny --benchmark_min_time (label "bench"), so that each still ends by itself. A benchmark
// that does a fixed amount of work of its own (a run of the program for some seconds, a number of
// rounds) does only a sliver of it then.

#include <cstdlib>

namespace Testing {

inline bool BenchSmoke() {
    return std::getenv("NORVANE_BENCH_SMOKE") != nullptr;
}

// `full` in a measuring run, `smoke` in the smoke run.
template <typename T>
inline T BenchAmount(T full, T smoke) {
    return BenchSmoke() ? smoke : full;
}

}  // namespace Testing
