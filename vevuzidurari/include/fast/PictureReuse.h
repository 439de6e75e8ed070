#pragma once

// Pictures not drawn again: a list equal to the last two is shown as the last picture again, and a
// list that differs from the picture its screen's frame buffer holds only in where its rectangles
// stand is drawn over that picture in part (Interpreter.cpp, with the content digest of
// fast/DryWalks.h).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "fast/RenderState.h"

namespace Fast {

// A rectangle command's corners on the screen, 10.2 fixed point as the command gives them.
struct RectPlace {
    int32_t ulx, uly, lrx, lry;
    bool operator==(const RectPlace& o) const {
        return ulx == o.ulx && uly == o.uly && lrx == o.lrx && lry == o.lry;
    }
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
    // A list that differs from the picture its screen's frame buffer holds only where its
    // rectangles stand (the rest of its digest, `layout`, is equal) is drawn over that picture,
    // clipped to the area its moved rectangles leave and cover (`damage`, output pixels): the rest
    // is already there. Only for a list that draws into one screen, on a 4:3 output, whose colour
    // a run does not clear. The game turns two or three screens over, each with a frame buffer of
    // its own (`screen_framebuffers`), so each frame buffer keeps what was drawn into it last; a
    // run whose screens are not known (no digest, several screens) forgets them all.
    struct BufferPicture {
        uint64_t layout = 0;
        std::vector<RectPlace> places;
    };
    std::unordered_map<int32_t, BufferPicture> buffer_pictures;
    // The pictures runs draw, numbered, and the last one drawn into a screen (number 0: none
    // known): a list drawn in part is also compared with it, for the window that shows it.
    uint64_t picture_number = 0;
    struct ShownPicture {
        uint64_t number = 0;
        uint64_t layout = 0;
        std::vector<RectPlace> places;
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
