// The benchmarks' runner.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
