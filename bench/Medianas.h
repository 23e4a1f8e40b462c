#pragma once

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// What the benchmarks share: each one is run several times and its median kept by name, for the ratios a
// benchmark prints at the end against the baseline of the same run.
namespace medianas {

inline std::map<std::string, double>& tiempos() {
    static std::map<std::string, double> t;
    return t;
}

// Prints as the console reporter does and keeps the median time per iteration of each benchmark.
class Recolector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                tiempos()[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Medians of several repetitions: single runs on a shared two-core machine vary by a third.
inline void medianas(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}

// The size of the run: BENCH_N when set (10000 measures the everyday case, 100000 the large one), else the
// benchmark's own.
inline int escala(int porDefecto) {
    const char* n = std::getenv("BENCH_N");
    const int v = n ? std::atoi(n) : 0;
    return v > 0 ? v : porDefecto;
}

// Before benchmark::Initialize: the variants' repetitions run interleaved in random order (a slow spell of
// the shared machine then falls on all of them alike) unless the command line says otherwise.
inline void intercalar(int& argc, char**& argv) {
    static std::vector<char*> args;
    static char bandera[] = "--benchmark_enable_random_interleaving=true";
    args.assign(argv, argv + argc);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0) return;
    args.insert(args.begin() + 1, bandera);
    args.push_back(nullptr);
    argc = int(args.size()) - 1;
    argv = args.data();
}

// Runs the benchmarks the command line asks for, interleaved (intercalar), and gives each one's median by
// its function's name.
inline std::map<std::string, double>& correr(int& argc, char**& argv) {
    intercalar(argc, argv);
    benchmark::Initialize(&argc, argv);
    Recolector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return tiempos();
}

// Resident memory of this process (kB): now, and its peak since the last reiniciarPico(). The peak counts
// what a variant touched while it ran, freed or not; between variants the heap's free memory goes back to
// the system so that one's peak does not hide in the other's leftovers.
inline long memoriaKb(const char* campo) {
    std::ifstream f("/proc/self/status");
    std::string linea;
    const size_t n = std::strlen(campo);
    while (std::getline(f, linea))
        if (linea.compare(0, n, campo) == 0) return std::atol(linea.c_str() + n + 1);
    return 0;
}
inline long residenteKb() {
    return memoriaKb("VmRSS");
}
inline void reiniciarPico() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    std::ofstream("/proc/self/clear_refs") << "5";
}
inline long picoKb() {
    return memoriaKb("VmHWM");
}
// What running f raised the resident memory to, over what was resident before (kB).
template <class F> long picoDe(F&& f) {
    reiniciarPico();
    const long antes = residenteKb();
    f();
    const long pico = picoKb() - antes;
    reiniciarPico();
    return pico;
}

} // namespace medianas
