/*
 * Turns the graphics adapter's name, vendor and memory into a tier from 0 to 4, and that tier plus
 * the output size into starting graphics settings. Control runs from DetectGpu, which asks the
 * running renderer, through ClassifyGpu to RecommendGraphics, which tries settings from sharpest
 * to cheapest and keeps the first that fits both a drawing budget and a memory budget.
 * RecommendGraphicsForWindow supplies the real output size and DescribeGraphics puts the outcome
 * into words. Nothing is cached here, so a resized window shows in the next call.
 */
#include "port/launcher/GpuClassification.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include <SDL3/SDL_cpuinfo.h>
#include <SDL3/SDL_video.h>

#include "fast/Fast3dWindow.h"
#include "fast/Interpreter.h"
#include "port/EngineSettings.h"
#include "port/EngineState.h"
#include "port/runtime/setting_registry.h"
#include "vev/config/Config.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

namespace Port {

namespace {

// Indexed by tier, in the unit of the cost computed in fits: millions of pixels times the sample
// factor.
constexpr double kTierBudget[] = {0.12, 0.25, 2.5, 8.0, 18.0};
// Indexed by the number after "apple m" less one, with numbers above 5 sharing the last entry;
// used instead of the tier's budget.
constexpr double kAppleBudget[] = {4.5, 6.0, 7.5, 9.5, 11.0};
// A flat 400 MiB added to every memory estimate, whatever the resolution.
constexpr uint64_t kOverhead = 0x19000000;
constexpr uint64_t kMiB = 1ull << 20;
constexpr uint64_t kGiB = 1ull << 30;

bool Contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

bool ContainsAny(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (Contains(text, word)) {
            return true;
        }
    }
    return false;
}

uint64_t SystemMemory() {
    const int mib = SDL_GetSystemRAM();
    // Zero means unknown. Widening before the multiplication keeps 4096 MiB and more from
    // overflowing an int.
    return mib > 0 ? static_cast<uint64_t>(mib) * kMiB : 0;
}

double SampleFactor(int samples) {
    return samples >= 8 ? 3.6 : samples >= 4 ? 2.4 : samples >= 2 ? 1.6 : 1.0;
}

}  // namespace

GpuInfo DetectGpu() {
    GpuInfo gpu;
    gpu.systemMemory = SystemMemory();
    // The window, interpreter or rendering interface may be absent; the adapter fields then keep
    // their defaults and only the system memory is filled.
    if (const auto window = engine_get_window()) {
        if (const auto interpreter = window->GetInterpreterWeak().lock()) {
            if (Fast::GfxRenderingAPI* api = interpreter->GetRenderingApi()) {
                const Fast::GfxAdapterInfo info = api->GetAdapterInfo();
                gpu.name = info.adapterName;
                gpu.vendorName = info.vendorName;
                gpu.vendorId = info.vendorId;
                gpu.integrated = info.sharedMemory;
                gpu.discrete = info.dedicatedMemory;
                gpu.videoMemory = info.memorySize;
            }
        }
    }
    // The variable replaces the detected adapter: "GeForce GTX 1060,discrete,6144" gives that
    // name, a discrete card and 6 GiB. Without a comma only the name is set.
    if (Vev::Platform::EnvironmentHas("PORT_DEBUG_GPU")) {
        const std::string value = Vev::Platform::EnvironmentValue("PORT_DEBUG_GPU");
        // Starting afresh drops the real vendor id, which would otherwise steer ClassifyGpu
        // whatever the given name says.
        gpu = GpuInfo{};
        gpu.systemMemory = SystemMemory();
        const size_t comma = value.find(',');
        gpu.name = value.substr(0, comma);
        if (comma != std::string::npos) {
            const std::string rest = value.substr(comma);
            gpu.integrated = Contains(rest, "integrated");
            gpu.discrete = Contains(rest, "discrete");
            // Reads after the last comma; if no number stands there, as in "name,integrated", the
            // memory becomes 0, meaning unknown.
            const char* digits = value.c_str() + value.rfind(',') + 1;
            gpu.videoMemory = std::strtoull(digits, nullptr, 10) * kMiB;
        }
    }
    return gpu;
}

// Lower-casing comes first because the marks are listed in lower case. "Intel(R) Iris(R) Xe"
// becomes "intel iris xe", which the word tests of ClassifyGpu rely on.
std::string NormalizeGpuName(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const char* token : {"(r)", "(tm)", "\u00AE", "\u2122"}) {
        const std::string t = token;
        for (size_t at = key.find(t); at != std::string::npos; at = key.find(t)) {
            key.erase(at, t.size());
        }
    }
    return key;
}

// Skips blanks and punctuation after the first occurrence of the word: "adreno  740" gives 740. A
// missing word, a letter before the digits or the end of the text gives -1.
int NumberAfterWord(const std::string& text, const std::string& word) {
    size_t at = text.find(word);
    if (at == std::string::npos) {
        return -1;
    }
    at += word.size();
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    while (at < text.size() && !digit(text[at]) && !letter(text[at])) {
        at++;
    }
    if (at >= text.size() || letter(text[at])) {
        return -1;
    }
    int value = 0;
    // Six digits at most, so the value cannot overflow.
    for (int n = 0; n < 6 && at < text.size() && digit(text[at]); n++, at++) {
        value = value * 10 + (text[at] - '0');
    }
    return value;
}

// The first matching test wins, so the order matters: software renderers come before any vendor,
// and narrow words before broad ones.
int ClassifyGpu(const GpuInfo& gpu) {
    const std::string key = NormalizeGpuName(gpu.name) + " " + gpu.vendorName;
    if (ContainsAny(key, {"llvmpipe", "softpipe", "swiftshader", "basic render", "gdi generic", "software"})) {
        return 0;
    }
    if (ContainsAny(key, {"apple m", "apple a1", "apple a2"})) {
        return ContainsAny(key, {" pro", " max", " ultra"}) ? 4 : 3;
    }
    const bool intel = gpu.vendorId == 0x8086 || Contains(key, "intel");
    const bool nvidia = gpu.vendorId == 0x10DE || ContainsAny(key, {"nvidia", "geforce"});
    const bool amd = gpu.vendorId == 0x1002 || ContainsAny(key, {"amd", "radeon", "ati "});
    if (intel) {
        // "intel arc a770" ends here with 3, while "intel arc graphics" falls through to 2 and
        // "intel uhd graphics" to 1.
        if (gpu.discrete || ContainsAny(key, {"arc a", "arc b"})) {
            return 3;
        }
        return ContainsAny(key, {"iris xe", "arc"}) ? 2 : 1;
    }
    if (nvidia || Contains(key, "quadro")) {
        if (Contains(key, "rtx")) {
            return 4;
        }
        if (Contains(key, " mx")) {
            return 2;
        }
        // The blank or digit after "gt" keeps a GTX card out of the weak group: "geforce gtx 1060"
        // gives 3.
        return ContainsAny(key, {" gt ", "gt 7", "gt 10"}) ? 1 : 3;
    }
    if (amd) {
        if (gpu.integrated || ContainsAny(key, {"vega", "radeon graphics", "m graphics", "radeon r"})) {
            return Contains(key, "radeon r") ? 1 : 2;
        }
        return gpu.videoMemory >= 6 * kGiB ? 4 : 3;
    }
    if (Contains(key, "adreno")) {
        const int n = NumberAfterWord(key, "adreno");
        // An unreadable number is -1 and lands in tier 0.
        return n >= 700 ? 2 : n >= 600 ? 1 : 0;
    }
    if (ContainsAny(key, {"immortalis", "xclipse"})) {
        return 2;
    }
    if (Contains(key, "mali")) {
        return ContainsAny(key, {"mali-g7", "mali-g6"}) ? 1 : 0;
    }
    if (Contains(key, "powervr")) {
        return 0;
    }
    return gpu.discrete ? 3 : gpu.integrated ? 1 : 2;
}

GraphicsDefaults RecommendGraphics(const GpuInfo& gpu, int width, int height, bool widescreen) {
    GraphicsDefaults result;
    result.tier = ClassifyGpu(gpu);

    const std::string name = NormalizeGpuName(gpu.name);
    const int generation = NumberAfterWord(name, "apple m");
    double budget = kTierBudget[result.tier];
    if (generation >= 1) {
        budget = kAppleBudget[std::min(generation, 5) - 1];
        budget *= Contains(name, " ultra") ? 6.0 : Contains(name, " max") ? 3.5 : Contains(name, " pro") ? 1.8 : 1.0;
    }
    // Half of the adapter's own memory if known, else a quarter of system memory; 2 GiB when that
    // is unknown too or the card is discrete.
    const uint64_t memoryBudget = gpu.videoMemory != 0                          ? gpu.videoMemory / 2
                                  : gpu.systemMemory == 0 || gpu.discrete ? 0x80000000ull
                                                                               : gpu.systemMemory / 4;

    const double aspect = widescreen ? 16.0 / 9.0 : 4.0 / 3.0;
    if (width < 1 || height < 1) {
        width = 1920;
        height = 1080;
    }
    const double native = widescreen ? 426.0 : 320.0;
    struct Candidate {
        int mode;
        int value;
        double pixels;
    };
    std::vector<Candidate> candidates{{0, 0, static_cast<double>(width) * height}};
    for (int lines : {2160, 1440, 1080, 720}) {
        // A fixed height must lie clearly below the output: at 1080 lines the limit is 972, so
        // only 720 is added.
        if (0.9 * height > lines) {
            candidates.push_back({2, lines, static_cast<double>(lines) * lines * aspect});
        }
    }
    candidates.push_back({1, 2, 4.0 * native * 240.0});
    candidates.push_back({1, 1, native * 240.0});

    // On success this overwrites result, which the loops then return. Without smooth motion the
    // cost may reach 1.7 times the budget.
    const auto fits = [&](const Candidate& c, int samples, bool smooth) {
        const double cost = c.pixels / 1000000.0 * SampleFactor(samples);
        if (cost > budget * (smooth ? 1.0 : 1.7)) {
            return false;
        }
        const double perPixel = 4.0 * std::max(samples, 1) + (samples >= 2 ? 4.0 * samples + 8.0 : 8.0) * (smooth ? 7 : 6);
        const uint64_t memory = static_cast<uint64_t>(c.pixels * perPixel) + kOverhead;
        if (memory > memoryBudget) {
            return false;
        }
        result = {c.mode, c.value, samples, smooth, result.tier, cost, memory};
        return true;
    };
    // Smooth motion is tried first, at every size but the last, 1x. With a budget of 8.0, 1920 x
    // 1080 at four samples costs 2.07 x 2.4 = 4.98 and passes.
    for (size_t i = 0; i + 1 < candidates.size(); i++) {
        for (int samples : {4, 2, 1}) {
            if (fits(candidates[i], samples, true)) {
                return result;
            }
        }
    }
    for (const Candidate& c : candidates) {
        for (int samples : {2, 1}) {
            if (fits(c, samples, false)) {
                return result;
            }
        }
    }
    // Last resort, returned even though it fits no budget; 52 is the bytes per pixel from fits for
    // one sample without smooth motion, 4 + 8 x 6.
    const double pixels = native * 240.0;
    return {1, 1, 1, false, result.tier, pixels / 1000000.0, static_cast<uint64_t>(pixels) * 52 + kOverhead};
}

GraphicsDefaults RecommendGraphicsForWindow() {
    int width = 0;
    int height = 0;
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Window* window = windows != nullptr && count > 0 ? windows[0] : nullptr;
    // Only the array is released; the window pointer taken from it stays valid.
    SDL_free(windows);
    if (window != nullptr) {
        bool fullscreen = false;
        if (const auto engine = engine_get_window()) {
            if (const auto context = engine->GetContext()) {
                if (const auto config = context->GetChildren().GetFirst<Vev::Config>()) {
                    fullscreen = Setting::ReadSetting(*config, Setting::kWindowFullscreen);
                }
            }
        }
        const SDL_DisplayMode* mode = fullscreen ? SDL_GetDesktopDisplayMode(SDL_GetDisplayForWindow(window)) : nullptr;
        if (mode != nullptr && mode->w >= 1 && mode->h >= 1) {
            // The mode's size is multiplied by its density to get pixels: 1512 x 982 at 2.0 gives
            // 3024 x 1964.
            const float density = std::max(mode->pixel_density, 1.0f);
            width = static_cast<int>(std::lround(mode->w * density));
            height = static_cast<int>(std::lround(mode->h * density));
        } else {
            SDL_GetWindowSizeInPixels(window, &width, &height);
        }
    }
    return RecommendGraphics(DetectGpu(), width, height, engine_is_widescreen());
}

std::string DescribeGraphics(const GpuInfo& gpu, const GraphicsDefaults& advice) {
    const std::string resolution =
        advice.resolutionMode == 0 ? "Match window" : engine_resolution_label(advice.resolutionMode, advice.resolutionValue);
    const std::string samples = advice.msaa < 2 ? "no anti-aliasing" : std::to_string(advice.msaa) + "x anti-aliasing";
    char line[256];
    std::snprintf(line, sizeof(line), "%s (%s): %s, %s, Smooth motion %s", gpu.name.empty() ? "Unknown graphics" : gpu.name.c_str(),
                  GpuTierName(static_cast<unsigned>(advice.tier)), resolution.c_str(), samples.c_str(),
                  advice.smoothMotion ? "on" : "off");
    return line;
}

const char* GpuTierName(unsigned tier) {
    static const char* const names[] = {"very weak", "weak", "medium", "strong", "very strong"};
    // Being unsigned, a negative tier cast by the caller turns into a huge number, so one
    // comparison covers both ends.
    return tier < 5 ? names[tier] : "?";
}

}  // namespace Port
