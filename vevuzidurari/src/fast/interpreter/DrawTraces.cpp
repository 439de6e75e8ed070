// The draw log's lines about drawn triangles ("[draw]", "[tex1]", the floor's tile 1, render
// targets 76 pixels wide) and the tile-1 log. The triangle path calls in here only while one of
// them is on, so a frame that is not traced pays one branch per triangle.
//
// Bytes are printed only from host memory and never past what is known to be there: a region's
// copy up to its length, a texture slot up to its size.

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "InterpreterInternal.h"

// Writes trace lines about triangles, tiles and viewports to stderr. gfx_trace_triangle is the
// entry for triangles: it handles the floor's combine modes first, then, while the draw log is on,
// passes the triangle to the helpers that describe its state, textures and target. The helpers
// share gTrace, whose sets keep a repeated state from printing twice in one traced frame and whose
// counters cap the longer logs. A change of draw_log_frames is what empties the sets, so it has to
// move on with each traced frame.
uint64_t draw_log_frames = 0;

namespace Fast {

const Gfx* g_last_settimg = nullptr;
const Gfx* g_last_settimg_list = nullptr;

namespace {

// The combine modes of the floor, whose second texture lives on tile 1.
constexpr uint64_t kFloorModes[2] = {0x1FFE3507FF8CF1ull, 0x1FFE35034A8C21ull};

// The sets belong to one traced frame, but the three counters run on across frames and return to
// zero only through gfx_draw_traces_reset_for_tests. The starting frame value differs from any
// early frame number, so the first traced triangle sets the frame.
struct TraceState {
    uint64_t frame = ~0ull;  // the traced frame the sets belong to
    std::set<std::array<uint64_t, 5>> draws;  // combine mode, other modes, texture, colours
    std::set<std::array<uint64_t, 3>> tex1;
    uint32_t floorLines = 0;  // "[tile1] FLOOR", first 100,000
    uint32_t offDraws = 0;    // "[offdraw]", first 40
    uint32_t setTiles = 0;    // "[tile1] settile", first 400
};
TraceState gTrace;

void NewFrameEmptiesSets() {
    // Must run before the helpers insert their keys; otherwise a state already seen in the
    // previous traced frame would not be printed for this one.
    if (gTrace.frame != draw_log_frames) {
        gTrace.frame = draw_log_frames;
        gTrace.draws.clear();
        gTrace.tex1.clear();
    }
}

// "yes" and "no" tell whether the region came from a block load with a dxt of 0; "none" means that
// no region was found.
const char* RegionWord(const TmemRegion* r) {
    return r == nullptr ? "none" : r->from_loadblock_dxt0 ? "yes" : "no";
}

// " %02x" for each of the first `n` bytes of the region (fewer when it is shorter).
void PrintRegionBytes(const TmemRegion& r, size_t from, size_t n) {
    // The limit is the number of bytes really copied, so a start beyond the end prints nothing.
    for (size_t i = from; i < from + n && i < r.bytes.size(); i++) {
        std::fprintf(stderr, " %02x", r.bytes[i]);
    }
}

// The width of the render target being drawn into, 0 when there is none.
uint32_t CurrentTargetWidth(const Interpreter& in) {
    // A render target comes first, then the active port frame buffer. A current target that is not
    // in the map falls through to the second test instead of being read.
    if (in.targets.drawing_to_target) {
        auto it = in.targets.render_targets.find(in.targets.current_target);
        if (it != in.targets.render_targets.end()) {
            return it->second.width;
        }
    }
    if (in.targets.fb_active && in.targets.current_fb_entry != nullptr) {
        return in.targets.current_fb_entry->orig_width;
    }
    return 0;
}

// The tile of the second texture: first tile 0 gives 1 and 1 gives 2, while from 2 on both
// textures share the same tile.
int SecondTile(int first) {
    return first < 2 ? first + 1 : first;
}

void TraceDraw(Interpreter& in, const LoadedVertex& v1) {
    const RdpState& rdp = *in.rdp;
    const RspState& rsp = *in.rsp;
    const int tiles[2] = {rdp.first_tile_index, SecondTile(rdp.first_tile_index)};
    // The mask keeps the index within eight tiles, whatever tile number the state holds.
    const TileDescriptor& t0 = rdp.tiles[tiles[0] & 7];
    const TileDescriptor& t1 = rdp.tiles[tiles[1] & 7];
    const TmemSlot& s0 = rdp.loaded_texture[t0.tmem_index];
    const TmemSlot& s1 = rdp.loaded_texture[t1.tmem_index];
    // Packs a colour as r, g, b, a from the top byte down, so 11 22 33 44 becomes 0x11223344. The
    // 64-bit type matters: the key shifts the primitive colour up by 32 to make room for the
    // environment colour.
    auto packed = [](const RGBA& c) {
        return static_cast<uint64_t>(c.r) << 24 | static_cast<uint64_t>(c.g) << 16 | static_cast<uint64_t>(c.b) << 8 | c.a;
    };
    const std::array<uint64_t, 5> key = {rdp.combine_mode, static_cast<uint64_t>(rdp.other_mode_h) << 32 | rdp.other_mode_l,
                                         reinterpret_cast<uintptr_t>(s0.address),
                                         packed(rdp.prim_color) << 32 | packed(rdp.env_color), packed(rdp.fog_color)};
    // One line group per distinct key and frame. Geometry mode, vertex colour and the second tile
    // are not in the key, so a draw that differs only in those is not printed again.
    if (!gTrace.draws.insert(key).second) {
        return;
    }
    std::fprintf(stderr,
                 "[draw] cc=%016llx oml=%08x omh=%08x geo=%08x dec=%d tex=%p fmt=%d siz=%d prim=%02x%02x%02x%02x "
                 "env=%02x%02x%02x%02x fog=%02x%02x%02x%02x v1=%02x%02x%02x%02x\n",
                 static_cast<unsigned long long>(rdp.combine_mode), rdp.other_mode_l, rdp.other_mode_h, rsp.geometry_mode,
                 in.rendering_state.decal_mode ? 1 : 0, static_cast<const void*>(s0.address), t0.fmt, t0.siz,
                 rdp.prim_color.r, rdp.prim_color.g, rdp.prim_color.b, rdp.prim_color.a, rdp.env_color.r,
                 rdp.env_color.g, rdp.env_color.b, rdp.env_color.a, rdp.fog_color.r, rdp.fog_color.g, rdp.fog_color.b,
                 rdp.fog_color.a, v1.r, v1.g, v1.b, v1.a);
    std::fprintf(stderr, "        tile0 %d tmem=%u idx=%d size=%u | tile1 %d tmem=%u idx=%d fmt=%d siz=%d tex=%p size=%u\n",
                 tiles[0], t0.tmem, t0.tmem_index, s0.size_bytes, tiles[1], t1.tmem, t1.tmem_index, t1.fmt, t1.siz,
                 static_cast<const void*>(s1.address), s1.size_bytes);
    for (int i = 0; i < 2; i++) {
        const TileDescriptor& t = i == 0 ? t0 : t1;
        // A tile's tmem counts 8-byte words while regions are found by byte, so tmem 256 looks up
        // byte 2048.
        const TmemRegion* r = in.FindTmemRegion(t.tmem * 8u);
        std::fprintf(stderr, "        tile%d tmem=%u region: %s start=%u len=%u raw=%p\n", tiles[i], t.tmem,
                     RegionWord(r), r != nullptr ? r->tmem_start : 0u, r != nullptr ? r->length : 0u,
                     static_cast<const void*>(r != nullptr ? r->source : nullptr));
        if (r != nullptr) {
            std::fprintf(stderr, "          region bytes:");
            // Starts at the tile's own place inside the region: for tmem 256 in a region that
            // starts at byte 0, the print begins at byte 2048 of the copy.
            PrintRegionBytes(*r, t.tmem * 8u - r->tmem_start, 16);
            std::fprintf(stderr, "\n");
        }
    }
    for (int i = 0; i < 2; i++) {
        const TmemSlot& s = i == 0 ? s0 : s1;
        // A slot may hold an address that is no host pointer; its bytes are left out rather than
        // read.
        if (!IsHostPointer(reinterpret_cast<uintptr_t>(s.address))) {
            continue;
        }
        std::fprintf(stderr, "        tex%d bytes:", i);
        for (uint32_t k = 0; k < 24 && k < s.size_bytes; k++) {
            std::fprintf(stderr, " %02x", s.address[k]);
        }
        std::fprintf(stderr, "\n");
    }
}

void TraceTexture1(Interpreter& in, const LoadedVertex& v1, uint64_t options) {
    const RdpState& rdp = *in.rdp;
    const int tile = SecondTile(rdp.first_tile_index);
    const TileDescriptor& t = rdp.tiles[tile & 7];
    const TmemRegion* r = in.FindTmemRegion(t.tmem * 8u);
    // Keyed by combine mode, tmem and the region's source, so the same tile is printed again in a
    // frame once it is backed by other data.
    const std::array<uint64_t, 3> key = {rdp.combine_mode, t.tmem,
                                         reinterpret_cast<uintptr_t>(r != nullptr ? r->source : nullptr)};
    if (!gTrace.tex1.insert(key).second) {
        return;
    }
    // Stands in for a zero w, so that the printed position x / w, y / w is not a division by zero.
    const float w = v1.w != 0 ? v1.w : 1.0f;
    std::fprintf(stderr,
                 "[tex1] cc=%016llx comb=%08x%08x tile%u tmem=%u fmt=%u siz=%u line=%u region=%s start=%u len=%u raw=%p "
                 "tile0 tmem=%u v=(%.0f,%.0f)\n",
                 static_cast<unsigned long long>(rdp.combine_mode), static_cast<uint32_t>(options >> 32),
                 static_cast<uint32_t>(options), static_cast<unsigned>(tile), t.tmem, t.fmt, t.siz, t.line_size_bytes,
                 RegionWord(r), r != nullptr ? r->tmem_start : 0u, r != nullptr ? r->length : 0u,
                 static_cast<const void*>(r != nullptr ? r->source : nullptr), rdp.tiles[rdp.first_tile_index & 7].tmem,
                 v1.x / w, v1.y / w);
    std::fprintf(stderr,
                 "       tile1 uls=%.0f ult=%.0f lrs=%.0f lrt=%.0f cms=%u cmt=%u masks=%u maskt=%u shifts=%u shiftt=%u\n",
                 t.uls, t.ult, t.lrs, t.lrt, t.cms, t.cmt, t.masks, t.maskt, t.shifts, t.shiftt);
    if (r != nullptr) {
        const size_t at = t.tmem * 8u - r->tmem_start;
        // Up to four rows of 16 bytes, ending early where the copy ends: with 40 bytes left there
        // are three rows, the last of 8.
        for (size_t line = 0; line < 4 && at + line * 16 < r->bytes.size(); line++) {
            std::fprintf(stderr, "      ");
            PrintRegionBytes(*r, at + line * 16, 16);
            std::fprintf(stderr, "\n");
        }
    }
}

// Looks at tile 1 whatever the first tile is. The "[seq]" line has no key and no cap, so each
// floor triangle prints one and their order in the frame can be read from the log.
void TraceFloor(Interpreter& in, const LoadedVertex& v1, bool drawLog, bool tile1Log) {
    const RdpState& rdp = *in.rdp;
    const TileDescriptor& t = rdp.tiles[1];
    const TmemRegion* r = in.FindTmemRegion(t.tmem * 8u);
    if (tile1Log && gTrace.floorLines < 100000) {
        gTrace.floorLines++;
        std::fprintf(stderr, "[tile1] FLOOR region=%d\n", r != nullptr ? 1 : 0);
    }
    if (drawLog) {
        const float w = v1.w != 0 ? v1.w : 1.0f;
        std::fprintf(stderr,
                     "[seq] FLOOR draw cc=%llx tile1 tmem=%u fmt=%u siz=%u line=%u region=%s start=%u len=%u raw=%p "
                     "v=(%.0f,%.0f)\n",
                     static_cast<unsigned long long>(rdp.combine_mode), t.tmem, t.fmt, t.siz, t.line_size_bytes,
                     RegionWord(r), r != nullptr ? r->tmem_start : 0u, r != nullptr ? r->length : 0u,
                     static_cast<const void*>(r != nullptr ? r->source : nullptr), v1.x / w, v1.y / w);
    }
}

void TraceTargetDraw(Interpreter& in, const LoadedVertex& v1) {
    // The count is raised only for draws that pass the width test, so draws into other targets do
    // not use up the 40 lines.
    if (gTrace.offDraws >= 40 || CurrentTargetWidth(in) != 76) {
        return;
    }
    gTrace.offDraws++;
    const ScreenArea& vp = in.rdp->viewport;
    const ScreenArea& sc = in.rdp->scissor;
    std::fprintf(stderr,
                 "[offdraw] vp=(%.0f,%.0f %.0fx%.0f) sc=(%.0f,%.0f %.0fx%.0f) v1=(%.1f,%.1f,%.1f,w=%.1f) rej=%x cc=%llx\n",
                 static_cast<double>(vp.x), static_cast<double>(vp.y), static_cast<double>(vp.width),
                 static_cast<double>(vp.height), static_cast<double>(sc.x), static_cast<double>(sc.y),
                 static_cast<double>(sc.width), static_cast<double>(sc.height), v1.x, v1.y, v1.z, v1.w, v1.clip_rej,
                 static_cast<unsigned long long>(in.rdp->combine_mode));
}

}  // namespace

void gfx_trace_triangle(Interpreter& in, const LoadedVertex& v1, uint64_t options, bool samplesTexture1) {
    const bool drawLog = draw_log_frame;
    const bool tile1Log = gfx_env().tile1log;
    const uint64_t cm = in.rdp->combine_mode;
    // Comes before the draw-log test because the tile-1 log can be on by itself, in frames the
    // draw log does not cover.
    if (cm == kFloorModes[0] || cm == kFloorModes[1]) {
        TraceFloor(in, v1, drawLog, tile1Log);
    }
    if (!drawLog) {
        return;
    }
    NewFrameEmptiesSets();
    if (in.targets.drawing_to_target) {
        TraceTargetDraw(in, v1);
    }
    TraceDraw(in, v1);
    if (samplesTexture1) {
        TraceTexture1(in, v1, options);
    }
}

void gfx_trace_set_tile(uint8_t tile, uint32_t fmt, uint32_t siz, uint32_t line, uint32_t tmem) {
    // Tile 1 is logged wherever it points, other tiles only when they do not start at tmem 0. The
    // log's switch is not tested here, so that is up to the caller.
    if ((tile == 1 || tmem != 0) && gTrace.setTiles < 400) {
        gTrace.setTiles++;
        std::fprintf(stderr, "[tile1] settile %u fmt=%u siz=%u line=%u tmem=%u\n", tile, fmt, siz, line, tmem);
    }
}

void gfx_trace_target_viewport(const Interpreter& in, const int16_t vp[8], const ScreenArea& area) {
    if (CurrentTargetWidth(in) != 76) {
        return;
    }
    // vp holds four scale values followed by four translation values; the first two of each group,
    // x and y, are printed next to the area they led to.
    std::fprintf(stderr, "[offvp] vscale=%d,%d vtrans=%d,%d -> vp=(%d,%d %ux%u)\n", vp[0], vp[1], vp[4], vp[5], area.x,
                 area.y, area.width, area.height);
}

void gfx_draw_traces_reset_for_tests() {
    // Called from gfx_env_reset_for_tests, so one reset there also brings back the line budgets
    // and clears the two stored command pointers.
    gTrace = TraceState{};
    g_last_settimg = nullptr;
    g_last_settimg_list = nullptr;
    gfx_tmem_traces_reset_for_tests();
}

}  // namespace Fast
