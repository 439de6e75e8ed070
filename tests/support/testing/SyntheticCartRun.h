// Runs the real program on a synthetic cartridge image (tests/support/synth_cart): the image with
// the areas asked for, a fresh application folder (VEV_HOME), a display (the test's own, or an Xvfb
// started for the run), and the switches of a test run (any image accepted, no message boxes,
// SDL's dummy sound, the start-up and fragment traces, pictures written to a folder of the run's,
// which an unchanged picture does not end). A run may keep the message boxes, shown then on an
// Xvfb of its own, take steps of its own once the log shows their texts (a file moved away, a
// box answered), or start without the image (in the launcher, whose picture it takes) or with
// another argument. The run ends at the quit retrace, by a
// SIGTERM once the log shows a given text, or is killed at the time limit. A run that crashed (a
// signal, an exit code other than 0 and 1) or timed out keeps its crash report: the program's log
// file (where the crash handler writes its report) is appended to the run's log, and the whole is
// also written to failed-runs/ in the test's working folder (ProgramRun::kept), and the C
// library's fatal messages reach standard error (LIBC_FATAL_STDERR_). The switches of
// NORVANE_PROGRAM_ENV (space-separated), which a test stage sets for every program under test, are
// added: PORT_SPEED=max PORT_RENDER_EVERY=1 in the plain and AddressSanitizer stages, whose runs
// then go as fast as the game goes with every frame drawn, except a run that asks for in-between
// pictures itself (PORT_INTERPOLATE other than 0), which keeps the console's pace;
// NORVANE_PROGRAM_TIME_SCALE stretches the time limits (2 in the ThreadSanitizer stage). POSIX only.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/PadScript.h"
#include "testing/TempDir.h"

extern char** environ;

namespace Testing {

// A picture the program wrote for PORT_SHOT_AT (or its stop frame): RGB, top row first.
struct Capture {
    std::string name;  // the file's name, e.g. "stop_00120.ppm"
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

struct Rgb {
    int r, g, b;
};

// The picture's pixel at (x, y) of the game's 640 x 480 screen, whatever the capture's size.
inline Rgb ScreenPixel(const Capture& shot, int x, int y) {
    const size_t px = size_t(x) * size_t(shot.width) / 640;
    const size_t py = size_t(y) * size_t(shot.height) / 480;
    const uint8_t* p = &shot.rgb[(py * size_t(shot.width) + px) * 3];
    return {p[0], p[1], p[2]};
}

struct ProgramRun {
    int exit_code = -1;  // -1 when the program ended by a signal or was killed
    bool timed_out = false;
    bool terminated = false;  // the SIGTERM was sent
    std::string log;          // standard output and standard error (and, after a crash, the log file)
    std::string kept;         // after a crash or time-out: the file the report was kept in
    std::vector<Capture> captures;  // by file name
    std::vector<std::pair<std::string, std::string>> files;  // ProgramRunOptions::read_back: (path, bytes); absent files left out

    bool Has(const std::string& text) const { return log.find(text) != std::string::npos; }
    // The bytes of a file read back after the run (ProgramRunOptions::read_back); empty when absent.
    std::string File(const std::string& path) const {
        for (const auto& [name, bytes] : files) {
            if (name == path) {
                return bytes;
            }
        }
        return {};
    }
    // The last picture taken at a PORT_SHOT_AT frame ("stop_<frame>.ppm"), null when none was.
    const Capture* StopShot() const {
        const Capture* shot = nullptr;
        for (const Capture& c : captures) {
            if (c.name.rfind("stop_", 0) == 0) {
                shot = &c;
            }
        }
        return shot;
    }
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) {
            n++;
        }
        return n;
    }
    // The log's lines that begin with the prefix, in order.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < log.size()) {
            const size_t end = std::min(log.find('\n', at), log.size());
            if (log.compare(at, prefix.size(), prefix) == 0) {
                out.push_back(log.substr(at, end - at));
            }
            at = end + 1;
        }
        return out;
    }
    // The ROM start ("0x2F2F50") of each fragment the traced run loaded (PORT_TRACE_FRAGMENTS), in
    // the order of loading.
    std::vector<std::string> FragmentRoms() const {
        std::vector<std::string> order;
        for (const std::string& line : Lines("[fragment] slot ")) {
            const size_t at = line.find("(ROM 0x");
            if (at != std::string::npos) {
                order.push_back(line.substr(at + 5, line.find(')', at) - at - 5));
            }
        }
        return order;
    }
};

struct ProgramRunOptions {
    std::string program;            // the program to run (the build's norvane)
    std::vector<std::string> env;   // further VAR=value for the run
    std::vector<uint64_t> shots;    // PORT_SHOT_AT frames
    std::string terminate_on;       // send SIGTERM once the log holds this text
    std::chrono::milliseconds limit{60000};
    std::string keep_image;         // also write the image here (for a run by hand)
    // Files written into the application folder before the run: (relative path, bytes).
    std::vector<std::pair<std::string, std::string>> files;
    // A pad script the run replays (PORT_REPLAY, with the run's PORT_BOOT_SCENE in its recording),
    // and the pads plugged (PORT_CONTROLLERS, e.g. "1" or "13"; empty: the default).
    std::vector<PadRow> pads;
    std::string controllers;
    // Files of the application folder read back after the run (relative paths), into ProgramRun::files.
    std::vector<std::string> read_back;
    // The launcher's run: the program started without the image, so that the launcher opens; its
    // picture at passes 58-60 becomes the capture "launcher.ppm" (PORT_LAUNCHER_SHOT), after which
    // it quits.
    bool launcher = false;
    // The message boxes as the player sees them (PORT_NO_MESSAGE_BOX unset), on an Xvfb of the
    // run's own, so that a step can answer them without touching the suite's display; its screen
    // (Xvfb's "-screen 0" value).
    bool message_boxes = false;
    std::string screen = "1280x1024x24";
    // The program's argument in place of the image's path (a path that is not there, say).
    std::string argument;
    // Each step's action runs once, as soon as the log holds its text, with the run's display (":N").
    struct Step {
        std::string text;
        std::function<void(const std::string& display)> action;
    };
    std::vector<Step> steps;
};

namespace Detail {

inline bool ReadPpm(const std::filesystem::path& path, Capture* capture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> capture->width >> capture->height >> max;
    in.get();
    if (!in || magic != "P6" || max != 255 || capture->width <= 0 || capture->height <= 0) {
        return false;
    }
    capture->rgb.resize(size_t(capture->width) * size_t(capture->height) * 3);
    in.read(reinterpret_cast<char*>(capture->rgb.data()), std::streamsize(capture->rgb.size()));
    return bool(in);
}

// An Xvfb of the run's own when the test has no display, or when asked for; its number comes back
// through -displayfd.
class OwnDisplay {
  public:
    explicit OwnDisplay(bool always = false, const std::string& screen = "1280x1024x24") {
        if (!always && std::getenv("DISPLAY") != nullptr) {
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            // -noreset: the server would start over when its last client leaves (the program's own
            // measuring connection before its message box), and reset the box's connection.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        size_t got = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (pid_ > 0 && got < sizeof number - 1 && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(fds[0], number + got, sizeof number - 1 - got);
            if (n <= 0 || std::memchr(number, '\n', got + size_t(n)) != nullptr) {
                got += n > 0 ? size_t(n) : 0;
                break;
            }
            got += size_t(n);
        }
        close(fds[0]);
        if (got > 0) {
            display_ = ":" + std::string(number, std::strcspn(number, "\n"));
        }
    }
    ~OwnDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    // Empty when the test's own display is used (or no Xvfb could start).
    const std::string& Display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Appends the program's log file to the run's log and writes both to failed-runs/ in the working
// folder (the run's own folder goes with the run).
inline void KeepCrashReport(const std::filesystem::path& home, int status, ProgramRun* run) {
    std::string ending = run->timed_out ? "killed at the time limit"
                         : WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                               : "exit code " + std::to_string(run->exit_code);
    run->log += "\n[harness] the run crashed or hung (" + ending + ")\n";
    std::ifstream file(home / "logs" / "norvane.log", std::ios::binary);
    if (file) {
        run->log += "[harness] logs/norvane.log:\n";
        run->log.append(std::istreambuf_iterator<char>(file), {});
    }
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::current_path(ec) / "failed-runs";
    std::filesystem::create_directories(dir, ec);
    static int count = 0;
    const auto stamp = std::chrono::system_clock::now().time_since_epoch();
    const std::filesystem::path kept =
        dir / ("run-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(stamp).count()) + "-" +
               std::to_string(getpid()) + "-" + std::to_string(++count) + ".log");
    std::ofstream out(kept, std::ios::binary);
    out << run->log;
    if (out) {
        run->kept = kept.string();
        run->log += "[harness] kept in " + run->kept + "\n";
    }
}

}  // namespace Detail

// Runs the program on the image until the quit retrace `frames` (0: no PORT_QUIT_AT) and gathers
// its log and pictures.
inline ProgramRun RunProgramOnCart(const SynthCart::Cart& cart, uint64_t frames, const ProgramRunOptions& options) {
    ProgramRun run;
    TempDir home("synth-run");
    const std::string image = home.File("cart.z64");
    if (!cart.Write(image) || (!options.keep_image.empty() && !cart.Write(options.keep_image))) {
        run.log = "the image could not be written\n";
        return run;
    }
    for (const auto& [relative, bytes] : options.files) {
        const std::filesystem::path file = home.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    const std::string shots = home.File("shots");
    std::filesystem::create_directories(shots);
    Detail::OwnDisplay display(options.message_boxes, options.screen);
    const char* suite_display = std::getenv("DISPLAY");
    const std::string run_display =
        !display.Display().empty() ? display.Display() : suite_display != nullptr ? suite_display : "";

    // Everything the child needs is made before the fork.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; e++) {
        const std::string v = *e;
        if (v.rfind("PORT_", 0) != 0 && v.rfind("VEV_HOME=", 0) != 0 && v.rfind("SDL_AUDIO_DRIVER=", 0) != 0 &&
            (display.Display().empty() || v.rfind("DISPLAY=", 0) != 0)) {
            env.push_back(v);
        }
    }
    env.push_back("VEV_HOME=" + home.Path().string());
    env.push_back("SDL_AUDIO_DRIVER=dummy");
    env.push_back("PORT_ANY_ROM=1");
    if (!options.message_boxes) {
        env.push_back("PORT_NO_MESSAGE_BOX=1");
    }
    env.push_back("PORT_TRACE_STARTUP=1");
    env.push_back("PORT_TRACE_FRAGMENTS=1");
    env.push_back("PORT_SCREENSHOT_DIR=" + shots);
    // A screen that stays the same (a black one while the image holds nothing to draw, or one
    // waiting for a press) must not end the run.
    env.push_back("PORT_SCREENSHOT_NOSTOP=1");
    // The C library's fatal messages ("malloc(): corrupted ...") go to standard error, not to the
    // terminal, so that the run's log holds them.
    env.push_back("LIBC_FATAL_STDERR_=1");
    if (frames > 0) {
        env.push_back("PORT_QUIT_AT=" + std::to_string(frames));
    }
    if (options.launcher) {
        env.push_back("PORT_LAUNCHER_SHOT=" + shots + "/launcher.ppm");
    }
    if (!options.shots.empty()) {
        std::string list;
        for (uint64_t f : options.shots) {
            list += (list.empty() ? "" : ",") + std::to_string(f);
        }
        env.push_back("PORT_SHOT_AT=" + list);
    }
    if (!display.Display().empty()) {
        env.push_back("DISPLAY=" + display.Display());
    }
    if (!options.pads.empty()) {
        std::string scene;
        for (const std::string& v : options.env) {
            if (v.rfind("PORT_BOOT_SCENE=", 0) == 0) {
                scene = v.substr(16);
            }
        }
        const std::string script = home.File("pads.rec");
        std::ofstream(script, std::ios::binary) << PadRecording(options.pads, 0, scene);
        env.push_back("PORT_REPLAY=" + script);
    }
    if (!options.controllers.empty()) {
        env.push_back("PORT_CONTROLLERS=" + options.controllers);
    }
    // A test stage's own switches for every program under test (e.g. "PORT_INTERPOLATE=1"),
    // space-separated; a switch the test sets itself keeps the test's value. A run that asks for
    // in-between pictures itself (PORT_INTERPOLATE other than 0), which are drawn only at the
    // console's pace, keeps that pace: a stage's PORT_SPEED and PORT_RENDER_EVERY pass it by.
    if (const char* stage = std::getenv("NORVANE_PROGRAM_ENV")) {
        const std::string text = stage;
        const bool ownInterpolation = std::any_of(options.env.begin(), options.env.end(), [](const std::string& v) {
            return v.rfind("PORT_INTERPOLATE=", 0) == 0 && v != "PORT_INTERPOLATE=0";
        });
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find(' ', at), text.size());
            const size_t equals = text.find('=', at);
            if (end > at && equals < end) {
                const std::string name = text.substr(at, equals - at + 1);
                const bool own = std::any_of(options.env.begin(), options.env.end(),
                                             [&](const std::string& v) { return v.rfind(name, 0) == 0; });
                const bool pace = name == "PORT_SPEED=" || name == "PORT_RENDER_EVERY=";
                if (!own && !(pace && ownInterpolation)) {
                    env.push_back(text.substr(at, end - at));
                }
            }
            at = end + 1;
        }
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    std::vector<char*> envp;
    for (std::string& v : env) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    std::string program = options.program;
    std::string argument = options.argument.empty() ? image : options.argument;
    char* argv[] = {program.data(), options.launcher ? nullptr : argument.data(), nullptr};
    const std::string dir = home.Path().string();

    int out[2];
    if (pipe(out) != 0) {
        run.log = "no pipe\n";
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[1]);
        if (chdir(dir.c_str()) == 0) {
            execve(argv[0], argv, envp.data());
        }
        _exit(127);
    }
    close(out[1]);
    // A slower build (a sanitizer stage) stretches every run's time limit by NORVANE_PROGRAM_TIME_SCALE.
    double scale = 1.0;
    if (const char* text = std::getenv("NORVANE_PROGRAM_TIME_SCALE")) {
        scale = std::clamp(std::strtod(text, nullptr), 1.0, 10.0);
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::milliseconds>(options.limit * scale);
    char buffer[4096];
    uint64_t steps_done = 0;  // bit i: step i has run (at most 64 steps)
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !run.timed_out) {
            run.timed_out = true;
            kill(pid, SIGKILL);
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(std::clamp<int64_t>(left.count(), 1, 100)));
        if (ready > 0) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            run.log.append(buffer, size_t(n));
        }
        for (size_t i = 0; i < options.steps.size(); i++) {
            if (!(steps_done & (uint64_t{1} << i)) && run.Has(options.steps[i].text)) {
                steps_done |= uint64_t{1} << i;
                options.steps[i].action(run_display);
            }
        }
        if (!options.terminate_on.empty() && !run.terminated && run.Has(options.terminate_on)) {
            run.terminated = true;
            kill(pid, SIGTERM);
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.timed_out || run.exit_code < 0 || run.exit_code > 1) {
        Detail::KeepCrashReport(home.Path(), status, &run);
    }

    for (const std::string& relative : options.read_back) {
        std::ifstream in(home.Path() / relative, std::ios::binary);
        if (in) {
            run.files.emplace_back(relative, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        if (entry.path().extension() == ".ppm") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Capture c;
        c.name = f.filename().string();
        if (Detail::ReadPpm(f, &c)) {
            run.captures.push_back(std::move(c));
        }
    }
    return run;
}

// The window id of the message box titled `title` on the display (":N"), once its window is there
// (looked for every 100 ms, for up to 30 s, through xdotool); empty when none came.
inline std::string FindMessageBox(const std::string& display, const std::string& title) {
    const std::string x = "DISPLAY='" + display + "' xdotool";
    const std::string script = "for i in $(seq 300); do for w in $(" + x +
                               " search --classname '' 2>/dev/null); do if [ \"$(" + x +
                               " getwindowname $w 2>/dev/null)\" = '" + title + "' ]; then echo $w; exit 0; fi; "
                               "done; sleep 0.1; done; exit 1";
    std::string id;
    if (FILE* out = popen(script.c_str(), "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, out) != nullptr) {
            id.assign(line, std::strcspn(line, "\n"));
        }
        pclose(out);
    }
    return id;
}

// Answers the message box titled `title` on the display with Return, once its window is there:
// false when none came.
inline bool AnswerMessageBox(const std::string& display, const std::string& title) {
    const std::string id = FindMessageBox(display, title);
    return !id.empty() &&
           std::system(("DISPLAY='" + display + "' xdotool key --window " + id + " Return").c_str()) == 0;
}

// The image of only the named areas, boot or optional (built in the builder's order of them), not
// yet finished: a test may add its own files before cart.Finish().
inline SynthCart::Cart CartOfAreas(const std::vector<std::string>& names) {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            if (std::find(names.begin(), names.end(), a.name) != names.end()) a.build(cart);
        }
    }
    return cart;
}

// Builds the image with the areas (SynthCart::Build) and runs the program on it.
inline ProgramRun RunProgramOnSyntheticCart(const std::vector<std::string>& areas, uint64_t frames,
                                            const ProgramRunOptions& options) {
    return RunProgramOnCart(SynthCart::Build(areas), frames, options);
}

}  // namespace Testing
