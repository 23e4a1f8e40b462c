// The module's rounding, done in software in the extended format, against the same steps in the compiler's
// x87 long double (where it has one) and against a plain double rounding, in the same run.
#include "comun/Funciones.h"

#include <benchmark/benchmark.h>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace {

const std::vector<double>& valores() {
    static const std::vector<double> v = [] {
        std::mt19937_64 azar(1);
        std::uniform_real_distribution<double> d(-100000, 100000);
        std::vector<double> r(4096);
        for (double& x : r)
            x = d(azar);
        return r;
    }();
    return v;
}

void BM_Redondear(benchmark::State& state) {
    const auto& v = valores();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Redondear(v[i++ & 4095], 2));
}
BENCHMARK(BM_Redondear);

#if LDBL_MANT_DIG == 64
void BM_ExtendidoNativo(benchmark::State& state) {
    const auto& v = valores();
    std::size_t i = 0;
    const long double f = 1.0L / 100.0L;
    for (auto _ : state) {
        const double x = v[i++ & 4095];
        const auto n = static_cast<long long>(static_cast<long double>(x) / f + (x < 0 ? -0.5L : 0.5L));
        benchmark::DoNotOptimize(static_cast<double>(static_cast<long double>(n) * f));
    }
}
BENCHMARK(BM_ExtendidoNativo);
#endif

void BM_DoubleRound(benchmark::State& state) {
    const auto& v = valores();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::round(v[i++ & 4095] * 100) / 100);
}
BENCHMARK(BM_DoubleRound);

} // namespace

BENCHMARK_MAIN();
