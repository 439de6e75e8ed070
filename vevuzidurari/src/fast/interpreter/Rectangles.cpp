// Rectangles: texture, fill and image rectangles drawn as two triangles from the corner slots
// 64-67, with the widescreen policy for 2D (stretched, widened, dropped and anchored pieces, the
// 4:3 lock), the nine-piece split of 1:1 filtered blits and the depth and render-target clears;
// and the S2DEX backgrounds and object rectangles, which expand into loads and rectangles.

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "InterpreterInternal.h"

namespace Fast {

namespace {

// The four numbers must stay consecutive: FillRectangle loops from the upper left to the upper
// right slot by number.
constexpr uint8_t kCornerUpperLeft = 64, kCornerLowerLeft = 65, kCornerLowerRight = 66, kCornerUpperRight = 67;

constexpr uint64_t kCombineTexel0 = 0x2002000;  // colour and alpha = TEXEL0
constexpr uint64_t kCombineShade = 0x8008000;   // colour and alpha = SHADE

enum CycleType : uint32_t { kOneCycle = 0, kTwoCycle = 1, kCopyCycle = 2, kFillCycle = 3 };

uint32_t Cycle(const RdpState& rdp) {
    return (rdp.other_mode_h >> 20) & 3;
}

// Cycle 0 passes TEXEL0 through: (a - b) is zero and d is TEXEL0, for colour and alpha.
bool PassesTexel0(uint64_t cm) {
    // The multiplier is not looked at, since it multiplies the zero difference.
    const uint32_t a = cm & 0xF, b = (cm >> 4) & 0xF, d = (cm >> 13) & 7;
    const uint32_t aa = (cm >> 16) & 7, ab = (cm >> 19) & 7, ad = (cm >> 25) & 7;
    return a == b && d == 1 && aa == ab && ad == 1;
}

int32_t Nearest(double x) {
    return static_cast<int32_t>(std::lround(x));
}

void SetCornerTexCoords(RspState& rsp, uint8_t slot, int32_t u, int32_t v) {
    rsp.vertices[slot].u = static_cast<float>(u);
    rsp.vertices[slot].v = static_cast<float>(v);
}

}  // namespace

// An odd address is never taken for a name, so a resource name has to lie at an even address to be
// recognised.
bool gfx_is_resource_path(uintptr_t pointer) {
    // Only host memory is read: a value below 4 GiB is a console address nothing resolved.
    if ((pointer & 1) != 0 || !IsHostPointer(pointer)) {
        return false;
    }
    return std::strncmp(reinterpret_cast<const char*>(pointer), "__NVR__", 7) == 0;
}

// Coordinates are quarter pixels. A caller with several pieces makes the three calls itself, so
// that the pieces share one set-up.
void Interpreter::DrawRectangle(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    BeginRectangle();
    DrawRectanglePiece(ulx, uly, lrx, lry);
    EndRectangle();
}

// Saves the state a rectangle replaces, for EndRectangle to put back. There is only one place to
// save it, so the pair must not be nested.
void Interpreter::BeginRectangle() {
    triangles.rectangle_saved.other_mode_h = rdp->other_mode_h;
    if ((rdp->other_mode_h & 0x300000) == 0x200000) {
        rdp->other_mode_h &= ~0x3000u;  // copy: point sampling
    }
    const bool target = targets.fb_active && targets.current_fb_entry != nullptr;
    const uint32_t w = target ? targets.current_fb_entry->orig_width : output.native_width;
    const uint32_t h = target ? targets.current_fb_entry->orig_height : output.native_height;
    // Half the size in quarter pixels: a width of 320 gives 640, so DrawRectanglePiece maps x 0 to
    // -1 and x 1280 to 1.
    triangles.rectangle_saved.half_width = 4.0f * static_cast<float>(w >> 1);
    triangles.rectangle_saved.half_height = 4.0f * static_cast<float>(h >> 1);
    triangles.rectangle_saved.viewport = rdp->viewport;
    // The area's y is its lower edge, hence the height, as in the depth clear of FillRectangle.
    ScreenArea area{0, static_cast<int16_t>(h), w, h};
    ScaleAreaToTarget(area);
    rdp->viewport = area;
    rdp->viewport_or_scissor_changed = true;
    triangles.rectangle_saved.geometry_mode = rsp->geometry_mode;
    // A rectangle is flat 2D: the culling, lighting and fog bits left by the 3D drawing must not
    // reach its triangles.
    rsp->geometry_mode = 0;
    // The second triangle, and the pieces after the first, reuse the first triangle's state
    // set-up; the rectangle's is not kept.
    triangles.rectangle_saved.in_triangle_command = triangles.triangle_command_active;
    triangles.triangle_setup.valid = false;
    triangles.triangle_command_active = true;
}

void Interpreter::DrawRectanglePiece(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    // Drawn over the last picture in part: a piece two pixels or more outside the changed area
    // would be clipped away whole.
    if (pictures.damage_active && !targets.fb_active &&
        (lrx / 4 + 2 < pictures.damage_native[0] || ulx / 4 - 2 > pictures.damage_native[2] ||
         lry / 4 + 2 < pictures.damage_native[1] || uly / 4 - 2 > pictures.damage_native[3])) {
        pictures.rectangles_left_out++;
        return;
    }
    const float halfW = triangles.rectangle_saved.half_width, halfH = triangles.rectangle_saved.half_height;
    float left = halfW != 0 ? ulx / halfW - 1.0f : -1.0f, right = halfW != 0 ? lrx / halfW - 1.0f : 1.0f;
    const float top = halfH != 0 ? 1.0f - uly / halfH : 1.0f, bottom = halfH != 0 ? 1.0f - lry / halfH : -1.0f;
    // The factor narrows the piece about the centre: 0.75 turns an edge at -1 into -0.75. With the
    // flag set the piece keeps the full width of the window.
    if (!run.noop_flag_80) {
        const float f = gfx_four_three_factor(*this);
        left *= f;
        right *= f;
    }
    auto corner = [&](uint8_t slot, float x, float y) {
        LoadedVertex& v = rsp->vertices[slot];
#if defined(__SSE2__)
        // One store, as the triangles read the position: four separate ones could not be
        // forwarded to that read.
        _mm_storeu_ps(&v.x, _mm_setr_ps(x, y, -1.0f, 1.0f));
#else
        v.x = x;
        v.y = y;
        v.z = -1.0f;
        v.w = 1.0f;
#endif
        v.clip_rej = 0;
    };
    corner(kCornerUpperLeft, left, top);
    corner(kCornerLowerLeft, left, bottom);
    corner(kCornerLowerRight, right, bottom);
    corner(kCornerUpperRight, right, top);
    triangles.piece_triangles = 0;
    DrawTriangle(kCornerUpperLeft, kCornerLowerLeft, kCornerUpperRight, true);
    DrawTriangle(kCornerLowerLeft, kCornerLowerRight, kCornerUpperRight, true);
    // An opaque piece over all that moved matrices placed so far hides it: it writes every pixel
    // it covers whatever lies below (no depth or alpha test, a blender that does not read the
    // picture) and draws neither into a render target nor from a frame buffer.
    // Pictures are often drawn in strips: a piece across the whole of the box takes off the rows
    // (or columns) it covers at one end, and the box is hidden once nothing is left.
    const float* p = triangles.piece_box;
    float* m = run.moved_box;
    // Both boxes hold low x, low y, high x and high y in that order. Across means the piece spans
    // the pending box's full width, down its full height.
    const bool across = p[0] <= m[0] && p[2] >= m[2], down = p[1] <= m[1] && p[3] >= m[3];
    if (run.moved_pending && triangles.piece_triangles == 2 && (across || down) &&
        p[0] < m[2] && p[2] > m[0] && p[1] < m[3] && p[3] > m[1] && !targets.fb_active &&
        !triangles.rtt_sample[0].active && !triangles.rtt_sample[1].active && RectangleWritesOpaque()) {
        // For a box with y from 0 to 100, a strip over 0 to 40 moves the low end to 40, and one
        // over 40 to 100 moves it to 100, so nothing is left. A strip in the middle reaches
        // neither end and changes nothing.
        const int lo = across ? 1 : 0, hi = across ? 3 : 2;
        if (p[lo] <= m[lo]) {
            m[lo] = p[hi];
        } else if (p[hi] >= m[hi]) {
            m[hi] = p[lo];
        }
        if (m[lo] >= m[hi]) {
            run.moved_pending = false;
        }
    }
}

// Answers false whenever it cannot tell. A wrong true would drop moved_pending while what was
// placed can still be seen; a wrong false only keeps it longer.
bool Interpreter::RectangleWritesOpaque() const {
    const uint32_t l = rdp->other_mode_l;
    if ((l & 0x1013u) != 0) {
        return false;  // alpha or depth compare, coverage times alpha
    }
    if (!gfx_blender_reads_memory(l)) {
        return true;
    }
    // Both cycles' blenders the plain alpha blend (pixel by its alpha over memory by one minus
    // it): opaque where that alpha is 1.
    if (((l >> 16) & 0xFFFFu) != 0x0050u) {
        return false;
    }
    const uint32_t cycle = (rdp->other_mode_h >> 20) & 3;
    if (cycle > 1) {
        return cycle == 3;  // fill writes its colour; copy has no blender either
    }
    const bool twoCycle = cycle == 1;
    // An input's alpha out of 255, or -1 when a picture's pixels decide it.
    auto texel = [&](int unit) {
        const int u = twoCycle ? unit : 0;
        const TextureCacheValue* e = rendering_state.current_entry[u];
        return e != nullptr && e->opaque && !rdp->loaded_texture[u].masked && !rdp->loaded_texture[u].blended ? 255
                                                                                                           : -1;
    };
    // Works out (A - B) * C + D from four 3-bit selectors. The first cycle has no combined value
    // and passes -1; the second gets the first one's result.
    auto alphaOf = [&](uint64_t fields, int combined) {
        int32_t v[4];
        for (int k = 0; k < 4; k++) {
            v[k] = static_cast<int32_t>((fields >> (3 * k)) & 7);
        }
        // A zero multiplier or two equal terms make the product zero whatever the inputs are.
        // Setting all three to the zero input keeps an unknown one from spoiling the answer: shade
        // minus shade plus a primitive alpha of 255 is still 255.
        if (v[2] == 7 || v[0] == v[1]) {
            v[0] = v[1] = v[2] = 7;
        }
        int32_t in[4];
        for (int k = 0; k < 4; k++) {
            switch (v[k]) {
                case 0: in[k] = k == 2 ? -1 : combined; break;  // the level of detail in C
                case 1: in[k] = texel(0); break;
                case 2: in[k] = texel(1); break;
                case 3: in[k] = rdp->prim_color.a; break;
                case 5: in[k] = rdp->env_color.a; break;
                case 6: in[k] = k == 2 ? rdp->prim_lod_fraction : 255; break;
                case 7: in[k] = 0; break;
                default: in[k] = -1; break;  // shade
            }
        }
        if (v[0] == 7 && v[1] == 7 && v[2] == 7) {
            return in[3];
        }
        for (int k = 0; k < 4; k++) {
            if (in[k] < 0) {
                return -1;
            }
        }
        // Only the ends are told: a value between them is left to the picture.
        const int32_t sum = (in[0] - in[1]) * in[2] + in[3] * 255;
        // Both sides carry a factor of 255: A 255, B 0, C 255 and D 0 give 65025, which is 255 *
        // 255, so the alpha is 255.
        return sum >= 255 * 255 ? 255 : sum <= 0 ? 0 : -1;
    };
    const uint64_t mode = rdp->combine_mode;
    int32_t alpha = alphaOf((mode >> 16) & 0xFFF, -1);
    if (twoCycle) {
        alpha = alphaOf((mode >> 44) & 0xFFF, alpha);
    }
    return alpha == 255;
}

// Undoes BeginRectangle. The triangle set-up is marked invalid so that the next triangle does not
// reuse the rectangle's, and the flag is raised because the viewport has changed back.
void Interpreter::EndRectangle() {
    triangles.triangle_command_active = triangles.rectangle_saved.in_triangle_command;
    triangles.triangle_setup.valid = false;
    rsp->geometry_mode = triangles.rectangle_saved.geometry_mode;
    rdp->viewport = triangles.rectangle_saved.viewport;
    rdp->other_mode_h = triangles.rectangle_saved.other_mode_h;
    rdp->viewport_or_scissor_changed = true;
}

// Positions are quarter pixels, s and t 32nds of a texel, and the steps 1024ths of a texel per
// pixel, so 1024 is one to one. The corner coordinates are worked out from the edges, so the
// interpolation and widescreen changes must come before them.
void Interpreter::TextureRectangle(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s,
                                   int16_t t, int16_t dsdx, int16_t dtdy, bool flip) {
    tile &= 7;
    const GfxEnv& env = gfx_env();
    TileDescriptor& td = rdp->tiles[tile];
    if (!targets.fb_active) {
        const TmemRegion* region = FindTmemRegion(td.tmem * 8u);
        // The key recognises the same rectangle in another frame, so it holds texture source, size
        // and texture start but not the position, which is what moves. The last field is 0 here
        // and 1 in FillRectangle, keeping the two kinds apart.
        const RectKey key{region != nullptr ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(region->source)) : 0,
                          lrx - ulx, lry - uly,
                          static_cast<uint32_t>(static_cast<uint16_t>(s)) << 16 | static_cast<uint16_t>(t), 0};
        gfx_interp2d_adjust_rect(frame_loop.interpolation_fraction, key, &ulx, &uly, &lrx, &lry);
    }
    if (env.texlog) {
        std::fprintf(stderr, "[rect] %d,%d - %d,%d tile=%u st=%d,%d d=%d,%d flip=%d\n", ulx, uly, lrx, lry, tile, s, t,
                     dsdx, dtdy, flip ? 1 : 0);
    }
    if (draw_log_frame && env.rectlog) {
        const RGBA& p = rdp->prim_color;
        const RGBA& e = rdp->env_color;
        std::fprintf(stderr,
                     "[trect] %d,%d-%d,%d cc=%016llx omh=%08x oml=%08x fmt=%u siz=%u pal=%u prim=%02x%02x%02x%02x "
                     "env=%02x%02x%02x%02x tex=%p\n",
                     ulx / 4, uly / 4, lrx / 4, lry / 4, static_cast<unsigned long long>(rdp->combine_mode),
                     rdp->other_mode_h, rdp->other_mode_l, td.fmt, td.siz, td.palette, p.r, p.g, p.b, p.a, e.r, e.g,
                     e.b, e.a, static_cast<const void*>(rdp->loaded_texture[0].address));
    }
    const uint32_t cycle = Cycle(*rdp);
    const bool copy = cycle == kCopyCycle;
    // In copy mode the lower right edge is inclusive, one pixel or 4 units further: equal edges
    // still make a one-pixel rectangle there, but an empty one in the other modes.
    if (lrx + (copy ? 4 : 0) <= ulx || lry + (copy ? 4 : 0) <= uly) {
        return;
    }
    // The game copying the frame buffer onto itself: the picture is already there, unless the
    // CPU drew it into the memory.
    if (!env.draw_fb_self_copies && !run.screen_memory_current && !targets.fb_active && !flip && dtdy == 1024 &&
        s == 0 && t == 0 && rdp->color_image.address != 0) {
        // Copy mode moves four pixels a step, so 4096 is one to one there, as 1024 is in one-cycle
        // mode.
        const bool passes = (copy && dsdx == 4096) || (cycle == kOneCycle && dsdx == 1024 && PassesTexel0(rdp->combine_mode));
        // The address of the screen pixel under the rectangle's corner, at 2 bytes a pixel: with a
        // width of 320, ulx 40 and uly 8 are pixel 10 of row 2, or 1300 bytes in. The texture must
        // have come from exactly there.
        const uintptr_t at = rdp->color_image.address +
                             (static_cast<uintptr_t>(uly >> 2) * rdp->color_image.width + static_cast<uintptr_t>(ulx >> 2)) * 2;
        if (passes && td.fmt == 0 && td.siz == 2 && rdp->color_image.siz == 2 &&
            rdp->texture_image.width == rdp->color_image.width &&
            rdp->loaded_texture[td.tmem_index].source_address == at) {
            return;
        }
    }

    const uint64_t savedCombine = rdp->combine_mode;
    const bool savedNoop80 = run.noop_flag_80;
    const uint8_t savedFirstTile = rdp->first_tile_index;
    const uint8_t savedCms = td.cms, savedCmt = td.cmt;
    // Past this point a way out has to call this, or the changed tile modes, combiner, stretch
    // flag and first tile would carry over to later drawing.
    auto restore = [&] {
        triangles.widening_rect = false;
        td.cms = savedCms;
        td.cmt = savedCmt;
        run.noop_flag_80 = savedNoop80;
        if (rdp->first_tile_index != savedFirstTile) {
            rdp->first_tile_index = savedFirstTile;
            rdp->textures_changed[0] = rdp->textures_changed[1] = true;
        }
        rdp->combine_mode = savedCombine;
    };
    // Copy mode bypasses the combiner, so plain TEXEL0 stands in for it. The edges become
    // exclusive and the step goes from 4096 to 1024, so the arithmetic below needs no copy case.
    if (copy) {
        rdp->combine_mode = kCombineTexel0;
        lrx += 4;
        lry += 4;
        dsdx = static_cast<int16_t>(dsdx >> 2);
    }
    const int32_t nw = static_cast<int32_t>(output.native_width), nh = static_cast<int32_t>(output.native_height);
    const bool coversScreen = ulx <= 0 && uly <= 0 && lrx >= nw * 4 - 4 && lry >= nh * 4 - 4;
    // A full-screen picture in a frame with a marked 3D scene fills the whole window: the flag
    // makes DrawRectanglePiece leave out the 4:3 narrowing.
    const bool stretched = !flip && !targets.fb_active && run.scene3d_marked && coversScreen;
    if (stretched) {
        run.noop_flag_80 = true;
    }

    bool w = false, widen = false;
    const bool wide = gfx_wider_than_43(*this);
    const bool fullWidthBand = ulx <= 0 && lrx >= nw * 4 - 4 && lry - uly >= nh * 2;
    // The pattern's repeat length in 32nds of a texel, doubled when it mirrors: masks 6 gives
    // 2048, or 64 texels, and 4096 mirrored.
    const int64_t period = (32ll << td.masks) << (td.cms & 1);
    if (!flip && !stretched && dsdx == 0 && fullWidthBand) {
        // With no step in s the picture does not change across, so it can be widened to three
        // screen widths without distortion: for 320 pixels, from -1280 to 2560 in quarter pixels.
        ulx = -4 * nw;
        lrx = 8 * nw;
        widen = !targets.fb_active && !env.no_wide_pattern;
        run.wide_backdrop_drawn |= widen;
        w = true;
    } else if (!flip && !stretched && dsdx > 0 && !targets.fb_active && !env.no_wide_pattern && fullWidthBand && wide &&
               td.masks != 0 && (td.cms & 2) == 0 && ((static_cast<int64_t>(lrx - ulx) * dsdx) >> 7) >= 2 * period) {
        // The left edge moves out, so s moves back by the same distance, less whole periods, and
        // the pattern stays where it was. With nw 320, ulx 0 and a step of 512 the distance is
        // 5120; with a period of 2048 the phase is 1024.
        int64_t phase = ((static_cast<int64_t>(ulx) + 4 * nw) * dsdx) >> 7;
        phase = ((phase % period) + period) % period;
        s = static_cast<int16_t>(s - phase);
        ulx = -4 * nw;
        lrx = 8 * nw;
        run.wide_backdrop_drawn = true;
        widen = true;
        w = true;
    } else if (!run.noop_flag_80 && !flip && !targets.fb_active && !run.two_d_lock && wide) {
        // HUD pieces in the outermost strips of the 4:3 picture.
        const int32_t e = (nw / 80) * 4;
        // The strip is one eightieth of the width: 4 pixels, or 16 units, for 320. A piece wholly
        // inside it on either side is dropped unless the anchor is 2.
        if (lrx <= e) {
            if (run.hud_anchor != 2) {
                restore();
                return;
            }
        } else {
            if (ulx >= nw * 4 - e && run.hud_anchor != 2) {
                restore();
                return;
            }
            // Cutting the left edge at 0 must also skip the texels cut off: ulx -40 with a step of
            // 1024 skips 320, ten texels for ten pixels. The right edge needs no such change, as
            // its coordinate follows from the width later.
            if (run.hud_anchor == 0 && ulx < 0) {
                const uint32_t skipped = static_cast<uint32_t>(ulx * dsdx * -512) >> 16;
                s = static_cast<int16_t>(s + static_cast<int32_t>(skipped));
                ulx = 0;
            }
            if (run.hud_anchor == 0 && lrx > nw * 4) {
                lrx = nw * 4;
            }
        }
    }
    if (stretched) {
        w = true;
    }

    // 2D lock: a frame mostly made of rectangles keeps to 4:3.
    if (!env.no_2d_lock && !targets.fb_active && !run.scene3d_marked && !run.two_d_lock) {
        // Counts only the part inside the native screen, in pixels; for 320 by 240 the lock comes
        // at 69120. Overlapping rectangles are counted each time.
        const double fx = std::min(lrx / 4.0, static_cast<double>(nw)) - std::max(ulx / 4.0, 0.0);
        const double fy = std::min(lry / 4.0, static_cast<double>(nh)) - std::max(uly / 4.0, 0.0);
        if (fx > 0 && fy > 0) {
            run.two_d_lock_area += fx * fy;
            if (run.two_d_lock_area >= 0.9 * nw * nh) {
                run.two_d_lock = true;
                rdp->viewport_or_scissor_changed = true;
            }
        }
    }

    // With a zero step the sample would sit on a texel's border; 16, half a texel, puts it on the
    // centre.
    const int32_t du = dsdx == 0 ? 16 : 0, dv = dtdy == 0 ? 16 : 0;
    const int32_t ua = s + du, va = t + dv;
    // A flipped rectangle runs s down the screen and t across, so its spans trade places, and so
    // do the lower left and upper right corners below.
    const int16_t spanX = static_cast<int16_t>(flip ? lry - uly : lrx - ulx);
    const int16_t spanY = static_cast<int16_t>(flip ? lrx - ulx : lry - uly);
    // Quarter pixels times 1024ths, shifted by 7, give 32nds of a texel: a step of 1024 over 40
    // units, or 10 pixels, adds 320, or 10 texels.
    const int32_t ub = du + ((s * 128 + dsdx * spanX) >> 7);
    const int32_t vb = dv + ((t * 128 + dtdy * spanY) >> 7);
    SetCornerTexCoords(*rsp, kCornerUpperLeft, ua, va);
    SetCornerTexCoords(*rsp, kCornerLowerRight, ub, vb);
    if (!flip) {
        SetCornerTexCoords(*rsp, kCornerLowerLeft, ua, vb);
        SetCornerTexCoords(*rsp, kCornerUpperRight, ub, va);
    } else {
        SetCornerTexCoords(*rsp, kCornerLowerLeft, ub, va);
        SetCornerTexCoords(*rsp, kCornerUpperRight, ua, vb);
    }

    if (rdp->first_tile_index != tile) {
        rdp->first_tile_index = tile;
        rdp->textures_changed[0] = rdp->textures_changed[1] = true;
    }
    // A rectangle that stays inside one period of a repeating tile samples it clamped.
    if (!env.no_rect_clamp) {
        if ((td.cms & 2) == 0) {
            // Tile edges are quarter texels and lrs is inclusive: 0 to 124 gives 32 texels, or
            // 1024. Coordinates from 0 to 1024 fit and are clamped, so filtering at the edge does
            // not blend in the opposite side.
            const int32_t span = td.uls < td.lrs ? Nearest((td.lrs - td.uls + 4) / 4.0) * 32 : 0;
            const int32_t start = static_cast<int32_t>(8 * td.uls);
            if (start <= std::min(ua, ub) && start + span >= std::max(ua, ub)) {
                td.cms |= 2;
            }
        }
        if ((td.cmt & 2) == 0) {
            const int32_t span = td.ult < td.lrt ? Nearest((td.lrt - td.ult + 4) / 4.0) * 32 : 0;
            const int32_t start = static_cast<int32_t>(8 * td.ult);
            if (start <= std::min(va, vb) && start + span >= std::max(va, vb)) {
                td.cmt |= 2;
            }
        }
    }
    triangles.widening_rect = widen;

    const bool linear = (rdp->other_mode_h & 0x3000) != 0;
    // Only for one-to-one filtered blits that start on a whole texel. Widened, stretched and
    // copied rectangles go out in one piece.
    const bool ninePieces = linear && dsdx == 1024 && dtdy == 1024 && !flip && !w && !copy && td.shifts == 0 &&
                            td.shiftt == 0 && s % 32 == 0 && t % 32 == 0;
    if (!ninePieces) {
        DrawRectangle(ulx, uly, lrx, lry);
    } else {
        // The outer half pixel of each side samples the edge texel's centre, so the filter never
        // reaches past the sprite.
        const int32_t x1 = std::min(lrx, ulx + 2), x2 = std::max(lrx - 2, ulx);
        const int32_t y1 = std::min(lry, uly + 2), y2 = std::max(lry - 2, uly);
        struct Span {
            int32_t from, to, c0, c1;
            bool drawn;
        };
        // For a 16-pixel sprite at 0, the columns run 0 to 2, 2 to 62 and 62 to 64. The outer two
        // hold one coordinate, and the middle one covers 480 units over 15 pixels, which is still
        // one texel a pixel.
        const Span columns[3] = {{ulx, x1, ua + 16, ua + 16, lrx > ulx},
                                 {x1, x2, ua + 16, ub - 16, x2 > x1},
                                 {x2, lrx, ub - 16, ub - 16, lrx > ulx}};
        const Span rows[3] = {{uly, y1, va + 16, va + 16, lry > uly},
                              {y1, y2, va + 16, vb - 16, y2 > y1},
                              {y2, lry, vb - 16, vb - 16, lry > uly}};
        BeginRectangle();
        for (const Span& row : rows) {
            if (!row.drawn || row.to <= row.from) continue;
            for (const Span& col : columns) {
                if (!col.drawn || col.to <= col.from) continue;
                // DrawRectanglePiece sets only positions, so the texture coordinates must be in
                // the slots before each call.
                SetCornerTexCoords(*rsp, kCornerUpperLeft, col.c0, row.c0);
                SetCornerTexCoords(*rsp, kCornerLowerLeft, col.c0, row.c1);
                SetCornerTexCoords(*rsp, kCornerLowerRight, col.c1, row.c1);
                SetCornerTexCoords(*rsp, kCornerUpperRight, col.c1, row.c0);
                DrawRectanglePiece(col.from, row.from, col.to, row.to);
            }
        }
        EndRectangle();
    }
    restore();
}

void Interpreter::FillRectangle(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    if (targets.discard_draws) {
        return;
    }
    const GfxEnv& env = gfx_env();
    // An unset colour image is not the depth buffer, even while no depth buffer is set either.
    const bool intoDepth = rdp->color_image.address != 0 && rdp->color_image.address == rdp->z_buffer_address;
    const RGBA& fill = rdp->fill_color;
    if (!targets.fb_active && !intoDepth) {
        const RectKey key{0, lrx - ulx, lry - uly,
                          static_cast<uint32_t>(fill.r) << 24 | static_cast<uint32_t>(fill.g) << 16 |
                              static_cast<uint32_t>(fill.b) << 8 | fill.a,
                          1};
        gfx_interp2d_adjust_rect(frame_loop.interpolation_fraction, key, &ulx, &uly, &lrx, &lry);
    }
    if (draw_log_frame && env.rectlog) {
        const RGBA& p = rdp->prim_color;
        const RGBA& e = rdp->env_color;
        std::fprintf(stderr,
                     "[frect] %d,%d-%d,%d fill=%08x omh=%08x cc=%016llx prim=%02x%02x%02x%02x env=%02x%02x%02x%02x\n",
                     ulx / 4, uly / 4, lrx / 4, lry / 4,
                     static_cast<uint32_t>(fill.r) << 24 | static_cast<uint32_t>(fill.g) << 16 |
                         static_cast<uint32_t>(fill.b) << 8 | fill.a,
                     rdp->other_mode_h, static_cast<unsigned long long>(rdp->combine_mode), p.r, p.g, p.b, p.a, e.r,
                     e.g, e.b, e.a);
    }
    const int32_t nw = static_cast<int32_t>(output.native_width), nh = static_cast<int32_t>(output.native_height);
    const bool target = targets.fb_active && targets.current_fb_entry != nullptr;
    if (intoDepth) {
        if (ulx <= 0 && uly <= 0 && lrx >= nw * 4 - 4 && lry >= nh * 4 - 4) {
            return;  // the frame start clears depth
        }
        Flush();
        // The lower right edge is inclusive, so 4 units are added: 0 to 1276 is 320 pixels wide.
        // The y is the lower edge, one past the last row.
        float x = ulx / 4.0f, width = (lrx - ulx + 4) / 4.0f;
        const float y = (lry + 4) / 4.0f, height = (lry + 4 - uly) / 4.0f;
        if (!run.noop_flag_80) {
            const float f = gfx_four_three_factor(*this);
            // The region is narrowed about the middle as drawn rectangles are: at a half of 160
            // and a factor of 0.75, x 0 becomes 40 and a width of 320 becomes 240.
            const float half =
                static_cast<float>(target ? targets.current_fb_entry->orig_width : output.native_width) / 2.0f;
            x = (x - half) * f + half;
            width *= f;
        }
        ScreenArea area{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint32_t>(std::max(width, 0.0f)),
                        static_cast<uint32_t>(std::max(height, 0.0f))};
        ScaleAreaToTarget(area);
        rapi->ClearDepthRegion(area.x, area.y, static_cast<int>(area.width), static_cast<int>(area.height));
        return;
    }
    const uint32_t cycle = Cycle(*rdp);
    // A fill over a whole render target is done as a clear that is given the fill colour's alpha
    // as well. If the renderer's clear answers false, the fill is drawn as a rectangle below.
    if (cycle == kFillCycle && targets.drawing_to_target && !env.no_rtt_fill_alpha &&
        targets.current_fb_entry != nullptr && !targets.current_fb_entry->main_output && ulx < 1 && uly < 1 &&
        static_cast<uint32_t>((lrx >> 2) + 1) >= targets.current_fb_entry->orig_width &&
        static_cast<uint32_t>((lry >> 2) + 1) >= targets.current_fb_entry->orig_height) {
        Flush();
        if (env.texlog) {
            std::fprintf(stderr, "[rtt] fill clear %p %ux%u color %02x%02x%02x%02x\n",
                         reinterpret_cast<const void*>(rdp->color_image.address), targets.current_fb_entry->orig_width,
                         targets.current_fb_entry->orig_height, fill.r, fill.g, fill.b, fill.a);
        }
        if (rapi->ClearFramebufferColor(fill.r / 255.0f, fill.g / 255.0f, fill.b / 255.0f, fill.a / 255.0f)) {
            return;
        }
    }
    if (ulx == 0 && uly == 0 && lrx == nw * 4 - 4 && lry == nh * 4 - 4) {
        // A full-screen fill covers any window: both axes take the width's margin.
        ulx = uly = (-16 * nw) / 5;
        lrx = lry = (32 * nw) / 5;
    }
    // These two cycles have an inclusive lower right edge, so 1276 becomes 1280; the other two
    // already give an exclusive one.
    if (cycle == kFillCycle || cycle == kCopyCycle) {
        lrx += 4;
        lry += 4;
    }
    // The fill colour travels as vertex colour, which kCombineShade passes through in fill mode.
    // In one- and two-cycle mode the game's combiner stays in force, and the coordinates point at
    // the centre of the first texel.
    for (uint8_t slot = kCornerUpperLeft; slot <= kCornerUpperRight; slot++) {
        LoadedVertex& v = rsp->vertices[slot];
        v.r = fill.r;
        v.g = fill.g;
        v.b = fill.b;
        v.a = fill.a;
        if (cycle == kOneCycle || cycle == kTwoCycle) {
            v.u = 16.0f;
            v.v = 16.0f;
        }
    }
    const uint64_t savedCombine = rdp->combine_mode;
    if (cycle == kFillCycle) {
        rdp->combine_mode = kCombineShade;
    }
    DrawRectangle(ulx, uly, lrx, lry);
    rdp->combine_mode = savedCombine;
}

// Draws a picture of one byte per texel that is already loaded, with its texture corners given in
// whole texels. The tile and its memory slot are rewritten to describe it and stay so afterwards;
// only the first tile index is put back.
void Interpreter::ImageRectangle(int32_t tile, int32_t width, int32_t height, int32_t ulx, int32_t uly, int32_t s,
                                 int32_t t, int32_t lrx, int32_t lry, int32_t s2, int32_t t2) {
    const uint8_t index = static_cast<uint8_t>(tile & 7);
    SetCornerTexCoords(*rsp, kCornerUpperLeft, s * 32, t * 32);
    SetCornerTexCoords(*rsp, kCornerLowerRight, s2 * 32, t2 * 32);
    SetCornerTexCoords(*rsp, kCornerLowerLeft, s * 32, t2 * 32);
    SetCornerTexCoords(*rsp, kCornerUpperRight, s2 * 32, t * 32);
    TileDescriptor& td = rdp->tiles[index];
    td.fmt = 0;
    td.siz = 1;
    td.cms = td.cmt = 0;
    td.shifts = td.shiftt = 0;
    td.uls = td.ult = 0;
    td.lrs = static_cast<float>(width * 4);
    td.lrt = static_cast<float>(height * 4);
    td.line_size_bytes = static_cast<uint32_t>(width);
    TmemSlot& slot = rdp->loaded_texture[td.tmem_index];
    slot.line_size_bytes = slot.full_image_line_size_bytes = static_cast<uint32_t>(width);
    slot.orig_size_bytes = slot.size_bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    const uint8_t saved = rdp->first_tile_index;
    if (saved != index) {
        rdp->first_tile_index = index;
        rdp->textures_changed[0] = rdp->textures_changed[1] = true;
    }
    DrawRectangle(ulx, uly, lrx, lry);
    if (saved != index) {
        rdp->first_tile_index = saved;
        rdp->textures_changed[0] = rdp->textures_changed[1] = true;
    }
}

// ---- S2DEX

bool Interpreter::ReadBackground(uintptr_t record, Background* out) {
    if (!IsHostPointer(record)) {
        return false;
    }
    std::memcpy(&out->record, reinterpret_cast<const void*>(record), sizeof(out->record));
    const uintptr_t image = reinterpret_cast<uintptr_t>(out->record.imagePtr);
    out->info = RawTextureInfo{};
    out->tex_flags = 0;
    if (gfx_is_resource_path(image)) {
        out->address = LoadTextureResource(reinterpret_cast<const char*>(image), &out->info, &out->tex_flags);
        return out->address != nullptr;
    }
    if (!IsHostPointer(image)) {
        return false;  // a console address nothing resolved
    }
    out->address = reinterpret_cast<const uint8_t*>(image);
    return true;
}

void Interpreter::DrawBackgroundCopy(uintptr_t record) {
    Background background;
    if (!ReadBackground(record, &background)) {
        return;
    }
    const ObjBackground& bg = background.record;
    uint16_t s = bg.imageX;
    int16_t step = 4096;
    // A flipped picture starts at its far edge and steps backwards: imageW 1280 and imageX 0 give
    // s 1280 with a step of -4096.
    if (bg.imageFlip == 1) {
        s = static_cast<uint16_t>(bg.imageW - bg.imageX);
        step = -4096;
    }
    SetTextureImage(0, 2, 0, background.tex_flags, background.info, background.address);
    SetTile(7, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Sizes are quarter texels, so dividing the product by 16 gives texels: 1280 by 960 is 76800,
    // and the last index is 76799.
    LoadBlock(7, 0, 0, static_cast<uint32_t>(bg.imageW) * bg.imageH / 16 - 1, 0);
    // The line length counts 8-byte words: 1280 >> 4 is 80 words, 640 bytes, or 320 texels of 16
    // bits.
    SetTile(0, bg.imageFmt, 2, bg.imageW >> 4, 0, static_cast<uint8_t>(bg.imagePal), 0, 0, 0, 0, 0, 0);
    SetTileSize(0, 0, 0, bg.imageW, bg.imageH);
    // The 4 taken off each far edge is the pixel TextureRectangle adds back in copy mode.
    TextureRectangle(bg.frameX, bg.frameY, bg.frameX + bg.imageW - 4, bg.frameY + bg.imageH - 4, 0,
                     static_cast<int16_t>(s * 8), static_cast<int16_t>(bg.imageY * 8), step, 1024, false);
}

void Interpreter::DrawBackground1Cycle(uintptr_t record) {
    Background background;
    if (!ReadBackground(record, &background)) {
        return;
    }
    const ObjBackground& bg = background.record;
    uint16_t s = bg.imageX;
    int16_t dsdx = 1024;
    if (bg.imageFlip == 1) {
        s = static_cast<uint16_t>(bg.imageW - bg.imageX);
        dsdx = -1024;
    }
    SetTextureImage(bg.imageFmt, bg.imageSiz, bg.imageW / 4u, background.tex_flags, background.info, background.address);
    SetTile(7, bg.imageFmt, bg.imageSiz, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    LoadBlock(7, 0, 0, static_cast<uint32_t>(bg.imageW) * bg.imageH / 16 - 1, 0);
    const uint32_t line = ((static_cast<uint32_t>(bg.imageW / 4 - bg.imageX / 4)) * bg.imageSiz + 7) >> 3;
    SetTile(0, bg.imageFmt, bg.imageSiz, line, 0, static_cast<uint8_t>(bg.imagePal), 0, 0, 0, 0, 0, 0);
    SetTileSize(0, 0, 0, bg.imageW, bg.imageH);
    TextureRectangle(bg.frameX, bg.frameY, bg.frameW, bg.frameH, 0, static_cast<int16_t>(s * 8),
                     static_cast<int16_t>(bg.imageY * 8), dsdx, 1024, false);
}

void Interpreter::DrawObjectRectangle(uintptr_t record) {
    if (!IsHostPointer(record)) {
        return;
    }
    ObjSprite sprite;
    std::memcpy(&sprite, reinterpret_cast<const void*>(record), sizeof(sprite));
    if (sprite.scaleW == 0 || sprite.scaleH == 0) {
        return;  // an infinitely large sprite: nothing sensible to draw
    }
    // The scale is texels per pixel with 1024 as one: scaleW 512 is 0.5, so an imageW of 512,
    // which is 16 texels, is drawn 32 pixels wide.
    const float scaleX = sprite.scaleW / 1024.0f, scaleY = sprite.scaleH / 1024.0f;
    const float width = (sprite.imageW >> 5) / scaleX, height = (sprite.imageH >> 5) / scaleY;
    const TileDescriptor& td = rdp->tiles[0];
    const int32_t lrx = static_cast<int32_t>(std::trunc((sprite.objX >> 2) + width)) << 2;
    const int32_t lry = static_cast<int32_t>(std::trunc(height + (sprite.objY >> 2))) << 2;
    // The texture start comes from tile 0, which earlier commands must have set up; its quarter
    // texels times 8 are 32nds.
    TextureRectangle(sprite.objX & ~3, sprite.objY & ~3, lrx, lry, 0, static_cast<int16_t>(td.uls * 8),
                     static_cast<int16_t>(td.ult * 8), static_cast<int16_t>(std::trunc(scaleX * 1024)),
                     static_cast<int16_t>(std::trunc(scaleY * 1024)), false);
}

}  // namespace Fast
