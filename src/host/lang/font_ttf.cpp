// TrueType glyphs through stb_truetype (Debian's compiled libstb): rendered at four times the
// output size, with a round outline built there for style 1, and reduced by 4 x 4 blocks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <stb_truetype.h>

#include "host/lang/glyphs.h"

// Loads a TrueType font from memory and turns single characters into glyph images with a 4-bit
// intensity and a 4-bit alpha per pixel. A font object owns its own copy of the file bytes, which
// later lookups and renders read until the object is freed. Rendering draws the glyph on an
// enlarged canvas, derives an outline mask from it, then averages both into the output pixels.
// Failures while loading give null, and a character the font lacks gives 0.
struct PortTtfFont {
    uint8_t* data = nullptr;
    stbtt_fontinfo info{};
};

PortTtfFont* port_font_ttf_load(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length < 12) {
        return nullptr;
    }
    auto* font = new (std::nothrow) PortTtfFont;
    if (font == nullptr) {
        return nullptr;
    }
    // stb_truetype keeps a pointer to the font bytes instead of copying them, so this copy must
    // live as long as info does.
    font->data = static_cast<uint8_t*>(std::malloc(length));
    if (font->data == nullptr) {
        delete font;
        return nullptr;
    }
    std::memcpy(font->data, bytes, length);
    const int offset = stbtt_GetFontOffsetForIndex(font->data, 0);
    // A negative offset means that stb found no font in the bytes. From here on the free function
    // can clean up, since data and font are both set.
    if (offset < 0 || stbtt_InitFont(&font->info, font->data, offset) == 0) {
        port_font_ttf_free(font);
        return nullptr;
    }
    return font;
}

bool port_font_ttf_has_glyph(const PortTtfFont* font, uint32_t cp) {
    // Glyph index 0 is stb's answer for a character without a glyph; the renderer refuses on the
    // same test.
    return font != nullptr && stbtt_FindGlyphIndex(&font->info, int(cp)) != 0;
}

void port_font_ttf_free(PortTtfFont* font) {
    if (font != nullptr) {
        std::free(font->data);
        delete font;
    }
}

int port_font_ttf_render(const PortTtfFont* font, uint32_t cp, int32_t size, int32_t style, PortGlyph* out) {
    // Runs before the checks, so out has been released on every return path, failures included.
    port_font_glyph_release(out);
    if (font == nullptr || size < 1 || size > 64) {
        return 0;
    }
    const stbtt_fontinfo* info = &font->info;
    const int glyph = stbtt_FindGlyphIndex(info, int(cp));
    if (glyph == 0) {
        return 0;
    }
    int advance_width = 0;
    int left_bearing = 0;
    stbtt_GetGlyphHMetrics(info, glyph, &advance_width, &left_bearing);
    const float scale = stbtt_ScaleForMappingEmToPixels(info, 4.0f * float(size));
    // The outline thickness in output pixels, at least 1. For size 24, t is 1.5, pad is 2 and r is
    // 6 canvas pixels, which fits in the 8 canvas pixels of padding on each side.
    const float t = std::max(1.0f, float(size) / 16.0f);
    const int pad = int(std::ceil(t));
    const int advance = std::max(1, int(std::lround(float(advance_width) * scale * 0.25f)));
    const int width = advance + 2 * pad;
    const int r = style == 1 ? int(std::lround(4.0f * t)) : 0;

    const int cw = 4 * width;
    const int ch = 4 * size;
    std::vector<uint8_t> canvas(size_t(cw) * size_t(ch), 0);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    // A glyph without ink, such as a space, has an empty box: the canvas stays blank but the glyph
    // still gets its width and advance.
    if (x1 > x0 && y1 > y0) {
        const int bw = x1 - x0;
        const int bh = y1 - y0;
        std::vector<uint8_t> bitmap(size_t(bw) * size_t(bh), 0);
        stbtt_MakeGlyphBitmap(info, bitmap.data(), bw, bh, bw, scale, scale, glyph);
        const int left = x0 + 4 * pad;
        // The baseline lies at 85% of the height, and y0 is negative for ink above it. For size 24
        // the baseline is canvas row 82 of 96.
        const int top = int(std::lround(4.0f * float(size) * 0.85f)) + y0;
        for (int y = 0; y < bh; y++) {
            const int cy = top + y;
            // Ink that falls outside the canvas is clipped, by row here and by column below.
            if (cy < 0 || cy >= ch) {
                continue;
            }
            for (int x = 0; x < bw; x++) {
                const int cx = left + x;
                if (cx >= 0 && cx < cw) {
                    canvas[size_t(cy) * cw + cx] = bitmap[size_t(y) * bw + x];
                }
            }
        }
    }

    // The outline mask: the canvas dilated by a disc of radius r, from horizontal dilations.
    std::vector<uint8_t> mask = canvas;
    if (r > 0) {
        // dilated[k] is the canvas widened by k pixels to the left and right, each made from the
        // one before by a single-pixel step.
        std::vector<std::vector<uint8_t>> dilated(size_t(r) + 1);
        dilated[0] = canvas;
        for (int k = 1; k <= r; k++) {
            const auto& prev = dilated[size_t(k) - 1];
            auto& next = dilated[size_t(k)];
            next.resize(prev.size());
            for (int y = 0; y < ch; y++) {
                const uint8_t* from = prev.data() + size_t(y) * cw;
                uint8_t* to = next.data() + size_t(y) * cw;
                to[0] = cw > 1 ? std::max(from[0], from[1]) : from[0];
                for (int x = 1; x + 1 < cw; x++) {
                    to[x] = std::max(from[x], std::max(from[x - 1], from[x + 1]));
                }
                if (cw > 1) {
                    to[cw - 1] = std::max(from[cw - 1], from[cw - 2]);
                }
            }
        }
        // Row offset dy takes the dilation by its half-width h(dy), the largest dx with
        // dx * dx + dy * dy <= r * (r + 1); the mask is the largest of them, row by row.
        const int bound = r * (r + 1);
        std::fill(mask.begin(), mask.end(), 0);
        for (int dy = -r; dy <= r; dy++) {
            if (dy * dy > bound) {
                continue;
            }
            int h = 0;
            // With r = 6 the bound is 42: row offset 0 gives h = 6, and row offset 6 gives h = 2,
            // because 4 + 36 fits and 9 + 36 does not.
            while ((h + 1) * (h + 1) + dy * dy <= bound) {
                h++;
            }
            const auto& source = dilated[size_t(std::min(h, r))];
            // The limits on y keep the source row y + dy inside the canvas.
            for (int y = std::max(0, -dy); y < ch && y + dy < ch; y++) {
                const uint8_t* from = source.data() + size_t(y + dy) * cw;
                uint8_t* to = mask.data() + size_t(y) * cw;
                for (int x = 0; x < cw; x++) {
                    to[x] = std::max(to[x], from[x]);
                }
            }
        }
    }

    out->width = width;
    out->height = size;
    // Rows are padded to a multiple of 8 bytes, so a width of 21 gives a pitch of 24. The zeroed
    // buffer leaves padding and uncovered pixels at 0.
    out->pitch = (width + 7) & ~7;
    out->advance = advance;
    out->pixels = static_cast<uint8_t*>(std::calloc(size_t(out->pitch) * size_t(size), 1));
    if (out->pixels == nullptr) {
        port_font_glyph_release(out);
        return 0;
    }
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < width; x++) {
            unsigned body = 0;
            unsigned all = 0;
            for (int dy = 0; dy < 4; dy++) {
                for (int dx = 0; dx < 4; dx++) {
                    const size_t at = size_t(4 * y + dy) * cw + size_t(4 * x + dx);
                    body += canvas[at];
                    all += mask[at];
                }
            }
            // 4080 is 16 samples of 255, so p and s run from 0 to 1.
            const double p = body / 4080.0;
            const double s = std::max(p, all / 4080.0);
            // Also keeps the division by s below from dividing by zero.
            if (s > 0) {
                const int alpha = std::min(15, int(std::lround(15 * s)));
                // Intensity is the body's share of the coverage. With p = 0.25 and s = 1, alpha is
                // 15 and intensity 4, stored as 0x4F; without an outline p equals s and intensity
                // is 15.
                const int intensity = std::min(15, int(std::lround(15 * p / s)));
                out->pixels[size_t(y) * out->pitch + x] = uint8_t(intensity << 4 | alpha);
            }
        }
    }
    return style == 3 ? port_font_add_outline(out) : 1;
}
