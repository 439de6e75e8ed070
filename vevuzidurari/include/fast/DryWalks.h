#pragma once

// The dry walks over a display list and what they feed: the pre-pass that tells whether a frame
// must be drawn, the repaint analysis (does a list repaint the whole screen by itself), the 2D
// rectangle interpolation of in-between pictures, the state snapshot those pictures start from,
// and the content digest and the places of a list's draws by which a picture is shown again or
// drawn in part. Main thread only, like the rest of the interpreter.
//
// The walks share one set of rules: F3DEX2 opcodes whatever microcode is loaded; a list ends at
// G_ENDDL or at any opcode 0x08-0xD2 (the system's own commands among them); G_DL branches when
// bit 16 of w0 is set, calls nest at most 64 deep; at most 400,000 commands; a command pointer
// below 2^32 ends the whole walk. G_MOVEWORD segments are written to the live segment table.
//
// Switches (read once): PORT_TRACE_FILL, PORT_TILE1LOG, PORT_SKIP_INCREMENTAL (pre-pass),
// PORT_TRACE_REPAINT (repaint), PORT_INTERP_2D and PORT_INTERP_INCREMENTAL (an integer reading of
// 0 turns them off).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fast/Gfx.h"
#include "fast/Interpreter.h"

namespace Fast {

class Interpreter;

constexpr uint32_t kDryWalkMaxCommands = 400000;
constexpr size_t kDryWalkMaxDepth = 64;

// ---- The render-target test of colour images: a 320- or 640-wide image that the video
// interface does not know as a screen buffer while it knows at least two.
bool gfx_is_render_target(uint32_t width, uintptr_t address);
// The video interface's answer for an address: 1 a screen buffer, 0 not one (at least two
// known), -1 fewer than two known. Installed by the engine set-up (null: -1).
extern int (*gfx_vi_is_framebuffer_hook)(const void* address);

// ---- The pre-pass (Interpreter::MustDrawDisplayList).
bool gfx_must_draw_display_list(Interpreter* interp, const void* list);
// The stored draw count of a colour image (0 when none).
uint32_t gfx_fill_draw_count(uintptr_t colorImage);

// ---- The repaint analysis.
struct OpaqueRect {
    int32_t ulx, uly, lrx, lry;  // 10.2 fixed point, as the commands gave them
    bool operator==(const OpaqueRect& o) const {
        return ulx == o.ulx && uly == o.uly && lrx == o.lrx && lry == o.lry;
    }
};
// True when the list repaints the whole main frame buffer: a full-screen fill, or opaque
// rectangles covering every pixel. Cached on (list, retrace, other modes).
bool gfx_repaint_covered(Interpreter* interp, Gfx* list);
// The last analysis: its opaque rectangles, and whether they covered the screen without a fill.
const std::vector<OpaqueRect>& gfx_repaint_opaque_rects();
bool gfx_repaint_covering();
// The retrace number the repaint cache keys on; installed by the engine set-up (null: 0).
extern uint64_t (*gfx_retrace_count_hook)();

// ---- 2D rectangle interpolation.
struct RectKeyHash {
    size_t operator()(const RectKey& k) const noexcept;
};
// The keys the rectangle handlers draw under.
RectKey gfx_texrect_key(Interpreter* interp, const Gfx* cmd);
RectKey gfx_fillrect_key(Interpreter* interp, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry);

void gfx_interp_2d_prepare(Interpreter* interp, Gfx* list);
// gfx_interp2d_adjust_rect (fast/Interpreter.h): called by the rectangle handlers for every
// rectangle they draw.
bool gfx_interp_covering_rect_moves();
// Whether an in-between picture of the last analysed list can differ from the frame without any
// matrix blended: a 2D rectangle moves, or the list draws by the picture fraction itself.
bool gfx_interp_pictures_move();
bool gfx_interp_incremental_available(Interpreter* interp);
// At the start of every run: the previous game frame's positions, fresh counts.
void gfx_interp2d_begin_run(float fraction);
struct MovingRect {
    int32_t x0, y0, x1, y1;
};
const std::vector<MovingRect>& gfx_interp_moving_rects();
void gfx_interp2d_reset_for_tests();

// ---- The state snapshot of in-between pictures.
void gfx_interp_snapshot_begin(Interpreter* interp, bool incremental);
void gfx_interp_snapshot_restore_start(Interpreter* interp);
void gfx_interp_snapshot_end(Interpreter* interp);
// The series flag: the series draws on top of the game frame buffer's previous content.
bool gfx_interp_series_incremental();

// ---- The content digest of a list: its commands with every byte of game memory they have the
// interpreter read (vertices, matrices, lights and viewports, texture and palette loads) and the
// state the run starts from, so that two lists with one digest draw one picture. The screen
// buffer a list draws into is left out (the game turns them over) and listed in `screens`; 0
// stands for the frame buffer the last list left, when the list draws before it names one.
// 0 when the words and that memory cannot tell the picture: the system's own commands, another
// microcode, a render target, a texture read from a colour image, a screen the CPU drew, a
// branch on depth, read-backs pending. The walk leaves the segment table as it found it.
// A matrix the run replaces (Interpreter::run.mtx_replacements) counts by its replacement.
uint64_t gfx_picture_digest(Interpreter* interp, const void* list, std::vector<uintptr_t>* screens);
// The same digest, and besides it the picture's layout, geometry, vertex count and every draw with
// its state (fast/PictureReuse.h; `draws` left as they were). The layout is 0 when it cannot tell where the
// draws stand: a colour image that sets another native size than the one the run starts with.
uint64_t gfx_picture_digest(Interpreter* interp, const void* list, std::vector<uintptr_t>* screens,
                            BufferPicture* picture);
// The place of every draw of a list with a digest, in the order drawn (fast/PictureReuse.h): the
// rectangles' corners, and each triangle's box as the interpreter's own matrix and vertex code
// places its vertices, run on a copy of the geometry state the run starts from (the live state is
// left as it was). False when a triangle cannot be placed (it names a vertex the game cannot
// load: a rectangle's or a clipped polygon's), when a trace of the matrix or vertex loads is on, or
// when the draws that differ from those `against` (the places of the picture the list would be
// drawn over) reach over the whole screen: the walk stops there.
bool gfx_place_draws(Interpreter* interp, const void* list, std::vector<DrawPlace>* draws,
                     const std::vector<DrawPlace>* against = nullptr);

// Forgets the walks' process-wide records (tests).
void gfx_dry_walks_reset_for_tests();

}  // namespace Fast
