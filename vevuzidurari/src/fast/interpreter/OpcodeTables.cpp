// The opcode handlers and the six constant opcode tables.
//
// A handler gets the address of the top entry of the display-list stack. It answers true when it
// moved that pointer itself (a call that replaced it, a branch, an end of list); on false the
// loop steps over one record. Handlers of multi-record commands step over the extra records and
// answer false.

#include <cinttypes>
#include <cstring>

#include "InterpreterInternal.h"
#include "vev/platform/Platform.h"

namespace Fast {

namespace {

// Turns display-list records into calls on the interpreter behind g_interp. A handler cuts bit
// fields out of a record's words w0 and w1, resolves addresses where needed and passes the values
// on; drawing state lives in the interpreter and list position in g_dl_stack. The constexpr
// builders at the end place handlers in tables indexed by opcode, and MakeDispatch merges them
// into one 256-entry table per microcode, in which port commands win over RDP commands and those
// over microcode commands. g_interp is dereferenced without a test, so it must be set before the
// first record runs.
inline Interpreter& I() {
    return *g_interp;
}

// Drops the upper half of a word, for fields that are 32 bits by definition although the word can
// also carry a full host pointer.
inline uint32_t Lo(uint64_t w) {
    return static_cast<uint32_t>(w & 0xFFFFFFFF);
}

// These counters cap the stderr reports of bad addresses, so that a list repeating the same bad
// command each frame cannot flood the log. They only grow until gfx_opcode_reports_reset_for_tests
// clears them.
int gBadVtxReports = 0;
int gBadTimgReports = 0;
int gBadTimgCtxReports = 0;
int gBadTimgRangeReports = 0;

// The order of the tests matters: parity and range come first, and the short circuit keeps memcmp
// from reading seven bytes at an address outside the host range. An odd address is rejected
// without being read.
bool HasResourcePrefix(uintptr_t a) {
    return (a & 1) == 0 && a >= 0x10000 && a < kHostPointerEnd &&
           std::memcmp(reinterpret_cast<const char*>(a), "__NVR__", 7) == 0;
}

// Lets SetTimg accept a low address that belongs to a loaded executable image, where static data
// can lie.
bool InsideLoadedModule(uintptr_t a) {
    return Vev::Platform::ModuleBase(reinterpret_cast<const void*>(a)) != 0;
}

// ---- Lists

bool DlCommon(Gfx** cmd) {
    // Bit 16 of w0 tells a branch from a call. A branch replaces the current position, so it
    // answers true; a call leaves *cmd alone and answers false. The jump is noted before the null
    // test, so jumps to null are noted too.
    Gfx* c = *cmd;
    const uintptr_t target = gfx_resolve_address(g_interp, c->w1);
    gfx_note_jump(c, c->w1, target);
    if ((c->w0 & (1u << 16)) != 0) {
        // A branch to null has nowhere to go on and the list does not continue after it, so it
        // ends the current list. A call to null is merely skipped and the list goes on with the
        // next record.
        if (target == 0) {
            g_dl_stack.Return();
            return true;
        }
        *cmd = reinterpret_cast<Gfx*>(target);
        // The stack gets c, the branching record, because *cmd already points at the target by
        // now.
        g_dl_stack.Branch(c);
        return true;
    }
    if (target != 0) {
        g_dl_stack.Call(c, reinterpret_cast<Gfx*>(target));
    }
    return false;
}

// The end of a list also ends the effect of PortMarker, so ObjRectangle and BgCopy draw again.
// This holds for the end of a nested list too, not just for the list that set the marker.
bool EndDl(Gfx**) {
    I().run.marker_active = false;
    g_dl_stack.Return();
    return true;
}

// Registers an opcode as known but without effect. Without such an entry MakeDispatch would send
// it to gfx_unhandled_opcode.
bool Nothing(Gfx**) {
    return false;
}

// ---- Markers

bool NoopMarkers(Gfx** cmd) {
    // A no-op record can carry a marker: bits 23 to 16 of w0 give its kind and bits 15 to 0 its
    // value. Kinds without a case here remain plain no-ops.
    const Gfx* c = *cmd;
    const uint32_t kind = GfxBits(c->w0, 23, 16);
    const uint32_t value = GfxBits(c->w0, 15, 0);
    Interpreter& in = I();
    switch (kind) {
        case 7:
            g_dl_stack.OpenDisps(reinterpret_cast<const char*>(c->w1), static_cast<int32_t>(value));
            break;
        case 8:
            // An unmatched close is logged instead of passed on, so CloseDisps is called only when
            // there is an open entry.
            if (g_dl_stack.Disps().empty()) {
                GFX_LOG(warn, "gfx_noop_handler_f3dex2", "CLOSE_DISPS without matching open {}:{}",
                        reinterpret_cast<const void*>(c->w1), value);
            } else {
                g_dl_stack.CloseDisps();
            }
            break;
        case 80:
            in.run.noop_flag_80 = value != 0;
            break;
        case 81:
            in.run.noop_flag_81 = value != 0;
            break;
        case 82:
            // The anchor is cleared first, so that with no_hud_anchor set it stays 0 whatever the
            // value. Otherwise 1 gives -1, 2 gives 1, 3 gives 2, and other values give 0.
            in.run.hud_anchor = 0;
            if (!gfx_env().no_hud_anchor) {
                in.run.hud_anchor = value == 1 ? -1 : value == 2 ? 1 : value == 3 ? 2 : 0;
            }
            break;
        case 83:
            // The mark is only ever set here, not cleared: a value of 0 leaves an earlier mark
            // standing. While fb_active is set the marker has no effect.
            if (value != 0 && !gfx_env().no_3d_scene_mark && !in.targets.fb_active) {
                in.run.scene3d_marked = true;
            }
            break;
        default:
            break;
    }
    return false;
}

// ---- Vertices

void VertexLoadFromCommand(const Gfx* c, int32_t n, int32_t first) {
    // Common end of the three vertex commands, which differ only in where they keep the count and
    // the first slot. An address that is not a host pointer loads nothing, so the slots keep their
    // earlier vertices; the first four such commands are reported with the records around them.
    const uintptr_t a = gfx_resolve_address(g_interp, c->w1);
    if (IsHostPointer(a)) {
        I().LoadVertices(n, first, a);
        return;
    }
    if (gBadVtxReports < 4) {
        gBadVtxReports++;
        std::fprintf(stderr, "[badvtx] w1=%016lx -> %p, cmd=%p, context:\n", static_cast<unsigned long>(Lo(c->w1)),
                     reinterpret_cast<void*>(a), static_cast<const void*>(c));
        gfx_print_context(gfx_list_start_of(c), c, -6, 2, GfxContextLines::Wide);
    }
}

// Vertex and matrix loads change nothing a triangle's state set-up is made from: the triangles
// after them may reuse the set-up of those before (Interpreter::triangle_setup).
bool VtxF3dex2(Gfx** cmd) {
    // This layout stores the count and the slot after the last one, not the first slot. With n = 4
    // and end = 10 the load starts at slot 6. The end is stored doubled, hence the field starting
    // at bit 1.
    const Gfx* c = *cmd;
    const int32_t n = static_cast<int32_t>(GfxBits(c->w0, 19, 12));
    const int32_t end = static_cast<int32_t>(GfxBits(c->w0, 7, 1));
    VertexLoadFromCommand(c, n, end - n);
    // The chain is continued even when the address was rejected, since a skipped load changes no
    // set-up state either.
    I().triangles.ContinueTriangleChain(c);
    return false;
}

// The low half of w0 is the byte length of the load. A vertex takes 16 bytes, so dropping four
// bits gives the count: 0x0040 is 4 vertices. The first slot is a plain four-bit number.
bool VtxF3d(Gfx** cmd) {
    const Gfx* c = *cmd;
    VertexLoadFromCommand(c, static_cast<int32_t>(GfxBits(c->w0, 15, 4)), static_cast<int32_t>(GfxBits(c->w0, 19, 16)));
    I().triangles.ContinueTriangleChain(c);
    return false;
}

// Here the count sits in the top six bits of the low half and the first slot is stored doubled. A
// low half of 0x103F gives 4 vertices; its lower ten bits are ignored.
bool VtxF3dex(Gfx** cmd) {
    const Gfx* c = *cmd;
    VertexLoadFromCommand(c, static_cast<int32_t>(GfxBits(c->w0, 15, 10)), static_cast<int32_t>(GfxBits(c->w0, 23, 17)));
    I().triangles.ContinueTriangleChain(c);
    return false;
}

// Replaces the texture coordinates of a vertex that is already loaded. The slot number is stored
// doubled, and one outside the vertex array is ignored, which keeps the write in bounds.
bool ModifyVtx(Gfx** cmd) {
    const Gfx* c = *cmd;
    const uint32_t index = GfxBits(c->w0, 15, 1);
    if (index < kVertexSlots) {
        LoadedVertex& v = I().rsp->vertices[index];
        // The cast to int16_t restores the sign before the conversion to float: w1 = 0xFFE00040
        // gives u = -32 and v = 64. Without it u would become 65504.
        v.u = static_cast<float>(static_cast<int16_t>(GfxBits(c->w1, 31, 16)));
        v.v = static_cast<float>(static_cast<int16_t>(GfxBits(c->w1, 15, 0)));
    }
    return false;
}

// ---- Triangles

// Marks the triangles of one command as drawn from a triangle command.
class TriangleCommand {
  public:
    // Begin and End are tied to the object's lifetime, so both triangles of a two-triangle command
    // lie inside one pair of calls. Copying is deleted because a copy would call
    // EndTriangleCommand a second time.
    explicit TriangleCommand(const Gfx* cmd) : mIn(I()), mCmd(cmd) { mIn.triangles.BeginTriangleCommand(cmd); }
    ~TriangleCommand() { mIn.triangles.EndTriangleCommand(mCmd); }
    TriangleCommand(const TriangleCommand&) = delete;
    TriangleCommand& operator=(const TriangleCommand&) = delete;
    void Draw(size_t a, size_t b, size_t c) { mIn.DrawTriangle(a, b, c, false); }

  private:
    Interpreter& mIn;
    const Gfx* mCmd;
};

bool Tri1F3dex2(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The temporary lives until the end of the full expression, so EndTriangleCommand runs after
    // Draw has returned. Vertex numbers are stored doubled: a byte of 0x0A is slot 5.
    TriangleCommand(c).Draw(GfxBits(c->w0, 23, 17), GfxBits(c->w0, 15, 9), GfxBits(c->w0, 7, 1));
    return false;
}

bool Tri2F3dex2(Gfx** cmd) {
    // The second triangle uses the same three fields, taken from w1. The F3DEX2 quad and the F3D
    // two-triangle command share this layout and this handler.
    const Gfx* c = *cmd;
    TriangleCommand t(c);
    t.Draw(GfxBits(c->w0, 23, 17), GfxBits(c->w0, 15, 9), GfxBits(c->w0, 7, 1));
    t.Draw(GfxBits(c->w1, 23, 17), GfxBits(c->w1, 15, 9), GfxBits(c->w1, 7, 1));
    return false;
}

bool Tri1F3d(Gfx** cmd) {
    const Gfx* c = *cmd;
    TriangleCommand t(c);
    // Microcodes up to UCODE_F3DB store a slot number times 10, later ones store it doubled. Slot
    // 3 is thus the byte 30 in the first case and 6 in the second. The comparison depends on the
    // numeric order of the UCODE constants.
    if (g_ucode <= UCODE_F3DB) {
        t.Draw(GfxBits(c->w1, 23, 16) / 10, GfxBits(c->w1, 15, 8) / 10, GfxBits(c->w1, 7, 0) / 10);
    } else {
        t.Draw(GfxBits(c->w1, 23, 17), GfxBits(c->w1, 15, 9), GfxBits(c->w1, 7, 1));
    }
    return false;
}

bool QuadF3dex(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The fourth corner is in the top byte of w1. The quad is split along the diagonal from a to
    // cc, and both halves start at a, so they keep the same winding.
    const uint32_t a = GfxBits(c->w1, 23, 17), b = GfxBits(c->w1, 15, 9), cc = GfxBits(c->w1, 7, 1),
                   d = GfxBits(c->w1, 31, 25);
    TriangleCommand t(c);
    t.Draw(a, b, cc);
    t.Draw(a, cc, d);
    return false;
}

// The slot numbers here are full 16-bit values, not doubled bytes, which is why they spread over
// both words.
bool Tri1Nvr(Gfx** cmd) {
    const Gfx* c = *cmd;
    TriangleCommand(c).Draw(GfxBits(c->w0, 15, 0), GfxBits(c->w1, 31, 16), GfxBits(c->w1, 15, 0));
    return false;
}

// ---- Matrices and state

bool TextureF3dex2(Gfx** cmd) {
    // The two scales come from w1. The on field starts at bit 1 in this layout, so a low byte of 2
    // is passed as 1; TextureF3d takes the whole byte instead.
    const Gfx* c = *cmd;
    I().SetTexture(static_cast<uint16_t>(GfxBits(c->w1, 31, 16)), static_cast<uint16_t>(GfxBits(c->w1, 15, 0)),
                   static_cast<uint8_t>(GfxBits(c->w0, 10, 8)), static_cast<uint8_t>(GfxBits(c->w0, 7, 1)));
    return false;
}

bool TextureF3d(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().SetTexture(static_cast<uint16_t>(GfxBits(c->w1, 31, 16)), static_cast<uint16_t>(GfxBits(c->w1, 15, 0)),
                   static_cast<uint8_t>(GfxBits(c->w0, 10, 8)), static_cast<uint8_t>(GfxBits(c->w0, 7, 0)));
    return false;
}

bool PopMtxF3dex2(Gfx** cmd) {
    // w1 gives the amount to pop in bytes, and a matrix takes 64: 128 pops two matrices, and
    // anything below 64 gives a count of 0.
    I().PopMatrix(static_cast<uint32_t>(Lo((*cmd)->w1) / 64));
    I().triangles.ContinueTriangleChain(*cmd);
    return false;
}

// This layout pops exactly one matrix and does not read w1.
bool PopMtxF3d(Gfx** cmd) {
    I().PopMatrix(1);
    I().triangles.ContinueTriangleChain(*cmd);
    return false;
}

bool GeometryModeF3dex2(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The low 24 bits of w0 are a mask of mode bits to keep, so the complement gives the bits to
    // clear, and w1 the bits to set. The field is only 24 bits wide, so the complement always
    // includes the top eight bits: a mask of 0xFFFFFF clears 0xFF000000 and nothing else.
    I().UpdateGeometryMode(~GfxBits(c->w0, 23, 0), Lo(c->w1));
    return false;
}

// Clearing and setting are separate commands in this layout, so each passes 0 for the half it does
// not use.
bool ClearGeometryMode(Gfx** cmd) {
    I().UpdateGeometryMode(Lo((*cmd)->w1), 0);
    return false;
}

bool SetGeometryMode(Gfx** cmd) {
    I().UpdateGeometryMode(0, Lo((*cmd)->w1));
    return false;
}

// Draw-log aid that looks for a matrix address which seems to point at display-list records
// instead. It reads eight bytes there and changes nothing.
void DrawLogMatrixCheck(const Gfx* c, uintptr_t a) {
    if (!IsHostPointer(a)) {
        return;
    }
    int32_t first;
    uint32_t second;
    std::memcpy(&first, reinterpret_cast<const void*>(a), 4);
    std::memcpy(&second, reinterpret_cast<const uint8_t*>(a) + 4, 4);
    // The data counts as suspicious when the first 32 bits lie between 0xD7000000 and 0xFEFFFFFF
    // and the next 32 bits are zero. The comparison is signed, but both bounds are negative, so
    // their order is the same as for unsigned values.
    if (first < static_cast<int32_t>(0xD7000000u) || first > static_cast<int32_t>(0xFEFFFFFFu) || second != 0) {
        return;
    }
    std::fprintf(stderr, "[mtxwhere] mtx buf%d+0x%lx cmd buf%d+0x%lx active=%d\n", -1, 0ul, -1, 0ul, -1);
    std::fprintf(stderr, "[mtxdl] off=0x%lx cmd=%p w1=0x%lx -> %p; list:", static_cast<unsigned long>(a & 0xFFFFFFF),
                 static_cast<const void*>(c), static_cast<unsigned long>(c->w1), reinterpret_cast<void*>(a));
    for (int i = -6; i <= 2; i++) {
        const Gfx* r = c + i;
        // The window reaches six records back and two forward, so each record's address is
        // range-tested before it is read.
        if (IsHostPointer(reinterpret_cast<uintptr_t>(r))) {
            std::fprintf(stderr, " [%d]%08x/%lx", i, Lo(r->w0), static_cast<unsigned long>(Lo(r->w1)));
        }
    }
    std::fprintf(stderr, "\n");
}

bool MtxF3dex2(Gfx** cmd) {
    const Gfx* c = *cmd;
    const uintptr_t a = gfx_resolve_address(g_interp, c->w1);
    if (draw_log_frame) {
        DrawLogMatrixCheck(c, a);
    }
    // This layout stores the push bit inverted. The exclusive-or turns it back, so Matrix sees the
    // same meaning of the bit as in MtxF3d, which passes its parameters unchanged.
    I().Matrix(static_cast<uint8_t>((c->w0 & 0xFF) ^ G_MTX_PUSH_F3DEX2), a);
    I().triangles.ContinueTriangleChain(c);
    return false;
}

bool MtxF3d(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().Matrix(static_cast<uint8_t>(GfxBits(c->w0, 23, 16)), gfx_resolve_address(g_interp, c->w1));
    I().triangles.ContinueTriangleChain(c);
    return false;
}

bool MoveWordF3dex2(Gfx** cmd) {
    const Gfx* c = *cmd;
    // w1 goes on at full width, since some of the words moved can be addresses. The index is in
    // the byte above the offset here; MoveWordF3d has the offset above the index.
    I().MoveWord(static_cast<uint8_t>(GfxBits(c->w0, 23, 16)), static_cast<uint16_t>(GfxBits(c->w0, 15, 0)), c->w1);
    return false;
}

bool MoveWordF3d(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().MoveWordF3d(static_cast<uint8_t>(GfxBits(c->w0, 7, 0)), static_cast<uint16_t>(GfxBits(c->w0, 23, 8)), c->w1);
    return false;
}

bool MoveMemF3dex2(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The offset is stored in units of eight bytes and wraps at 256: a field of 3 is byte 24, and
    // 0x20 comes back to 0.
    const uint32_t offset = (GfxBits(c->w0, 15, 8) * 8) % 256;
    I().MoveMem(static_cast<uint8_t>(GfxBits(c->w0, 7, 0)), offset, gfx_resolve_address(g_interp, c->w1));
    return false;
}

bool MoveMemF3d(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().MoveMemF3d(static_cast<uint8_t>(GfxBits(c->w0, 23, 16)), gfx_resolve_address(g_interp, c->w1));
    return false;
}

bool OtherModeLF3dex2(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The length is stored less one, and the position is counted from the top of the word, so the
    // shift has to be worked out from both. Fields of 20 and 1 give a length of 2 and a shift of
    // 32 - 20 - 2 = 10.
    const int32_t len = static_cast<int32_t>(GfxBits(c->w0, 7, 0)) + 1;
    const int32_t sft = 32 - static_cast<int32_t>(GfxBits(c->w0, 15, 8)) - len;
    I().SetOtherModeBits(static_cast<uint32_t>(sft), static_cast<uint32_t>(len), Lo(c->w1));
    return false;
}

bool OtherModeHF3dex2(Gfx** cmd) {
    const Gfx* c = *cmd;
    const int32_t len = static_cast<int32_t>(GfxBits(c->w0, 7, 0)) + 1;
    const int32_t sft = 32 - static_cast<int32_t>(GfxBits(c->w0, 15, 8)) - len;
    // The high mode word is the upper half of one 64-bit value, so the shift and the data both
    // move up by 32. A shift of 20 within the word becomes 52. Moving just one of them would put
    // the bits outside the range being replaced.
    I().SetOtherModeBits(static_cast<uint32_t>(sft + 32), static_cast<uint32_t>(len), static_cast<uint64_t>(Lo(c->w1)) << 32);
    return false;
}

// Shift and length are stored as they are in this layout, so nothing has to be worked out.
bool OtherModeLF3d(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().SetOtherModeBits(GfxBits(c->w0, 15, 8), GfxBits(c->w0, 7, 0), Lo(c->w1));
    return false;
}

bool OtherModeHF3d(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().SetOtherModeBits(GfxBits(c->w0, 15, 8) + 32, GfxBits(c->w0, 7, 0), static_cast<uint64_t>(Lo(c->w1)) << 32);
    return false;
}

// ---- S2DEX

bool ObjRectangle(Gfx** cmd) {
    // An active marker suppresses this draw until a list ends. BgCopy obeys the same rule, while
    // Bg1Cyc draws regardless. The object address in w1 is passed on without gfx_resolve_address.
    if (!I().run.marker_active) {
        I().DrawObjectRectangle(static_cast<uintptr_t>((*cmd)->w1));
    }
    return false;
}

bool Bg1Cyc(Gfx** cmd) {
    I().DrawBackground1Cycle(static_cast<uintptr_t>((*cmd)->w1));
    return false;
}

bool BgCopy(Gfx** cmd) {
    if (!I().run.marker_active) {
        I().DrawBackgroundCopy(static_cast<uintptr_t>((*cmd)->w1));
    }
    return false;
}

// ---- RDP

bool TexRect(Gfx** cmd) {
    // The command takes three records: the first holds the corners and the tile, the second the
    // start texture coordinates in w1, the third the steps in w1. *cmd moves on by two and the
    // loop by one more, so from record 10 the list continues at 13.
    Gfx* c = *cmd;
    const uint32_t op = GfxOpcode(c);
    const int32_t ulx = static_cast<int32_t>(GfxBits(c->w1, 23, 12)), uly = static_cast<int32_t>(GfxBits(c->w1, 11, 0));
    const uint8_t tile = static_cast<uint8_t>(GfxBits(c->w1, 26, 24));
    const int32_t lrx = static_cast<int32_t>(GfxBits(c->w0, 23, 12)), lry = static_cast<int32_t>(GfxBits(c->w0, 11, 0));
    // Texture coordinates and steps are signed, unlike the corners, which are unsigned 12-bit
    // fields. Without the 16-bit cast a mirrored rectangle's negative step would turn into a large
    // positive one.
    const int16_t s = static_cast<int16_t>(GfxBits(c[1].w1, 31, 16)), t = static_cast<int16_t>(GfxBits(c[1].w1, 15, 0));
    const int16_t dsdx = static_cast<int16_t>(GfxBits(c[2].w1, 31, 16)), dtdy = static_cast<int16_t>(GfxBits(c[2].w1, 15, 0));
    *cmd = c + 2;
    I().TextureRectangle(ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, op == G_TEXRECTFLIP);
    return false;
}

// Fills the green (1) and blue (2) entries of the key arrays. Red has its own command, SetKeyR, so
// a complete key needs both.
bool SetKeyGB(Gfx** cmd) {
    const Gfx* c = *cmd;
    RdpState& rdp = *I().rdp;
    rdp.key_center[1] = static_cast<uint8_t>(GfxBits(c->w1, 31, 24));
    rdp.key_scale[1] = static_cast<uint8_t>(GfxBits(c->w1, 23, 16));
    rdp.key_center[2] = static_cast<uint8_t>(GfxBits(c->w1, 15, 8));
    rdp.key_scale[2] = static_cast<uint8_t>(GfxBits(c->w1, 7, 0));
    return false;
}

bool SetKeyR(Gfx** cmd) {
    const Gfx* c = *cmd;
    RdpState& rdp = *I().rdp;
    rdp.key_center[0] = static_cast<uint8_t>(GfxBits(c->w1, 15, 8));
    rdp.key_scale[0] = static_cast<uint8_t>(GfxBits(c->w1, 7, 0));
    return false;
}

// Reads a nine-bit two's complement number: 0x0FF stays 255, while 0x1FF becomes 511 - 512 = -1.
// The argument must have no bits above the ninth, which the field widths in SetConvert ensure.
int16_t SignExtend9(uint32_t v) {
    return static_cast<int16_t>((v & 0x100) ? static_cast<int32_t>(v) - 0x200 : static_cast<int32_t>(v));
}

bool SetConvert(Gfx** cmd) {
    const Gfx* c = *cmd;
    int16_t* k = I().rdp->convert;
    k[0] = SignExtend9(GfxBits(c->w0, 21, 13));
    k[1] = SignExtend9(GfxBits(c->w0, 12, 4));
    // The six coefficients are packed without gaps, so the third one straddles the words: its
    // upper four bits end w0 and its lower five begin w1. The parts must be joined before the sign
    // is extended.
    k[2] = SignExtend9((GfxBits(c->w0, 3, 0) << 5) | GfxBits(c->w1, 31, 27));
    k[3] = SignExtend9(GfxBits(c->w1, 26, 18));
    k[4] = SignExtend9(GfxBits(c->w1, 17, 9));
    k[5] = SignExtend9(GfxBits(c->w1, 8, 0));
    return false;
}

bool SetScissor(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The upper left corner comes from w0 and the lower right from w1. FillRect and TexRect have
    // them the other way round.
    I().SetScissor(GfxBits(c->w1, 25, 24), static_cast<int32_t>(GfxBits(c->w0, 23, 12)),
                   static_cast<int32_t>(GfxBits(c->w0, 11, 0)), static_cast<int32_t>(GfxBits(c->w1, 23, 12)),
                   static_cast<int32_t>(GfxBits(c->w1, 11, 0)));
    return false;
}

bool SetPrimDepth(Gfx** cmd) {
    // The top bit is masked off, so the stored depth lies between 0 and 32767 and does not turn
    // negative in the signed field: 0xFFFF becomes 0x7FFF.
    I().rdp->prim_depth = static_cast<int16_t>(GfxBits((*cmd)->w1, 31, 16) & 0x7FFF);
    return false;
}

bool RdpSetOtherMode(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().SetOtherMode(GfxBits(c->w0, 23, 0), Lo(c->w1));
    return false;
}

bool LoadTlut(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().LoadTlut(static_cast<uint8_t>(GfxBits(c->w1, 26, 24)), GfxBits(c->w1, 23, 14));
    return false;
}

bool SetTileSize(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().SetTileSize(static_cast<uint8_t>(GfxBits(c->w1, 26, 24)), static_cast<uint16_t>(GfxBits(c->w0, 23, 12)),
                    static_cast<uint16_t>(GfxBits(c->w0, 11, 0)), static_cast<uint16_t>(GfxBits(c->w1, 23, 12)),
                    static_cast<uint16_t>(GfxBits(c->w1, 11, 0)));
    return false;
}

bool LoadBlock(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The two start coordinates are passed as 0; only the tile and the two 12-bit fields of w1 are
    // taken from the record.
    I().LoadBlock(static_cast<uint8_t>(GfxBits(c->w1, 26, 24)), 0, 0, GfxBits(c->w1, 23, 12), GfxBits(c->w1, 11, 0));
    return false;
}

bool LoadTile(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().LoadTile(static_cast<uint8_t>(GfxBits(c->w1, 26, 24)), GfxBits(c->w0, 23, 12), GfxBits(c->w0, 11, 0),
                 GfxBits(c->w1, 23, 12), GfxBits(c->w1, 11, 0));
    return false;
}

bool SetTile(Gfx** cmd) {
    const Gfx* c = *cmd;
    // Bit 18 of w0 lies between the size and the line fields and is skipped. In w1 the wrap mode,
    // mask and shift for T come before those for S, and the arguments keep that order.
    I().SetTile(static_cast<uint8_t>(GfxBits(c->w1, 26, 24)), GfxBits(c->w0, 23, 21), GfxBits(c->w0, 20, 19),
                GfxBits(c->w0, 17, 9), GfxBits(c->w0, 8, 0), static_cast<uint8_t>(GfxBits(c->w1, 23, 20)),
                GfxBits(c->w1, 19, 18), GfxBits(c->w1, 17, 14), GfxBits(c->w1, 13, 10), GfxBits(c->w1, 9, 8),
                GfxBits(c->w1, 7, 4), GfxBits(c->w1, 3, 0));
    return false;
}

bool FillRect(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The upper left corner is in w1 and the lower right in w0, so w1 is read first to match the
    // argument order.
    I().FillRectangle(static_cast<int32_t>(GfxBits(c->w1, 23, 12)), static_cast<int32_t>(GfxBits(c->w1, 11, 0)),
                      static_cast<int32_t>(GfxBits(c->w0, 23, 12)), static_cast<int32_t>(GfxBits(c->w0, 11, 0)));
    return false;
}

bool SetFillColor(Gfx** cmd) {
    I().SetFillColor(Lo((*cmd)->w1));
    return false;
}

// Expands to four arguments, red from the top byte down to alpha: 0xFF8000FF gives 255, 128, 0,
// 255. The macro evaluates w four times, so it must have no side effects.
#define GFX_RGBA_OF(w) \
    static_cast<uint8_t>(GfxBits(w, 31, 24)), static_cast<uint8_t>(GfxBits(w, 23, 16)), \
        static_cast<uint8_t>(GfxBits(w, 15, 8)), static_cast<uint8_t>(GfxBits(w, 7, 0))

bool SetFogColor(Gfx** cmd) {
    I().SetFogColor(GFX_RGBA_OF((*cmd)->w1));
    return false;
}

bool SetBlendColor(Gfx** cmd) {
    I().SetBlendColor(GFX_RGBA_OF((*cmd)->w1));
    return false;
}

bool SetPrimColor(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The two low bytes of w0 are the minimum level of detail and the level-of-detail fraction
    // that go with the colour.
    I().SetPrimColor(static_cast<uint8_t>(GfxBits(c->w0, 15, 8)), static_cast<uint8_t>(GfxBits(c->w0, 7, 0)),
                     GFX_RGBA_OF(c->w1));
    return false;
}

bool SetEnvColor(Gfx** cmd) {
    I().SetEnvColor(GFX_RGBA_OF((*cmd)->w1));
    return false;
}

bool SetCombine(Gfx** cmd) {
    const Gfx* c = *cmd;
    const uint64_t w0 = c->w0, w1 = c->w1;
    // Collects the four colour inputs of the first cycle, scattered over both words, into one
    // number: a at bit 0, b at 4, c at 8 and d at 13, because c is five bits wide and the others
    // at most four. Inputs 1, 3, 4 and 4 give 0x8431.
    const uint32_t rgb0 = GfxBits(w0, 23, 20) | GfxBits(w1, 31, 28) << 4 | GfxBits(w0, 19, 15) << 8 |
                          GfxBits(w1, 17, 15) << 13;
    // The alpha inputs are three bits each and are packed at bits 0, 3, 6 and 9.
    const uint32_t alpha0 = GfxBits(w0, 14, 12) | GfxBits(w1, 14, 12) << 3 | GfxBits(w0, 11, 9) << 6 |
                            GfxBits(w1, 11, 9) << 9;
    // The second cycle is packed in the same form, though its fields lie elsewhere in the record.
    const uint32_t rgb1 = GfxBits(w0, 8, 5) | GfxBits(w1, 27, 24) << 4 | GfxBits(w0, 4, 0) << 8 | GfxBits(w1, 8, 6) << 13;
    const uint32_t alpha1 = GfxBits(w1, 23, 21) | GfxBits(w1, 5, 3) << 3 | GfxBits(w1, 20, 18) << 6 |
                            GfxBits(w1, 2, 0) << 9;
    I().SetCombineMode(rgb0, alpha0, rgb1, alpha1);
    return false;
}

// Limits the second part of DrawLogTextureContext to the first texture command that is logged.
bool gFirstTimgTraced = false;

// Prints the records of a list from `list` until its G_ENDDL, at most `limit` of them.
void PrintListUntilEnd(const Gfx* list, int limit, const char* format) {
    // The limit keeps the walk finite on data that is not a list. The format must take an int, a
    // 32-bit unsigned value and an unsigned long, in that order. The end record is printed before
    // the loop stops.
    for (int i = 0; i < limit; i++) {
        const Gfx* r = list + i;
        std::fprintf(stderr, format, i, Lo(r->w0), static_cast<unsigned long>(r->w1));
        if (GfxOpcode(r) == G_ENDDL) {
            break;
        }
    }
}

// The draw log's view of what follows a G_SETTIMG. Reading stops at the list's G_ENDDL, and only
// host pointers are followed.
void DrawLogTextureContext(const Gfx* c) {
    if (gfx_env().drawlog_seq) {
        for (int i = 1; i <= 7; i++) {
            const Gfx* r = c + i;
            std::fprintf(stderr, "    +%d: %08x %016lx\n", i, Lo(r->w0), static_cast<unsigned long>(r->w1));
            // w1 is tested as it stands, without resolving it, so only calls that already hold a
            // host pointer have their target printed.
            if (GfxOpcode(r) == G_DL && r->w1 > kHostPointerMin && r->w1 < kHostPointerEnd) {
                PrintListUntilEnd(reinterpret_cast<const Gfx*>(static_cast<uintptr_t>(r->w1)), 14,
                                  "        %2d: %08x %016lx\n");
            }
            if (GfxOpcode(r) == G_ENDDL) {
                break;
            }
        }
    }
    if (!gFirstTimgTraced) {
        gFirstTimgTraced = true;
        // Treats the words of the first and fourth following records as addresses and prints what
        // they lead to.
        for (int offset : {1, 4}) {
            bool ended = false;
            // Checks the records in between for an end of list, so that the fourth record is not
            // read when the list stops before it. For offset 1 there is nothing to check.
            for (int i = 1; i < offset; i++) {
                ended = ended || GfxOpcode(c + i) == G_ENDDL;
            }
            if (ended) {
                break;
            }
            const uintptr_t target = gfx_resolve_address(g_interp, c[offset].w1);
            std::fprintf(stderr, "  sub %+d -> %p\n", offset, reinterpret_cast<void*>(target));
            if (IsHostPointer(target)) {
                PrintListUntilEnd(reinterpret_cast<const Gfx*>(target), 24, "    %2d: %08x %016lx\n");
            }
        }
    }
}

bool SetTimg(Gfx** cmd) {
    // Resolves the address, sorts out values that cannot be texture data, and replaces a resource
    // path by its loaded data. On the early exits SetTextureImage is not called, so the texture
    // image set before stays current.
    Gfx* c = *cmd;
    Interpreter& in = I();
    uintptr_t a = gfx_resolve_address(g_interp, c->w1);
    const uint32_t fmt = GfxBits(c->w0, 23, 21), siz = GfxBits(c->w0, 20, 19);
    // Recorded before any check, so that a rejected command can be found as well.
    g_last_settimg = c;
    g_last_settimg_list = gfx_list_start_of(c);
    // Matches a 32-bit value that was sign-extended to 64 bits, such as 0xFFFFFFFFA0001000. This
    // step only reports; it does not end the command.
    if ((static_cast<uint64_t>(a) >> 32) == 0xFFFFFFFFull && (a & 0xFFFFFFFF) >= 0xA0000000u && gBadTimgRangeReports < 4) {
        gBadTimgRangeReports++;
        std::fprintf(stderr, "[badtimg] w1=0x%lx list %p:\n", static_cast<unsigned long>(c->w1), static_cast<void*>(c));
        gfx_print_context(gfx_list_start_of(c), c, -6, 4, GfxContextLines::Narrow);
    }
    if (draw_log_frame) {
        std::fprintf(stderr, "[timg] w1=0x%lx -> %p fmt=%u siz=%u from list %p\n", static_cast<unsigned long>(c->w1),
                     reinterpret_cast<void*>(a), fmt, siz, static_cast<void*>(c));
        DrawLogTextureContext(c);
    }
    // Null is dropped without a report and without using up one of the counted ones.
    if (a == 0) {
        return false;
    }
    // An address that fits in 32 bits is dropped here, before HasResourcePrefix could read from
    // it. The first five are reported, and with badtimg_ctx set the first two of those also print
    // the surrounding records.
    if (a <= 0xFFFFFFFFull) {
        if (gBadTimgReports < 5) {
            gBadTimgReports++;
            std::fprintf(stderr, "[timg] bad address 0x%lx from w1=0x%lx\n", static_cast<unsigned long>(a),
                         static_cast<unsigned long>(c->w1));
            if (gfx_env().badtimg_ctx && gBadTimgCtxReports < 2) {
                gBadTimgCtxReports++;
                gfx_print_context(g_last_settimg_list, c, -6, 5, GfxContextLines::BadCtx);
            }
        }
        return false;
    }
    // For a plain pointer info and texFlags keep these initial values; only a resource path has
    // them filled in by the loader.
    RawTextureInfo info;
    uint32_t texFlags = 0;
    if (HasResourcePrefix(a)) {
        const uint8_t* data = in.LoadTextureResource(reinterpret_cast<const char*>(a), &info, &texFlags);
        // When the resource gives no data, *cmd moves on by one and the loop by one more, so the
        // record after this one is skipped as well.
        if (data == nullptr) {
            *cmd = c + 1;
            return false;
        }
        a = reinterpret_cast<uintptr_t>(data);
    }
    // A plain address is above 32 bits by now, so this test can only concern a pointer returned by
    // the loader. A low one is accepted only if it lies in a loaded module.
    if (a <= 0x0FFFFFFF && !InsideLoadedModule(a)) {
        return false;
    }
    // The width is stored less one: a field of 31 means 32 texels.
    in.SetTextureImage(fmt, siz, GfxBits(c->w0, 11, 0) + 1, texFlags, info, reinterpret_cast<const uint8_t*>(a));
    return false;
}

bool SetZimg(Gfx** cmd) {
    I().SetZImage(gfx_resolve_address(g_interp, (*cmd)->w1));
    return false;
}

bool SetCimg(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().SetColorImage(GfxBits(c->w0, 23, 21), GfxBits(c->w0, 20, 19), GfxBits(c->w0, 11, 0),
                      gfx_resolve_address(g_interp, c->w1));
    return false;
}

// Reinterprets the low 32 bits as a float instead of converting the number: 0x3F800000 gives 1.0.
// memcpy does this without breaking the aliasing rules.
float FloatOf(uint64_t word) {
    const uint32_t bits = Lo(word);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

bool SetTileSizeInterp(Gfx** cmd) {
    // The command takes three records. *cmd moves past the two extra ones before the index test,
    // because they hold floats that must not be run as commands when the test fails.
    Gfx* c = *cmd;
    *cmd = c + 2;
    Interpreter& in = I();
    // Only the pass whose index matches the one set by SetTargetInterpIndex applies the size, so
    // that command has to come earlier in the list.
    if (in.run.interpolation_index != in.run.target_interpolation_index) {
        return false;
    }
    // The first record has the fields of a plain tile size command, so that handler sets the
    // whole-number size first and the float values follow. It gets the address of the local c,
    // which leaves *cmd as advanced above.
    SetTileSize(&c);
    const float values[4] = {FloatOf(c[1].w0), FloatOf(c[1].w1), FloatOf(c[2].w0), FloatOf(c[2].w1)};
    in.SetTileSizeInterp(static_cast<uint8_t>(GfxBits(c->w1, 26, 24)), values);
    return false;
}

bool SetTargetInterpIndex(Gfx** cmd) {
    I().run.target_interpolation_index = Lo((*cmd)->w1);
    return false;
}

bool SetTileSizeLerp(Gfx** cmd) {
    // Five records: after the first come four start values in two records and four end values in
    // two more.
    Gfx* c = *cmd;
    *cmd = c + 4;
    const float from[4] = {FloatOf(c[1].w0), FloatOf(c[1].w1), FloatOf(c[2].w0), FloatOf(c[2].w1)};
    const float to[4] = {FloatOf(c[3].w0), FloatOf(c[3].w1), FloatOf(c[4].w0), FloatOf(c[4].w1)};
    I().SetTileSizeLerp(static_cast<uint8_t>(GfxBits(c->w1, 26, 24)), from, to);
    return false;
}

// ---- The system's own commands

uint64_t HashOf(const Gfx* second) {
    // Joins two 32-bit halves: w0 = 0x12345678 and w1 = 0x9ABCDEF0 give 0x123456789ABCDEF0.
    // Because they are added, w1 must have nothing in its upper half, or it would alter the upper
    // half of the hash.
    return (second->w0 << 32) + second->w1;
}

// Takes the word as a host pointer to the path text, without gfx_resolve_address. PathCommand
// tests the range before the path handlers get here through the dispatch tables.
const char* PathOf(uint64_t w1) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(w1));
}

// Same method as SignExtend9 for 24 bits: 0xFFFFFC becomes -4.
int32_t SignExtend24(uint32_t v) {
    return (v & 0x800000) ? static_cast<int32_t>(v) - 0x1000000 : static_cast<int32_t>(v);
}

// The hash fills a second record, which is stepped over here so that it is not taken for a
// command. The format, size and width fields are those of SetTimg.
bool PortSetTimgHash(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 1;
    I().SetTextureImageByHash(c, GfxBits(c->w0, 23, 21), GfxBits(c->w0, 20, 19), GfxBits(c->w0, 11, 0) + 1, HashOf(c + 1));
    return false;
}

bool PortSetFb(Gfx** cmd) {
    I().SetFramebuffer(static_cast<int32_t>(Lo((*cmd)->w1)));
    return false;
}

bool PortResetFb(Gfx**) {
    I().ResetFramebuffer();
    return false;
}

bool PortSetTimgFb(Gfx** cmd) {
    I().SetTextureImageFromFramebuffer(static_cast<int32_t>(Lo((*cmd)->w1)));
    return false;
}

bool PortVtxPath(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 1;
    I().LoadVerticesByPath(PathOf(c->w1), Lo(c[1].w0), GfxBits(c[1].w1, 31, 16), GfxBits(c[1].w1, 15, 0));
    return false;
}

bool PortSetTimgPath(Gfx** cmd) {
    const Gfx* c = *cmd;
    I().SetTextureImageByPath(GfxBits(c->w0, 23, 21), GfxBits(c->w0, 20, 19), GfxBits(c->w0, 11, 0) + 1, PathOf(c->w1));
    return false;
}

bool PortDlPath(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The interpreter may replace *cmd with the found list, so its answer is returned as it is.
    // Bit 16 selects a branch, as in DlCommon.
    return I().CallListByPath(cmd, PathOf(c->w1), (c->w0 & (1u << 16)) != 0);
}

bool PortPushCd(Gfx** cmd) {
    I().PushDirectory(PathOf((*cmd)->w1));
    return false;
}

bool PortMtxPath(Gfx** cmd) {
    const Gfx* c = *cmd;
    // The port commands are shared by the microcodes, so the parameter layout is chosen at run
    // time: the low byte with its push bit inverted for F3DEX2, the third byte for the others.
    const uint8_t p = g_ucode == UCODE_F3DEX2 ? static_cast<uint8_t>((c->w0 & 0xFF) ^ G_MTX_PUSH_F3DEX2)
                                              : static_cast<uint8_t>(GfxBits(c->w0, 23, 16));
    I().MatrixByPath(p, PathOf(c->w1));
    return false;
}

bool PortDlHash(Gfx** cmd) {
    Gfx* c = *cmd;
    // With bit 16 set there is no hash: w1 is an address, and the list jumps there at once.
    // Without it the hash is in the second record.
    if ((c->w0 & (1u << 16)) != 0) {
        *cmd = reinterpret_cast<Gfx*>(gfx_resolve_address(g_interp, c->w1));
        g_dl_stack.Jump();
        return true;
    }
    *cmd = c + 1;
    // *cmd already stands on the hash record, so that the calling list goes on after it.
    return I().CallListByHash(cmd, false, HashOf(c + 1));
}

bool PortVtxHash(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 1;
    // Count and end are packed as in VtxF3dex2, so the first slot is again the end less the count.
    const int32_t n = static_cast<int32_t>(GfxBits(c->w0, 19, 12));
    I().LoadVerticesByHash(c, static_cast<uint32_t>(n), static_cast<int32_t>(GfxBits(c->w0, 7, 1)) - n, HashOf(c + 1));
    return false;
}

bool PortMarker(Gfx** cmd) {
    // Suppresses object rectangles and background copies until EndDl runs. The command has a
    // second record, whose content is not read.
    I().run.marker_active = true;
    *cmd = *cmd + 1;
    return false;
}

bool PortInvalTexCache(Gfx** cmd) {
    const uint64_t w1 = (*cmd)->w1;
    // 0 stands for the whole texture cache; another value is the address whose entries are to go.
    if (w1 == 0) {
        I().TextureCacheClear();
    } else {
        I().TextureCacheInvalidate(static_cast<uintptr_t>(w1));
    }
    return false;
}

bool PortBranchZ(Gfx** cmd) {
    Gfx* c = *cmd;
    Gfx* const next = c + 1;
    const bool moved = I().BranchZByHash(cmd, GfxBits(c->w0, 7, 0), Lo(c->w1), HashOf(c + 1));
    // Only a branch not taken steps over the hash record. After a taken one *cmd already belongs
    // to the new list, and writing next would undo the move.
    if (!moved) {
        *cmd = next;
    }
    return moved;
}

bool PortMtxHash(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 1;
    const uint8_t p = g_ucode == UCODE_F3DEX2 ? static_cast<uint8_t>((c->w0 & 0xFF) ^ G_MTX_PUSH_F3DEX2)
                                              : static_cast<uint8_t>(GfxBits(c->w0, 23, 16));
    I().MatrixByHash(p, HashOf(c + 1));
    return false;
}

bool PortTexRectWide(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 2;
    // Corners are signed 24-bit numbers, so a rectangle can start left of or above the screen and
    // exceed the 12-bit range of TexRect. The lower right corner is in the first record, the upper
    // left in the second, and the third holds texture start and steps.
    const int32_t lrx = SignExtend24(GfxBits(c->w0, 23, 0)), lry = SignExtend24(GfxBits(c->w1, 23, 0));
    const uint8_t tile = static_cast<uint8_t>(GfxBits(c->w1, 26, 24));
    const int32_t ulx = SignExtend24(GfxBits(c[1].w0, 23, 0)), uly = SignExtend24(GfxBits(c[1].w1, 23, 0));
    I().TextureRectangle(ulx, uly, lrx, lry, tile, static_cast<int16_t>(GfxBits(c[2].w0, 31, 16)),
                         static_cast<int16_t>(GfxBits(c[2].w0, 15, 0)), static_cast<int16_t>(GfxBits(c[2].w1, 31, 16)),
                         static_cast<int16_t>(GfxBits(c[2].w1, 15, 0)), false);
    return false;
}

bool PortFillWideRect(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 1;
    // The upper left corner comes from the second record and the lower right from the first, so
    // the later record is read first.
    I().FillRectangle(SignExtend24(GfxBits(c[1].w0, 23, 0)), SignExtend24(GfxBits(c[1].w1, 23, 0)),
                      SignExtend24(GfxBits(c->w0, 23, 0)), SignExtend24(GfxBits(c->w1, 23, 0)));
    return false;
}

bool PortSetGrayscale(Gfx** cmd) {
    // This only switches the effect on or off; its colour is set separately by PortSetIntensity.
    I().rdp->grayscale = (*cmd)->w1 != 0;
    return false;
}

bool PortExtraGeometryMode(Gfx** cmd) {
    const Gfx* c = *cmd;
    // w0 holds a mask of bits to keep and w1 the bits to set, as in GeometryModeF3dex2.
    I().UpdateExtraGeometryMode(~GfxBits(c->w0, 23, 0), Lo(c->w1));
    return false;
}

bool PortCopyFb(Gfx** cmd) {
    const Gfx* c = *cmd;
    // Both framebuffer numbers are 11-bit fields, which limits them to 0 to 2047. w1 is used as
    // the host address of a bool.
    I().CopyFramebuffer(static_cast<int32_t>(GfxBits(c->w0, 21, 11)), static_cast<int32_t>(GfxBits(c->w0, 10, 0)),
                        (c->w0 & (1u << 22)) != 0, reinterpret_cast<bool*>(static_cast<uintptr_t>(c->w1)));
    return false;
}

bool PortImageRect(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 2;
    // Splits a word into its signed 16-bit halves. The values are then passed in the order in
    // which the three records store them.
    auto hi = [](uint64_t w) { return static_cast<int32_t>(static_cast<int16_t>(GfxBits(w, 31, 16))); };
    auto lo = [](uint64_t w) { return static_cast<int32_t>(static_cast<int16_t>(GfxBits(w, 15, 0))); };
    I().ImageRectangle(static_cast<int32_t>(GfxBits(c->w0, 2, 0)), hi(c->w1), lo(c->w1), hi(c[1].w0), lo(c[1].w0),
                       hi(c[1].w1), lo(c[1].w1), hi(c[2].w0), lo(c[2].w0), hi(c[2].w1), lo(c[2].w1));
    return false;
}

bool PortDlIndex(Gfx** cmd) {
    const Gfx* c = *cmd;
    return I().CallListByIndex(cmd, (c->w0 & (1u << 16)) != 0, c->w1);
}

bool PortReadFb(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 1;
    // w1 is the host address of 16-bit elements. In the second record the low half of w1 is passed
    // before the high half.
    I().ReadFramebuffer(static_cast<int32_t>(GfxBits(c->w0, 7, 0)), (c->w0 & (1u << 8)) != 0,
                        reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(c->w1)), GfxBits(c[1].w1, 15, 0),
                        GfxBits(c[1].w1, 31, 16));
    return false;
}

bool PortRegBlendedTex(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 1;
    // The second record carries a host pointer in each word, so both words are read at full width.
    I().RegisterBlendedTexture(PathOf(c->w1), reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(c[1].w0)),
                               static_cast<uintptr_t>(c[1].w1));
    return false;
}

bool PortSetIntensity(Gfx** cmd) {
    I().SetGrayscaleColor(GFX_RGBA_OF((*cmd)->w1));
    return false;
}

bool PortMoveMemHash(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 1;
    I().MoveMemByHash(static_cast<uint8_t>(GfxBits(c->w1, 31, 24)), static_cast<uint8_t>(GfxBits(c->w1, 23, 16)),
                      static_cast<uint8_t>(GfxBits(c->w1, 15, 8)), HashOf(c + 1));
    return false;
}

bool PortPushShader(Gfx** cmd) {
    I().PushShader(gfx_resolve_address(g_interp, (*cmd)->w1));
    return false;
}

bool PortPopShader(Gfx**) {
    I().PopShader();
    return false;
}

bool PortLoadBlockWide(Gfx** cmd) {
    Gfx* c = *cmd;
    *cmd = c + 1;
    // The 12-bit count of LoadBlock becomes a full 32-bit word here. It takes up w1, so the tile
    // moves to w0 and the last field to the second record.
    I().LoadBlock(static_cast<uint8_t>(GfxBits(c->w0, 2, 0)), 0, 0, Lo(c->w1), GfxBits(c[1].w1, 11, 0));
    return false;
}

// ---- Tables

constexpr GfxOpcodeTable MakePortTable() {
    // Slots that are not filled keep a null name, which MakeDispatch reads as not in this table.
    // The constants must be different, or a later line would silently replace an earlier one.
    GfxOpcodeTable t{};
    t[G_SETTIMG_NVR_HASH] = {"G_SETTIMG_NVR_HASH", PortSetTimgHash};
    t[G_SETFB] = {"G_SETFB", PortSetFb};
    t[G_RESETFB] = {"G_RESETFB", PortResetFb};
    t[G_SETTIMG_FB] = {"G_SETTIMG_FB", PortSetTimgFb};
    t[G_VTX_NVR_FILEPATH] = {"G_VTX_NVR_FILEPATH", PortVtxPath};
    t[G_SETTIMG_NVR_FILEPATH] = {"G_SETTIMG_NVR_FILEPATH", PortSetTimgPath};
    t[G_TRI1_NVR] = {"G_TRI1_NVR", Tri1Nvr};
    t[G_DL_NVR_FILEPATH] = {"G_DL_NVR_FILEPATH", PortDlPath};
    t[G_PUSHCD] = {"G_PUSHCD", PortPushCd};
    t[G_MTX_NVR_FILEPATH] = {"G_MTX_NVR_FILEPATH", PortMtxPath};
    t[G_DL_NVR_HASH] = {"G_DL_NVR_HASH", PortDlHash};
    t[G_VTX_NVR_HASH] = {"G_VTX_NVR_HASH", PortVtxHash};
    t[G_MARKER] = {"G_MARKER", PortMarker};
    t[G_INVALTEXCACHE] = {"G_INVALTEXCACHE", PortInvalTexCache};
    t[G_BRANCH_Z_NVR] = {"G_BRANCH_Z_NVR", PortBranchZ};
    t[G_MTX_NVR] = {"G_MTX_NVR", PortMtxHash};
    t[G_TEXRECT_WIDE] = {"G_TEXRECT_WIDE", PortTexRectWide};
    t[G_FILLWIDERECT] = {"G_FILLWIDERECT", PortFillWideRect};
    t[G_SETGRAYSCALE] = {"G_SETGRAYSCALE", PortSetGrayscale};
    t[G_EXTRAGEOMETRYMODE] = {"G_EXTRAGEOMETRYMODE", PortExtraGeometryMode};
    t[G_COPYFB] = {"G_COPYFB", PortCopyFb};
    t[G_IMAGERECT] = {"G_IMAGERECT", PortImageRect};
    t[G_DL_INDEX] = {"G_DL_INDEX", PortDlIndex};
    t[G_READFB] = {"G_READFB", PortReadFb};
    t[G_REGBLENDEDTEX] = {"G_REGBLENDEDTEX", PortRegBlendedTex};
    t[G_SETINTENSITY] = {"G_SETINTENSITY", PortSetIntensity};
    t[NVR_G_MOVEMEM_HASH] = {"NVR_G_MOVEMEM_HASH", PortMoveMemHash};
    t[G_PUSH_SHADER] = {"G_PUSH_SHADER", PortPushShader};
    t[G_POP_SHADER] = {"G_POP_SHADER", PortPopShader};
    t[G_LOADBLOCK_WIDE] = {"G_LOADBLOCK_WIDE", PortLoadBlockWide};
    // The two wide commands use the F3DEX2 layouts whatever microcode is active.
    t[G_VTX_WIDE] = {"G_VTX_WIDE", VtxF3dex2};
    t[G_TRI1_WIDE] = {"G_TRI1_WIDE", Tri1F3dex2};
    return t;
}

constexpr GfxOpcodeTable MakeRdpTable() {
    // These commands mean the same under each microcode, so one table serves them all. The sync
    // commands are listed only to be accepted.
    GfxOpcodeTable t{};
    t[G_SETTILESIZE_INTERP] = {"G_SETTILESIZE_INTERP", SetTileSizeInterp};
    t[G_SETTARGETINTERPINDEX] = {"G_SETTARGETINTERPINDEX", SetTargetInterpIndex};
    t[G_SETTILESIZE_LERP] = {"G_SETTILESIZE_LERP", SetTileSizeLerp};
    t[G_TEXRECT] = {"G_TEXRECT", TexRect};
    t[G_TEXRECTFLIP] = {"G_TEXRECTFLIP", TexRect};
    t[G_RDPLOADSYNC] = {"mRdpLOADSYNC", Nothing};
    t[G_RDPPIPESYNC] = {"mRdpPIPESYNC", Nothing};
    t[G_RDPTILESYNC] = {"mRdpTILESYNC", Nothing};
    t[G_RDPFULLSYNC] = {"mRdpFULLSYNC", Nothing};
    t[G_SETKEYGB] = {"G_SETKEYGB", SetKeyGB};
    t[G_SETKEYR] = {"G_SETKEYR", SetKeyR};
    t[G_SETCONVERT] = {"G_SETCONVERT", SetConvert};
    t[G_SETSCISSOR] = {"G_SETSCISSOR", SetScissor};
    t[G_SETPRIMDEPTH] = {"G_SETPRIMDEPTH", SetPrimDepth};
    t[G_RDPSETOTHERMODE] = {"mRdpSETOTHERMODE", RdpSetOtherMode};
    t[G_LOADTLUT] = {"G_LOADTLUT", LoadTlut};
    t[G_SETTILESIZE] = {"G_SETTILESIZE", SetTileSize};
    t[G_LOADBLOCK] = {"G_LOADBLOCK", LoadBlock};
    t[G_LOADTILE] = {"G_LOADTILE", LoadTile};
    t[G_SETTILE] = {"G_SETTILE", SetTile};
    t[G_FILLRECT] = {"G_FILLRECT", FillRect};
    t[G_SETFILLCOLOR] = {"G_SETFILLCOLOR", SetFillColor};
    t[G_SETFOGCOLOR] = {"G_SETFOGCOLOR", SetFogColor};
    t[G_SETBLENDCOLOR] = {"G_SETBLENDCOLOR", SetBlendColor};
    t[G_SETPRIMCOLOR] = {"G_SETPRIMCOLOR", SetPrimColor};
    t[G_SETENVCOLOR] = {"G_SETENVCOLOR", SetEnvColor};
    t[G_SETCOMBINE] = {"G_SETCOMBINE", SetCombine};
    t[G_SETTIMG] = {"G_SETTIMG", SetTimg};
    t[G_SETZIMG] = {"G_SETZIMG", SetZimg};
    t[G_SETCIMG] = {"G_SETCIMG", SetCimg};
    return t;
}

constexpr GfxOpcodeTable MakeF3dex2Table() {
    // Opcodes are literal here and in the other microcode tables, because the same number means
    // different things: 0x01 loads vertices in this one and a matrix in F3D.
    GfxOpcodeTable t{};
    t[0x00] = {"G_NOOP", NoopMarkers};
    t[0x01] = {"G_VTX", VtxF3dex2};
    t[0x02] = {"G_MODIFYVTX", ModifyVtx};
    t[0x03] = {"G_CULLDL", Nothing};
    t[0x05] = {"G_TRI1", Tri1F3dex2};
    t[0x06] = {"G_TRI2", Tri2F3dex2};
    t[0x07] = {"G_QUAD", Tri2F3dex2};
    t[0xD7] = {"G_TEXTURE", TextureF3dex2};
    t[0xD8] = {"G_POPMTX", PopMtxF3dex2};
    t[0xD9] = {"G_GEOMETRYMODE", GeometryModeF3dex2};
    t[0xDA] = {"G_MTX", MtxF3dex2};
    t[0xDB] = {"G_MOVEWORD", MoveWordF3dex2};
    t[0xDC] = {"G_MOVEMEM", MoveMemF3dex2};
    t[0xDE] = {"G_DL", DlCommon};
    t[0xDF] = {"G_ENDDL", EndDl};
    t[0xE0] = {"G_SPNOOP", NoopMarkers};
    t[0xE2] = {"G_SETOTHERMODE_L", OtherModeLF3dex2};
    t[0xE3] = {"G_SETOTHERMODE_H", OtherModeHF3dex2};
    return t;
}

constexpr GfxOpcodeTable MakeF3dTable(bool ex) {
    GfxOpcodeTable t{};
    t[0x00] = {"G_SPNOOP", Nothing};
    t[0x01] = {"G_MTX", MtxF3d};
    t[0x03] = {"G_POPMEM", MoveMemF3d};
    t[0x04] = {"G_VTX", ex ? VtxF3dex : VtxF3d};
    t[0x06] = {"G_DL", DlCommon};
    t[0xB1] = {"G_TRI2", Tri2F3dex2};
    t[0xB2] = {"G_MODIFYVTX", ModifyVtx};
    t[0xB4] = {"mRdpHALF_1", Nothing};
    // Without ex, 0xB5 stays empty and is dispatched as unhandled. The other difference is the
    // vertex layout at 0x04.
    if (ex) {
        t[0xB5] = {"G_QUAD", QuadF3dex};
    }
    t[0xB6] = {"G_CLEARGEOMETRYMODE", ClearGeometryMode};
    t[0xB7] = {"G_SETGEOMETRYMODE", SetGeometryMode};
    t[0xB8] = {"G_ENDDL", EndDl};
    t[0xB9] = {"G_SETOTHERMODE_L", OtherModeLF3d};
    t[0xBA] = {"G_SETOTHERMODE_H", OtherModeHF3d};
    t[0xBB] = {"G_TEXTURE", TextureF3d};
    t[0xBC] = {"G_MOVEWORD", MoveWordF3d};
    t[0xBD] = {"G_POPMTX", PopMtxF3d};
    t[0xBE] = {"G_CULLDL", Nothing};
    t[0xBF] = {"G_TRI1", Tri1F3d};
    t[0xC0] = {"G_NOOP", NoopMarkers};
    return t;
}

constexpr GfxOpcodeTable MakeS2dexTable() {
    // 0xDA is accepted without effect here, whereas F3DEX2 loads a matrix with it. This is why the
    // tables must not be mixed.
    GfxOpcodeTable t{};
    t[0x01] = {"G_OBJ_RECTANGLE", ObjRectangle};
    t[0x09] = {"G_BG_1CYC", Bg1Cyc};
    t[0x0A] = {"G_BG_COPY", BgCopy};
    t[0x0B] = {"G_OBJ_RENDERMODE", Nothing};
    t[0xDA] = {"G_OBJ_RECTANGLE_R", Nothing};
    t[0xDE] = {"G_DL", DlCommon};
    t[0xDF] = {"G_ENDDL", EndDl};
    return t;
}

// The path commands are skipped when their w1 cannot be a host pointer to a path.
template <GfxHandler handler>
bool PathCommand(Gfx** cmd) {
    // The handler is a template argument, so each wrapper is an ordinary function whose address
    // fits in a table. The test only covers the range, from 0x10000 up to but not including
    // kHostPointerEnd; it does not read the text.
    const uint64_t w1 = (*cmd)->w1;
    if (w1 < 0x10000 || w1 >= kHostPointerEnd) {
        return false;
    }
    return handler(cmd);
}

constexpr GfxOpcodeTable MakeGuardedPortTable() {
    // Only the handlers are swapped, so names and opcodes stay those of the plain port table.
    GfxOpcodeTable t = MakePortTable();
    t[G_VTX_NVR_FILEPATH].handler = PathCommand<PortVtxPath>;
    t[G_SETTIMG_NVR_FILEPATH].handler = PathCommand<PortSetTimgPath>;
    t[G_DL_NVR_FILEPATH].handler = PathCommand<PortDlPath>;
    t[G_PUSHCD].handler = PathCommand<PortPushCd>;
    t[G_MTX_NVR_FILEPATH].handler = PathCommand<PortMtxPath>;
    return t;
}

// Fills each of the 256 slots with some handler, so the loop can call an entry without testing for
// null. For S2DEX, 0x09 gives Bg1Cyc, while a number known to none of the tables gives
// gfx_unhandled_opcode. A null ucode sends whatever is neither port nor RDP to
// gfx_invalid_ucode_opcode.
constexpr GfxDispatchTable MakeDispatch(const GfxOpcodeTable* ucode) {
    const GfxOpcodeTable port = MakeGuardedPortTable();
    const GfxOpcodeTable rdp = MakeRdpTable();
    GfxDispatchTable d{};
    for (int op = 0; op < 256; op++) {
        if (port[op].name != nullptr) {
            d[op] = port[op].handler;
        } else if (rdp[op].name != nullptr) {
            d[op] = rdp[op].handler;
        } else if (ucode == nullptr) {
            d[op] = gfx_invalid_ucode_opcode;
        } else if ((*ucode)[op].name != nullptr) {
            d[op] = (*ucode)[op].handler;
        } else {
            d[op] = gfx_unhandled_opcode;
        }
    }
    // Set after the loop, so it overrides whatever the tables hold at this opcode.
    d[G_LOAD_UCODE] = gfx_load_ucode;
    return d;
}

// These copies are constexpr because MakeDispatch reads them during constant evaluation, which the
// exported constinit tables below would not permit.
constexpr GfxOpcodeTable kF3d = MakeF3dTable(false);
constexpr GfxOpcodeTable kF3dex = MakeF3dTable(true);
constexpr GfxOpcodeTable kF3dex2 = MakeF3dex2Table();
constexpr GfxOpcodeTable kS2dex = MakeS2dexTable();

}  // namespace

// The order is the microcode number: two entries for F3D, two for F3DEX, then F3DEX2 and S2DEX,
// and a last one without microcode commands. constinit guarantees that the tables are built at
// compile time and so are ready before any dynamic initialiser runs.
constinit const GfxDispatchTable kGfxDispatch[7] = {MakeDispatch(&kF3d),    MakeDispatch(&kF3d),
                                                    MakeDispatch(&kF3dex),  MakeDispatch(&kF3dex),
                                                    MakeDispatch(&kF3dex2), MakeDispatch(&kS2dex),
                                                    MakeDispatch(nullptr)};

// The exported tables keep names beside handlers, which the dispatch tables drop. The path
// commands in this one are the bare handlers, without the range test of PathCommand.
constinit const GfxOpcodeTable kGfxPortTable = MakePortTable();
constinit const GfxOpcodeTable kGfxRdpTable = MakeRdpTable();
constinit const GfxOpcodeTable kGfxF3dTable = MakeF3dTable(false);
constinit const GfxOpcodeTable kGfxF3dexTable = MakeF3dTable(true);
constinit const GfxOpcodeTable kGfxF3dex2Table = MakeF3dex2Table();
constinit const GfxOpcodeTable kGfxS2dexTable = MakeS2dexTable();
// Follows the order of kGfxDispatch but has only six entries, so the index of its last table must
// not be used here.
constinit const GfxOpcodeTable* const kGfxUcodeTables[6] = {&kGfxF3dTable,   &kGfxF3dTable,    &kGfxF3dexTable,
                                                            &kGfxF3dexTable, &kGfxF3dex2Table, &kGfxS2dexTable};

// Clears the four report counters, so a test sees reports again after an earlier one used them up.
// gFirstTimgTraced is not touched.
void gfx_opcode_reports_reset_for_tests() {
    gBadVtxReports = 0;
    gBadTimgReports = 0;
    gBadTimgCtxReports = 0;
    gBadTimgRangeReports = 0;
}

}  // namespace Fast
