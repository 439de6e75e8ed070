// The glyph provider: the chosen font (Unifont, or the TrueType font "Pop" when chosen and it has
// the character), glyphs made once per font, code point and size and kept for the run.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "port/lang/file_or_archive.h"
#include "port/lang/glyphs.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"

namespace {

// The pixels are released through the glyph before the glyph itself is deleted; a plain delete
// would skip port_font_glyph_release.
struct GlyphDeleter {
    void operator()(PortGlyph* g) const {
        port_font_glyph_release(g);
        delete g;
    }
};
using Cache = std::map<std::pair<uint32_t, int32_t>, std::unique_ptr<PortGlyph, GlyphDeleter>>;

struct Provider {
    // The subtitle overlay asks on the main thread while the game's drawers ask under the run
    // token: one lock over the fonts, the caches and the choice.
    std::mutex lock;
    int choice = -1;  // -1 not decided, 0 Unifont, 1 Pop, 2 follow gPort.TextFont
    PortTtfFont* pop = nullptr;
    // Set before the load is attempted, so a missing font is looked for and reported once instead
    // of at each glyph.
    bool pop_tried = false;
    PortHexFont* unifont = nullptr;
    bool unifont_tried = false;
    Cache pop_cache;
    Cache unifont_cache;
};

Provider& provider() {
    static Provider p;
    return p;
}

void load_pop(Provider& p) {
    p.pop_tried = true;
    std::string bytes;
    std::string where;
    port_read_file_or_archive("fonts/pop_subset.ttf", kFontFileLimit, &bytes, &where);
    if (!bytes.empty()) {
        p.pop = port_font_ttf_load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    if (p.pop == nullptr) {
        std::fprintf(stderr, "[font] %s not loaded: translated text uses Unifont\n", where.c_str());
    }
}

void load_unifont(Provider& p) {
    p.unifont_tried = true;
    std::string bytes;
    std::string where;
    if (!port_read_file_or_archive("fonts/unifont_subset.hex", kFontFileLimit, &bytes, &where)) {
        std::fprintf(stderr, "[font] %s not found: translated text past the game font will not draw\n",
                     where.c_str());
    }
    p.unifont = port_font_hex_parse(bytes.data(), bytes.size());
}

// The cached glyph of the key, made on a miss; null when the render fails (nothing is kept).
const PortGlyph* cached(Cache& cache, uint32_t cp, int32_t size, int (*render)(const void*, uint32_t, int32_t,
                                                                               int32_t, PortGlyph*),
                        const void* font, int32_t style) {
    const auto key = std::make_pair(cp, size);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second.get();
    }
    // The deleter also runs when the render fails, so the half-made glyph is released and a later
    // request for the same key tries again.
    std::unique_ptr<PortGlyph, GlyphDeleter> glyph(new PortGlyph);
    if (render(font, cp, size, style, glyph.get()) == 0) {
        return nullptr;
    }
    // The map owns the glyph through a pointer, so its address holds while other glyphs are added,
    // until the cache is cleared.
    return cache.emplace(key, std::move(glyph)).first->second.get();
}

int render_pop(const void* font, uint32_t cp, int32_t size, int32_t style, PortGlyph* out) {
    return port_font_ttf_render(static_cast<const PortTtfFont*>(font), cp, size, style, out);
}

int render_unifont(const void* font, uint32_t cp, int32_t size, int32_t style, PortGlyph* out) {
    return port_font_hex_render(static_cast<const PortHexFont*>(font), cp, size, style, out);
}

}  // namespace

// Sizes from 16 up take style 1 whatever was requested. Below that a request under 4 passes
// unchanged and a larger one becomes 2: (12, 3) gives 3, (12, 7) gives 2 and (16, 3) gives 1.
int32_t port_font_style_for_size(int32_t size, int32_t requested) {
    if (size >= 16) {
        return 1;
    }
    return requested < 4 ? requested : 2;
}

// The returned pixels belong to the cache: the caller must not free them. When the result is null,
// pitch, width and advance are left unwritten.
const uint8_t* port_font_glyph(uint32_t cp, int32_t size, int32_t* pitch, int32_t* width, int32_t* advance) {
    if (size < 1 || size > 64) {
        return nullptr;
    }
    // With the request fixed at 3, the style follows from the size alone, which is why the cache
    // key can leave it out. A style that varied for one size would have to join the key.
    const int32_t style = port_font_style_for_size(size, 3);
    Provider& p = provider();
    std::lock_guard<std::mutex> guard(p.lock);
    // An unset variable gives 2, "pop" gives 1 and other values give 0. The variable is read once,
    // but under 2 the setting is read at each call, so a change of font shows with the next glyph
    // asked for.
    if (p.choice < 0) {
        const char* env = rt_env_raw("PORT_TEXT_FONT");
        p.choice = env == nullptr ? 2 : std::string(env) == "pop" ? 1 : 0;
    }
    const bool use_pop = p.choice == 1 || (p.choice == 2 && Setting::Get(Setting::kTextFont) == 1);
    const PortGlyph* glyph = nullptr;
    if (use_pop) {
        if (!p.pop_tried) {
            load_pop(p);
        }
        if (p.pop != nullptr && port_font_ttf_has_glyph(p.pop, cp)) {
            glyph = cached(p.pop_cache, cp, size, render_pop, p.pop, style);
        }
    }
    // Reached when Pop is not chosen, did not load, lacks the character or failed to render it, so
    // Unifont fills the gaps character by character.
    if (glyph == nullptr) {
        if (!p.unifont_tried) {
            load_unifont(p);
        }
        if (!port_font_hex_has_glyph(p.unifont, cp)) {
            return nullptr;
        }
        glyph = cached(p.unifont_cache, cp, size, render_unifont, p.unifont, style);
    }
    if (glyph == nullptr) {
        return nullptr;
    }
    *pitch = glyph->pitch;
    *width = glyph->width;
    *advance = glyph->advance;
    return glyph->pixels;
}

// Clearing the caches invalidates the pixel pointers handed out before. With the flags and the
// choice reset, the next glyph request reads the variable and loads the fonts afresh.
void port_font_reset_for_tests() {
    Provider& p = provider();
    std::lock_guard<std::mutex> guard(p.lock);
    p.pop_cache.clear();
    p.unifont_cache.clear();
    port_font_ttf_free(p.pop);
    port_font_hex_free(p.unifont);
    p.pop = nullptr;
    p.unifont = nullptr;
    p.pop_tried = p.unifont_tried = false;
    p.choice = -1;
}
