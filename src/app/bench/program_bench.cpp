// The whole program against a bare window (not a timed test; under a display): the real program on
// the synthetic image at the main menu, and the battle presentation's scene program (the engine
// set-up with the battle scene as its main thread: the real program's debug battle on the
// synthetic image starts without its 3D scene), each through OpenGL and Vulkan (Mesa's lavapipe), against
// norvane_bare_window presenting at the rate the program presented, at the same window size, in
// alternating rounds (program, peer, program, peer). Each run starts from a fresh application
// folder with the first start's settings (interpolation on) and is measured for kMeasure seconds
// after kWarmUp, counted from its first report (the program's first frame-time line, the bare
// window's start line): processor time of the whole process (every thread) per second, and the
// resident memory at the end. Counters: cpu (cores), peer_cpu, x_cpu (their ratio, the medians of
// the rounds' ratios), rss_mb, peer_rss_mb, x_rss, rate (pictures a second). A run whose settings
// name another backend afterwards (a Vulkan start that went on through OpenGL) fails the case.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/BenchSmoke.h"
#include "testing/SyntheticCartRun.h"
#include "testing/TempDir.h"

#if !defined(NORVANE_EXE) || !defined(NORVANE_BATTLE_SCENE) || !defined(NORVANE_BARE_WINDOW)
#error "NORVANE_EXE, NORVANE_BATTLE_SCENE and NORVANE_BARE_WINDOW must name the programs"
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const double kWarmUp = Testing::BenchAmount(8.0, 4.0);
const double kMeasure = Testing::BenchAmount(10.0, 1.0);
const int kRounds = Testing::BenchAmount(2, 1);
constexpr double kStartLimit = 120.0;  // seconds for a run to give its first report
constexpr const char* kLavapipe = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";
constexpr int kWidth = 640, kHeight = 480;

// Processor seconds of a process (all its threads) so far, from /proc/<pid>/stat.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; i++) {
        if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) {
            stime = std::strtoull(field.c_str(), nullptr, 10);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory in MB (VmRSS).
double ResidentMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0;
}

bool LogHas(const std::string& file, const char* text) {
    std::ifstream in(file);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    return log.find(text) != std::string::npos;
}

struct Figures {
    double cpu = 0;    // cores
    double rss = 0;    // MB
    double rate = 0;   // pictures a second (the program's own report; the peer's is its argument)
    bool ok = false;
    std::string log;
};

// Runs the program with its arguments and extra environment in `dir`, waits for `readyLine` in its
// output (at most kStartLimit), then measures it and ends it.
Figures Measure(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                const std::string& dir, const char* readyLine) {
    Figures f;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; e++) {
        const std::string v = *e;
        if (v.rfind("PORT_", 0) != 0 && v.rfind("VEV_HOME=", 0) != 0) env.push_back(v);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp, argv;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> a = args;
    for (std::string& v : a) argv.push_back(v.data());
    argv.push_back(nullptr);
    const std::string logFile = dir + "/run.log";
    const pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::fopen(logFile.c_str(), "w");
        if (out != nullptr) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        if (chdir(dir.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // A start can take longer than the warm-up on a loaded machine (the smoke run's warm-up is a
    // few seconds): the warm-up counts from the run's first report.
    const auto started = Clock::now();
    while (!LogHas(logFile, readyLine) && waitpid(pid, nullptr, WNOHANG) == 0 &&
           Clock::now() - started < std::chrono::duration<double>(kStartLimit)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUp));
    const double c0 = CpuSeconds(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasure));
    const double c1 = CpuSeconds(pid);
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    f.rss = ResidentMb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    // A process as idle as the bare window can use less than one clock tick in the smoke run's
    // short measure: count at least one tick, so that a ratio never divides by zero.
    f.cpu = std::max(c1 - c0, 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK))) / elapsed;
    std::ifstream in(logFile);
    f.log.assign((std::istreambuf_iterator<char>(in)), {});
    // The last "[frametime] N pictures/s" line of the program.
    for (size_t at = f.log.find("[frametime]"); at != std::string::npos; at = f.log.find("[frametime]", at + 1)) {
        f.rate = std::strtod(f.log.c_str() + at + 11, nullptr);
    }
    f.ok = f.rss > 0;
    return f;
}

// The backend id the program's settings name after its run (-1: none found). A start whose Vulkan
// device cannot be made goes on through OpenGL and stores that, so a Vulkan figure is kept only
// when the settings still name Vulkan.
int SavedBackend(const std::string& home) {
    std::ifstream in(home + "/norvane.cfg.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t backend = text.find("\"Backend\"");
    const size_t id = backend == std::string::npos ? backend : text.find("\"Id\"", backend);
    const size_t colon = id == std::string::npos ? id : text.find(':', id);
    return colon == std::string::npos ? -1 : std::atoi(text.c_str() + colon + 1);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

enum class Scene { Menu, Battle };

void Compare(benchmark::State& state, Scene scene, bool vulkan) {
    if (vulkan && !std::filesystem::exists(kLavapipe)) {
        state.SkipWithError("no lavapipe driver file");
        return;
    }
    Testing::TempDir dir("program-bench");
    // The menu's image, or the battle scene's (its window's action rows idle).
    SynthCart::Cart cart = scene == Scene::Menu ? SynthCart::Build({"fragments", "graphics-tables", "front-end"})
                                                : Testing::CartOfAreas({"header", "graphics-tables", "messages", "battle-fx"});
    if (scene == Scene::Battle) cart.Finish();
    const std::string image = dir.File("cart.z64");
    if (!cart.Write(image)) {
        state.SkipWithError("the image could not be written");
        return;
    }
    const std::string program = scene == Scene::Menu ? NORVANE_EXE : NORVANE_BATTLE_SCENE;
    std::vector<double> cpu, peerCpu, rss, peerRss, xCpu, xRss, rate;
    std::string failure;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; round++) {
            // A Vulkan start on the software driver now and then goes on through OpenGL (and stores
            // it) on a loaded machine: such a run is done again once, from a fresh folder.
            Figures ours;
            int saved = -1;
            for (int attempt = 0; attempt < 2 && saved != (vulkan ? 4 : 2); attempt++) {
                Testing::TempDir home("program-bench-home");
                std::ofstream(home.File("norvane.cfg.json"))
                    << (vulkan ? R"({"Window": {"Backend": {"Id": 4, "Name": "Vulkan"}}})"
                               : R"({"Window": {"Backend": {"Id": 2, "Name": "OpenGL"}}})");
                std::vector<std::string> env = {"VEV_HOME=" + home.Path().string(), "PORT_ANY_ROM=1",
                                                "PORT_NO_MESSAGE_BOX=1", "SDL_AUDIO_DRIVER=dummy",
                                                "PORT_TRACE_FRAMETIME=1", "LIBC_FATAL_STDERR_=1"};
                if (vulkan) {
                    env.push_back(std::string("VK_DRIVER_FILES=") + kLavapipe);
                    env.push_back(std::string("VK_ICD_FILENAMES=") + kLavapipe);
                }
                ours = Measure({program, image}, env, home.Path().string(), "[frametime]");
                if (!ours.ok || ours.rate <= 0) {
                    break;
                }
                saved = SavedBackend(home.Path().string());
                if (saved != (vulkan ? 4 : 2)) {
                    // The program's log says why the renderer asked for could not start.
                    std::ifstream logIn(home.File("logs/norvane.log"));
                    std::string why;
                    for (std::string line; std::getline(logIn, line);) {
                        if (line.find("cannot") != std::string::npos) {
                            why += line + "\n";
                        }
                    }
                    std::fprintf(stderr, "[program_bench] the run stored backend %d; once more\n%s", saved, why.c_str());
                }
            }
            if (!ours.ok || ours.rate <= 0) {
                failure = "the program did not run or reported no pictures:\n" + ours.log.substr(0, 4000);
                break;
            }
            if (saved != (vulkan ? 4 : 2)) {
                failure = "the program did not draw through the backend asked for (twice; the settings name " +
                          std::to_string(saved) + "):\n" + ours.log.substr(0, 4000);
                break;
            }
            Testing::TempDir peerHome("program-bench-peer");
            const int peerRate = std::max(1, static_cast<int>(ours.rate + 0.5));
            std::vector<std::string> peerEnv;
            if (vulkan) {
                peerEnv.push_back(std::string("VK_DRIVER_FILES=") + kLavapipe);
                peerEnv.push_back(std::string("VK_ICD_FILENAMES=") + kLavapipe);
            }
            const Figures peer = Measure({NORVANE_BARE_WINDOW, vulkan ? "vulkan" : "opengl", std::to_string(peerRate),
                                          std::to_string(kWidth), std::to_string(kHeight)},
                                         peerEnv, peerHome.Path().string(), "[bare-window] presenting");
            if (!peer.ok) {
                failure = "the bare window did not run:\n" + peer.log.substr(0, 4000);
                break;
            }
            cpu.push_back(ours.cpu);
            rss.push_back(ours.rss);
            rate.push_back(ours.rate);
            peerCpu.push_back(peer.cpu);
            peerRss.push_back(peer.rss);
            xCpu.push_back(ours.cpu / peer.cpu);
            xRss.push_back(ours.rss / peer.rss);
        }
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    state.counters["cpu"] = Median(cpu);
    state.counters["peer_cpu"] = Median(peerCpu);
    state.counters["x_cpu"] = Median(xCpu);
    state.counters["rss_mb"] = Median(rss);
    state.counters["peer_rss_mb"] = Median(peerRss);
    state.counters["x_rss"] = Median(xRss);
    state.counters["rate"] = Median(rate);
}

void BM_MainMenuOnOpenGl(benchmark::State& state) {
    Compare(state, Scene::Menu, false);
}
BENCHMARK(BM_MainMenuOnOpenGl)->Iterations(1)->Unit(benchmark::kSecond);

void BM_MainMenuOnVulkan(benchmark::State& state) {
    Compare(state, Scene::Menu, true);
}
BENCHMARK(BM_MainMenuOnVulkan)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BattleSceneOnOpenGl(benchmark::State& state) {
    Compare(state, Scene::Battle, false);
}
BENCHMARK(BM_BattleSceneOnOpenGl)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BattleSceneOnVulkan(benchmark::State& state) {
    Compare(state, Scene::Battle, true);
}
BENCHMARK(BM_BattleSceneOnVulkan)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
