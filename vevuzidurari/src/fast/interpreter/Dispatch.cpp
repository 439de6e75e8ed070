// The command loop: dispatch through the opcode tables, the display-list stack, the address rule
// and the loop's diagnostics.

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "InterpreterInternal.h"
#include "fast/GfxDebugger.h"
#include "vev/platform/Platform.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// Runs a display list command by command: gfx_run_commands puts the list on one process-wide
// stack, looks the opcode up in the table of the current microcode and calls its handler, which
// either leaves the step to the next command to the loop or moves the stack itself.
// gfx_resolve_address turns the addresses found in commands into host addresses through the
// interpreter's segments and the hook. g_ucode can change in the middle of a run and picks the
// table for the commands that follow. The rest prints limited reports on bad commands and keeps
// the settings, read from the environment once.
GfxAddressHook gfx_address_hook = nullptr;
ShaderCreatedHook shader_created_hook = nullptr;
bool draw_log_frame = false;

namespace Fast {

Interpreter* g_interp = nullptr;
uint32_t g_ucode = UCODE_F3DEX2;
DisplayListStack g_dl_stack;
uint64_t g_frame_counter = 0;

namespace {

bool EnvSet(const char* name) {
    return Vev::Platform::EnvironmentHas(name);
}

GfxEnv ReadEnv() {
    GfxEnv e{};
    e.oplog = EnvSet("PORT_OPLOG");
    e.tile1log = EnvSet("PORT_TILE1LOG");
    e.clear_each_frame = EnvSet("PORT_CLEAR_EACH_FRAME");
    e.trace_render_timing = EnvSet("PORT_TRACE_RENDER_TIMING");
    e.trace_render_spikes = EnvSet("PORT_TRACE_RENDER_SPIKES");
    // The threshold stays at 50 unless the text starts with a number above zero: "20ms" gives 20,
    // while "abc", "0" and "-3" keep 50.
    e.render_spike_ms = 50.0;
    if (const char* ms = Vev::Platform::EnvironmentRaw("PORT_RENDER_SPIKE_MS")) {
        char* end = nullptr;
        const double value = std::strtod(ms, &end);
        if (end != ms && value > 0) {
            e.render_spike_ms = value;
        }
    }
    e.no_hud_anchor = EnvSet("PORT_NO_HUD_ANCHOR");
    e.no_3d_scene_mark = EnvSet("PORT_NO_3D_SCENE_MARK");
    e.badtimg_ctx = EnvSet("PORT_BADTIMG_CTX");
    e.texlog = EnvSet("PORT_TEXLOG");
    e.mtxlog = EnvSet("PORT_MTXLOG");
    e.drawlog_seq = EnvSet("PORT_DRAWLOG_SEQ");
    e.trace_shaders = EnvSet("PORT_TRACE_SHADERS");
    e.trace_pacing = EnvSet("PORT_TRACE_PACING");
    e.no_rgba16_blend_store = EnvSet("PORT_NO_RGBA16_BLEND_STORE");
    e.no_2d_clip = EnvSet("PORT_NO_2D_CLIP");
    e.no_backdrop_stretch = EnvSet("PORT_NO_BACKDROP_STRETCH");
    e.no_wide_pattern = EnvSet("PORT_NO_WIDE_PATTERN");
    e.no_rect_scissor_43 = EnvSet("PORT_NO_RECT_SCISSOR_43");
    e.no_ci_raw = EnvSet("PORT_NO_CI_RAW");
    e.no_alpha_bleed = EnvSet("PORT_NO_ALPHA_BLEED");
    e.no_rtt_forget = EnvSet("PORT_NO_RTT_FORGET");
    e.tmemlog = EnvSet("PORT_TMEMLOG");
    e.trilog = EnvSet("PORT_TRILOG");
    e.rectlog = EnvSet("PORT_RECTLOG");
    e.draw_fb_self_copies = EnvSet("PORT_DRAW_FB_SELF_COPIES");
    e.no_2d_lock = EnvSet("PORT_NO_2D_LOCK");
    e.no_rect_clamp = EnvSet("PORT_NO_RECT_CLAMP");
    e.no_rtt_fill_alpha = EnvSet("PORT_NO_RTT_FILL_ALPHA");
    e.check_parts = EnvSet("PORT_CHECK_PARTS");
    e.texdump = Vev::Platform::EnvironmentRaw("PORT_TEXDUMP");
    e.texdump_dxt = 64;
    if (const char* d = Vev::Platform::EnvironmentRaw("PORT_TEXDUMP_DXT")) {
        e.texdump_dxt = std::atoi(d);
    }
    return e;
}

bool gEnvRead = false;
GfxEnv gEnv;

// Diagnostic state of the loop (process-wide).
struct JumpRecord {
    const Gfx* cmd;
    uint64_t raw;
    uintptr_t target;
};
// The last 16 jumps. The 8-bit counter may wrap freely, because 256 is a multiple of 16 and the
// slot order survives the step from 255 to 0.
JumpRecord gJumpRing[16];
uint8_t gJumpCounter = 0;
uint32_t gOpCounts[256];
int gBadCmdReports = 0;
int gBadOpReports = 0;
uint32_t gOplogRuns = 0;

}  // namespace

// The environment is read on the first call and the same object is handed out afterwards, so a
// variable changed later has no effect until gfx_env_reset_for_tests clears the flag.
const GfxEnv& gfx_env() {
    if (!gEnvRead) {
        gEnv = ReadEnv();
        gEnvRead = true;
    }
    return gEnv;
}

void gfx_env_reset_for_tests() {
    gEnvRead = false;
    gBadCmdReports = 0;
    gBadOpReports = 0;
    gfx_opcode_reports_reset_for_tests();
    gfx_draw_traces_reset_for_tests();
}

double gfx_render_spike_threshold_ms() {
    return gfx_env().render_spike_ms;
}

bool gfx_texlog_enabled() {
    return gfx_env().texlog;
}

// ---- DisplayListStack

void DisplayListStack::Start(Gfx* list) {
    // mDisps is emptied here but not in Stop, so its contents outlast a run until the next one
    // starts. The root list owns no call-path entries, hence the 0 below.
    mCommands.clear();
    mLists.clear();
    mCallPath.clear();
    mCommands.push_back(list);
    mLists.push_back({list, 0});
    mDisps.clear();
}

void DisplayListStack::Stop() {
    mCommands.clear();
    mLists.clear();
    mCallPath.clear();
}

// The caller goes on the path and the new list records that it owns that one entry, so that Return
// can take it off again.
void DisplayListStack::Call(Gfx* caller, Gfx* callee) {
    mCommands.push_back(callee);
    mLists.push_back({callee, 1});
    mCallPath.push_back(caller);
}

void DisplayListStack::Branch(Gfx* caller) {
    ListRecord& list = mLists.back();
    // The start is read from the top of the command stack, so the branch target must already have
    // been stored there. The path grows while the list depth stays the same: a called list that
    // branches twice owns three path entries.
    list.start = mCommands.back();
    list.pathEntries++;
    mCallPath.push_back(caller);
}

Gfx* DisplayListStack::Return() {
    Gfx* top = mCommands.back();
    // Drops every path entry the list gathered, one for its call and one for each branch. The
    // minimum keeps the resize from going below zero if the path is shorter than the count.
    const size_t entries = std::min(mLists.back().pathEntries, mCallPath.size());
    mCallPath.resize(mCallPath.size() - entries);
    mCommands.pop_back();
    mLists.pop_back();
    return top;
}

DisplayListStack& gfx_display_list_stack() {
    return g_dl_stack;
}

// ---- Addresses

uintptr_t gfx_resolve_address(Interpreter* interp, uint64_t v) {
    // A 32-bit address that was sign-extended is cut back to 32 bits: 0xFFFFFFFF80001234 becomes
    // 0x80001234.
    const uint64_t a = v >= 0xFFFFFFFF00000000ull ? (v & 0xFFFFFFFFull) : v;
    const uint64_t* segments = interp ? interp->run.segments : nullptr;
    if (a >= 1 && a <= 0xFFFFFFFFull && gfx_address_hook != nullptr) {
        // With a hook set, a value up to 0x0FFFFFFF goes through its segment if that one is set,
        // and other non-zero 32-bit values go to the hook. With segment 6 at base B, 0x06000040
        // becomes B + 0x40.
        if (a <= 0x0FFFFFFF && segments && segments[a >> 24] != 0) {
            return static_cast<uintptr_t>(segments[a >> 24] + (a & 0xFFFFFF));
        }
        return reinterpret_cast<uintptr_t>(gfx_address_hook(static_cast<uint32_t>(a)));
    }
    // A segmented value marked by bit 0. Only segments 0-15 exist: a host pointer with bit 0 set
    // is left alone.
    if ((v & 1) != 0 && (a >> 24) <= 15 && segments && segments[a >> 24] != 0) {
        // The mask drops the marker bit from the offset: 0x06000041 means offset 0x40 in segment
        // 6.
        return static_cast<uintptr_t>(segments[a >> 24] + (v & 0xFFFFFE));
    }
    return static_cast<uintptr_t>(a);
}

uintptr_t gfx_segment_to_host(uintptr_t address) {
    return gfx_resolve_address(g_interp, address);
}

// ---- Opcode names and microcode

void gfx_select_ucode(uint32_t id) {
    g_ucode = id;
}

uint32_t gfx_current_ucode() {
    return g_ucode;
}

// Looks in the port table, then the RDP table, then the microcode's own, the same precedence as
// the merged dispatch tables. The result can be null, so callers must check it before printing.
const char* GfxGetOpcodeName(uint8_t op) {
    if (kGfxPortTable[op].name) {
        return kGfxPortTable[op].name;
    }
    if (kGfxRdpTable[op].name) {
        return kGfxRdpTable[op].name;
    }
    if (g_ucode > 5) {
        GFX_LOG(critical, "GfxGetOpcodeName", "Unhandled OP code: 0x{:X}, invalid ucode: {}", op, g_ucode);
        return nullptr;
    }
    const char* name = (*kGfxUcodeTables[g_ucode])[op].name;
    if (!name) {
        GFX_LOG(critical, "GfxGetOpcodeName", "Unhandled OP code: 0x{:X}, for loaded ucode: {}", op, g_ucode);
    }
    return name;
}

// ---- Diagnostics

namespace {

// The reports look at memory around commands that may be garbage, so a record is probed before it
// is read; otherwise the report itself could crash.
bool CommandReadable(const Gfx* r) {
    if (!IsHostPointer(reinterpret_cast<uintptr_t>(r))) {
        return false;
    }
#if defined(__SANITIZE_ADDRESS__)
    // A heap block's guard bytes and freed blocks read fine, but are no list's commands.
    if (__asan_region_is_poisoned(const_cast<Gfx*>(r), sizeof(Gfx)) != nullptr) {
        return false;
    }
#endif
    return Vev::Platform::MemoryReadable(r, sizeof(Gfx));
}

}  // namespace

void gfx_print_context(const Gfx* listStart, const Gfx* cmd, int from, int to, GfxContextLines lines) {
    if (listStart == nullptr || listStart > cmd) {
        listStart = cmd;
    }
    // Lines before the list's start are left out: for the second command of a list, a request from
    // -6 begins at -1. With no usable start, nothing before cmd is printed.
    const ptrdiff_t before = cmd - listStart;
    for (int i = std::max<ptrdiff_t>(from, -before); i <= to; i++) {
        const Gfx* r = cmd + i;
        if (!CommandReadable(r)) {
            // An unreadable record before the command is skipped, since later ones may still be
            // readable; after the command it ends the print.
            if (i > 0) {
                break;
            }
            continue;
        }
        const auto w0 = static_cast<unsigned>(r->w0 & 0xFFFFFFFF);
        const auto w1 = static_cast<unsigned long>(r->w1 & 0xFFFFFFFF);
        switch (lines) {
            case GfxContextLines::Wide:
                std::fprintf(stderr, "  %+d: %016lx %016lx\n", i, static_cast<unsigned long>(w0), w1);
                break;
            case GfxContextLines::Narrow:
                std::fprintf(stderr, "    %+3d: %08x %016lx\n", i, w0, w1);
                break;
            case GfxContextLines::BadCtx:
                std::fprintf(stderr, "  [badctx] %+3d: %08x %016lx\n", i, w0, static_cast<unsigned long>(r->w1));
                break;
        }
    }
}

// The start is known only for the command the stack is running now. Anything else is returned
// unchanged, which makes gfx_print_context leave out the lines before it.
const Gfx* gfx_list_start_of(const Gfx* cmd) {
    if (!g_dl_stack.Empty() && g_dl_stack.CurrentCommand() == cmd && g_dl_stack.CurrentListStart() <= cmd) {
        return g_dl_stack.CurrentListStart();
    }
    return cmd;
}

namespace {

// Prints p as a number and never reads through it, because it is not a usable address; the words
// shown are those of the last command that passed the checks.
void ReportBadCommand(const Gfx* p, size_t depth, const Gfx* lastValid) {
    if (gBadCmdReports >= 5) {
        return;
    }
    gBadCmdReports++;
    std::fprintf(stderr, "[badcmd] cmd=%p depth=%zu prev op=%08x\n", static_cast<const void*>(p), depth,
                 lastValid ? static_cast<unsigned>(lastValid->w0 & 0xFFFFFFFF) : 0u);
    if (lastValid) {
        std::fprintf(stderr, "[badcmd] last cmd %p w0=%lx w1=%lx\n", static_cast<const void*>(lastValid),
                     static_cast<unsigned long>(lastValid->w0 & 0xFFFFFFFF),
                     static_cast<unsigned long>(lastValid->w1 & 0xFFFFFFFF));
    }
}

void ReportBadOpcode(const Gfx* p) {
    if (gBadOpReports >= 2) {
        return;
    }
    gBadOpReports++;
    std::fprintf(stderr, "[badop] cmd=%p, context:\n", static_cast<const void*>(p));
    gfx_print_context(gfx_list_start_of(p), p, -6, 2, GfxContextLines::Wide);
    for (int i = 0; i < 16; i++) {
        // The counter points at the oldest entry, so this prints oldest to newest. At 18 the order
        // is slots 2 to 15, then 0 and 1.
        const JumpRecord& j = gJumpRing[(gJumpCounter + i) % 16];
        if (j.cmd) {
            std::fprintf(stderr, "  dl %p: w1=0x%lx -> %p\n", static_cast<const void*>(j.cmd),
                         static_cast<unsigned long>(j.raw & 0xFFFFFFFF), reinterpret_cast<void*>(j.target));
        }
    }
}

}  // namespace

bool gfx_unhandled_opcode(Gfx** cmd) {
    const Gfx* p = *cmd;
    GFX_LOG(critical, "gfx_step", "Unhandled OP code: 0x{:X}, for loaded ucode: {}", GfxOpcode(p), g_ucode);
    ReportBadOpcode(p);
    // Gives up the rest of this list. Returning true keeps the loop from stepping a command
    // pointer that has just been popped; the run goes on in the list below, if there is one.
    g_dl_stack.Return();
    return true;
}

bool gfx_invalid_ucode_opcode(Gfx** cmd) {
    GFX_LOG(critical, "gfx_step", "Unhandled OP code: 0x{:X}, invalid ucode: {}", GfxOpcode(*cmd), g_ucode);
    return false;
}

bool gfx_load_ucode(Gfx** cmd) {
    g_ucode = static_cast<uint32_t>((*cmd)->w0 & 0xFFFFFF);
    if (g_ucode <= UCODE_F3DEX2) {
        g_interp->rsp->fog_mul = 0;
        g_interp->rsp->fog_offset = 0;
    }
    return false;
}

void gfx_note_jump(const Gfx* cmd, uint64_t raw, uintptr_t target) {
    gJumpRing[gJumpCounter % 16] = {cmd, raw, target};
    gJumpCounter++;
}

void gfx_run_commands(Interpreter* interp, Gfx* list) {
    DisplayListStack& stack = g_dl_stack;
    stack.Start(list);
    // A run starts from the state: the last run's triangle set-up is not reused.
    interp->triangles.triangle_chain_next = nullptr;
    interp->triangles.triangle_setup.valid = false;
    const GfxEnv& env = gfx_env();
    GfxDebugger* debugger = interp->GetGfxDebugger().get();
    const Gfx* lastValid = nullptr;
    uint64_t executed = 0;

    while (!stack.Empty()) {
        Gfx** cur = &stack.CurrentCommand();
        Gfx* p = *cur;
        // This has to come before the range check below, which null would also fail and so be
        // reported as a bad command.
        if (p == nullptr) {
            // A list branched into at null: nothing to run.
            stack.Return();
            continue;
        }
        if (reinterpret_cast<uintptr_t>(p) <= 0xFFFFFFFFull) {
            ReportBadCommand(p, stack.Depth(), lastValid);
            stack.Return();
            continue;
        }
        lastValid = p;

        // Bounds the run, so a list that branches back to itself or calls itself without end is
        // cut off instead of hanging or growing the stack.
        if (++executed > kMaxCommandsPerRun || stack.Depth() > kMaxDisplayListDepth) {
            GFX_LOG(err, "gfx_step", "Display list run abandoned after {} commands at depth {}", executed - 1,
                    stack.Depth());
            stack.Stop();
            break;
        }

        if (debugger && debugger->IsDebugging()) {
            auto& path = stack.CallPath();
            // Breakpoints are matched against the callers plus the current command, so p joins the
            // path for the test. On a hit the loop ends with p still on the path and the stack as
            // it stands; the next Start clears both.
            path.push_back(p);
            if (debugger->HasBreakPoint(path)) {
                if (interp->targets.fb_active) {
                    interp->GetRenderingApi()->StartDrawToFramebuffer(
                        interp->output.renders_to_framebuffer ? interp->output.game_framebuffer : 0, 1.0f);
                    interp->targets.fb_active = false;
                    interp->targets.current_fb_entry = nullptr;
                }
                break;
            }
            path.pop_back();
        }

        const uint32_t op = GfxOpcode(p);
        if (env.oplog) {
            gOpCounts[op]++;
        }
        // One probe: the merged table of the current microcode already holds the port and RDP
        // entries in front of its own, and the handlers of unknown opcodes.
        const GfxHandler handler = kGfxDispatch[g_ucode <= UCODE_S2DEX ? g_ucode : 6][op];
        // False means the loop should step to the next command. A handler that pushed, popped or
        // redirected the list must return true: cur points at the entry that was on top before the
        // call, and stepping it would skip a command or touch a popped entry.
        if (!handler(cur)) {
            ++*cur;
        }
    }
    interp->triangles.triangle_chain_next = nullptr;
}

void gfx_oplog_report() {
    // Prints on each 20th call and then clears the counts, so the figures are totals over 20 calls
    // and not those of one frame.
    if (++gOplogRuns % 20 != 0) {
        return;
    }
    std::fprintf(stderr, "[ops] frame %d:", static_cast<int>(gOplogRuns));
    for (int i = 0; i < 256; i++) {
        if (gOpCounts[i] != 0) {
            std::fprintf(stderr, " %02x=%d", i, static_cast<int>(gOpCounts[i]));
        }
    }
    std::fprintf(stderr, "\n");
    std::memset(gOpCounts, 0, sizeof gOpCounts);
}

}  // namespace Fast
