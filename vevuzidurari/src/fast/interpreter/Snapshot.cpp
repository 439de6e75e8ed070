// The state snapshot of in-between pictures: the state the game frame's run started from, and
// the state it left, kept across the series.

#include <cstring>

#include "WalksInternal.h"
#include "fast/DryWalks.h"

namespace Fast {

namespace {

// One series goes begin, any number of restores, end. valid is true from begin to end; end_saved
// turns true at the first restore, when the state left by the frame's run is put in end. Both
// states own their TMEM bytes.
struct InterpSnapshot {
    bool valid = false;
    bool end_saved = false;
    InterpStateCopy start;
    InterpStateCopy end;
};
InterpSnapshot* g_snapshot = nullptr;
bool g_series_incremental = false;

InterpSnapshot& Snapshot() {
    if (g_snapshot == nullptr) {
        g_snapshot = new InterpSnapshot();
    }
    return *g_snapshot;
}

}  // namespace

namespace {

// Copies a region list element by element and points the RDP state's TMEM slots that point into
// the source list at the same bytes of the copy (a pointer outside every region stays).
void CopyRegions(const std::list<TmemRegion>& from, std::list<TmemRegion>& to, RdpState& rdp) {
    to = from;
    for (TmemSlot& slot : rdp.loaded_texture) {
        auto src = from.begin();
        auto dst = to.begin();
        for (; src != from.end(); ++src, ++dst) {
            const uint8_t* begin = src->bytes.data();
            // The range is half-open, so an address just past a region does not match it. A match
            // moves by the same distance: 16 bytes into the source region becomes 16 bytes into
            // its copy.
            if (slot.address != nullptr && slot.address >= begin && slot.address < begin + src->bytes.size()) {
                slot.address = dst->bytes.data() + (slot.address - begin);
                break;
            }
        }
    }
}

InterpStateCopy Copy(const RspState& rsp, const RdpState& rdp, const uint64_t* segments, uint32_t nw, uint32_t nh,
                     const std::list<TmemRegion>& tmem) {
    InterpStateCopy c;
    c.rsp = std::make_unique<RspState>(rsp);
    c.rdp = std::make_unique<RdpState>(rdp);
    std::memcpy(c.segments, segments, sizeof c.segments);
    c.native_width = nw;
    c.native_height = nh;
    // This must follow the copy of the RDP state: it works on the new slots, which at this point
    // still hold addresses in the source's regions.
    CopyRegions(tmem, c.tmem, *c.rdp);
    c.valid = true;
    return c;
}

}  // namespace

InterpStateCopy gfx_copy_interp_state(Interpreter* in) {
    return Copy(*in->rsp, *in->rdp, in->run.segments, in->output.native_width, in->output.native_height,
                in->textures.tmem_regions);
}

InterpStateCopy gfx_clone_interp_state(const InterpStateCopy& c) {
    // An invalid copy has no RSP or RDP state to dereference, so it clones to another invalid one.
    if (!c.valid) {
        return {};
    }
    return Copy(*c.rsp, *c.rdp, c.segments, c.native_width, c.native_height, c.tmem);
}

// The copy is consumed: its regions are moved out and valid is cleared, so restoring the same copy
// twice does nothing the second time.
void gfx_restore_interp_state(Interpreter* in, InterpStateCopy&& c) {
    if (!c.valid) {
        return;
    }
    *in->rsp = *c.rsp;
    *in->rdp = *c.rdp;
    std::memcpy(in->run.segments, c.segments, sizeof c.segments);
    in->output.native_width = c.native_width;
    in->output.native_height = c.native_height;
    // The list's nodes move over: the slots' pointers into them stay valid.
    in->textures.tmem_regions = std::move(c.tmem);
    c.valid = false;
}

uint64_t gfx_tmem_source(Interpreter* in, const TileDescriptor& tile) {
    // A tile's tmem counts 8-byte words, regions count bytes. The result is the source of the
    // whole region, without the tile's offset into it, and 0 when no region covers the tile.
    const TmemRegion* r = in->FindTmemRegion(static_cast<uint32_t>(tile.tmem) * 8);
    return r != nullptr ? reinterpret_cast<uint64_t>(r->source) : 0;
}

void gfx_interp_snapshot_begin(Interpreter* in, bool incremental) {
    InterpSnapshot& s = Snapshot();
    g_series_incremental = incremental;
    in->targets.series_copied.clear();
    s.start = gfx_copy_interp_state(in);
    s.end = {};
    s.valid = true;
    s.end_saved = false;
}

void gfx_interp_snapshot_restore_start(Interpreter* in) {
    InterpSnapshot& s = Snapshot();
    if (!s.valid) {
        return;
    }
    // Only at the first restore does the interpreter still hold what the frame's run left. A later
    // restore would save the state of an in-between picture instead.
    if (!s.end_saved) {
        s.end = gfx_copy_interp_state(in);
        s.end_saved = true;
    }
    // Restoring consumes its argument, so a clone is used and start stays whole for the next
    // picture.
    InterpStateCopy again = gfx_clone_interp_state(s.start);
    gfx_restore_interp_state(in, std::move(again));
}

void gfx_interp_snapshot_end(Interpreter* in) {
    InterpSnapshot& s = Snapshot();
    if (!s.valid) {
        return;
    }
    // Without a restore the interpreter still has its end state and nothing needs putting back.
    if (s.end_saved) {
        gfx_restore_interp_state(in, std::move(s.end));
    }
    s.start = {};
    s.valid = false;
    g_series_incremental = false;
}

bool gfx_interp_series_incremental() {
    return g_series_incremental;
}

bool Interpreter::NeedsFullRepaint(const void* displayList) {
    return gfx_repaint_covered(this, static_cast<Gfx*>(const_cast<void*>(displayList)));
}

void Interpreter::AnalyzeRectangles(const void* displayList) {
    gfx_interp_2d_prepare(this, static_cast<Gfx*>(const_cast<void*>(displayList)));
}

bool Interpreter::CoveringRectangleMoves() {
    return gfx_interp_covering_rect_moves();
}

bool Interpreter::MovesBetweenPictures() {
    return gfx_interp_pictures_move();
}

bool Interpreter::DrawsIncrementally() {
    return gfx_interp_incremental_available(this);
}

// The argument becomes the flag that gfx_interp_series_incremental reports until the series ends.
void Interpreter::BeginInterpolationSeries(bool restore) {
    gfx_interp_snapshot_begin(this, restore);
}

void Interpreter::RestoreSeriesSnapshot() {
    gfx_interp_snapshot_restore_start(this);
}

void Interpreter::EndInterpolationSeries() {
    gfx_interp_snapshot_end(this);
}

}  // namespace Fast
