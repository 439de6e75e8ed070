// The dry walks over a display list: the pre-pass, the repaint analysis, the 2D rectangle
// interpolation's prepare walk, the content digest and the placing of a list's draws, on one
// walker. Tested in tests/walks_test.cpp; what the content digest and the places decide (a picture
// shown again, drawn in part) in tests/picture_again_test.cpp, and what a
// run with replacement matrices shows of the ones that move in tests/moved_matrix_test.cpp;
// timed in bench/fast_bench.cpp.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <xxhash.h>

#include "InterpreterInternal.h"
#include "WalksInternal.h"
#include "fast/DryWalks.h"
#include "vev/platform/Platform.h"

namespace Fast {

// Left null, the retrace counts as 0 in the repaint analysis, so its one cached answer is then
// told apart by the list pointer and the two other-mode words alone.
uint64_t (*gfx_retrace_count_hook)() = nullptr;

namespace {

// ---- Switches, read once (again after the test reset).

struct WalkEnv {
    // Tells whether the switches below were already read. Resetting the struct to its defaults
    // clears it, and the next Env() call reads the environment afresh.
    bool read = false;
    bool trace_fill = false;
    bool tile1log = false;
    bool skip_incremental = false;
    bool trace_repaint = false;
    // The two interpolation switches stand at on and go off through a variable whose integer value
    // is 0; the others stand at off and go on when their variable merely exists.
    bool interp_2d = true;
    bool interp_incremental = true;
};
WalkEnv g_env;

bool IntegerOff(const char* name) {
    const char* v = Vev::Platform::EnvironmentRaw(name);
    // atoi gives 0 for text that does not start with a number, so a value of "off" turns the
    // feature off just as "0" does, while "1" or an unset variable leaves it on.
    return v != nullptr && std::atoi(v) == 0;
}

const WalkEnv& Env() {
    if (!g_env.read) {
        g_env.read = true;
        g_env.trace_fill = Vev::Platform::EnvironmentHas("PORT_TRACE_FILL");
        g_env.tile1log = Vev::Platform::EnvironmentHas("PORT_TILE1LOG");
        g_env.skip_incremental = Vev::Platform::EnvironmentHas("PORT_SKIP_INCREMENTAL");
        g_env.trace_repaint = Vev::Platform::EnvironmentHas("PORT_TRACE_REPAINT");
        g_env.interp_2d = !IntegerOff("PORT_INTERP_2D");
        g_env.interp_incremental = !IntegerOff("PORT_INTERP_INCREMENTAL");
    }
    return g_env;
}

// ---- The walker.

// Walks a list with the rules every dry walk shares. visit(cmd, op) answers the records to step
// over, or 0 to end the walk at once; cut(op) hears of a list ended by an opcode 0x08-0xD2;
// every(cmd) sees each command walked, also the lists' own (G_DL, G_ENDDL, G_MOVEWORD).
template <typename Visit, typename Cut, typename Every>
void DryWalk(Interpreter* in, Gfx* list, Visit&& visit, Cut&& cut, Every&& every) {
    // The same lower bound is tested again for each command below, so a list that branches to a
    // tiny non-pointer value ends the walk instead of being read.
    if (reinterpret_cast<uintptr_t>(list) < kHostPointerMin) {
        return;
    }
    // Holds the commands to go on with after a called list ends. A branch without return pushes
    // nothing, so a long chain of branches does not use up depth.
    Gfx* stack[kDryWalkMaxDepth];
    size_t depth = 0;
    Gfx* cmd = list;
    // The cap ends a list that branches back into itself. Reaching it looks to the caller like an
    // ordinary end of the list: neither cut nor a return value reports it.
    for (uint32_t n = 0; n < kDryWalkMaxCommands; ++n) {
        if (reinterpret_cast<uintptr_t>(cmd) < kHostPointerMin) {
            return;
        }
        // Runs before the command is acted on. The digest and the placing walk need this order:
        // the digest has a command's own words in its hash before visit notes a triangle's state,
        // and a segment change is seen here before it takes effect.
        every(cmd);
        const uint32_t op = GfxOpcode(cmd);
        // An opcode in this range ends the list it stands in, not the whole walk: the caller's
        // list goes on after its G_DL, as after G_ENDDL. cut can only note the opcode, so a caller
        // that wants to give up has to set a flag of its own, as the digest does.
        if (op == G_ENDDL || (op >= 0x08 && op <= 0xD2)) {
            if (op != G_ENDDL) {
                cut(op);
            }
            if (depth == 0) {
                return;
            }
            cmd = stack[--depth];
            continue;
        }
        if (op == G_MOVEWORD) {
            if (GfxBits(cmd->w0, 23, 16) == G_MW_SEGMENT) {
                // The low half of w0 is a byte offset of four per segment, so 0x0018 names segment
                // 6. The value goes into the interpreter's live table, because gfx_resolve_address
                // needs it for later commands; a walk that must leave the table alone saves and
                // restores it around the call.
                const uint32_t segment = GfxBits(cmd->w0, 15, 2);
                if (segment <= 15) {
                    in->run.segments[segment] = cmd->w1;
                }
            }
            ++cmd;
            continue;
        }
        if (op == G_DL) {
            auto* target = reinterpret_cast<Gfx*>(gfx_resolve_address(in, cmd->w1));
            // With bit 16 set the list is a branch: the current list is left for good and nothing
            // is pushed. A branch to null therefore acts like G_ENDDL, returning to the caller's
            // list or ending the walk at depth 0.
            if ((cmd->w0 & (1u << 16)) != 0) {
                if (target != nullptr) {
                    cmd = target;
                } else if (depth == 0) {
                    return;
                } else {
                    cmd = stack[--depth];
                }
            } else if (target == nullptr || depth >= kDryWalkMaxDepth) {
                // A call to null, or one deeper than the stack holds, is stepped over and the
                // current list continues. The depth test also keeps the push below within the
                // array.
                ++cmd;
            } else {
                stack[depth++] = cmd + 1;
                cmd = target;
            }
            continue;
        }
        // The step counts records, not bytes. A visitor that answers 3 for a texture rectangle
        // hides the two data records behind it; one that answers 1 has them walked as commands in
        // their own right.
        const uint32_t step = visit(cmd, op);
        if (step == 0) {
            return;
        }
        cmd += step;
    }
}

template <typename Visit, typename Cut>
void DryWalk(Interpreter* in, Gfx* list, Visit&& visit, Cut&& cut) {
    DryWalk(in, list, std::forward<Visit>(visit), std::forward<Cut>(cut), [](const Gfx*) {});
}

// Runs the RDP table's handler for a command on the interpreter's live state, as the command
// loop would.
void RunRdpHandler(Interpreter* in, Gfx* cmd, uint32_t op) {
    // The handlers take no interpreter argument, so the global one is pointed at `in` for the call
    // and put back after it, which also holds when `in` is already the current one.
    Interpreter* const saved = g_interp;
    g_interp = in;
    // The handler gets the address of a copy, so if it moves the command pointer the walk does not
    // notice; how far to step stays the visitor's decision.
    Gfx* c = cmd;
    if (GfxHandler h = kGfxRdpTable[op].handler) {
        h(&c);
    }
    g_interp = saved;
}

// These commands settle which texture memory a tile shows. The prepare walk has to run them before
// it forms a texture rectangle's key, since gfx_texrect_key reads the tile descriptors and the
// texture's source from the live state.
bool IsTextureLoadOrTile(uint32_t op) {
    return op == 0xF0 || op == 0xF2 || op == 0xF3 || op == 0xF4 || op == 0xF5 || op == G_SETTIMG;
}

// ---- Pre-pass state.

std::unordered_map<uintptr_t, uint32_t>& FillDrawCounts() {
    // Maps a colour image address to the draw count of the last list that ended on it. The map is
    // made on first use and not freed; the test reset empties it through the reference.
    static auto* counts = [] {
        auto* m = new std::unordered_map<uintptr_t, uint32_t>();
        m->max_load_factor(1.0f);
        return m;
    }();
    return *counts;
}

// ---- Repaint state.

struct RepaintGrid {
    // One byte for each native pixel, row after row: 0 until an opaque rectangle covers it, then
    // 1. An address of 0 means that no screen image has been met, and nothing is marked then.
    std::vector<uint8_t> cells;
    uint32_t width = 0, height = 0;
    uintptr_t address = 0;
};
RepaintGrid g_grid;
std::vector<OpaqueRect> g_opaque;
// This and g_opaque describe the last list that was really analysed. An answer from the cache
// leaves both as they are, which fits because it is the answer for that same list.
bool g_covering = false;
struct RepaintCache {
    // A single entry. The list pointer alone would not do as a key, since the same memory can be
    // filled anew for another frame; the retrace count and the other modes in force at the start
    // are compared as well.
    bool valid = false;
    const Gfx* list = nullptr;
    uint64_t retrace = 0;
    uint32_t other_l = 0, other_h = 0;
    bool result = false;
} g_repaint_cache;

uint32_t OtherModeUpdate(uint32_t mode, uint64_t w0, uint64_t w1) {
    const int32_t len = static_cast<int32_t>(w0 & 0xFF) + 1;
    // The command stores 32 - shift - length, and the length less one. With 0x0A01 in the low half
    // of w0, len is 2 and shift is 32 - 10 - 2 = 20, so the mask is 0x300000, the two cycle type
    // bits that the repaint analysis reads from the high word.
    const int32_t shift = 32 - static_cast<int32_t>((w0 >> 8) & 0xFF) - len;
    // len can reach 256, and shifting a 64-bit value by 64 or more is undefined, so 32 and up take
    // the full mask directly.
    uint64_t mask = len >= 32 ? 0xFFFFFFFFull : ((1ull << len) - 1);
    // Odd operands can make the shift negative, which moves the mask right instead. The limit of
    // 63 keeps the shift count defined in both directions.
    mask = shift >= 0 ? (mask << std::min(shift, 63)) : (mask >> std::min(-shift, 63));
    const uint32_t m = static_cast<uint32_t>(mask);
    return (static_cast<uint32_t>(w1) & m) | (mode & ~m);
}

bool BlenderReadsMemory(uint32_t l) {
    return gfx_blender_reads_memory(l);
}

// ---- 2D interpolation state.

struct Pos {
    // Upper left corner in quarter pixels, as the rectangle commands hold it; 40 is pixel 10. The
    // offsets between two positions have the same unit.
    int32_t x, y;
};
struct Offset {
    int32_t dx, dy;
};
using PosMap = std::unordered_map<RectKey, std::vector<Pos>, RectKeyHash>;
// Per rectangle key: how often the current run drew it, and its positions in the last two
// recordings (game frames), the one being made at `g_recording`.
struct RectRecord {
    RectKey key;
    // Kept so that the table can be made again without hashing the keys, and so that a probe can
    // pass over most other records with one integer comparison.
    uint64_t hash = 0;
    // Also serves as an index: the n-th draw of a key in a run takes the n-th offset the prepare
    // walk found for that key. It has to be zeroed at the start of a run for the two to line up.
    uint32_t occurrences = 0;
    std::vector<Pos> positions[2];
};

// The records by key: an open-addressed table (linear probing, a power of two of slots, at most
// half of them used) of indices into the records, so a lookup is one multiply and a probe or two.
class RectRecords {
public:
    static uint64_t Hash(const RectKey& k) {
        uint64_t h = k.source * 0x9E3779B97F4A7C15ull;
        h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.width)) | static_cast<uint64_t>(static_cast<uint32_t>(k.height)) << 32) *
             0xC2B2AE3D27D4EB4Full;
        h ^= (k.extra | static_cast<uint64_t>(k.kind) << 32) * 0x165667B19E3779F9ull;
        // The slot is taken from the low bits, while the multiplications mix best into the high
        // ones, so the high bits are folded down at the end.
        return h ^ (h >> 29);
    }
    // The record of `key`, made when absent. References stay valid until the next insertion.
    RectRecord& operator[](const RectKey& key) {
        const uint64_t h = Hash(key);
        size_t i = Probe(key, h);
        if (slots_.empty() || slots_[i] < 0) {
            // Grows before the table would be more than half full. The first insertion gives 64
            // slots, which serve 32 records; the 33rd makes it 128. Growing moves the entries, so
            // the slot found before it is stale and has to be probed for again.
            if (2 * (records_.size() + 1) > slots_.size()) {
                Index(std::max<size_t>(64, 2 * slots_.size()));
                i = Probe(key, h);
            }
            slots_[i] = static_cast<int32_t>(records_.size());
            RectRecord& r = records_.emplace_back();
            r.key = key;
            r.hash = h;
            return r;
        }
        return records_[slots_[i]];
    }
    // Looks up without inserting. The matching in the prepare walk depends on that: it keeps
    // pointers into the records' position lists, which an insertion could move.
    const RectRecord* Find(const RectKey& key) const {
        if (slots_.empty()) {
            return nullptr;
        }
        const int32_t e = slots_[Probe(key, Hash(key))];
        return e >= 0 ? &records_[e] : nullptr;
    }
    // Hands out the records themselves. Removing or moving one leaves the slots pointing at the
    // wrong indices until Reindex() runs, and changing a key or its hash in place would make the
    // record unfindable.
    std::vector<RectRecord>& Records() { return records_; }
    // After records were taken out of Records(): the table made again.
    void Reindex() { Index(slots_.size()); }
    void Clear() {
        records_.clear();
        slots_.clear();
    }

private:
    // The slot holding `key`, or the empty one where it would go.
    size_t Probe(const RectKey& key, uint64_t h) const {
        if (slots_.empty()) {
            return 0;
        }
        const size_t mask = slots_.size() - 1;
        size_t i = h & mask;
        // Ends because at least half the slots are empty, so a run of taken ones stops somewhere.
        // There is no removal of single slots; an emptied one in the middle of such a run would
        // hide the records behind it.
        while (slots_[i] >= 0 && !(records_[slots_[i]].hash == h && records_[slots_[i]].key == key)) {
            i = (i + 1) & mask;
        }
        return i;
    }
    // n has to be a power of two, for the mask, and larger than the number of records, or the
    // search for a free slot would not end. The keys are not compared here, as the records are
    // already distinct.
    void Index(size_t n) {
        slots_.assign(n, -1);
        for (size_t e = 0; e < records_.size(); e++) {
            size_t i = records_[e].hash & (n - 1);
            while (slots_[i] >= 0) i = (i + 1) & (n - 1);
            slots_[i] = static_cast<int32_t>(e);
        }
    }

    std::vector<RectRecord> records_;
    std::vector<int32_t> slots_;
};
RectRecords g_rects;
// Which of the two position lists the current or next game frame writes. It flips when a run
// begins after a game frame, so in-between pictures keep comparing with the same finished
// recording.
int g_recording = 0;
// For each rectangle key, how far its n-th draw moved since the recorded game frame. Filled by the
// prepare walk and read by gfx_interp2d_adjust_rect; an entry of {0, 0} stays where the list puts
// it.
std::unordered_map<RectKey, std::vector<Offset>, RectKeyHash> g_offsets;
std::vector<MovingRect> g_moving;
// The last analysed list draws by the picture fraction itself (G_SETTILESIZE_LERP).
bool g_fraction_commands = false;
bool g_last_picture_full = false;

// The last recording when `last` (the last run was a game frame), else the one before.
const std::vector<Pos>& Recorded(const RectRecord& r, bool last) {
    // Say a game frame wrote list 0. Before the next run begins, `last` is true and list 0 is
    // taken. That run flips g_recording to 1 and, if it is an in-between picture, leaves `last`
    // false, so 1 ^ 1 picks list 0 again.
    return r.positions[last ? g_recording : g_recording ^ 1];
}
bool HasRecords(bool last) {
    const std::vector<RectRecord>& r = g_rects.Records();
    return std::any_of(r.begin(), r.end(), [&](const RectRecord& e) { return !Recorded(e, last).empty(); });
}

}  // namespace

// ---- Pre-pass.

uint32_t gfx_fill_draw_count(uintptr_t colorImage) {
    auto it = FillDrawCounts().find(colorImage);
    // An image not yet counted gives 0, the same as one whose last list drew nothing. find() is
    // used so that asking does not add an entry.
    return it == FillDrawCounts().end() ? 0 : it->second;
}

bool gfx_must_draw_display_list(Interpreter* in, const void* displayList) {
    const WalkEnv& env = Env();
    if (env.tile1log) {
        std::fprintf(stderr, "[tile1] -- track begin\n");
    }
    // Width used until the list names a colour image. The image address starts at 0, so the draws
    // of a list that never names one are counted under key 0.
    uint32_t width = 320;
    uintptr_t cimg = 0, zimg = 0;
    bool full = false;
    uint32_t draws = 0;
    bool atOnce = false;
    auto* list = const_cast<Gfx*>(static_cast<const Gfx*>(displayList));
    DryWalk(
        in, list,
        [&](Gfx* c, uint32_t op) -> uint32_t {
            switch (op) {
                case G_SETZIMG:
                    zimg = gfx_resolve_address(in, c->w1);
                    return 1;
                case G_SETCIMG:
                    width = static_cast<uint32_t>(c->w0 & 0xFFF) + 1;
                    // A non-null image of another width than the two screen widths is an offscreen
                    // target. The answer is then true at once, and because the walk stops before
                    // the count is stored, the earlier count for the screen stays.
                    if (c->w1 != 0 && width != 320 && width != 640) {
                        atOnce = true;
                        return 0;
                    }
                    cimg = gfx_resolve_address(in, c->w1);
                    if (gfx_is_render_target(width, cimg)) {
                        atOnce = true;
                        return 0;
                    }
                    // A lasting effect of this walk: each screen image gets the next number as it
                    // is named. The digest later takes an address found in this table for a screen
                    // image and refuses a list that textures from it.
                    in->targets.cimg_sequences[cimg] = ++in->targets.cimg_sequence_counter;
                    return 1;
                case G_TRI1:
                case G_TRI2:
                case G_QUAD:
                case G_TEXRECT:
                case G_TEXRECTFLIP:
                    draws++;
                    return 1;
                case G_FILLRECT: {
                    const uint32_t ulx = GfxBits(c->w1, 23, 14), uly = GfxBits(c->w1, 11, 2);
                    const uint32_t lrx = GfxBits(c->w0, 23, 14), lry = GfxBits(c->w0, 11, 2);
                    const uint32_t height = width <= 400 ? 240 : 480;
                    if (env.trace_fill) {
                        std::fprintf(stderr, "[fill] %u,%u-%u,%u cimgW=%u z=%d\n", ulx, uly, lrx, lry, width,
                                     cimg == zimg ? 1 : 0);
                    }
                    // The corner is inclusive, hence the + 1: on a 320 wide image a fill from 0,0
                    // to 319,239 counts as full. A fill of the depth buffer, where both images are
                    // the same, does not.
                    if (ulx == 0 && uly == 0 && lrx + 1 >= width && lry + 1 >= height && cimg != zimg) {
                        full = true;
                    }
                    draws++;
                    return 1;
                }
                default:
                    if (IsTextureLoadOrTile(op)) {
                        RunRdpHandler(in, c, op);
                    }
                    return 1;
            }
        },
        [](uint32_t) {});
    if (atOnce) {
        return true;
    }
    uint32_t& stored = FillDrawCounts()[cimg];
    // True when the list leaves the old picture standing (no full fill) and its draw count differs
    // from that of the last list on the same image. With 120 stored, a list of 35 draws and no
    // full fill gives true; 120 again gives false, and so does a list without draws. The image is
    // the last one the list named, and the new count is stored whatever the answer.
    const bool must = !full && draws != 0 && draws != stored && !env.skip_incremental;
    stored = draws;
    if (env.trace_fill) {
        std::fprintf(stderr, "[fill] frame full=%d draws=%u must=%d\n", full ? 1 : 0, draws, must ? 1 : 0);
    }
    return must;
}

bool Interpreter::MustDrawDisplayList(const void* displayList) {
    return gfx_must_draw_display_list(this, displayList);
}

// ---- Repaint analysis.

const std::vector<OpaqueRect>& gfx_repaint_opaque_rects() {
    return g_opaque;
}

bool gfx_repaint_covering() {
    return g_covering;
}

bool gfx_repaint_covered(Interpreter* in, Gfx* list) {
    const WalkEnv& env = Env();
    const uint64_t retrace = gfx_retrace_count_hook != nullptr ? gfx_retrace_count_hook() : 0;
    const RdpState& rdp = *in->rdp;
    // Besides the same list, retrace and modes, this needs tracing to be off; with tracing on the
    // walk runs each time so that its lines are printed.
    if (g_repaint_cache.valid && g_repaint_cache.list == list && g_repaint_cache.retrace == retrace &&
        g_repaint_cache.other_l == rdp.other_mode_l && g_repaint_cache.other_h == rdp.other_mode_h &&
        !env.trace_repaint) {
        return g_repaint_cache.result;
    }
    g_repaint_cache = {true, list, retrace, rdp.other_mode_l, rdp.other_mode_h, false};

    uint64_t savedSegments[16];
    // The walk changes the live segment table, and the real run of the list has to start from the
    // table as it was.
    std::memcpy(savedSegments, in->run.segments, sizeof savedSegments);
    // Local copies of the modes follow the list's own mode commands, so the interpreter's state is
    // only read. They start from the state the last run left, because a list may draw before it
    // sets a mode.
    uint32_t l = rdp.other_mode_l, h = rdp.other_mode_h;
    int32_t sulx = 0, suly = 0, slrx = 0, slry = 0;
    uint32_t width = 320;
    uintptr_t cimg = 0, zimg = 0, timg = 0;
    bool target = false, full = false, mainTexture = false, extension = false;
    int32_t opaqueCount = 0;
    std::vector<OpaqueRect> opaque;
    g_grid.width = g_grid.height = 0;
    g_grid.address = 0;
    g_grid.cells.clear();

    auto isOpaque = [&](int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
        // A rectangle counts when it goes to the screen image the grid stands for, that image is
        // not also the depth buffer, and the low mode neither has a bit of 0x1013 set nor blends
        // with what is already there. An empty or reversed rectangle is left out.
        return g_grid.address != 0 && cimg == g_grid.address && cimg != zimg && (l & 0x1013u) == 0 &&
               !BlenderReadsMemory(l) && lrx > ulx && lry > uly;
    };
    auto mark = [&](int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, int32_t extra) {
        // Rounded inwards, so that a partly covered pixel is not marked: a left edge at 1 (a
        // quarter pixel) starts at column 1. On the right, `extra` adds the pixel that fill and
        // copy mode include: 1276 + 4 gives 1280, and 1280 >> 2 is column 320, exclusive. The
        // scissor starts as all zeros, so nothing is marked until the list sets one.
        const int32_t x0 = (std::max(sulx, ulx) + 3) >> 2;
        const int32_t x1 = std::min(std::min(slrx, lrx + extra) >> 2, static_cast<int32_t>(g_grid.width));
        const int32_t y0 = (std::max(suly, uly) + 3) >> 2;
        const int32_t y1 = std::min(std::min(slry, lry + extra) >> 2, static_cast<int32_t>(g_grid.height));
        if (x1 > x0 && y1 > y0 && !mainTexture) {
            opaqueCount++;
            opaque.push_back({ulx, uly, lrx, lry});
            for (int32_t y = y0; y < y1; ++y) {
                std::memset(g_grid.cells.data() + static_cast<size_t>(y) * g_grid.width + x0, 1,
                            static_cast<size_t>(x1 - x0));
            }
        }
    };

    DryWalk(
        in, list,
        [&](Gfx* c, uint32_t op) -> uint32_t {
            const uint32_t cycle = (h >> 20) & 3;
            switch (op) {
                case G_SETOTHERMODE_L:
                    l = OtherModeUpdate(l, c->w0, c->w1);
                    return 1;
                case G_SETOTHERMODE_H:
                    h = OtherModeUpdate(h, c->w0, c->w1);
                    return 1;
                case G_RDPSETOTHERMODE:
                    h = static_cast<uint32_t>(c->w0 & 0xFFFFFF);
                    l = static_cast<uint32_t>(c->w1);
                    return 1;
                case G_SETSCISSOR:
                    sulx = static_cast<int32_t>(GfxBits(c->w0, 23, 12));
                    suly = static_cast<int32_t>(GfxBits(c->w0, 11, 0));
                    slrx = static_cast<int32_t>(GfxBits(c->w1, 23, 12));
                    slry = static_cast<int32_t>(GfxBits(c->w1, 11, 0));
                    return 1;
                case G_SETTIMG:
                    timg = gfx_resolve_address(in, c->w1);
                    return 1;
                case G_SETZIMG:
                    zimg = gfx_resolve_address(in, c->w1);
                    return 1;
                case G_SETCIMG: {
                    width = static_cast<uint32_t>(c->w0 & 0xFFF) + 1;
                    cimg = gfx_resolve_address(in, c->w1);
                    target = (c->w1 != 0 && width != 320 && width != 640) ? true : gfx_is_render_target(width, cimg);
                    // Another screen image starts an empty grid, also when the depth buffer is
                    // named as colour image to be cleared. What was marked before such a change is
                    // lost, so coverage speaks of what is drawn after the last one.
                    if (!target && cimg != g_grid.address) {
                        g_grid.width = width;
                        g_grid.height = (c->w0 & 0xFFF) < 400 ? 240 : 480;
                        g_grid.address = cimg;
                        g_grid.cells.assign(static_cast<size_t>(g_grid.width) * g_grid.height, 0);
                    }
                    return 1;
                }
                case G_LOADTLUT:
                case G_LOADBLOCK:
                case G_LOADTILE:
                    // A picture made from an earlier screen image depends on what was there, so
                    // one such load anywhere in the list rules out coverage. The flag is not
                    // cleared again, and mark() adds nothing once it is set.
                    if (!mainTexture) {
                        for (const auto& [address, fb] : in->targets.screen_framebuffers) {
                            if (timg >= address && timg < address + 614400) {
                                mainTexture = true;
                                if (env.trace_repaint) {
                                    std::fprintf(stderr, "[repaint]   texture from a main frame buffer %p\n",
                                                 reinterpret_cast<void*>(timg));
                                }
                                break;
                            }
                        }
                    }
                    return 1;
                case G_FILLRECT: {
                    if (target) {
                        return 1;
                    }
                    // Only in fill mode does a whole-screen fill set this. It makes the answer
                    // true by itself, even when the grid has holes, but it also keeps g_covering
                    // false.
                    if (cycle == 3 && cimg != zimg && GfxBits(c->w1, 23, 14) == 0 && GfxBits(c->w1, 11, 2) == 0) {
                        const uint32_t height = width <= 400 ? 240 : 480;
                        if (GfxBits(c->w0, 23, 14) + 1 >= width && GfxBits(c->w0, 11, 2) + 1 >= height) {
                            full = true;
                        }
                    }
                    const auto ulx = static_cast<int32_t>(GfxBits(c->w1, 23, 12));
                    const auto uly = static_cast<int32_t>(GfxBits(c->w1, 11, 0));
                    const auto lrx = static_cast<int32_t>(GfxBits(c->w0, 23, 12));
                    const auto lry = static_cast<int32_t>(GfxBits(c->w0, 11, 0));
                    if (isOpaque(ulx, uly, lrx, lry)) {
                        mark(ulx, uly, lrx, lry, cycle == 3 ? 4 : 0);
                    }
                    return 1;
                }
                case G_TEXRECT:
                case G_TEXRECTFLIP: {
                    const auto ulx = static_cast<int32_t>(GfxBits(c->w1, 23, 12));
                    const auto uly = static_cast<int32_t>(GfxBits(c->w1, 11, 0));
                    const auto lrx = static_cast<int32_t>(GfxBits(c->w0, 23, 12));
                    const auto lry = static_cast<int32_t>(GfxBits(c->w0, 11, 0));
                    if (!target && cycle != 3 && isOpaque(ulx, uly, lrx, lry)) {
                        mark(ulx, uly, lrx, lry, cycle == 2 ? 4 : 0);
                    }
                    // Steps over the two data records, whose contents matter to the drawing but
                    // not to coverage.
                    return 3;
                }
                default:
                    return 1;
            }
        },
        [&](uint32_t) { extension = true; });

    std::memcpy(in->run.segments, savedSegments, sizeof savedSegments);
    int32_t minX = static_cast<int32_t>(g_grid.width), minY = static_cast<int32_t>(g_grid.height), maxX = -1,
            maxY = -1;
    if (g_grid.height == 0) {
        minY = 0;
    }
    bool uncovered = false;
    for (uint32_t y = 0; y < g_grid.height; ++y) {
        const uint8_t* row = g_grid.cells.data() + static_cast<size_t>(y) * g_grid.width;
        const void* hole = std::memchr(row, 0, g_grid.width);
        if (hole == nullptr) {
            continue;
        }
        uncovered = true;
        // One hole settles the answer. The search goes on for the trace alone, which prints the
        // box around the uncovered pixels.
        if (!env.trace_repaint) {
            break;
        }
        for (uint32_t x = 0; x < g_grid.width; ++x) {
            if (row[x] == 0) {
                minX = std::min(minX, static_cast<int32_t>(x));
                maxX = std::max(maxX, static_cast<int32_t>(x));
                minY = std::min(minY, static_cast<int32_t>(y));
                maxY = std::max(maxY, static_cast<int32_t>(y));
            }
        }
    }
    // An opcode that cut a list short also rules out coverage, because what it does is not
    // followed here.
    const bool covered = g_grid.address != 0 && !mainTexture && !extension && !uncovered;
    // Told apart from the returned answer: here the opaque rectangles alone repaint the screen. In
    // that case moving one of them could bare what lies beneath, which
    // gfx_interp_covering_rect_moves asks about.
    g_covering = covered && !full;
    g_opaque = std::move(opaque);
    if (env.trace_repaint) {
        std::fprintf(stderr, "[repaint] fill %d covered %d: %d opaque rects on %ux%u, uncovered (%d,%d)-(%d,%d)%s%s\n",
                     full ? 1 : 0, covered ? 1 : 0, opaqueCount, g_grid.width, g_grid.height, minX, minY, maxX, maxY,
                     mainTexture ? ", main frame buffer texture" : "", extension ? ", NVR opcode" : "");
    }
    g_repaint_cache.result = covered || full;
    return g_repaint_cache.result;
}

// ---- 2D rectangle interpolation.

size_t RectKeyHash::operator()(const RectKey& k) const noexcept {
    // The hash for the standard maps; the record table has its own. Neither value is passed to the
    // other, but both have to give equal results for equal keys.
    size_t h = std::hash<uint64_t>()(k.source);
    h ^= static_cast<size_t>(static_cast<uint32_t>(k.width)) * 73856093u;
    h ^= static_cast<size_t>(static_cast<uint32_t>(k.height)) * 19349663u;
    h ^= static_cast<size_t>(k.extra) * 83492791u;
    return h ^ k.kind;
}

RectKey gfx_texrect_key(Interpreter* in, const Gfx* cmd) {
    RectKey k;
    k.kind = 0;
    const TileDescriptor& tile = in->rdp->tiles[GfxBits(cmd->w1, 26, 24)];
    // Depends on the tile and load commands before this one having been run on the live state. The
    // prepare walk does that through the handlers; without it the keys would not match those made
    // while drawing.
    k.source = gfx_tmem_source(in, tile);
    k.width = static_cast<int32_t>(GfxBits(cmd->w0, 23, 12)) - static_cast<int32_t>(GfxBits(cmd->w1, 23, 12));
    k.height = static_cast<int32_t>(GfxBits(cmd->w0, 11, 0)) - static_cast<int32_t>(GfxBits(cmd->w1, 11, 0));
    // The word of the first data record tells apart rectangles of one texture and size that show
    // different parts of it.
    k.extra = static_cast<uint32_t>(cmd[1].w1);
    return k;
}

RectKey gfx_fillrect_key(Interpreter* in, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    RectKey k;
    k.kind = 1;
    const RGBA& c = in->rdp->fill_color;
    k.width = lrx - ulx;
    k.height = lry - uly;
    k.extra = (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | uint32_t(c.a);
    return k;
}

void gfx_interp2d_begin_run(float fraction) {
    // Has to run once before the rectangles of a run are drawn. The flip happens here rather than
    // after a game frame, so that until now the finished recording could still be found at
    // g_recording.
    if (g_last_picture_full) {
        g_recording ^= 1;
    }
    // Emptied without giving back the storage: a rectangle the recent frames drew records
    // without allocating; one neither drawn in the last run nor in either recording is dropped.
    std::vector<RectRecord>& records = g_rects.Records();
    size_t kept = 0;
    for (RectRecord& r : records) {
        r.positions[g_recording].clear();
        if (r.occurrences == 0 && r.positions[g_recording ^ 1].empty()) {
            continue;
        }
        r.occurrences = 0;
        // Moves a kept record down over the dropped ones. The address test avoids assigning a
        // record to itself, after which its vectors would hold nothing certain.
        if (&records[kept] != &r) {
            records[kept] = std::move(r);
        }
        kept++;
    }
    if (kept != records.size()) {
        records.resize(kept);
        // Moving the records changed their indices. Without dropped records the indices still
        // hold, and the table is left as it is.
        g_rects.Reindex();
    }
    g_last_picture_full = fraction >= 0.999f;
}

void gfx_interp2d_adjust_rect(float fraction, const RectKey& key, int32_t* ulx, int32_t* uly, int32_t* lrx,
                              int32_t* lry) {
    if (!Env().interp_2d) {
        return;
    }
    RectRecord& record = g_rects[key];
    // Counted for game frames and in-between pictures alike. It pairs draws with offsets by order,
    // so this function has to be called once for each rectangle, in the order the prepare walk met
    // them; a call too many or too few shifts the pairing of later draws with the same key.
    const uint32_t index = record.occurrences++;
    if (fraction >= 0.999f) {
        record.positions[g_recording].push_back({*ulx, *uly});
        return;
    }
    auto it = g_offsets.find(key);
    // More draws of a key than the prepare walk saw, or a key with no match in the last recording,
    // stay where the list puts them.
    if (it == g_offsets.end() || index >= it->second.size()) {
        return;
    }
    const Offset o = it->second[index];
    if (o.dx == 0 && o.dy == 0) {
        return;
    }
    // The list holds the newer position and the picture is shown earlier, so the rectangle goes
    // back by the missing part of the way. With dx = 8 (two pixels) and a fraction of 0.25, it is
    // 8 * -0.75 = -6, six quarter pixels left. Both corners take the same shift, so the size does
    // not change.
    const int32_t sx = static_cast<int32_t>(lroundf(static_cast<float>(o.dx) * -(1.0f - fraction)));
    const int32_t sy = static_cast<int32_t>(lroundf(static_cast<float>(o.dy) * -(1.0f - fraction)));
    *ulx += sx;
    *lrx += sx;
    *uly += sy;
    *lry += sy;
}

// Whether the list holds a command whose drawing follows the picture fraction (a walk that only
// looks at the opcodes).
static bool ListUsesFraction(Interpreter* in, Gfx* list) {
    // The early returns of the prepare walk rely on this: they use this function before any state
    // is copied, so the segments have to be put back here.
    uint64_t savedSegments[16];
    std::memcpy(savedSegments, in->run.segments, sizeof savedSegments);
    bool uses = false;
    DryWalk(
        in, list, [](Gfx*, uint32_t op) -> uint32_t { return op == G_TEXRECT || op == G_TEXRECTFLIP ? 3 : 1; },
        [&](uint32_t op) { uses = uses || op == G_SETTILESIZE_LERP; });
    std::memcpy(in->run.segments, savedSegments, sizeof savedSegments);
    return uses;
}

const std::vector<MovingRect>& gfx_interp_moving_rects() {
    return g_moving;
}

void gfx_interp_2d_prepare(Interpreter* in, Gfx* list) {
    // Cleared before the early returns, so that a list which is not interpolated cannot draw with
    // the offsets of the one before.
    g_offsets.clear();
    g_moving.clear();
    g_fraction_commands = false;
    if (!Env().interp_2d) {
        g_fraction_commands = ListUsesFraction(in, list);
        return;
    }
    // Without a recorded game frame there is nothing to compare with, as on the first run. The
    // fraction commands are still looked for, since they move a picture without any rectangle
    // matching.
    if (!HasRecords(g_last_picture_full)) {
        g_fraction_commands = ListUsesFraction(in, list);
        return;
    }

    // The walk runs the texture handlers on the live state: saved and put back around it.
    InterpStateCopy saved = gfx_copy_interp_state(in);
    PosMap current;
    uint32_t fills = 0;
    bool main = true;
    uintptr_t cimg = 0, zimg = 0;
    DryWalk(
        in, list,
        [&](Gfx* c, uint32_t op) -> uint32_t {
            switch (op) {
                case G_SETCIMG:
                    cimg = gfx_resolve_address(in, c->w1);
                    // Rectangles drawn into an image of another width are left out, as their
                    // coordinates are not those of the screen.
                    main = ((c->w0 & 0xFFF) + 1) == 320 || ((c->w0 & 0xFFF) + 1) == 640;
                    return 1;
                case G_SETZIMG:
                    zimg = gfx_resolve_address(in, c->w1);
                    return 1;
                case G_FILLRECT:
                    if (main && cimg != zimg) {
                        const auto ulx = static_cast<int32_t>(GfxBits(c->w1, 23, 12));
                        const auto uly = static_cast<int32_t>(GfxBits(c->w1, 11, 0));
                        const auto lrx = static_cast<int32_t>(GfxBits(c->w0, 23, 12));
                        const auto lry = static_cast<int32_t>(GfxBits(c->w0, 11, 0));
                        current[gfx_fillrect_key(in, ulx, uly, lrx, lry)].push_back({ulx, uly});
                        fills++;
                    }
                    return 1;
                case G_TEXRECT:
                case G_TEXRECTFLIP:
                    if (main) {
                        current[gfx_texrect_key(in, c)].push_back(
                            {static_cast<int32_t>(GfxBits(c->w1, 23, 12)), static_cast<int32_t>(GfxBits(c->w1, 11, 0))});
                    }
                    return 3;
                default:
                    // The fill colour is part of a fill rectangle's key and is read from the live
                    // state, so its handler is run here too, besides the texture ones.
                    if (op == G_SETFILLCOLOR || IsTextureLoadOrTile(op)) {
                        RunRdpHandler(in, c, op);
                    }
                    return 1;
            }
        },
        [](uint32_t op) {
            if (op == G_SETTILESIZE_LERP) {
                g_fraction_commands = true;
            }
        });
    gfx_restore_interp_state(in, std::move(saved));

    // Matching.
    struct Side {
        // Points into `current` and into the record table. Both stay put during the matching:
        // nothing is added to either of them after this.
        const std::vector<Pos>* cur;
        const std::vector<Pos>* prev;
        std::vector<uint8_t> curMatched, prevMatched;
        bool fillsTake;  // fill keys take part beyond the exact matches
    };
    std::unordered_map<RectKey, Side, RectKeyHash> sides;
    struct Candidate {
        Offset o;
        uint64_t score;
    };
    std::unordered_map<uint64_t, Candidate> histogram;
    auto key64 = [](int32_t dx, int32_t dy) { return (uint64_t(uint32_t(dx)) << 32) | uint32_t(dy); };
    for (const auto& [key, cur] : current) {
        const RectRecord* p = g_rects.Find(key);
        if (p == nullptr || Recorded(*p, g_last_picture_full).empty()) {
            continue;
        }
        const std::vector<Pos>& prev = Recorded(*p, g_last_picture_full);
        Side& s = sides[key];
        s.cur = &cur;
        s.prev = &prev;
        s.curMatched.assign(cur.size(), 0);
        s.prevMatched.assign(prev.size(), 0);
        // Starts every draw of the key at no movement. The entries are later addressed by index
        // and by pointer, so this vector must keep its size from here on.
        g_offsets[key].assign(cur.size(), Offset{0, 0});
        for (size_t i = 0; i < cur.size(); ++i) {
            for (size_t j = 0; j < prev.size(); ++j) {
                // Rectangles that stand still are paired first, each recorded one at most once.
                // They then neither vote for an offset below nor can be taken by a neighbour that
                // moved into their place.
                if (!s.prevMatched[j] && prev[j].x == cur[i].x && prev[j].y == cur[i].y) {
                    s.curMatched[i] = s.prevMatched[j] = 1;
                    break;
                }
            }
        }
        // Texture rectangles always go on to the offset search. Fills, told apart by little more
        // than size and colour, do so if the list has at most 64 of them and the key was drawn as
        // often as before.
        s.fillsTake = key.kind != 1 || (fills <= 64 && cur.size() == prev.size());
        if (!s.fillsTake) {
            continue;
        }
        if (cur.size() == 1 && prev.size() == 1 && !s.curMatched[0]) {
            const int32_t dx = cur[0].x - prev[0].x, dy = cur[0].y - prev[0].y;
            // Farther than 192 quarter pixels, 48 pixels, on either axis is not taken for a
            // movement; such a rectangle stays unmatched and is drawn where the list puts it.
            if (std::abs(dx) <= 192 && std::abs(dy) <= 192) {
                Candidate& c = histogram[key64(dx, dy)];
                c.o = {dx, dy};
                // Bit 40 and up hold the mark, the bits below the votes. A key drawn once in both
                // frames has just one possible partner, so its offset is a candidate without
                // further votes.
                c.score |= 1ull << 40;  // a single-pair offset
            }
        }
        // Limits the comparison to 64 * 64 = 4096 pairs for one key. A key with more draws does
        // not vote, but can still be matched by an offset that others brought up.
        if (cur.size() <= 64 && prev.size() <= 64) {
            for (size_t i = 0; i < cur.size(); ++i) {
                if (s.curMatched[i]) {
                    continue;
                }
                for (size_t j = 0; j < prev.size(); ++j) {
                    if (s.prevMatched[j]) {
                        continue;
                    }
                    const int32_t dx = cur[i].x - prev[j].x, dy = cur[i].y - prev[j].y;
                    if (std::abs(dx) <= 192 && std::abs(dy) <= 192) {
                        Candidate& c = histogram[key64(dx, dy)];
                        c.o = {dx, dy};
                        // Each possible pair votes, wrong ones too, and the true movement collects
                        // the most. Four equal tiles at 0, 64, 128 and 192 that move to 8, 72, 136
                        // and 200 give offset 8 four votes, but 72 and -56 three each.
                        c.score++;
                    }
                }
            }
        }
    }
    std::vector<Candidate> candidates;
    for (const auto& [k, c] : histogram) {
        const uint64_t count = c.score & ((1ull << 40) - 1);
        const bool single = (c.score >> 40) != 0;
        // Fewer than four votes may be chance among repeated tiles. The added million puts offsets
        // from single pairs ahead of those that merely have many votes.
        if (count > 3 || single) {
            candidates.push_back({c.o, count + (single ? 1000000u : 0u)});
        }
    }
    // The ties are settled by the offset itself, because the histogram's iteration order is not
    // fixed and the same list should give the same matches.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.score != b.score ? a.score > b.score : (a.o.dx != b.o.dx ? a.o.dx < b.o.dx : a.o.dy < b.o.dy);
    });
    // Greedy: the strongest offset takes all the pairs it fits, over all keys, before the next is
    // tried, and a pair once taken is not given up. Parts of one moving object thereby tend to
    // share one offset.
    for (const Candidate& c : candidates) {
        for (auto& [key, s] : sides) {
            if (!s.fillsTake) {
                continue;
            }
            std::vector<Offset>& offsets = g_offsets[key];
            for (size_t i = 0; i < s.cur->size(); ++i) {
                if (s.curMatched[i]) {
                    continue;
                }
                for (size_t j = 0; j < s.prev->size(); ++j) {
                    if (!s.prevMatched[j] && (*s.cur)[i].x - (*s.prev)[j].x == c.o.dx &&
                        (*s.cur)[i].y - (*s.prev)[j].y == c.o.dy) {
                        s.curMatched[i] = s.prevMatched[j] = 1;
                        offsets[i] = c.o;
                        break;
                    }
                }
            }
        }
    }

    // The rectangles of this frame; what touches something unexplained stops moving.
    struct Rect {
        MovingRect b;
        // Points at the entry in g_offsets that the drawing will read, so zeroing it below really
        // stops the rectangle. Null for a key that had no recording.
        Offset* offset;
        bool unmatched;
    };
    std::vector<Rect> rects;
    for (auto& [key, cur] : current) {
        auto side = sides.find(key);
        auto off = g_offsets.find(key);
        for (size_t i = 0; i < cur.size(); ++i) {
            Rect r;
            // A fill's lower right pixel is included, so its box grows by four quarter pixels
            // (kind is 1); for a texture rectangle kind is 0 and nothing is added.
            r.b = {cur[i].x, cur[i].y, cur[i].x + key.width + 4 * key.kind, cur[i].y + key.height + 4 * key.kind};
            r.offset = off != g_offsets.end() ? &off->second[i] : nullptr;
            r.unmatched = side == sides.end() || !side->second.curMatched[i];
            rects.push_back(r);
        }
    }
    auto moving = [](const Rect& r) { return r.offset != nullptr && (r.offset->dx != 0 || r.offset->dy != 0); };
    auto overlap = [](const MovingRect& a, const MovingRect& b) {
        // Boxes that merely share an edge count as overlapping, so a moving rectangle cannot open
        // a gap beside one whose movement is unknown.
        return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    };
    // Repeated until a pass changes nothing, since a stopped rectangle can stop others. It ends
    // because each change takes away one movement and none is given back.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (!moving(rects[i])) {
                continue;
            }
            for (size_t j = 0; j < rects.size(); ++j) {
                if (j != i && rects[j].unmatched && overlap(rects[i].b, rects[j].b)) {
                    *rects[i].offset = {0, 0};
                    // A stopped rectangle counts as unexplained from now on, so the moving ones
                    // that touch it stop as well, and a group such as a panel with its text does
                    // not come apart.
                    rects[i].unmatched = true;
                    changed = true;
                    break;
                }
            }
        }
    }
    for (const Rect& r : rects) {
        if (moving(r)) {
            g_moving.push_back(r.b);
        }
    }
}

bool gfx_interp_pictures_move() {
    return !g_moving.empty() || g_fraction_commands;
}

bool gfx_interp_covering_rect_moves() {
    // Reads the results of the last repaint analysis and of the last prepare walk together, so
    // both have to be about the same list when this is asked.
    if (!g_covering || g_moving.empty()) {
        return false;
    }
    for (const MovingRect& m : g_moving) {
        for (const OpaqueRect& o : g_opaque) {
            if (m.x0 == o.ulx && m.y0 == o.uly && m.x1 == o.lrx && m.y1 == o.lry) {
                return true;
            }
        }
    }
    return false;
}

bool gfx_interp_incremental_available(Interpreter* in) {
    return Env().interp_incremental && in->output.renders_to_framebuffer;
}

// ---- The content digest.

namespace {

constexpr uint64_t kDigestSeed = 0x6E76647067737431ull;
constexpr uint32_t kDigestMaxLoad = 4u * 1024 * 1024;  // what a texture load copies at most

// The digest's state over one walk: the hash so far (without the bytes the geometry's hash takes),
// the texture image and the screen images.
struct DigestWalk {
    uint64_t hash = kDigestSeed;
    // Kept apart so that the state noted for a triangle does not change with its vertices or
    // matrices. It is folded into the whole digest at the end.
    uint64_t geometry = kDigestSeed;
    uint64_t layout = kDigestSeed;  // the opcodes alone
    bool refused = false;
    bool nativeChanges = false;  // a colour image sets another native size
    const uint8_t* timg = nullptr;  // the host image loads read from (null: none, or a named one)
    uint32_t timgSiz = 0, timgWidth = 0;
    uintptr_t zimg = 0;
    std::vector<uintptr_t>* screens = nullptr;
    bool colourImageSet = false;

    void Word(uint64_t w) {
        hash = (hash ^ w) * 0x9E3779B97F4A7C15ull;
        // The result depends on the order of the words, and the shift brings the well-mixed high
        // bits down before the next word comes in.
        hash ^= hash >> 31;
    }
    void Bytes(const void* at, size_t length) {
        if (length != 0) {
            // The hash so far is the seed, which chains the blocks: the same bytes after another
            // history give another value.
            hash = XXH64(at, length, hash);
        }
    }
    void GeometryBytes(const void* at, size_t length) { geometry = XXH64(at, length, geometry); }
    uint32_t Refuse() {
        refused = true;
        // 0 is the walker's step that ends the walk, so a visitor can refuse and stop with one
        // return.
        return 0;
    }
    bool IsScreenImage(Interpreter* in, uintptr_t a) const {
        // Asks four places: images named by earlier lists, render targets, images this same list
        // has drawn to so far, and the video side through its hook when one is set.
        return in->targets.cimg_sequences.count(a) != 0 || in->targets.render_targets.count(a) != 0 ||
               std::find(screens->begin(), screens->end(), a) != screens->end() ||
               (gfx_vi_is_framebuffer_hook != nullptr && gfx_vi_is_framebuffer_hook(reinterpret_cast<const void*>(a)) == 1);
    }
};

bool NamedImage(uintptr_t a) {
    // The pointer test has to come before the comparison, which reads seven bytes at that address.
    return (a & 1) == 0 && IsHostPointer(a) && std::memcmp(reinterpret_cast<const char*>(a), "__NVR__", 7) == 0;
}

}  // namespace

uint64_t gfx_picture_digest(Interpreter* in, const void* displayList, std::vector<uintptr_t>* screens) {
    BufferPicture picture;
    return gfx_picture_digest(in, displayList, screens, &picture);
}

uint64_t gfx_picture_digest(Interpreter* in, const void* displayList, std::vector<uintptr_t>* screens,
                            BufferPicture* picture) {
    // The outputs are emptied before any refusal, so a return of 0 does not leave the places or
    // screens of an earlier list behind.
    screens->clear();
    std::vector<DrawPlace>* places = &picture->places;
    places->clear();
    picture->layout = 0;
    picture->geometry = 0;
    picture->vertices = 0;
    // In these states a picture depends on more than its list, or goes somewhere other than the
    // screen. Nothing has been changed yet, so there is nothing to restore.
    if (gfx_current_ucode() != UCODE_F3DEX2 || !in->targets.pending_readbacks.empty() ||
        in->targets.drawing_to_target || in->targets.fb_active ||
        reinterpret_cast<uintptr_t>(displayList) < kHostPointerMin) {
        return 0;
    }
    uint64_t savedSegments[16];
    std::memcpy(savedSegments, in->run.segments, sizeof savedSegments);
    DigestWalk d;
    d.screens = screens;
    const RdpState& rdp = *in->rdp;
    // The state that the list starts from goes in first, because the same commands draw
    // differently under other modes.
    d.Word(rdp.other_mode_l | static_cast<uint64_t>(rdp.other_mode_h) << 32);
    d.Word(rdp.combine_mode);
    d.Word(in->rsp->geometry_mode | static_cast<uint64_t>(in->rsp->extra_geometry_mode) << 32);
    uint32_t otherL = rdp.other_mode_l;
    // The value 3 here is the RDP's alpha compare against dither, which differs from picture to
    // picture, so no digest could promise the same result.
    if ((otherL & 3) == 3) {
        return 0;
    }
    // The combiner's noise input: per cycle the selector it is multiplied by (-1: no noise), and
    // the colours that selector can name.
    int32_t noise[2] = {-1, -1};
    uint32_t primRgb = static_cast<uint32_t>(rdp.prim_color.r) << 16 | rdp.prim_color.g << 8 | rdp.prim_color.b;
    uint32_t envRgb = static_cast<uint32_t>(rdp.env_color.r) << 16 | rdp.env_color.g << 8 | rdp.env_color.b;
    auto noiseShows = [&] {
        for (int32_t by : noise) {
            // Noise multiplied by a zero input cannot be seen. With the selector at 5 and an
            // environment colour of 0 it stays hidden, until G_SETENVCOLOR gives another colour;
            // that is why this is worked out at each draw and not where the combiner is set.
            const bool zero = by < 0 || by >= 16 || (by == 3 && primRgb == 0) || (by == 5 && envRgb == 0);
            if (!zero) {
                return true;
            }
        }
        return false;
    };
    auto* list = const_cast<Gfx*>(static_cast<const Gfx*>(displayList));
    DryWalk(
        in, list,
        [&](Gfx* c, uint32_t op) -> uint32_t {
            switch (op) {
                case G_NOOP:
                case G_SPNOOP:
                    // A screen image whose memory the CPU drew: the picture is that memory.
                    if (GfxBits(c->w0, 23, 16) == 81 && GfxBits(c->w0, 15, 0) != 0) {
                        return d.Refuse();
                    }
                    return 1;
                case G_VTX: {
                    const auto n = static_cast<int32_t>(GfxBits(c->w0, 19, 12));
                    // The command holds the end of the range, not its start: n = 4 with an end of
                    // 4 loads slots 0 to 3. A range reaching past the vertex slots is cut to what
                    // fits, at 16 bytes a vertex.
                    const int32_t first = static_cast<int32_t>(GfxBits(c->w0, 7, 1)) - n;
                    const uintptr_t a = gfx_resolve_address(in, c->w1);
                    if (IsHostPointer(a) && first >= 0 && n > 0 && first < kGameVertexSlots) {
                        d.GeometryBytes(reinterpret_cast<const void*>(a), 16u * std::min(n, kGameVertexSlots - first));
                        picture->vertices += static_cast<uint32_t>(std::min(n, kGameVertexSlots - first));
                    }
                    return 1;
                }
                case G_MTX: {
                    const uintptr_t a = gfx_resolve_address(in, c->w1);
                    const MatrixReplacements* replaced = in->run.mtx_replacements;
                    // A replaced matrix is what the run will use in place of the memory, so its
                    // floats are hashed instead. The end() comparison below must stay behind the
                    // null test, as the iterator made here for the null case belongs to no
                    // container.
                    const auto it = replaced != nullptr ? replaced->find(a) : MatrixReplacements::const_iterator{};
                    if (replaced != nullptr && it != replaced->end()) {
                        d.GeometryBytes(it->second.data(), sizeof(float) * it->second.size());
                    } else if (IsHostPointer(a)) {
                        d.GeometryBytes(reinterpret_cast<const void*>(a), 64);
                    }
                    return 1;
                }
                case G_MOVEMEM: {
                    const uint32_t index = GfxBits(c->w0, 7, 0);
                    const uint32_t offset = (GfxBits(c->w0, 15, 8) * 8) % 256;
                    const uintptr_t a = gfx_resolve_address(in, c->w1);
                    if (IsHostPointer(a) && (index == G_MV_VIEWPORT || index == G_MV_LIGHT)) {
                        // The contents are hashed because the command's address is kept out of the
                        // digest. Of a light entry in the first 48 bytes 12 bytes are taken,
                        // otherwise 16.
                        d.Bytes(reinterpret_cast<const void*>(a), index == G_MV_LIGHT && offset < 48 ? 12 : 16);
                    }
                    return 1;
                }
                case G_SETTIMG: {
                    const uintptr_t a = gfx_resolve_address(in, c->w1);
                    // Cleared first, so that after a null or a named image the load commands that
                    // follow add no bytes.
                    d.timg = nullptr;
                    d.timgSiz = GfxBits(c->w0, 20, 19);
                    d.timgWidth = GfxBits(c->w0, 11, 0) + 1;
                    if (a == 0) {
                        return 1;
                    }
                    // The contents of a screen image change by drawing, without any sign of it in
                    // this list, so a list that reads one has no digest.
                    if (!IsHostPointer(a) || d.IsScreenImage(in, a)) {
                        return d.Refuse();
                    }
                    if (NamedImage(a)) {
                        // An archive image by its name: the archive's bytes do not change.
                        d.Bytes(reinterpret_cast<const void*>(a), strnlen(reinterpret_cast<const char*>(a), 512));
                        return 1;
                    }
                    d.timg = reinterpret_cast<const uint8_t*>(a);
                    return 1;
                }
                case G_LOADBLOCK: {
                    const uint32_t bytes = gfx_texels_to_bytes(GfxBits(c->w1, 23, 12) + 1, d.timgSiz);
                    if (d.timg != nullptr) {
                        if (bytes > kDigestMaxLoad) {
                            return d.Refuse();
                        }
                        d.Bytes(d.timg, bytes);
                    }
                    return 1;
                }
                case G_LOADTILE: {
                    if (d.timg == nullptr) {
                        return 1;
                    }
                    const uint32_t uls = GfxBits(c->w0, 23, 12), ult = GfxBits(c->w0, 11, 0);
                    const uint32_t lrs = GfxBits(c->w1, 23, 12), lrt = GfxBits(c->w1, 11, 0);
                    const uint32_t shift = d.timgSiz == 3 ? 2 : d.timgSiz == 2 ? 1 : 0;
                    // Coordinates are in quarter texels and inclusive. For 16-bit texels with uls
                    // 0 and lrs 124, it is (31 + 1) << 1 = 64 bytes a row. A reversed range gives
                    // 0, which keeps the unsigned subtraction from wrapping.
                    const uint32_t row = lrs >= uls ? (((lrs - uls) >> 2) + 1) << shift : 0;
                    const uint32_t rows = lrt >= ult ? ((lrt - ult) >> 2) + 1 : 0;
                    const uint32_t stride = d.timgWidth << shift;
                    // Multiplied in 64 bits so that a large product cannot wrap round to a small
                    // one and pass the limit.
                    if (static_cast<uint64_t>(row) * rows > kDigestMaxLoad) {
                        return d.Refuse();
                    }
                    const uint8_t* at = d.timg + static_cast<uint64_t>(ult >> 2) * stride + ((uls >> 2) << shift);
                    for (uint32_t i = 0; i < rows && row != 0; i++) {
                        // Row by row, since the image may be wider than the tile: bytes beside the
                        // tile do not reach the picture and must not change its digest.
                        d.Bytes(at + static_cast<size_t>(i) * stride, row);
                    }
                    return 1;
                }
                case G_LOADTLUT:
                    if (d.timg != nullptr) {
                        // The count is stored less one, at two bytes a colour: 255 stands for 256
                        // colours, 512 bytes.
                        d.Bytes(d.timg, (GfxBits(c->w1, 23, 14) + 1) * 2);
                    }
                    return 1;
                case G_SETZIMG:
                    d.zimg = gfx_resolve_address(in, c->w1);
                    return 1;
                case G_SETCIMG: {
                    const uint32_t width = static_cast<uint32_t>(c->w0 & 0xFFF) + 1;
                    const uintptr_t a = gfx_resolve_address(in, c->w1);
                    if (a != 0 && width != 320 && width != 640) {
                        return d.Refuse();
                    }
                    if (gfx_is_render_target(width, a)) {
                        return d.Refuse();
                    }
                    // Which screen buffer a picture goes to is not part of it (the game turns
                    // them over); whether it is the depth buffer is.
                    d.Word(a == d.zimg ? 1 : 2);
                    uint32_t nativeWidth = 0, nativeHeight = 0;
                    if (a != d.zimg && gfx_screen_native_size(width, &nativeWidth, &nativeHeight) &&
                        (nativeWidth != in->output.native_width || nativeHeight != in->output.native_height)) {
                        d.nativeChanges = true;
                    }
                    d.colourImageSet = true;
                    // The list of distinct screen images drawn to, in the order first named. The
                    // depth buffer is left out, which relies on G_SETZIMG having come before.
                    if (a != 0 && a != d.zimg && std::find(screens->begin(), screens->end(), a) == screens->end()) {
                        screens->push_back(a);
                    }
                    return 1;
                }
                case G_MODIFYVTX:
                case G_CULLDL:
                case G_TEXTURE:
                case G_POPMTX:
                case G_GEOMETRYMODE:
                case 0xE1:  // G_RDPHALF_1
                case G_SETOTHERMODE_L:
                    otherL = OtherModeUpdate(otherL, c->w0, c->w1);
                    return (otherL & 3) == 3 ? d.Refuse() : 1;
                case G_RDPSETOTHERMODE:
                    otherL = static_cast<uint32_t>(c->w1);
                    return (otherL & 3) == 3 ? d.Refuse() : 1;
                case G_SETCOMBINE:
                    // The combiner's first colour input is compared with 7, noise, for each of the
                    // two cycles; the selector kept is the input it is multiplied by.
                    noise[0] = GfxBits(c->w0, 23, 20) == 7 ? static_cast<int32_t>(GfxBits(c->w0, 19, 15)) : -1;
                    noise[1] = GfxBits(c->w0, 8, 5) == 7 ? static_cast<int32_t>(GfxBits(c->w0, 4, 0)) : -1;
                    return 1;
                case G_SETPRIMCOLOR:
                    primRgb = static_cast<uint32_t>(c->w1) >> 8;
                    return 1;
                case G_SETENVCOLOR:
                    envRgb = static_cast<uint32_t>(c->w1) >> 8;
                    return 1;
                case G_TRI1:
                case G_TRI2:
                case G_QUAD:
                case G_TEXRECT:
                case G_TEXRECTFLIP:
                case G_FILLRECT:
                    // A draw before the list names its colour image goes wherever the last list
                    // left off: listed as screen 0.
                    if (!d.colourImageSet && std::find(screens->begin(), screens->end(), 0) == screens->end()) {
                        screens->push_back(0);
                    }
                    for (int i = op == G_TRI1 ? 1 : op == G_TRI2 || op == G_QUAD ? 2 : 0; i > 0; i--) {
                        // One entry for each triangle, so a pair gives two, in the same order in
                        // which gfx_place_draws lists them. The box is a mere marker here, as
                        // finding the real one needs the vertices transformed. Rectangles get
                        // their entries in the last callback below.
                        places->push_back({kTriangle, kTriangle, kTriangle, kTriangle, d.hash});
                    }
                    // Noise differs in every picture: a draw that shows it cannot be shown again.
                    return noiseShows() ? d.Refuse() : 1;
                case G_SETOTHERMODE_H:
                case G_RDPLOADSYNC:
                case G_RDPPIPESYNC:
                case G_RDPTILESYNC:
                case G_RDPFULLSYNC:
                case G_SETKEYGB:
                case G_SETKEYR:
                case G_SETCONVERT:
                case G_SETSCISSOR:
                case G_SETPRIMDEPTH:
                case 0xF1:  // G_RDPHALF_2
                case G_SETTILESIZE:
                case G_SETTILE:
                case G_SETFILLCOLOR:
                case G_SETFOGCOLOR:
                case G_SETBLENDCOLOR:
                    return 1;
                default:
                    // A branch on depth, a microcode load, a DMA: their effect is not in the words.
                    return d.Refuse();
            }
        },
        [&](uint32_t) { d.Refuse(); },
        [&](const Gfx* c) {
            // A pointer to what the walk reads is not part of the picture (the game keeps such
            // data in one buffer per frame): what it points at is.
            const uint32_t opcode = GfxOpcode(c);
            // Made of the opcodes alone, so two lists with the same commands but other operands
            // share it.
            d.layout = (d.layout ^ opcode) * 0x9E3779B97F4A7C15ull;
            d.layout ^= d.layout >> 31;
            if (opcode == G_TEXRECT || opcode == G_TEXRECTFLIP || opcode == G_FILLRECT) {
                // The corners go to the places; the rest of the words (the tile, and the texture
                // coordinates of the two records a texture rectangle takes after its own) to its
                // state.
                d.Word(c->w0 & ~0xFFFFFFull);
                d.Word(c->w1 & ~0xFFFFFFull);
                uint64_t state = d.hash;
                if (opcode != G_FILLRECT) {
                    state = XXH3_64bits_withSeed(&c[1].w1, sizeof c[1].w1, state);
                    state = XXH3_64bits_withSeed(&c[2].w1, sizeof c[2].w1, state);
                }
                places->push_back({static_cast<int32_t>(GfxBits(c->w1, 23, 12)), static_cast<int32_t>(GfxBits(c->w1, 11, 0)),
                                   static_cast<int32_t>(GfxBits(c->w0, 23, 12)), static_cast<int32_t>(GfxBits(c->w0, 11, 0)),
                                   state});
                return;
            }
            // The first word goes in for the other commands, also for those whose second word is a
            // pointer, as it holds sizes, indices and flags.
            d.Word(c->w0);
            switch (opcode) {
                case G_VTX:
                case G_MTX:
                case G_MOVEMEM:
                case G_DL:
                case G_SETTIMG:
                case G_SETZIMG:
                case G_SETCIMG:
                    break;
                case G_MOVEWORD:
                    // A segment's value is an address and is left out; the other values set by
                    // G_MOVEWORD act on the drawing directly.
                    if (GfxBits(c->w0, 23, 16) != G_MW_SEGMENT) {
                        d.Word(c->w1);
                    }
                    break;
                default:
                    d.Word(c->w1);
                    break;
            }
        });
    std::memcpy(in->run.segments, savedSegments, sizeof savedSegments);
    if (d.refused) {
        screens->clear();
        places->clear();
        return 0;
    }
    // 0 tells that the layout cannot be used, so a hash that happens to be 0 becomes 1. The digest
    // returned below does the same, where 0 means refused.
    picture->layout = d.nativeChanges ? 0 : d.layout != 0 ? d.layout : 1;
    picture->geometry = d.geometry;
    for (const DrawPlace& p : *places) {
        // Brings back the corners that were kept out during the walk, so the digest of the whole
        // picture still changes when a rectangle moves.
        d.Word(static_cast<uint64_t>(p.ulx) << 48 | static_cast<uint64_t>(p.uly) << 32 | static_cast<uint64_t>(p.lrx) << 16 |
               static_cast<uint64_t>(p.lry));
    }
    d.Word(d.geometry);
    return d.hash != 0 ? d.hash : 1;
}

// ---- The places of a list's draws.

namespace {

// The geometry state the placing walk runs on, kept between walks.
std::unique_ptr<RspState> g_place_rsp;

// The digest of a triangle's three vertices, every member a triangle's drawing reads.
uint64_t VerticesDigest(const LoadedVertex* const v[3]) {
    // Takes the bytes of the vertex from its start to the end of `ortho`, and adds unadjusted_x by
    // itself. The order of the members matters therefore: one that drawing reads has to stand
    // before `ortho` or be copied here separately.
    constexpr size_t kHead = offsetof(LoadedVertex, ortho) + 1;
    uint8_t bytes[3 * (kHead + sizeof(float))];
    for (int i = 0; i < 3; i++) {
        std::memcpy(bytes + i * (kHead + sizeof(float)), v[i], kHead);
        std::memcpy(bytes + i * (kHead + sizeof(float)) + kHead, &v[i]->unadjusted_x, sizeof(float));
    }
    return XXH3_64bits_withSeed(bytes, sizeof bytes, kDigestSeed);
}

}  // namespace

bool gfx_place_draws(Interpreter* in, const void* displayList, std::vector<DrawPlace>* draws,
                     const std::vector<DrawPlace>* against) {
    draws->clear();
    if (gfx_texlog_enabled() || gfx_env().mtxlog || reinterpret_cast<uintptr_t>(displayList) < kHostPointerMin) {
        return false;
    }
    if (!g_place_rsp) {
        g_place_rsp = std::make_unique<RspState>();
    }
    *g_place_rsp = *in->rsp;
    // The walk now works on the copy while the run's own geometry state waits in g_place_rsp.
    // There must be no return before the swap at the end, or the interpreter would go on with the
    // copy.
    std::swap(in->rsp, g_place_rsp);
    in->ResetGeometryForRun();
    uint64_t savedSegments[16];
    std::memcpy(savedSegments, in->run.segments, sizeof savedSegments);
    // Has to be taken after the swap, or it would refer to the run's own state, which this walk
    // must not change.
    RspState& r = *in->rsp;
    bool placed = true;
    // The viewport in native pixels (its y the bottom edge), once the list sets one.
    ScreenArea viewport{};
    bool viewportKnown = false;
    // How far past its vertices a triangle may touch the screen, in native pixels: the output's
    // rounding of the viewport and the rasteriser's samples reach two output pixels at most.
    const double nw = (in->output.native_width >> 1) * 2.0, nh = (in->output.native_height >> 1) * 2.0;
    const double scale = nw != 0 && nh != 0 ? std::min(in->output.current_width / nw, in->output.current_height / nh) : 0;
    // In quarter pixels. At an output four times the native size, ceil(2 / 4) is 1 and the margin
    // 4 * 2 = 8, two native pixels; at native size it is 12. An unknown output size makes each
    // triangle count as the whole screen.
    const int32_t margin = scale > 0 ? 4 * (1 + static_cast<int32_t>(std::ceil(2.0 / scale))) : kAllOfTheScreen;
    // Whether the run has marked its picture as a scene by the triangles before (0 not, 1 marked,
    // else the digest of the triangles whose clipping decides it).
    uint64_t scene = 0;
    // What differs from `against` so far, in native pixels as 10.2 fixed point.
    int32_t moved[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const int32_t screenWidth = 4 * static_cast<int32_t>(in->output.native_width);
    const int32_t screenHeight = 4 * static_cast<int32_t>(in->output.native_height);
    auto add = [&](const DrawPlace& p) {
        draws->push_back(p);
        if (against == nullptr) {
            return;
        }
        const size_t i = draws->size() - 1;
        // More draws than the other picture has means that the lists do not correspond, so the
        // places are of no use for a comparison.
        if (i >= against->size()) {
            placed = false;
            return;
        }
        if (!((*against)[i] == p)) {
            // Both boxes count: where the draw was has to be repainted as much as where it is now.
            // Once their union comes within two pixels of all four screen edges, a partial redraw
            // would save nothing and `placed` turns false.
            for (const DrawPlace* q : {&p, &(*against)[i]}) {
                moved[0] = std::min(moved[0], q->ulx);
                moved[1] = std::min(moved[1], q->uly);
                moved[2] = std::max(moved[2], q->lrx);
                moved[3] = std::max(moved[3], q->lry);
            }
            // As the area drawn in part is made of them: a pixel around, the lower right one taken.
            placed = !(moved[0] < 8 && moved[1] < 8 && moved[2] >= screenWidth - 8 && moved[3] >= screenHeight - 8);
        }
    };
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        if (a >= kGameVertexSlots || b >= kGameVertexSlots || c >= kGameVertexSlots) {
            placed = false;
            return;
        }
        const LoadedVertex* const v[3] = {&r.vertices[a], &r.vertices[b], &r.vertices[c]};
        // Starts as the whole screen and is narrowed only if the projection below can be relied
        // on, so an unclear triangle is taken for too large, not too small.
        DrawPlace p{-kAllOfTheScreen, -kAllOfTheScreen, kAllOfTheScreen, kAllOfTheScreen, VerticesDigest(v)};
        bool inFront = viewportKnown && margin != kAllOfTheScreen;
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const LoadedVertex* q : v) {
            // With w at 0 the divisions below give infinities or no number at all. The corners
            // made of them are not used, since inFront is false by then.
            inFront = inFront && q->w > 0.0f;
            const double x = viewport.x + (q->x / q->w + 1.0) * 0.5 * viewport.width;
            // Subtracted, because the viewport's y is its bottom edge and y grows upwards in clip
            // space. With a bottom of 240 and a height of 240, a y / w of 0 gives 120.
            const double y = viewport.y - (q->y / q->w + 1.0) * 0.5 * viewport.height;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        // Clipped against the sides, a triangle wholly in front of the eye stays within the box of
        // its vertices on the screen.
        if (inFront && x0 > -16384 && y0 > -16384 && x1 < 16384 && y1 < 16384) {
            // Rounded outwards to quarter pixels: 10.3 becomes floor(41.2) = 41, less a margin of
            // 8 is 33. The limits tested before keep the conversion to an integer in range.
            p.ulx = static_cast<int32_t>(std::floor(x0 * 4)) - margin;
            p.uly = static_cast<int32_t>(std::floor(y0 * 4)) - margin;
            p.lrx = static_cast<int32_t>(std::ceil(x1 * 4)) + margin;
            p.lry = static_cast<int32_t>(std::ceil(y1 * 4)) + margin;
        }
        add(p);
        // As the pipeline marks the picture: a triangle that is drawn with a vertex off the plane
        // of the screen (w not 1); whether one the guard band clips is drawn, its clipping tells.
        if (scene == 1 || (v[0]->w == 1.0f && v[1]->w == 1.0f && v[2]->w == 1.0f)) {
            return;
        }
        const uint8_t c0 = gfx_guard_band_code(*v[0]), c1 = gfx_guard_band_code(*v[1]), c2 = gfx_guard_band_code(*v[2]);
        const bool clipped = !(v[0]->ortho && v[1]->ortho && v[2]->ortho) && (c0 | c1 | c2) != 0;
        if (!clipped) {
            // A bit left in all three codes means that the three vertices lie beyond the same
            // side, so the triangle is not drawn and marks nothing.
            if ((v[0]->clip_rej & v[1]->clip_rej & v[2]->clip_rej) == 0) {
                scene = 1;
            }
        } else if ((c0 & c1 & c2) == 0) {
            // The pipeline's clipping decides here, which this walk does not carry out. The
            // triangle's digest stands in for the outcome, and the | 2 keeps the value from being
            // 0 or 1, which have meanings of their own.
            scene = (scene ^ p.content) * 0x9E3779B97F4A7C15ull | 2;
        }
    };
    auto* list = const_cast<Gfx*>(static_cast<const Gfx*>(displayList));
    DryWalk(
        in, list,
        [&](Gfx* c, uint32_t op) -> uint32_t {
            switch (op) {
                case G_VTX: {
                    const auto n = static_cast<int32_t>(GfxBits(c->w0, 19, 12));
                    const uintptr_t a = gfx_resolve_address(in, c->w1);
                    if (IsHostPointer(a)) {
                        in->LoadVertices(n, static_cast<int32_t>(GfxBits(c->w0, 7, 1)) - n, a);
                    }
                    break;
                }
                case G_MODIFYVTX: {
                    const uint32_t index = GfxBits(c->w0, 15, 1);
                    if (index < kVertexSlots) {
                        r.vertices[index].u = static_cast<float>(static_cast<int16_t>(GfxBits(c->w1, 31, 16)));
                        r.vertices[index].v = static_cast<float>(static_cast<int16_t>(GfxBits(c->w1, 15, 0)));
                    }
                    break;
                }
                case G_MTX:
                    // In F3DEX2 the push bit is stored inverted; flipping it gives Matrix() the
                    // plain flag.
                    in->Matrix(static_cast<uint8_t>((c->w0 & 0xFF) ^ G_MTX_PUSH_F3DEX2), gfx_resolve_address(in, c->w1));
                    break;
                case G_POPMTX:
                    // The operand is in bytes and a matrix takes 64, so 128 pops two.
                    in->PopMatrix(static_cast<uint32_t>(c->w1 & 0xFFFFFFFF) / 64);
                    break;
                case G_GEOMETRYMODE:
                    // The command holds the bits to keep, so they are inverted to get the bits to
                    // clear.
                    in->UpdateGeometryMode(~GfxBits(c->w0, 23, 0), static_cast<uint32_t>(c->w1 & 0xFFFFFFFF));
                    break;
                case G_TEXTURE:
                    r.texture_scale_s = static_cast<uint16_t>(GfxBits(c->w1, 31, 16));
                    r.texture_scale_t = static_cast<uint16_t>(GfxBits(c->w1, 15, 0));
                    break;
                case G_MOVEMEM: {
                    const auto index = static_cast<uint8_t>(GfxBits(c->w0, 7, 0));
                    const uintptr_t a = gfx_resolve_address(in, c->w1);
                    if (index == G_MV_VIEWPORT && IsHostPointer(a)) {
                        int16_t record[8];
                        std::memcpy(record, reinterpret_cast<const void*>(a), sizeof record);
                        viewport = gfx_viewport_native_area(record);
                        // An empty or huge viewport leaves it unknown, and the triangles after it
                        // count as the whole screen until a usable one is set.
                        viewportKnown = viewport.width != 0 && viewport.height != 0 && viewport.width <= 16384 &&
                                        viewport.height <= 16384;
                    } else if (index == G_MV_LIGHT) {
                        in->MoveMem(index, (GfxBits(c->w0, 15, 8) * 8) % 256, a);
                    }
                    break;
                }
                case G_TRI1:
                    triangle(GfxBits(c->w0, 23, 17), GfxBits(c->w0, 15, 9), GfxBits(c->w0, 7, 1));
                    break;
                case G_TRI2:
                case G_QUAD:
                    triangle(GfxBits(c->w0, 23, 17), GfxBits(c->w0, 15, 9), GfxBits(c->w0, 7, 1));
                    triangle(GfxBits(c->w1, 23, 17), GfxBits(c->w1, 15, 9), GfxBits(c->w1, 7, 1));
                    break;
                case G_NOOP:
                case G_SPNOOP:
                    if (GfxBits(c->w0, 23, 16) == 83 && GfxBits(c->w0, 15, 0) != 0 && !gfx_env().no_3d_scene_mark) {
                        scene = 1;
                    }
                    break;
                default:
                    break;
            }
            // The last callback has run for this command already, so a rectangle that ended the
            // placing stops the walk here too, just like a triangle.
            return placed ? 1 : 0;
        },
        [](uint32_t) {},
        [&](const Gfx* c) {
            const uint32_t opcode = GfxOpcode(c);
            if (opcode == G_TEXRECT || opcode == G_TEXRECTFLIP || opcode == G_FILLRECT) {
                // A rectangle's corners are screen positions already and need no margin. The scene
                // mark is its content, so the same rectangle counts as different once the
                // triangles before it mark the picture differently.
                add({static_cast<int32_t>(GfxBits(c->w1, 23, 12)), static_cast<int32_t>(GfxBits(c->w1, 11, 0)),
                     static_cast<int32_t>(GfxBits(c->w0, 23, 12)), static_cast<int32_t>(GfxBits(c->w0, 11, 0)), scene});
            } else if (opcode == G_MOVEWORD && (GfxBits(c->w0, 23, 16) == G_MW_NUMLIGHT || GfxBits(c->w0, 23, 16) == G_MW_FOG)) {
                // What the vertex load reads (the walker keeps the segments as the digest's walk does).
                in->MoveWord(static_cast<uint8_t>(GfxBits(c->w0, 23, 16)), static_cast<uint16_t>(GfxBits(c->w0, 15, 0)),
                             c->w1);
            }
        });
    std::memcpy(in->run.segments, savedSegments, sizeof savedSegments);
    // Gives the run its own geometry state back; the copy stays allocated for the next walk.
    std::swap(in->rsp, g_place_rsp);
    if (!placed) {
        draws->clear();
    }
    return placed;
}

void gfx_interp2d_reset_for_tests() {
    g_rects.Clear();
    g_recording = 0;
    g_offsets.clear();
    g_moving.clear();
    g_fraction_commands = false;
    g_last_picture_full = false;
}

void gfx_dry_walks_reset_for_tests() {
    // Makes Env() read the environment again, so a test can change a switch and have it take
    // effect.
    g_env = {};
    FillDrawCounts().clear();
    g_grid = {};
    g_opaque.clear();
    g_covering = false;
    g_repaint_cache = {};
    gfx_interp2d_reset_for_tests();
}

bool gfx_blender_reads_memory(uint32_t l) {
    // Any one of three bit patterns is enough, each a group of bits compared with one value.
    // 0x100000 fits the second; 0x110000 fits none, because a further bit of that group is set.
    return (l & 0x3300000u) == 0x3100000u || (l & 0x330000u) == 0x100000u || (l & 0xCC0000u) == 0x400000u;
}

}  // namespace Fast
