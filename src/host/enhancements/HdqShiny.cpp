/*
 * Reads two normal and two shiny colours per species from a cartridge image, then moves model
 * colours by their likeness to the normal ones. The load runs once behind a once_flag and fills a
 * table; the colour id query starts it, while the marker and recolour functions only read the
 * table and change nothing before a load. The integer recolour functions unpack to floats of 0 to
 * 1, pass through the float version, which works in HSL, and pack the result again.
 */
#include "host/enhancements/HdqShiny.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "host/enhancements/EnhancementSettings.h"
#include "host/enhancements/GbEditions.h"
#include "host/runtime/rt_env.h"
#include "vev/platform/Platform.h"

namespace {

struct Hsl {
    float h;
    float s;
    float l;
};

struct HdqPalette {
    uint8_t differ;
    Hsl normal[2];
    Hsl shiny[2];
};

// Low half of a marker id; the species sits in the high half, so species 25 gives 0x198047.
constexpr uint32_t kMarker = 0x8047;
constexpr uint64_t kMaxImage = 0x800000;
constexpr uint8_t kAnchor[8] = {0xDE, 0x46, 0xD0, 0x4D, 0xDE, 0x46, 0xD0, 0x4D};

HdqPalette g_table[252];
bool g_loaded = false;
// Held by pointer because a once_flag can be neither reset nor assigned; the test reset replaces
// the object.
std::once_flag* g_once = new std::once_flag;

Hsl ToHsl(float r, float g, float b) {
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    const float l = (mx + mn) / 2;
    const float c = mx - mn;
    if (c <= 0.000001f) {
        return {0, 0, l};
    }
    const float s = std::min(1.0f, c / (1 - std::fabs(2 * l - 1)));
    float h;
    if (mx == r) {
        // Adding 6 before the remainder keeps the hue non-negative when blue exceeds green: -0.5
        // becomes 5.5, which is 330 degrees.
        h = std::fmod((g - b) / c + 6, 6.0f);
    } else if (mx == g) {
        h = (b - r) / c + 2;
    } else {
        h = (r - g) / c + 4;
    }
    return {60 * h, s, l};
}

// Brings a hue difference to the short way round, above -180 and up to 180: 350 becomes -10.
float Wrap(float h) {
    h = std::fmod(h, 360.0f);
    if (h > 180) {
        h -= 360;
    } else if (h <= -180) {
        h += 360;
    }
    return h;
}

// Gives 1 for a match and falls towards 0 with distance. For a nearly grey palette colour n the
// hue is ignored, as it says little there. Otherwise the last factor fades out greyish x: 0 up to
// saturation 0.06, full from 0.22, so whites and greys of a model keep their colour.
float Similarity(const Hsl& x, const Hsl& n) {
    const float d = x.l - n.l;
    if (n.s < 0.2f) {
        const float a = (x.s - n.s) / 0.35f;
        return std::exp(-(a * a + (2 * d) * (2 * d)));
    }
    const float h = Wrap(n.h - x.h);
    const float t = std::clamp((x.s - 0.06f) / 0.16f, 0.0f, 1.0f);
    const float ds = (x.s - n.s) / 0.9f;
    return std::exp(-((d / 0.45f) * (d / 0.45f) + (h / 40) * (h / 40) + ds * ds)) * (t * t * (3 - 2 * t));
}

// The colour the pair (normal n, shiny s) moves x to: hue, saturation, lightness.
Hsl Shift(const Hsl& x, const Hsl& n, const Hsl& s) {
    // The hue may leave 0 to 360 and the saturation 0 to 1 here; enh_hdq_recolor brings both back
    // after blending.
    Hsl out;
    if (n.s < 0.2f) {
        out.h = s.h;
        out.s = x.s + s.s - n.s;
    } else {
        // Variation around the normal hue survives at 0.4 of its size: a colour 20 degrees from n
        // lands 8 degrees from s.
        out.h = s.h + 0.4f * Wrap(x.h - n.h);
        out.s = x.s * std::clamp(s.s / n.s, 0.4f, 2.5f);
    }
    out.l = std::clamp(x.l + (s.l - n.l) / 2, 0.0f, 1.0f);
    return out;
}

// Needs a hue of 0 to 360. Exactly 360 falls into the last branch with x = 0 and gives the same
// red as 0.
void ToRgb(const Hsl& c, float rgb[3]) {
    const float chroma = (1 - std::fabs(2 * c.l - 1)) * c.s;
    const float q = c.h / 60;
    const float x = chroma * (1 - std::fabs(std::fmod(q, 2.0f) - 1));
    const float m = c.l - chroma / 2;
    float r = 0, g = 0, b = 0;
    if (q < 1) {
        r = chroma, g = x;
    } else if (q < 2) {
        r = x, g = chroma;
    } else if (q < 3) {
        g = chroma, b = x;
    } else if (q < 4) {
        g = x, b = chroma;
    } else if (q < 5) {
        r = x, b = chroma;
    } else {
        r = chroma, b = x;
    }
    rgb[0] = r + m;
    rgb[1] = g + m;
    rgb[2] = b + m;
}

Hsl FromGb(const uint8_t* at) {
    // Little-endian 15-bit colour with red in the lowest five bits, then green, then blue.
    const uint16_t v = uint16_t(at[0] | at[1] << 8);
    return ToHsl(float(v & 31) / 31, float((v >> 5) & 31) / 31, float((v >> 10) & 31) / 31);
}

// The image at the path, read whole through the platform's regular-file reader, when its size is
// 1 byte to 8 MiB; what cannot be read (a folder, a pipe or a device, a larger file) is named with
// its reason.
bool ReadImage(const char* path, std::vector<uint8_t>& image) {
    std::string reason;
    if (!Vev::Platform::ReadWholeRegularFile(path, kMaxImage, image, reason)) {
        std::fprintf(stderr, "[hdq-shiny] cannot read %s (%s)\n", path, reason.c_str());
        return false;
    }
    return !image.empty();
}

bool LoadFrom(const char* path) {
    std::vector<uint8_t> image;
    if (!ReadImage(path, image)) {
        return false;
    }
    const std::string word = gbcart_edition_from_rom_header(image.data(), image.size());
    if (!Port::GbEditionIsSecondGeneration(Port::GbEditionOfWord(word))) {
        return false;
    }
    const auto match = std::search(image.begin(), image.end(), std::begin(kAnchor), std::end(kAnchor));
    // The anchor itself is row 0, so species k lies 8 * k bytes after it, and 252 rows must
    // remain. These checks all come before the first write, so a refused image leaves the table as
    // it was.
    if (match == image.end() || size_t(image.end() - match) < 252 * 8) {
        return false;
    }
    const uint8_t* base = &*match;
    for (int k = 1; k <= 251; k++) {
        const uint8_t* row = base + 8 * k;
        HdqPalette& p = g_table[k];
        p.normal[0] = FromGb(row);
        p.normal[1] = FromGb(row + 2);
        p.shiny[0] = FromGb(row + 4);
        p.shiny[1] = FromGb(row + 6);
        p.differ = std::memcmp(row, row + 4, 4) != 0 ? 1 : 0;
    }
    std::fprintf(stderr, "[hdq-shiny] palettes from %s (%s)\n", path, word.c_str());
    return true;
}

void Load() {
    // The order is the priority: the first image that passes ends the search, and unset or empty
    // names are skipped.
    for (const char* name : {"PORT_HDQ_SHINY_ROM", "PORT_GB_ROM", "PORT_GB_ROM2", "PORT_GB_ROM3", "PORT_GB_ROM4"}) {
        const char* path = rt_env_raw(name);
        if (path != nullptr && path[0] != '\0' && LoadFrom(path)) {
            g_loaded = true;
            return;
        }
    }
    std::fprintf(stderr, "[hdq-shiny] no Hemlar/Dovrin/Quessel ROM given: the game's own shiny colours stay\n");
}

// The range test comes first because a species taken from a colour id can be as large as 65535,
// far past the table.
bool Differs(int32_t species) {
    return species >= 1 && species <= 251 && g_loaded && g_table[species].differ != 0;
}

float Channel(uint32_t value, float top) {
    return float(value) / top;
}

uint32_t Back(float value, float top) {
    // Adding a half before truncation rounds to nearest, so an unchanged channel packs back to its
    // old value.
    return uint32_t(std::clamp(std::trunc(value * top + 0.5f), 0.0f, top));
}

}  // namespace

bool enh_hdq_load_palettes() {
    std::call_once(*g_once, Load);
    return g_loaded;
}

void enh_hdq_reset_for_tests() {
    std::memset(g_table, 0, sizeof g_table);
    g_loaded = false;
    delete g_once;
    g_once = new std::once_flag;
}

uint32_t enh_hdq_shiny_color_id(int32_t species, uint32_t game_id) {
    if (enh_hdq_shiny_enabled() == 0 || species < 1 || species > 251) {
        return game_id;
    }
    enh_hdq_load_palettes();
    return Differs(species) ? uint32_t(species) << 16 | kMarker : game_id;
}

int32_t enh_hdq_marker_species(uint32_t color_id) {
    if ((color_id & 0xFFFF) != kMarker) {
        return 0;
    }
    const int32_t species = int32_t(color_id >> 16);
    return Differs(species) ? species : 0;
}

void enh_hdq_recolor(float rgb[3], int32_t species) {
    if (!Differs(species)) {
        return;
    }
    const HdqPalette& p = g_table[species];
    const Hsl x = ToHsl(rgb[0], rgb[1], rgb[2]);
    const float a = Similarity(x, p.normal[0]);
    const float b = Similarity(x, p.normal[1]);
    // A colour unlike both palette colours stays as it is; this also keeps the division for w away
    // from zero.
    if (a + b < 0.001f) {
        return;
    }
    const Hsl one = Shift(x, p.normal[0], p.shiny[0]);
    const Hsl two = Shift(x, p.normal[1], p.shiny[1]);
    // The weight of the second pair: likenesses a = 0.9 and b = 0.3 give w = 0.25.
    const float w = b / (a + b);
    Hsl target;
    // Blends along the shorter arc: 350 and 10 degrees at w = 0.5 meet at 360, which becomes 0,
    // not at 180.
    target.h = std::fmod(one.h + w * Wrap(two.h - one.h), 360.0f);
    if (target.h < 0) {
        target.h += 360;
    }
    const float c1 = std::clamp(one.s, 0.0f, 1.0f);
    target.s = c1 + w * (std::clamp(two.s, 0.0f, 1.0f) - c1);
    target.l = one.l + w * (two.l - one.l);
    float out[3];
    ToRgb(target, out);
    // The strength of the change: a likeness of 0.625 or more replaces the colour fully, 0.25
    // moves it 0.4 of the way.
    const float k = std::min(1.0f, 1.6f * std::max(a, b));
    for (int i = 0; i < 3; i++) {
        rgb[i] += k * (out[i] - rgb[i]);
    }
}

uint16_t enh_hdq_recolor16(uint16_t color, int32_t species) {
    if ((color & 1) == 0) {
        return color;
    }
    float rgb[3] = {Channel((color >> 11) & 31, 31), Channel((color >> 6) & 31, 31), Channel((color >> 1) & 31, 31)};
    enh_hdq_recolor(rgb, species);
    return uint16_t(Back(rgb[0], 31) << 11 | Back(rgb[1], 31) << 6 | Back(rgb[2], 31) << 1 | 1);
}

uint32_t enh_hdq_recolor32(uint32_t color, int32_t species) {
    if ((color & 0xFF) == 0) {
        return color;
    }
    float rgb[3] = {Channel(color >> 24, 255), Channel((color >> 16) & 255, 255), Channel((color >> 8) & 255, 255)};
    enh_hdq_recolor(rgb, species);
    return Back(rgb[0], 255) << 24 | Back(rgb[1], 255) << 16 | Back(rgb[2], 255) << 8 | (color & 0xFF);
}
