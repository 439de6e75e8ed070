// Unifont's text format: "CODE:ROWS" lines of hexadecimal digits, rendered by box filtering the
// glyph (with its one-cell border) onto the requested height.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/lang/glyphs.h"
#include "host/lang/lang_internal.h"

namespace {


// One well-formed line into an entry; false for anything else.
bool parse_line(const char* p, size_t n, PortHexGlyph* out) {
    const char* colon = static_cast<const char*>(std::memchr(p, ':', n));
    if (colon == nullptr || colon == p) {
        return false;
    }
    uint32_t cp = 0;
    for (const char* c = p; c < colon; c++) {
        if (lang_hex_digit(*c) < 0) {
            return false;
        }
        cp = cp << 4 | uint32_t(lang_hex_digit(*c));
    }
    const char* digits = colon + 1;
    const size_t count = size_t(p + n - digits);
    // Sixteen rows of two digits make 32 for a glyph 8 wide, and rows of four make 64 for one 16
    // wide; other lengths are refused.
    if (count != 32 && count != 64) {
        return false;
    }
    const int per_row = int(count / 16);
    out->code_point = cp;
    out->width = per_row * 4;
    for (int r = 0; r < 16; r++) {
        uint16_t row = 0;
        for (int d = 0; d < per_row; d++) {
            const int v = lang_hex_digit(digits[r * per_row + d]);
            if (v < 0) {
                // The entry is partly written by now, so the caller may use it only when the
                // result is true.
                return false;
            }
            row = uint16_t(row << 4 | v);
        }
        out->rows[r] = row;
    }
    return true;
}

// Binary search, which relies on port_font_hex_parse having sorted the entries. The result points
// into the font and dies with it.
const PortHexGlyph* find(const PortHexFont* font, uint32_t cp) {
    if (font == nullptr || font->count == 0) {
        return nullptr;
    }
    PortHexGlyph key{};
    key.code_point = cp;
    return static_cast<const PortHexGlyph*>(
        std::bsearch(&key, font->entries, size_t(font->count), sizeof(PortHexGlyph), port_font_hex_compare));
}

// Overwrites the pixel pointer without freeing it, so the glyph must be released beforehand. The
// pitch is the width rounded up to a multiple of 8 (13 gives 16), and the zeroed buffer starts
// fully transparent.
bool allocate(PortGlyph* g, int32_t width, int32_t height, int32_t advance) {
    g->width = width;
    g->height = height;
    g->pitch = (width + 7) & ~7;
    g->advance = advance;
    g->pixels = static_cast<uint8_t*>(std::calloc(size_t(g->pitch) * size_t(height), 1));
    if (g->pixels == nullptr) {
        port_font_glyph_release(g);
        return false;
    }
    return true;
}

// Packs intensity into the high four bits and alpha into the low four: 1.0 and 0.5 give 0xF8. The
// cap at 15 matters because the caller's gain can push alpha above 1.
uint8_t texel(double intensity, double alpha) {
    const int i = std::min(15, int(std::lround(15 * intensity)));
    const int a = std::min(15, int(std::lround(15 * alpha)));
    return uint8_t(i << 4 | a);
}

}  // namespace

// Compares instead of subtracting, since the difference of two unsigned 32-bit values may not fit
// an int.
int port_font_hex_compare(const void* a, const void* b) {
    const uint32_t x = static_cast<const PortHexGlyph*>(a)->code_point;
    const uint32_t y = static_cast<const PortHexGlyph*>(b)->code_point;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Malformed lines and those starting with '#' are skipped, and null input gives an empty font.
// Null is returned only when memory runs out. The caller frees the font with port_font_hex_free.
PortHexFont* port_font_hex_parse(const char* bytes, size_t length) {
    auto* font = static_cast<PortHexFont*>(std::calloc(1, sizeof(PortHexFont)));
    if (font == nullptr) {
        return nullptr;
    }
    int32_t capacity = 0;
    size_t at = 0;
    while (bytes != nullptr && at < length) {
        const char* nl = static_cast<const char*>(std::memchr(bytes + at, '\n', length - at));
        const size_t end = nl != nullptr ? size_t(nl - bytes) : length;
        size_t n = end - at;
        // Trailing blanks and the '\r' of CRLF files must go, because parse_line accepts only
        // exact digit counts.
        while (n > 0 && (bytes[at + n - 1] == ' ' || bytes[at + n - 1] == '\r')) {
            n--;
        }
        PortHexGlyph g;
        if (n > 0 && bytes[at] != '#' && parse_line(bytes + at, n, &g)) {
            if (font->count == capacity) {
                const int32_t grown = capacity == 0 ? 256 : capacity * 2;
                // The result is kept apart from font->entries: if realloc fails, the old block is
                // still owned by the font and freed with it.
                auto* entries =
                    static_cast<PortHexGlyph*>(std::realloc(font->entries, size_t(grown) * sizeof(PortHexGlyph)));
                if (entries == nullptr) {
                    port_font_hex_free(font);
                    return nullptr;
                }
                font->entries = entries;
                capacity = grown;
            }
            font->entries[font->count++] = g;
        }
        at = end + 1;
    }
    // find needs ascending code points. The count test also keeps a null array away from qsort.
    if (font->count >= 2) {
        std::qsort(font->entries, size_t(font->count), sizeof(PortHexGlyph), port_font_hex_compare);
    }
    return font;
}

bool port_font_hex_has_glyph(const PortHexFont* font, uint32_t cp) {
    return find(font, cp) != nullptr;
}

int32_t port_font_hex_count(const PortHexFont* font) {
    return font != nullptr ? font->count : 0;
}

void port_font_hex_free(PortHexFont* font) {
    if (font != nullptr) {
        std::free(font->entries);
        std::free(font);
    }
}

// Draws the glyph into a grid of cells, then averages the cells under each output pixel. Style 1
// adds a dark ring, 2 thickens the strokes, and 3 draws plainly and outlines the result
// afterwards. Returns 0 with an empty glyph when the code point is absent, the size is outside 1
// to 64 or memory runs out. Since the old pixels are freed first, out must be initialised.
int port_font_hex_render(const PortHexFont* font, uint32_t cp, int32_t size, int32_t style, PortGlyph* out) {
    port_font_glyph_release(out);
    const PortHexGlyph* entry = find(font, cp);
    if (entry == nullptr || size < 1 || size > 64) {
        return 0;
    }
    const int base = style == 3 ? 0 : style;
    const int w = entry->width;
    // One empty cell on each side leaves room for the ring or the thicker strokes; the widest
    // glyph, 16, just fills the grid's 18 columns.
    const int gw = w + 2;
    constexpr int kGh = 18;
    const auto pixel = [&](int x, int y) {
        // The leftmost pixel is the highest used bit, w - 1. Positions outside the glyph count as
        // unlit, so neighbours can be asked for freely.
        return x >= 0 && x < w && y >= 0 && y < 16 && ((entry->rows[y] >> (w - 1 - x)) & 1) != 0;
    };
    uint8_t grid[kGh][18] = {};
    for (int gy = 0; gy < kGh; gy++) {
        for (int gx = 0; gx < gw; gx++) {
            const int x = gx - 1;
            const int y = gy - 1;
            // Thickening lights a cell when its left, upper or upper-left neighbour is lit, so
            // strokes grow one cell right and down.
            if (pixel(x, y) || (base == 2 && (pixel(x - 1, y) || pixel(x, y - 1) || pixel(x - 1, y - 1)))) {
                grid[gy][gx] = 2;
            }
        }
    }
    if (base == 1) {
        for (int gy = 0; gy < kGh; gy++) {
            for (int gx = 0; gx < gw; gx++) {
                if (grid[gy][gx] != 0) {
                    continue;
                }
                for (int dy = -1; dy <= 1 && grid[gy][gx] == 0; dy++) {
                    for (int dx = -1; dx <= 1; dx++) {
                        const int ny = gy + dy;
                        const int nx = gx + dx;
                        // Only cells holding 2 count as neighbours; accepting the 1s set here
                        // would let the ring spread across the grid.
                        if (ny >= 0 && ny < kGh && nx >= 0 && nx < gw && grid[ny][nx] == 2) {
                            grid[gy][gx] = 1;
                            break;
                        }
                    }
                }
            }
        }
    }
    // Pixels per cell. At size 36 this is 2, so an 8-wide glyph is 20 pixels wide and advances 18:
    // one cell less, which lets the borders of adjacent glyphs overlap.
    const double s = size / 18.0;
    const int32_t width = std::max<int32_t>(1, int32_t(std::lround(gw * s)));
    const int32_t advance = std::max<int32_t>(1, width - int32_t(std::lround(s)));
    if (!allocate(out, width, size, advance)) {
        return 0;
    }
    for (int y = 0; y < size; y++) {
        const double top = y / s;
        const double bottom = (y + 1) / s;
        for (int x = 0; x < width; x++) {
            const double left = x / s;
            const double right = (x + 1) / s;
            double a1 = 0;
            double a2 = 0;
            for (int gy = std::max(0, int(std::floor(top))); gy < kGh && gy < bottom; gy++) {
                // The part of this cell row that lies under the pixel; at size 9 a pixel spans two
                // whole rows, at other sizes the edges are fractions.
                const double h = std::min<double>(gy + 1, bottom) - std::max<double>(gy, top);
                if (h <= 0) {
                    continue;
                }
                for (int gx = std::max(0, int(std::floor(left))); gx < gw && gx < right; gx++) {
                    const double cw = std::min<double>(gx + 1, right) - std::max<double>(gx, left);
                    if (cw <= 0 || grid[gy][gx] == 0) {
                        continue;
                    }
                    (grid[gy][gx] == 1 ? a1 : a2) += cw * h;
                }
            }
            // Share of the pixel's area that is covered. Without a ring or thickening it is raised
            // by 1.6, so a quarter covered gives 0.4 and alpha 6.
            double k = (a1 + a2) / ((right - left) * (bottom - top));
            if (base == 0) {
                k *= 1.6;
            }
            // Also guards the division: with nothing covered a1 + a2 is 0, and the pixel stays
            // transparent. Ring area lowers intensity but adds to alpha.
            if (k > 0) {
                out->pixels[y * out->pitch + x] = texel(a2 / (a1 + a2), k);
            }
        }
    }
    return style == 3 ? port_font_add_outline(out) : 1;
}

// Replaces the pixels with a copy one column wider on each side; height and advance stay as they
// were. On failure the glyph is released and 0 returned.
int port_font_add_outline(PortGlyph* g) {
    const int32_t width = g->width + 2;
    const int32_t pitch = (width + 7) & ~7;
    auto* pixels = static_cast<uint8_t*>(std::calloc(size_t(pitch) * size_t(g->height), 1));
    if (pixels == nullptr) {
        port_font_glyph_release(g);
        return 0;
    }
    const auto alpha = [g](int x, int y) { return g->pixels[y * g->pitch + x] & 0x0F; };
    for (int y = 0; y < g->height; y++) {
        for (int x = 0; x < width; x++) {
            const int ox = x - 1;
            int m = 0;
            for (int dy = -1; dy <= 1; dy++) {
                for (int dx = -1; dx <= 1; dx++) {
                    const int nx = ox + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && nx < g->width && ny >= 0 && ny < g->height) {
                        m = std::max(m, alpha(nx, ny));
                    }
                }
            }
            // Neighbours with alpha below 3 are too faint to cast an outline.
            const int o = m >= 3 ? 15 : 0;
            const int a = ox >= 0 && ox < g->width ? alpha(ox, y) : 0;
            if (a > 0) {
                // Lays the glyph over the black outline: intensity 15 at alpha 6 over alpha 15
                // gives 15 * 6 / 15 = 6, stored as 0x6F. The divisor is at least a, hence never 0.
                const int i = g->pixels[y * g->pitch + ox] >> 4;
                const int na = std::max(o, a);
                pixels[y * pitch + x] = uint8_t((i * a / na) << 4 | na);
            } else {
                pixels[y * pitch + x] = uint8_t(o);
            }
        }
    }
    // The alpha lookup reads the old pixels, width and pitch, so they can be replaced only after
    // the loop.
    std::free(g->pixels);
    g->pixels = pixels;
    g->width = width;
    g->pitch = pitch;
    return 1;
}

// Resetting the fields makes a second release harmless.
void port_font_glyph_release(PortGlyph* g) {
    if (g != nullptr) {
        std::free(g->pixels);
        *g = PortGlyph();
    }
}
