#pragma once

// What the interpreter's source files share: the current instance, the switches read once, the
// opcode tables and the log helper.

#include <array>
#include <cstdint>
#include <cstdio>

#include <spdlog/spdlog.h>

#include "fast/Interpreter.h"

#define GFX_LOG(lvl, function, ...)                                                                    \
    do {                                                                                                 \
        if (auto* gfxLogger = spdlog::default_logger_raw()) {                                            \
            gfxLogger->log(spdlog::source_loc{__FILE__, __LINE__, function}, spdlog::level::lvl, __VA_ARGS__); \
        }                                                                                                \
    } while (0)

namespace Fast {

// Environment switches of the interpreter (present = on), read once.
struct GfxEnv {
    bool oplog;
    bool tile1log;
    bool clear_each_frame;
    bool trace_render_timing;
    bool trace_render_spikes;
    double render_spike_ms;
    bool no_hud_anchor;
    bool no_3d_scene_mark;
    bool badtimg_ctx;
    bool texlog;
    bool mtxlog;
    bool drawlog_seq;
    bool trace_shaders;
    bool trace_pacing;
    bool no_rgba16_blend_store;
    bool no_2d_clip;
    bool no_backdrop_stretch;
    bool no_wide_pattern;
    bool no_rect_scissor_43;
    bool no_ci_raw;
    bool no_alpha_bleed;
    bool no_rtt_forget;
    bool tmemlog;
    bool trilog;
    bool rectlog;
    bool draw_fb_self_copies;
    bool no_2d_lock;
    bool no_rect_clamp;
    bool no_rtt_fill_alpha;
    bool check_parts;
    const char* texdump;  // folder, or null
    int texdump_dxt;
};
const GfxEnv& gfx_env();

// The bytes of `texels` texels of a size code (0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit).
inline uint32_t gfx_texels_to_bytes(uint32_t texels, uint32_t siz) {
    switch (siz) {
        case 0: return texels / 2;
        case 1: return texels;
        case 2: return texels * 2;
        default: return texels * 4;
    }
}

// The window is wider than 4:3 (by more than a thousandth).
inline bool gfx_wider_than_43(const Interpreter& in) {
    if (in.output.current_height == 0) return false;
    return 1.3333334f / (static_cast<float>(in.output.current_width) / static_cast<float>(in.output.current_height)) <
           0.999f;
}

// What squeezes the 4:3 picture into the window: below 1 when the window is wider. A render
// target other than the main output draws at its own aspect unless it is resized with the screen.
inline float gfx_four_three_factor(const Interpreter& in) {
    if (in.targets.fb_active && in.targets.current_fb_entry != nullptr && !in.targets.current_fb_entry->main_output &&
        !(in.targets.current_fb_entry->resize && !in.targets.current_fb_entry->aspect_exempt)) {
        return 1.0f;
    }
    if (in.output.current_height == 0) return 1.0f;
    return (4.0f / 3.0f) / (static_cast<float>(in.output.current_width) / static_cast<float>(in.output.current_height));
}

// The native size a screen colour image of this width sets (G_SETCIMG); false when
// PORT_NATIVE_W holds it.
bool gfx_screen_native_size(uint32_t width, uint32_t* nativeWidth, uint32_t* nativeHeight);

// The clip code of a vertex against the guard band (twice the view volume's sides; bit 4: in
// front of the near plane): the triangle pipeline clips a triangle whose codes are not all 0.
uint8_t gfx_guard_band_code(const LoadedVertex& v);

// The area a viewport record (scale, then translation, in 10.2 fixed point) covers in native
// pixels, its y the bottom edge, as G_MOVEMEM gives it to the interpreter before mapping it to
// the output.
ScreenArea gfx_viewport_native_area(const int16_t record[8]);

// The interpreter whose run is in progress or that was initialised last.
extern Interpreter* g_interp;
extern uint32_t g_ucode;
extern DisplayListStack g_dl_stack;
extern uint64_t g_frame_counter;

using GfxHandler = bool (*)(Gfx** cmd);
struct GfxOpcodeEntry {
    const char* name;
    GfxHandler handler;
};
using GfxOpcodeTable = std::array<GfxOpcodeEntry, 256>;

extern const GfxOpcodeTable kGfxPortTable;
extern const GfxOpcodeTable kGfxRdpTable;
extern const GfxOpcodeTable kGfxF3dTable;
extern const GfxOpcodeTable kGfxF3dexTable;
extern const GfxOpcodeTable kGfxF3dex2Table;
extern const GfxOpcodeTable kGfxS2dexTable;
// Indexed by UcodeId 0-5.
extern const GfxOpcodeTable* const kGfxUcodeTables[6];
// What the command loop calls, per UcodeId 0-5 and 6 for an invalid one: the port table's
// handler, else the RDP table's, else the microcode's, else the handler of an unknown opcode;
// 0xDD is G_LOAD_UCODE in every one.
using GfxDispatchTable = std::array<GfxHandler, 256>;
extern const GfxDispatchTable kGfxDispatch[7];

// Handlers the dispatch tables share with the loop.
// Whether the blender, set up by the other mode's low word, reads the picture it draws over.
bool gfx_blender_reads_memory(uint32_t otherModeL);

bool gfx_unhandled_opcode(Gfx** cmd);
bool gfx_invalid_ucode_opcode(Gfx** cmd);
bool gfx_load_ucode(Gfx** cmd);

// The command loop of a run.
void gfx_run_commands(Interpreter* interp, Gfx* list);

// How a diagnostic prints the records around a command: "  %+d: %016lx %016lx" with the low words
// of w0 and w1, "    %+3d: %08x %016lx" with the low words, or "  [badctx] %+3d: %08x %016lx" with
// the low word of w0 and all of w1.
enum class GfxContextLines { Wide, Narrow, BadCtx };

// Prints the records at offsets `from`..`to` around `cmd`, of the list that starts at `listStart`:
// nothing before its start, and after `cmd` only as far as the memory can be read.
void gfx_print_context(const Gfx* listStart, const Gfx* cmd, int from, int to, GfxContextLines lines);

// Where the list that `cmd` lies in starts: the running list's start while `cmd` is the command
// being run, else `cmd` itself (nothing before it is known to be the list's).
const Gfx* gfx_list_start_of(const Gfx* cmd);

uint64_t gfx_clock_ns();

// The last G_SETTIMG command of the run and the start of its list, for the "[badload]" context
// (null before the first and after the run).
extern const Gfx* g_last_settimg;
extern const Gfx* g_last_settimg_list;
// The draw log's triangle lines and the tile-1 log's floor line: called for a triangle about to
// be drawn while `draw_log_frame` or PORT_TILE1LOG is on.
void gfx_trace_triangle(Interpreter& in, const LoadedVertex& first, uint64_t options, bool samplesTexture1);
// "[tile1] settile" for tile 1 or a tile with a TMEM address, the first 400.
void gfx_trace_set_tile(uint8_t tile, uint32_t fmt, uint32_t siz, uint32_t line, uint32_t tmem);
// "[offvp]" when the current render target is 76 pixels wide.
void gfx_trace_target_viewport(const Interpreter& in, const int16_t vp[8], const ScreenArea& mapped);
// Counters and sets of the traces back to their start.
void gfx_draw_traces_reset_for_tests();
void gfx_tmem_traces_reset_for_tests();
// The counters that limit the bad-command reports of the opcode handlers.
void gfx_opcode_reports_reset_for_tests();
// Records a G_DL in the jump ring of the "[badop]" report.
void gfx_note_jump(const Gfx* cmd, uint64_t raw, uintptr_t target);
// Every 20th run with PORT_OPLOG: the opcode counts.
void gfx_oplog_report();

// Adds the time since `start` to a timing total when timing is on.
class GfxTimed {
  public:
    GfxTimed(double* total, uint32_t* count)
        : mTotal(total), mCount(count), mOn(gfx_render_timing_enabled()), mStart(mOn ? gfx_clock_ns() : 0) {}
    ~GfxTimed() {
        if (mOn) {
            *mTotal += static_cast<double>(gfx_clock_ns() - mStart) / 1e6;
            (*mCount)++;
        }
    }
    GfxTimed(const GfxTimed&) = delete;
    GfxTimed& operator=(const GfxTimed&) = delete;

  private:
    double* mTotal;
    uint32_t* mCount;
    bool mOn;
    uint64_t mStart;
};

}  // namespace Fast
