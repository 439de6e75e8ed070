#pragma once

// Pictures not drawn again: a list equal to the last two is shown as the last picture again, and a
// list that differs from the picture its screen's frame buffer holds only in where its rectangles
// stand and in the vertices of some of its triangles is drawn over that picture in part
// (Interpreter.cpp, with the content digest and the draws' places of fast/DryWalks.h).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "fast/RenderState.h"

namespace Fast {

// A draw of a list (a rectangle command, or one triangle of a triangle command) and where it lands
// on the screen, in native pixels as 10.2 fixed point: a rectangle's corners as the command gives
// them, a triangle's box (kTriangle in the content digest's places, where it is not known), or the
// box a triangle's three vertices span on the screen, a few pixels wider than what it can touch
// (kAllOfTheScreen where that is not known). `content` is what else tells the draw's pixels apart:
// in the content digest's places the digest of every command and of the memory they read before
// the draw (the state it is drawn in); in the placing walk's draws, for a triangle the digest of
// its vertices as placed, for a rectangle whether the triangles before it marked the picture as a
// scene (which changes how a rectangle over the whole screen is drawn).
struct DrawPlace {
    int32_t ulx, uly, lrx, lry;
    uint64_t content = 0;
    bool operator==(const DrawPlace& o) const {
        return ulx == o.ulx && uly == o.uly && lrx == o.lrx && lry == o.lry && content == o.content;
    }
};
constexpr int32_t kTriangle = INT32_MIN;
constexpr int32_t kAllOfTheScreen = 1 << 28;

// What a list's digest tells of the picture it draws, besides the digest itself: `layout`, the
// digest of its sequence of commands alone (two lists with one layout draw the same draws in the
// same order, each perhaps in another state or place); `geometry`, the digest of the vertices and
// matrices its triangles are placed by (the replacement matrices of an in-between picture in place
// of the memory's); every draw with its state (`places`, in the order drawn); and, once worked out
// (`placed`), every draw's place (`draws`).
struct BufferPicture {
    uint64_t layout = 0;
    uint64_t geometry = 0;
    uint32_t vertices = 0;  // vertices the list loads
    std::vector<DrawPlace> places;
    std::vector<DrawPlace> draws;
    bool placed = false;
};

struct PictureReuse {
    // A game list that opens a frame and whose digest (fast/DryWalks.h) and frame (sizes,
    // settings) equal those of the last two lists run is shown as the last picture again: its
    // frame buffer resolved and presented, no command run. In-between pictures (a picture fraction
    // below 1) are always run. Off: every list is run (the default; the window turns it on).
    bool show_equal_pictures_again = false;
    struct {
        uint64_t digest = 0;
        uint32_t runs = 0;  // lists run in a row with that digest
        int32_t framebuffer = -1;
        std::vector<uintptr_t> screens;
    } last_picture;
    // A list that differs from the picture its screen's frame buffer holds only where some of its
    // draws stand (the rest of its digest, `layout`, is equal) is drawn over that picture, the
    // whole list clipped to the area those draws leave and cover (`damage`, output pixels): the
    // rest is already there. Moved triangles count only in a list that paints every pixel of the
    // screen over by itself, so that nothing of an older picture shows through. Only for a list
    // that draws into one screen, on a 4:3 output, whose colour a run does not clear; in-between
    // pictures too while no rectangle moves between the pictures of their series and the series
    // does not draw over a copy of the screen. The game turns two or three screens over, each with
    // a frame buffer of its own (`screen_framebuffers`), so each frame buffer keeps what was drawn
    // into it last; a run whose screens are not known (no digest, several screens) forgets them
    // all.
    std::unordered_map<int32_t, BufferPicture> buffer_pictures;
    // The window's, the output's and the game viewport's sizes and the samples the screens' frame
    // buffers were last made for (Interpreter::BeginFrame).
    uint32_t buffer_shape[7] = {};
    // The pictures runs draw, numbered, and the last one drawn into a screen (number 0: none
    // known): a list drawn in part is also compared with it, for the window that shows it.
    uint64_t picture_number = 0;
    struct ShownPicture {
        uint64_t number = 0;
        BufferPicture picture;
    } shown_picture;
    // Off: every list is drawn whole.
    bool draw_lists_in_part = true;
    int32_t damage_framebuffer = -1;  // the frame buffer given a changed area (-1: none)
    uint64_t pictures_shown_again = 0;
    uint64_t pictures_drawn_in_part = 0;
    bool damage_active = false;
    ScreenArea damage{};
    // The same area in native pixels (left, top, right, bottom): a rectangle wholly outside it
    // (by more than the output's rounding) is not drawn at all while drawing in part.
    int32_t damage_native[4] = {};
    uint64_t rectangles_left_out = 0;
    // The check of both (PORT_CHECK_PARTS): every list is drawn whole, and at the frame's end the
    // window's picture is compared with the one its frame buffer held wherever the list would
    // have left that picture standing, or with the last picture shown where it would have been
    // shown again. Each compared picture is reported as a "[part-check]" line with the number of
    // pixels that differ.
    struct PartCheck {
        int kind = 0;                             // 0 drawn whole, 1 in part, 2 shown again
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // in part: the drawn area, native pixels
        int32_t framebuffer = -1;                 // the frame buffer the picture was drawn in
        uint32_t width = 0, height = 0;           // the size of the pictures read
        std::vector<uint16_t> last, now;
        std::unordered_map<int32_t, std::vector<uint16_t>> held;  // by frame buffer
    } part_check;
};

}  // namespace Fast
