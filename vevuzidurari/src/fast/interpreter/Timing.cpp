// Render timing, the shader warm-up steps and the frame queries.

#include <chrono>

#include "InterpreterInternal.h"

namespace Fast {

namespace {

RenderTiming gTiming{};
// While this is null, gfx_clock_ns reads the steady clock; a function set here replaces it for
// gfx_now_ns and the warm-up as well.
uint64_t (*gTestClock)() = nullptr;

uint64_t SteadyNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace

uint64_t gfx_clock_ns() {
    return gTestClock ? gTestClock() : SteadyNs();
}

uint64_t gfx_now_ns() {
    return gfx_clock_ns();
}

void gfx_set_clock_for_tests(uint64_t (*clock)()) {
    gTestClock = clock;
}

bool gfx_render_timing_enabled() {
    const GfxEnv& env = gfx_env();
    return env.trace_render_timing || env.trace_render_spikes;
}

RenderTiming& gfx_render_timing() {
    return gTiming;
}

bool gfx_frame_drew_wide() {
    return g_interp != nullptr && g_interp->run.wide_backdrop_drawn;
}

// Zero stands both for no interpreter and for an address without a record, so a caller cannot tell
// the two apart.
uint64_t gfx_cimg_sequence(uintptr_t address) {
    if (g_interp == nullptr) {
        return 0;
    }
    auto it = g_interp->targets.cimg_sequences.find(address);
    return it != g_interp->targets.cimg_sequences.end() ? it->second : 0;
}

// When the rendering API accepts the prebuild, the stepwise fields stay untouched; otherwise
// ShaderWarmupStep works through the stored list.
void Interpreter::SetShaderWarmupList(std::vector<ProgramKey> list) {
    if (rapi->StartProgramPrebuild(list)) {
        return;
    }
    programs.warmup_list = std::move(list);
    programs.warmup_next = 0;
    programs.warmup_start_ns = gfx_clock_ns();
    programs.warmup_building_ms = 0;
}

// The empty-list branch also keeps the division below from dividing by zero. With 3 of 12 keys
// passed, the answer is 0.25.
float Interpreter::ShaderWarmupProgress() {
    if (programs.warmup_list.empty()) {
        return rapi->GetPrebuildProgress();
    }
    return static_cast<float>(programs.warmup_next) / static_cast<float>(programs.warmup_list.size());
}

void Interpreter::ShaderWarmupStep() {
    if (programs.warmup_next >= programs.warmup_list.size()) {
        return;
    }
    const GfxEnv& env = gfx_env();
    const bool report = env.trace_shaders || env.trace_pacing;
    const uint64_t t0 = gfx_clock_ns();
    rapi->UnloadProgram(rendering_state.shader_program);
    bool built = false;
    while (programs.warmup_next < programs.warmup_list.size()) {
        // The limit, just under 4 ms, applies once this call has built a program, so a slow build
        // cannot stall the list. Keys that are already present before the first build are passed
        // without looking at the clock.
        if (built && gfx_clock_ns() - t0 > 3999999) {
            break;
        }
        const ProgramKey& key = programs.warmup_list[programs.warmup_next++];
        if (rapi->LookupProgram(key.first, key.second) != nullptr) {
            continue;
        }
        ShaderProgram* program = rapi->CreateProgram(key.first, key.second);
        rapi->UnloadProgram(program);
        built = true;
    }
    // The program in use was unloaded above; null makes the next SetUpTriangle load one, even if
    // it chooses the same program again.
    rendering_state.shader_program = nullptr;
    const uint64_t t1 = gfx_clock_ns();
    programs.warmup_building_ms += static_cast<double>(t1 - t0) / 1e6;
    if (programs.warmup_next < programs.warmup_list.size()) {
        return;
    }
    if (report) {
        const std::string summary = rapi->GetProgramCacheStatus();
        std::fprintf(stderr, "[shader] warm-up done: %zu programs in %.0f ms (%.0f ms building)%s%s\n",
                     programs.warmup_list.size(), static_cast<double>(t1 - programs.warmup_start_ns) / 1e6,
                     programs.warmup_building_ms, summary.empty() ? "" : "; ", summary.c_str());
    }
    // An empty list makes further steps return at once and hands ShaderWarmupProgress over to the
    // rendering API's figure.
    programs.warmup_list.clear();
    programs.warmup_next = 0;
}

}  // namespace Fast
