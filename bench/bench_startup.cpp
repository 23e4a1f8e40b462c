// Start-up of the module in modes 1 to 3 (waste control, the lot-closing browser, lot assignment) up to its
// dialog painted on an X server, against bench_startup_baseline (attach, read the lot, paint a small dialog)
// in the same run. Both programs run alternately under one Xvfb started here, each on its own copy of the
// demo database, and both say "painted" through the paint hook (ui/FirstPaintProbe.h), which then cancels the
// dialog. The medians and their ratio are printed at the end. Without Xvfb the benchmark is skipped.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A program to start: its arguments and the variables added to (or, when empty, removed from) the
// environment.
struct Orden {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> entorno;
};

std::vector<std::string> entornoCon(const Orden& o) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const bool sustituida = std::any_of(o.entorno.begin(), o.entorno.end(),
                                            [&](const auto& kv) { return v.rfind(kv.first + '=', 0) == 0; });
        if (!sustituida) env.push_back(v);
    }
    for (const auto& [k, v] : o.entorno)
        if (!v.empty()) env.push_back(k + '=' + v);
    return env;
}

// Starts o with standard output and error going to logPath; -1 when it cannot be started.
pid_t lanzar(const Orden& o, const std::string& logPath) {
    std::vector<std::string> env = entornoCon(o);
    std::vector<char*> argv, envp;
    for (const auto& a : o.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    const int r = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return r == 0 ? pid : -1;
}

int esperar(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Reads up to n bytes from fd, giving up after the timeout; the bytes read.
std::string leer(int fd, size_t n, std::chrono::milliseconds limite, bool hastaFinDeLinea = false) {
    std::string out;
    const auto fin = Clock::now() + limite;
    while (out.size() < n) {
        const auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Clock::now());
        pollfd p{fd, POLLIN, 0};
        if (queda.count() <= 0 || poll(&p, 1, int(queda.count())) <= 0) break;
        char c;
        if (read(fd, &c, 1) != 1) break;
        out += c;
        if (hastaFinDeLinea && c == '\n') break;
    }
    return out;
}

// Runs o to the end; true when it exits with 0.
bool ejecutar(const Orden& o, const std::string& log) {
    const pid_t pid = lanzar(o, log);
    return pid > 0 && esperar(pid) == 0;
}

// One Xvfb for the whole run.
class Pantalla {
public:
    bool iniciar(const std::string& log) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        pid_ = lanzar({{"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                        "1280x1024x24"},
                       {}},
                      log);
        close(fds[1]);
        std::string numero = leer(fds[0], 16, std::chrono::seconds(20), true);
        close(fds[0]);
        while (!numero.empty() && (numero.back() == '\n' || numero.back() == ' '))
            numero.pop_back();
        if (pid_ <= 0 || numero.empty()) return false;
        display_ = ':' + numero;
        return true;
    }
    ~Pantalla() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            esperar(pid_);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Entorno {
    QTemporaryDir dir;
    Pantalla pantalla;
    std::string plantilla; // the demo database, with the module's objects installed
    std::string log;
};

Entorno* entorno = nullptr;

// Starts o on a fresh copy of the demo database (argument "%DB%") and returns the seconds from the start to
// the dialog painted, or nothing when the program failed.
std::optional<double> arrancar(Orden o) {
    const QString copia = entorno->dir.filePath(QStringLiteral("run.fdb"));
    QFile::remove(copia);
    if (!QFile::copy(QString::fromStdString(entorno->plantilla), copia)) return std::nullopt;
    for (auto& a : o.args)
        if (a == "%DB%") a = copia.toStdString();
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    o.entorno.emplace_back("BRISVANE_BENCH_PAINT_FD", std::to_string(fds[1]));
    const auto inicio = Clock::now();
    const pid_t pid = lanzar(o, entorno->log);
    close(fds[1]);
    const bool pintado = pid > 0 && leer(fds[0], 1, std::chrono::seconds(30)) == "p";
    const auto fin = Clock::now();
    close(fds[0]);
    if (pid > 0 && !pintado) kill(pid, SIGKILL);
    const int codigo = pid > 0 ? esperar(pid) : -1;
    QFile::remove(copia);
    if (!pintado || codigo != 0) return std::nullopt;
    return std::chrono::duration<double>(fin - inicio).count();
}

// Both programs see the same screen and the same user settings: a Spanish user, as the module's are.
std::vector<std::pair<std::string, std::string>> entornoComun() {
    return {{"DISPLAY", entorno->pantalla.display()},
            {"QT_QPA_PLATFORM", ""},
            {"WAYLAND_DISPLAY", ""},
            {"LANG", "es_ES.UTF-8"},
            {"LC_ALL", "es_ES.UTF-8"},
            {"LANGUAGE", ""}};
}

// BENCH_STARTUP_MODULE names another build of the module to measure (a copy from before a change).
std::string programaModulo() {
    const QByteArray otro = qgetenv("BENCH_STARTUP_MODULE");
    return otro.isEmpty() ? std::string(BRISVANE_EXE) : otro.toStdString();
}

// The module in a mode, with the arguments scripts/demo gives it (decimals with the Spanish separator): mode
// 1 on warehouse 2, lot 3; mode 2 on warehouse 2, article 1 (the lot-closing browser); mode 3 on warehouse 3,
// line 17 of delivery note 11 (JAM-CEBO in pieces and kilos).
Orden modulo(int modo) {
    std::vector<std::string> args{programaModulo(), "%DB%", "SYSDBA", "demo"};
    const std::vector<std::string> resto =
        modo == 1
            ? std::vector<std::string>{"2", "3", "0", "1000", "12,5", "2500", "1", "2", "1", "1", "1", "0"}
        : modo == 2 ? std::vector<std::string>{"2", "0", "1", "0", "0", "0", "1", "2", "2", "1", "1", "0"}
                    : std::vector<std::string>{"3", "17", "1", "11", "0", "0", "1", "2", "3", "1", "1", "0"};
    args.insert(args.end(), resto.begin(), resto.end());
    return {args, entornoComun()};
}

Orden base() {
    return {{BASELINE_EXE, "%DB%", "SYSDBA", "demo", "3"}, entornoComun()};
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double ratios[4] = {};

void BM_Arranque(benchmark::State& state, int modo) {
    std::vector<double> tModulo, tBase, extra;
    // One untimed start of each fills the page cache and the font cache.
    if (!arrancar(modulo(modo)) || !arrancar(base())) {
        state.SkipWithError(("a program did not paint its dialog; see " + entorno->log).c_str());
        return;
    }
    bool moduloPrimero = true;
    for (auto _ : state) {
        std::optional<double> a, b;
        // Alternating which goes first keeps drifts of the machine out of the ratio.
        if (moduloPrimero) {
            a = arrancar(modulo(modo));
            b = arrancar(base());
        } else {
            b = arrancar(base());
            a = arrancar(modulo(modo));
        }
        moduloPrimero = !moduloPrimero;
        if (!a || !b) {
            state.SkipWithError(("a program did not paint its dialog; see " + entorno->log).c_str());
            return;
        }
        tModulo.push_back(*a);
        tBase.push_back(*b);
        extra.push_back(*a - *b);
        state.SetIterationTime(*a);
    }
    const double m = mediana(tModulo), bm = mediana(tBase);
    ratios[modo] = bm > 0 ? m / bm : 0;
    state.counters["modulo_ms"] = m * 1000;
    state.counters["base_ms"] = bm * 1000;
    state.counters["ratio"] = ratios[modo];
    // What the module adds, paired run by run: steadier than the ratio when the engine's own start swings.
    state.counters["extra_ms"] = mediana(extra) * 1000;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::cout << "bench_startup: Xvfb is not installed (scripts/setup installs it); skipped\n";
        return 0;
    }
    Entorno e;
    entorno = &e;
    e.log = e.dir.filePath(QStringLiteral("programas.log")).toStdString();
    if (!e.pantalla.iniciar(e.dir.filePath(QStringLiteral("xvfb.log")).toStdString())) {
        std::cerr << "bench_startup: Xvfb did not start\n";
        return 1;
    }
    e.plantilla = e.dir.filePath(QStringLiteral("demo.fdb")).toStdString();
    // The demo database, and a first run without a dialog that installs the module's objects, so that the
    // measured runs find nothing to update.
    Orden demo{{DEMODB_EXE, e.plantilla, BRISVANE_SOURCE_DIR "/db"}, {{"QT_QPA_PLATFORM", "offscreen"}}};
    Orden instalar{{BRISVANE_EXE, e.plantilla, "SYSDBA", "demo", "1", "0", "0", "0", "0", "0", "1", "2", "5",
                    "1", "1", "0"},
                   {{"QT_QPA_PLATFORM", "offscreen"}}};
    // Then the lot module's demo data, which holds the delivery-note line mode 3 opens.
    Orden lotes{{DEMODB_EXE, e.plantilla, BRISVANE_SOURCE_DIR "/db", "lotes"},
                {{"QT_QPA_PLATFORM", "offscreen"}}};
    if (!ejecutar(demo, e.log) || !ejecutar(instalar, e.log) || !ejecutar(lotes, e.log)) {
        std::cerr << "bench_startup: the demo database could not be built; see " << e.log << '\n';
        e.dir.setAutoRemove(false);
        return 1;
    }
    const int runs = qEnvironmentVariableIsSet("BENCH_STARTUP_RUNS")
                         ? qEnvironmentVariableIntValue("BENCH_STARTUP_RUNS")
                         : 40;
    for (int modo : {1, 2, 3})
        benchmark::RegisterBenchmark(("BM_ArranqueModo" + std::to_string(modo)).c_str(), BM_Arranque, modo)
            ->Iterations(std::max(runs, 1))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    std::cout << "\nstart-up to the first dialog painted, module / baseline (medians): mode 1 " << ratios[1]
              << ", mode 2 " << ratios[2] << ", mode 3 " << ratios[3] << "\n"
              << "ratio start-up, the slowest mode / baseline: "
              << std::max({ratios[1], ratios[2], ratios[3]}) << "\n";
    benchmark::Shutdown();
    return 0;
}
