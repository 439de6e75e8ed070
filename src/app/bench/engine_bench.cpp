// The engine's start-up and frame loop, timed on the program with the fake game (run as a child
// under the current display) and, in this process, one CPU present through the video interface.
#include <GL/glew.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "fast/GfxWindowBackendSDL.h"
#include "app/Engine.h"
#include "app/FramePump.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/vi.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"
#include "vev/debug/Console.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"
#include "testing/BenchSmoke.h"
#include "testing/TempDir.h"

#ifndef NORVANE_FAKE_GAME
#error "NORVANE_FAKE_GAME must name the program under test"
#endif

namespace {

namespace fs = std::filesystem;

// A fresh home with a generated 64 MiB image.
fs::path MakeHome() {
    fs::path home = fs::temp_directory_path() / ("engine-bench-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    FILE* file = std::fopen((home / "image.z64").c_str(), "wb");
    std::vector<unsigned char> chunk(1 << 20);
    for (int i = 0; i < 64 && file != nullptr; i++) {
        for (size_t j = 0; j < chunk.size(); j++) {
            chunk[j] = static_cast<unsigned char>(j * 31 + i);
        }
        std::fwrite(chunk.data(), 1, chunk.size(), file);
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    return home;
}

std::string RunFakeGame(const fs::path& home, const std::string& env) {
    const std::string command = "env VEV_HOME='" + home.string() + "' PORT_ANY_ROM=1 PORT_NO_MESSAGE_BOX=1 " +
                                "SDL_AUDIO_DRIVER=dummy " + env + " '" + NORVANE_FAKE_GAME + "' '" +
                                (home / "image.z64").string() + "' 2>&1 >/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    pclose(pipe);
    return out;
}

// "[startup] <step> <ms> ms" lines, by step.
std::map<std::string, double> StartupSteps(const std::string& err) {
    std::map<std::string, double> steps;
    size_t at = 0;
    while ((at = err.find("[startup] ", at)) != std::string::npos) {
        const size_t end = err.find('\n', at);
        const std::string line = err.substr(at + 10, end - at - 10);
        const size_t space = line.rfind(' ', line.size() - 4);
        if (space != std::string::npos) {
            steps[line.substr(0, space)] = std::atof(line.c_str() + space + 1);
        }
        at = end;
    }
    return steps;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const fs::path home = MakeHome();
    std::map<std::string, double> total;
    for (auto _ : state) {
        fs::remove(home / "norvane.cfg.json");
        const auto steps = StartupSteps(RunFakeGame(home, "PORT_TRACE_STARTUP=1 PORT_QUIT_AT=3"));
        auto first = steps.find("first frame");
        if (first == steps.end()) {
            state.SkipWithError("no frame was presented (is there a display?)");
            break;
        }
        state.SetIterationTime(first->second / 1000.0);
        double previous = 0.0;
        for (const char* step : {"reservation", "cartridge", "context", "logger", "settings", "resources", "window",
                                 "engine", "warm-up", "boot", "first frame"}) {
            auto it = steps.find(step);
            if (it != steps.end()) {
                total[step] += it->second - previous;
                previous = it->second;
            }
        }
    }
    for (const auto& [step, ms] : total) {
        state.counters[step + " ms"] = ms / static_cast<double>(state.iterations());
    }
    fs::remove_all(home);
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Testing::BenchAmount(5, 1));

// The "[pacing] total <kind> ... p50 .. p95 .. p99 .. max .. ms" line of the last report.
bool Percentiles(const std::string& err, const std::string& kind, double* p) {
    const std::string key = "[pacing] total  " + kind;
    const size_t at = err.rfind(key);
    if (at == std::string::npos) {
        return false;
    }
    const std::string line = err.substr(at, err.find('\n', at) - at);
    int n = 0;
    const size_t numbers = line.find(" n ");
    return numbers != std::string::npos &&
           std::sscanf(line.c_str() + numbers, " n %d p50 %lf p95 %lf p99 %lf max %lf", &n, &p[0], &p[1], &p[2],
                       &p[3]) == 5;
}

// 1,200 retraces with a graphics task on every one (drawn) or on none (idle; the frame pump ends
// that run at the quit retrace too). The pacing report comes every 600 retraces, so the smoke run
// goes to the first.
void RetraceIntervals(benchmark::State& state, bool idle) {
    const fs::path home = MakeHome();
    for (auto _ : state) {
        const std::string err = RunFakeGame(home, std::string(idle ? "FAKE_GAME_EVERY=1000000 " : "") +
                                                      "PORT_TRACE_PACING=1 PORT_QUIT_AT=" +
                                                      Testing::BenchAmount("1201", "601"));
        double retrace[4] = {};
        double drawn[4] = {};
        if (!Percentiles(err, "retrace", retrace) || (!idle && !Percentiles(err, "drawn", drawn))) {
            state.SkipWithError("no pacing report (is there a display?)");
            break;
        }
        const char* names[4] = {"p50", "p95", "p99", "max"};
        for (int i = 0; i < 4; i++) {
            state.counters[std::string("retrace ") + names[i] + " ms"] = retrace[i];
            if (!idle) {
                state.counters[std::string("drawn ") + names[i] + " ms"] = drawn[i];
            }
        }
        state.counters["retrace p99 - 16.667 ms"] = retrace[2] - 16.667;
    }
    fs::remove_all(home);
}

void BM_RetraceAndDrawIntervals(benchmark::State& state) {
    RetraceIntervals(state, false);
}

void BM_RetraceIntervalsIdle(benchmark::State& state) {
    RetraceIntervals(state, true);
}
BENCHMARK(BM_RetraceIntervalsIdle)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_RetraceAndDrawIntervals)->Unit(benchmark::kSecond)->Iterations(1);

// ---- The idle frame pump against a plain SDL3 + OpenGL loop

// A child process started with extra environment, its output thrown away.
struct Child {
    pid_t pid = -1;

    Child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            for (const std::string& e : env) {
                putenv(const_cast<char*>(e.c_str()));
            }
            std::vector<char*> argv;
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    // Processor seconds of every thread so far (user and system), from /proc.
    double CpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');  // the name may hold spaces
        if (close == std::string::npos) {
            return -1.0;
        }
        unsigned long long utime = 0, stime = 0;
        // Fields after the name: state (3), ..., utime (14), stime (15).
        if (std::sscanf(text.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                        &stime) != 2) {
            return -1.0;
        }
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    // True while it runs.
    bool Running() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGINT);
            for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; i++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Cores the child uses over `seconds` after `warm` seconds; negative when it ended early.
double CoresOf(const Child& child, double warm, double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(warm));
    const double c0 = child.CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double c1 = child.CpuSeconds();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!child.Running() || c0 < 0 || c1 < 0) {
        return -1.0;
    }
    return (c1 - c0) / wall;
}

// The plain peer (this program started with --plain-loop <window w> <h> <internal w> <h> <samples>):
// 60 times a second, clear a frame buffer of the internal size and sample count (colour and
// depth), resolve it onto the window (through a single-sample copy of the internal size when the
// sizes differ, scaled with linear filtering), present, and sleep until the next sixtieth.
int PlainLoop(int width, int height, int internalW, int internalH, int samples) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("Plain loop", width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr || glewInit() != GLEW_OK) {
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    auto target = [](int w, int h, int n, bool texture) {
        GLuint fbo = 0, color = 0, depth = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (texture) {
            glGenTextures(1, &color);
            glBindTexture(GL_TEXTURE_2D, color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
            return fbo;
        }
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        return fbo;
    };
    const GLuint picture = target(internalW, internalH, samples > 1 ? samples : 0, false);
    const bool sameSize = internalW == width && internalH == height;
    const GLuint resolved = samples > 1 && !sameSize ? target(internalW, internalH, 0, true) : 0;
    const auto period = std::chrono::nanoseconds(16666667);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_EVENT_QUIT) {
                return 0;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, picture);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GLuint source = picture;
        if (resolved != 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
            glBlitFramebuffer(0, 0, internalW, internalH, 0, 0, internalW, internalH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolved;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, internalW, internalH, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(window);
        next += period;
        std::this_thread::sleep_until(next);
    }
}

// The fake game idle at 60 pictures a second (an empty list on every retrace) against the plain
// peer at the same window size (640 x 480), internal size and sample count, each a child process
// measured in alternating rounds: processor time of all its threads (the software driver's too)
// over a stretch after its start. Cases: 0 the configuration's defaults (the window's size,
// 4 samples), 1 an internal height of 1080 (1440 x 1080, 4 samples), 2 the window's size without
// multisampling. Counters: cores of ours and of the peer (medians), x_peer (median of the rounds'
// ratios).
void BM_IdleFramePumpVsPlainLoop(benchmark::State& state) {
    const fs::path home = MakeHome();
    struct Case {
        const char* resolution;
        int internalW, internalH, samples;
    };
    static const Case cases[] = {{nullptr, 640, 480, 4}, {"1080p", 1440, 1080, 4}, {nullptr, 640, 480, 1}};
    const Case& c = cases[state.range(0)];
    const int rounds = Testing::BenchAmount(5, 1);
    const double warm = Testing::BenchAmount(3.0, 1.0);
    const double seconds = Testing::BenchAmount(5.0, 1.0);
    std::vector<double> ours, peer, ratios;
    for (auto _ : state) {
        for (int round = 0; round < rounds; round++) {
            fs::remove(home / "norvane.cfg.json");
            if (c.samples == 1) {
                std::ofstream(home / "norvane.cfg.json") << R"({"CVars": {"gMSAAValue": 1}})";
            }
            std::vector<std::string> env = {"VEV_HOME=" + home.string(), "PORT_ANY_ROM=1", "PORT_NO_MESSAGE_BOX=1",
                                            "SDL_AUDIO_DRIVER=dummy"};
            if (c.resolution != nullptr) {
                env.push_back(std::string("PORT_RESOLUTION=") + c.resolution);
            }
            double a = -1.0, b = -1.0;
            {
                Child game({NORVANE_FAKE_GAME, (home / "image.z64").string()}, env);
                a = CoresOf(game, warm, seconds);
            }
            {
                Child plain({"/proc/self/exe", "--plain-loop", "640", "480", std::to_string(c.internalW),
                             std::to_string(c.internalH), std::to_string(c.samples)},
                            {});
                b = CoresOf(plain, warm, seconds);
            }
            if (a <= 0.0 || b <= 0.0) {
                state.SkipWithError("a child ended early (is there a display?)");
                fs::remove_all(home);
                return;
            }
            ours.push_back(a);
            peer.push_back(b);
            ratios.push_back(a / b);
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
    };
    state.counters["internal_w"] = c.internalW;
    state.counters["internal_h"] = c.internalH;
    state.counters["samples"] = c.samples;
    state.counters["cores_ours"] = median(ours);
    state.counters["cores_peer"] = median(peer);
    state.counters["x_peer"] = median(ratios);
    fs::remove_all(home);
}
BENCHMARK(BM_IdleFramePumpVsPlainLoop)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

// One CPU-drawn buffer through the video interface: swap, hash, strips, draw and present on the
// plain window; beside it the window's own present alone (the peer).
struct PresentFixture {
    // The fixture is never destroyed (g_present below); its home goes when the program ends.
    static inline Testing::TempDir homeDir{"norvane-engine-bench"};
    std::shared_ptr<Vev::Context> context;
    std::shared_ptr<Fast::Fast3dWindow> window;
    std::vector<uint16_t> buffer = std::vector<uint16_t>(320 * 240);

    bool Open() {
        if (window) {
            return true;
        }
        setenv("PORT_REALTIME", "1", 1);  // the swap does not wait for a main thread
        rt_env_reset_for_tests();
        const std::string home = homeDir.Path().string();
        setenv("VEV_HOME", home.c_str(), 1);
        context = Vev::Context::CreateInstance("Norvane Bench", "nb");
        context->Init(nlohmann::json::object());
        auto config = std::make_shared<Vev::Config>(home + "/norvane.cfg.json");
        context->GetChildren().Add(config);
        auto cvars = std::make_shared<Vev::ConsoleVariable>(config);
        context->GetChildren().Add(cvars);
        cvars->SetInteger("gVsyncEnabled", 0);
        auto resources = std::make_shared<Vev::ResourceManager>(nullptr);
        resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                     Vev::GetBuiltinArchiveSize());
        auto console = std::make_shared<Vev::Console>();
        window = std::make_shared<Fast::Fast3dWindow>(std::vector<std::shared_ptr<Vev::GuiWindow>>{}, config, cvars,
                                                      nullptr);
        try {
            resources->Init(nlohmann::json::object());
            context->GetChildren().Add(resources);
            context->GetChildren().Add(console);
            console->Init(nlohmann::json::object());
            context->GetChildren().Add(window);
            window->Init(nlohmann::json::object());
        } catch (const std::exception&) {
            window.reset();
            return false;
        }
        if (!window->IsRunning()) {
            window.reset();
            return false;
        }
        window->SetTargetFps(100000);
        engine_set_window(window);
        ViHooks hooks;
        hooks.draw = engine_draw_frame;
        vi_set_hooks(hooks);
        for (size_t i = 0; i < buffer.size(); i++) {
            buffer[i] = static_cast<uint16_t>(i * 7);
        }
        return true;
    }
};
// Never destroyed: like the program, the benchmark ends without tearing the window down (its
// components log as they go, and the logger may be gone by then).
PresentFixture& g_present = *new PresentFixture;

// The video interface's own work (taking the swap, the frame hash, building the 40 strips and the
// draw call) and the window's picture under its GUI.
void BM_CpuPresent(benchmark::State& state) {
    if (!g_present.Open()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        g_present.buffer[0]++;
        vi_swap_buffer(g_present.buffer.data());
        vi_present();
    }
}
BENCHMARK(BM_CpuPresent)->Unit(benchmark::kMicrosecond);

// The plain peer: the window's OpenGL context cleared and swapped with SDL alone.
void BM_PlainSurfacePresent(benchmark::State& state) {
    if (!g_present.Open()) {
        state.SkipWithError("no display");
        return;
    }
    auto* backend = static_cast<Fast::GfxWindowBackendSDL*>(g_present.window->GetWindowBackendObject());
    SDL_Window* window = backend->GetSdlWindow();
    for (auto _ : state) {
        SDL_GL_SwapWindow(window);
    }
}
BENCHMARK(BM_PlainSurfacePresent)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::strcmp(argv[1], "--plain-loop") == 0) {
        return PlainLoop(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                         std::atoi(argv[6]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
