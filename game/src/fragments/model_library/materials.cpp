// Animated materials: a model file's material record (big-endian, by console address) converted
// part by part into the library's conversion buffer and emitted just before a list node's own
// list: the combiner, primitive and environment colours (fixed or by key frames), geometry mode
// and texture scale, and up to two textures that may cycle through a list and scroll. Battle
// effects pass a battle object whose colours and counter may stand in for the material's. The
// conversion buffer holds 16,384 bytes; the emission is at event 5.
#include <cstring>
#include <vector>

#include "fragments/model_library/library_internal.h"
#include "graphics/display_list.h"
#include "kernel/heap.h"
#include "kernel/mode.h"
#include "models/model_data.h"
#include "models/objects.h"
#include "pending/pending.h"
#include "fragments/model_library/model_library.h"
#include "fragments/model_library/model_library_hooks.h"

namespace {

constexpr uint32_t kConversionBytes = 16384;
// Limits how much of the buffer one track can take, whatever counts its record holds.
constexpr int32_t kMaxTrackEntries = 256;
// The longest material needs 23 commands: one combiner, three for colours, two for geometry, one
// palette mode and eight for each of two textures.
constexpr int32_t kMaxCommands = 64;
// This model fades by its own rules in kind 1, both in the combiner and in the keyed primitive
// colour.
constexpr int32_t kBlendModel = 219;

// One buffer serves every conversion. Pointers into it are good only until the next material or
// light conversion starts again from the front.
alignas(16) uint8_t g_buffer[kConversionBytes];
uint32_t g_used;

uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Room in the conversion buffer; null (the part is absent) when it no longer fits.
template <typename T>
T* Take(uint32_t count = 1) {
    // Each part starts on a multiple of 8 so that its pointers are aligned: with 13 bytes used the
    // next part starts at 16. The memory is not cleared, so a converter must set every field it
    // takes.
    const uint32_t at = (g_used + 7u) & ~7u;
    // The size is computed in 64 bits so that a large count cannot wrap round and pass the test.
    const uint64_t bytes = uint64_t(sizeof(T)) * count;
    if (at + bytes > kConversionBytes) {
        return nullptr;
    }
    // The mark moves only on success, so a smaller part may still fit after a large one was
    // refused.
    g_used = at + uint32_t(bytes);
    return reinterpret_cast<T*>(g_buffer + at);
}

// Copies bytes of a sub-record into the buffer.
const uint8_t* CopyBytes(uint32_t address, uint32_t bytes) {
    const uint8_t* p = ModelData_Span(address, bytes);
    uint8_t* out = p != nullptr ? Take<uint8_t>(bytes) : nullptr;
    if (out != nullptr) {
        std::memcpy(out, p, bytes);
    }
    return out;
}

const MaterialTexture* ConvertTexture(uint32_t address) {
    const uint8_t* p = ModelData_Span(address, 12);
    auto* t = p != nullptr ? Take<MaterialTexture>() : nullptr;
    if (t == nullptr) {
        return nullptr;
    }
    // Image and palette stay console addresses; only the record around them is converted.
    t->image = Be32(p);
    t->palette = Be32(p + 4);
    t->descriptor = nullptr;
    // A texture without a readable descriptor is kept, but its image is not loaded later because
    // size and format are unknown.
    if (const uint8_t* d = ModelData_Span(Be32(p + 8), 12)) {
        if (auto* desc = Take<MaterialTextureDesc>()) {
            std::memcpy(desc->fields, d, 8);
            desc->width = Be16(d + 8);
            desc->height = Be16(d + 10);
            t->descriptor = desc;
        }
    }
    return t;
}

const MaterialAnim* ConvertAnim(uint32_t address) {
    const uint8_t* p = ModelData_Span(address, 16);
    auto* a = p != nullptr ? Take<MaterialAnim>() : nullptr;
    if (a == nullptr) {
        return nullptr;
    }
    a->divisor = Be16(p);
    a->mode = Be16(p + 2);
    a->scroll = nullptr;
    if (const uint8_t* s = ModelData_Span(Be32(p + 4), 12)) {
        if (auto* scroll = Take<MaterialScroll>()) {
            for (int i = 0; i < 6; i++) {
                scroll->values[i] = int16_t(Be16(s + 2 * i));
            }
            a->scroll = scroll;
        }
    }
    a->track = material_convert_track(Be32(p + 8));
    a->list = nullptr;
    if (const uint8_t* l = ModelData_Span(Be32(p + 12), 8)) {
        int32_t count = int32_t(Be32(l));
        // Counts below 0 or above 255 become 256, so 300 is read as 256 images. If that many words
        // cannot be read, the material has no list.
        count = count < 0 || count > 255 ? 256 : count;
        const uint8_t* images = ModelData_Span(Be32(l + 4), 4ull * uint32_t(count));
        auto* list = images != nullptr && count > 0 ? Take<MaterialTextureList>() : nullptr;
        auto* words = list != nullptr ? Take<uint32_t>(uint32_t(count)) : nullptr;
        // The list is attached only when both its header and its words fit, so a half-filled list
        // is never seen.
        if (words != nullptr) {
            for (int32_t i = 0; i < count; i++) {
                words[i] = Be32(images + 4 * i);
            }
            list->count = count;
            list->images = words;
            a->list = list;
        }
    }
    return a;
}

// The three parts are copied separately and each may be null: 16 combiner bytes, a primitive
// colour with LOD in 5 bytes and an environment colour in 4.
const MaterialColour* ConvertColour(uint32_t address) {
    const uint8_t* p = ModelData_Span(address, 12);
    auto* c = p != nullptr ? Take<MaterialColour>() : nullptr;
    if (c == nullptr) {
        return nullptr;
    }
    c->combiner = CopyBytes(Be32(p), 16);
    c->prim = CopyBytes(Be32(p + 4), 5);
    c->env = CopyBytes(Be32(p + 8), 4);
    return c;
}

const MaterialGeometry* ConvertGeometry(uint32_t address) {
    const uint8_t* p = ModelData_Span(address, 8);
    auto* g = p != nullptr ? Take<MaterialGeometry>() : nullptr;
    if (g != nullptr) {
        g->bits = Be32(p);
        g->scale_s = Be16(p + 4);
        g->scale_t = Be16(p + 6);
    }
    return g;
}

ModelObject* DrawnObject() {
    return ModelLibrary::Object();
}

// Without a drawn object the fade is 255, which means fully shown.
int32_t Fade() {
    const ModelObject* o = DrawnObject();
    return o != nullptr ? o->fade : 255;
}

uint32_t Rgba(const uint8_t* c) {
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
}

// The colours a layer shows, before the kind's choice: primitive {r, g, b, a, LOD}, environment {r, g, b, a}.
struct Colours {
    uint8_t prim[5];
    uint8_t env[4];
    bool has_prim, has_env;
};

// Writes the primitive and environment colours after the kind and the battle object have had their
// say. The flag for tracked colours is set when they come from key frames. Kind 2 leaves the
// material's values as they are.
void EmitColours(ListWriter& w, const Colours& c, int32_t kind, const void* battle, bool tracked) {
    const uint8_t* p = c.prim;
    const uint8_t* e = c.env;
    const int32_t fade = Fade();
    if (c.has_prim) {
        uint32_t lod = p[4];
        uint32_t rgb = Rgba(p) & 0xFFFFFF00u;
        uint32_t a = p[3];
        // Here the fade scales the keyed alpha and also serves as LOD: alpha 200 at fade 128 gives
        // 200 * 128 / 255 = 100.
        if (kind == 1 && tracked && ModelLibrary::ModelNumber() == kBlendModel) {
            lod = a = uint32_t(p[3] * fade / 255);
        } else if (kind == 1) {
            // In kind 1 the fade goes into the LOD fraction, which the combiner set up by
            // ModelLib_EmitCombine multiplies into alpha.
            lod = uint32_t(fade);
        } else if (kind == 0 && battle != nullptr) {
            const uint32_t flags = ModelLibraryHooks_ObjectFlags(battle);
            const uint32_t bp = ModelLibraryHooks_ObjectPrimColor(battle);
            // Flag 0x4 takes the battle object's primitive colour and 0x10 its alpha, each without
            // the other.
            if (flags & 0x4) {
                rgb = bp & 0xFFFFFF00u;
            }
            if (flags & 0x10) {
                // With 0x40 a keyed alpha is multiplied instead of replaced, unless the colour
                // itself was replaced: 128 with 128 gives 64.
                a = tracked && (flags & 0x40) && !(flags & 0x4) ? p[3] * (bp & 0xFF) / 255 : bp & 0xFF;
            }
        } else if (kind == 0 || kind == 4) {
            // A fade below 255 replaces the material's alpha and does not scale it; at 255 the
            // material's own alpha stays.
            a = fade != 255 ? uint32_t(fade) : a;
        }
        w.Put(0xE7000000u, 0);
        w.Put(0xFA000000u | (lod & 0xFF), rgb | (a & 0xFF));
    }
    if (c.has_env) {
        uint32_t rgb = Rgba(e) & 0xFFFFFF00u;
        uint32_t a = e[3];
        if (kind == 0 && battle != nullptr) {
            const uint32_t flags = ModelLibraryHooks_ObjectFlags(battle);
            const uint32_t be = ModelLibraryHooks_ObjectEnvColor(battle);
            // The environment colour has flags 0x8 and 0x20 in the places of 0x4 and 0x10; 0x40
            // serves both colours.
            if (flags & 0x8) {
                rgb = be & 0xFFFFFF00u;
            }
            if (flags & 0x20) {
                a = tracked && (flags & 0x40) && !(flags & 0x8) ? e[3] * (be & 0xFF) / 255 : be & 0xFF;
            }
        }
        w.Put(0xFB000000u, rgb | (a & 0xFF));
    }
}

// The colours of a track at a frame index by its interpolation.
void TrackColours(const MaterialTrack* t, int32_t index, Colours* out) {
    if (t->interpolation == 1) {
        ModelLib_LerpPrimKeys(out->prim, t, index);
        ModelLib_LerpEnvKeys(out->env, t, index);
    } else if (t->interpolation == 2) {
        ModelLib_LagrangePrimKeys(out->prim, t, index);
        ModelLib_LagrangeEnvKeys(out->env, t, index);
    } else {
        std::memcpy(out->prim, t->prim + 5 * index, 5);
        std::memcpy(out->env, t->env + 4 * index, 4);
    }
    out->has_prim = t->prim != nullptr;
    out->has_env = t->env != nullptr;
}

// Mode 1 stops on the last entry, other modes repeat. With 4 entries, 9 gives 3 in mode 1 and 1
// otherwise. The second remainder brings a negative number back into range, so -1 gives 3.
int32_t Pick(int32_t f, int32_t count, int32_t mode) {
    if (count <= 0) {
        return 0;
    }
    return mode == 1 ? (f < count - 1 ? f : count - 1) : ((f % count) + count) % count;
}

// Straight lines between keys for `bytes` components of each entry.
void LerpKeys(uint8_t* out, const MaterialTrack* t, int32_t frame, const uint8_t* keys, int32_t bytes) {
    if (keys == nullptr || t->keys <= 0) {
        return;
    }
    // One key has no segment to interpolate over and may have no frame table, so its bytes are
    // copied as they are.
    if (t->keys == 1) {
        std::memcpy(out, keys, size_t(bytes));
        return;
    }
    const int32_t i = ModelLib_FindKeySegment(t, frame);
    // Times are compared as bytes from here on, though the segment search uses the full 16-bit
    // frames.
    const auto x0 = uint8_t(t->frames[i]);
    const auto x1 = uint8_t(t->frames[i + 1]);
    for (int32_t c = 0; c < bytes; c++) {
        out[c] = ModelLib_LerpByte(x0, x1, keys[bytes * i + c], keys[bytes * (i + 1) + c], uint8_t(frame));
    }
}

// Lays one polynomial through all keys for each component. If scratch memory runs out, the output
// is left as it was.
void LagrangeKeys(uint8_t* out, const MaterialTrack* t, int32_t frame, const uint8_t* keys, int32_t bytes) {
    const int32_t n = t->keys;
    if (keys == nullptr || n <= 0) {
        return;
    }
    auto* xs = static_cast<float*>(Heap_AllocScratch(uint32_t(sizeof(float) * n)));
    auto* ys = static_cast<float*>(Heap_AllocScratch(uint32_t(sizeof(float) * n)));
    if (xs != nullptr && ys != nullptr) {
        for (int32_t i = 0; i < n; i++) {
            xs[i] = float(uint8_t(t->frames[i]));
        }
        for (int32_t c = 0; c < bytes; c++) {
            for (int32_t i = 0; i < n; i++) {
                ys[i] = float(keys[bytes * i + c]);
            }
            out[c] = uint8_t(ModelLib_Lagrange(n, xs, ys, float(uint8_t(frame))));
        }
    }
    // Scratch blocks are released in the reverse order of their allocation.
    Heap_FreeScratch(ys);
    Heap_FreeScratch(xs);
}

// Copies the finished commands to the target list one by one, so the target sees nothing until the
// whole material is built.
void Flush(Gfx** list, const ListWriter& w, const Gfx* start) {
    for (const Gfx* g = start; g < w.at; g++) {
        Gfx_Append(list, uint32_t(g->w0), g->w1);
    }
}

}  // namespace

// Takes space in the conversion buffer without resetting it, so it can be used within a material
// or alone by a caller that resets first.
const MaterialTrack* material_convert_track(uint32_t address) {
    const uint8_t* p = ModelData_Span(address, 20);
    auto* t = p != nullptr ? Take<MaterialTrack>() : nullptr;
    if (t == nullptr) {
        return nullptr;
    }
    t->interpolation = Be16(p);
    t->keys = Be16(p + 2);
    const int32_t second = Be16(p + 4);
    // The tables are as long as the larger of the two counts: 4 keys with a second count of 30
    // give 30 entries. Interpolation uses the keys, while frame choice runs over the entries.
    int32_t entries = t->keys > second ? t->keys : second;
    entries = entries > kMaxTrackEntries ? kMaxTrackEntries : entries;
    t->keys = t->keys > entries ? entries : t->keys;
    t->entries = entries;
    t->frames = nullptr;
    if (const uint8_t* f = ModelData_Span(Be32(p + 8), 2ull * uint32_t(entries))) {
        if (auto* frames = Take<uint16_t>(uint32_t(entries))) {
            for (int32_t i = 0; i < entries; i++) {
                frames[i] = Be16(f + 2 * i);
            }
            t->frames = frames;
        }
    }
    t->prim = CopyBytes(Be32(p + 12), 5u * uint32_t(entries));
    t->env = CopyBytes(Be32(p + 16), 4u * uint32_t(entries));
    if (t->frames == nullptr && t->keys > 1) {
        t->keys = 1;  // without key frames only the first key can be shown
    }
    return t;
}

const MaterialLayer* material_convert_layer(uint32_t address) {
    const uint8_t* p = ModelData_Span(address, 16);
    auto* l = p != nullptr ? Take<MaterialLayer>() : nullptr;
    if (l == nullptr) {
        return nullptr;
    }
    // The pointers are cleared first because buffer memory still holds earlier data, and any part
    // that cannot be converted stays null.
    l->texture = nullptr;
    l->anim = nullptr;
    l->colour = nullptr;
    l->geometry = nullptr;
    l->texture = ConvertTexture(Be32(p));
    l->anim = ConvertAnim(Be32(p + 4));
    l->colour = ConvertColour(Be32(p + 8));
    l->geometry = ConvertGeometry(Be32(p + 12));
    return l;
}

const Material* material_convert(uint32_t address) {
    // Starting again from the front makes every pointer from the previous conversion invalid.
    g_used = 0;
    const uint8_t* p = ModelData_Span(address, 8);
    auto* m = p != nullptr ? Take<Material>() : nullptr;
    if (m == nullptr) {
        return nullptr;
    }
    m->layers[0] = nullptr;
    m->layers[1] = nullptr;
    // Layer 0 is converted first, so when space runs out it is the second layer that loses parts.
    m->layers[0] = material_convert_layer(Be32(p));
    m->layers[1] = material_convert_layer(Be32(p + 4));
    return m;
}

// Picks ready-made slower counters for 2, 3 and 4. Any other number, 0 and 1 included, gives the
// clock undivided.
int32_t ModelLib_ClockDiv(int32_t n) {
    const EffectClock* k = Clock_GetDerived();
    switch (n) {
        case 2:
            return int32_t(k->shift[5]);
        case 3:
            return int32_t(k->third);
        case 4:
            return int32_t(k->shift[4]);
        default:
            return int32_t(ModelLibrary::Clock());
    }
}

// Decides what drives the material. A non-zero mode follows the object's animation if it has one,
// then the battle counter, else stays at 0. Mode 0 follows the clock, unless battle flag 0x100
// asks for the battle counter.
int32_t ModelLib_MaterialFrame(const MaterialAnim* anim, const void* battle, const ModelObject* object) {
    if (anim == nullptr) {
        return 0;
    }
    // A divisor of 0 is treated as 1 to avoid dividing by zero.
    const int32_t n = anim->divisor != 0 ? anim->divisor : 1;
    if (anim->mode != 0) {
        if (object != nullptr && object->anim.header != nullptr) {
            return ModelLibrary::AnimFrame(object) / n;
        }
        return battle != nullptr ? ModelLibraryHooks_ObjectFrameCounter(battle) / n : 0;
    }
    if (battle != nullptr && (ModelLibraryHooks_ObjectFlags(battle) & 0x100) != 0) {
        return ModelLibraryHooks_ObjectFrameCounter(battle) / n;
    }
    return ModelLib_ClockDiv(anim->divisor);
}

// Rewrites one tile-size command in place, so the slot must exist. The s offset grows with the
// frame while t shrinks, and both are cut to 16 bits.
void ModelLib_ScrollTile0(Gfx* command, int32_t s0, int32_t t0, int32_t ds, int32_t dt, int32_t width, int32_t height,
                          int32_t frame) {
    const auto s = uint32_t(uint16_t(ds * frame + s0));
    const auto t = uint32_t(uint16_t(t0 - frame * dt));
    command->w0 = 0xF2000000u | ((s << 12) & 0xFFF000u) | (t & 0xFFFu);
    // Adding 0xFFC in a 12-bit field subtracts 4, one texel. With s at 20 and width 32 the edge is
    // (20 + 32 - 1) * 4 = 204.
    command->w1 = ((((s + uint32_t(width)) << 14) + 0xFFC000u) & 0xFFC000u) |
                  (((t + uint32_t(height)) * 4 + 4092u) & 0xFFCu);
}

void ModelLib_ScrollTile1(Gfx* command, int32_t s0, int32_t t0, int32_t ds, int32_t dt, int32_t width, int32_t height,
                          int32_t frame) {
    ModelLib_ScrollTile0(command, s0, t0, ds, dt, width, height, frame);
    // The tile number lies above the fields the first call fills, so adding 1 there turns tile 0
    // into tile 1.
    command->w1 += 0x01000000u;
}

Gfx* ModelLib_LoadBlock4b(Gfx* command, uint64_t image, int32_t format, int32_t width, int32_t height, int32_t cms,
                          int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt) {
    // The caller must have room for eight commands; the load writes seven and the returned pointer
    // is just behind them.
    ListWriter w(command, command + 8);
    ModelLibrary::LoadBlock4(w, image, format, width, height, cms, cmt, masks, maskt, shifts, shiftt);
    return w.at;
}

Gfx* ModelLib_LoadBlockI4(Gfx* command, uint64_t image, int32_t width, int32_t height) {
    return ModelLib_LoadBlock4b(command, image, 4, width, height, 2, 2, 0, 0, 0, 0);
}

// Meets y0 at x0 and cuts fractions off: from 0 at 10 to 255 at 20, x = 15 gives 127.5 and so 127.
// An x outside the two keys continues the same line.
uint8_t ModelLib_LerpByte(uint8_t x0, uint8_t x1, uint8_t y0, uint8_t y1, uint8_t x) {
    if (x == x0) {
        return y0;
    }
    // Two keys at the same time would divide by zero; the later key's value is used.
    if (x1 == x0) {
        return y1;
    }
    const float v = float(int32_t(x) - x0) * float(int32_t(y1) - y0) / float(int32_t(x1) - x0) + float(y0);
    return uint8_t(int32_t(v));
}

// A segment includes its first frame but not its last. Frames outside all segments, before the
// first key as well as after the last, use the last segment. At least two keys are needed, or the
// result is negative.
int32_t ModelLib_FindKeySegment(const MaterialTrack* track, int32_t frame) {
    for (int32_t i = 0; i + 1 < track->keys; i++) {
        if (track->frames[i] <= frame && frame < track->frames[i + 1]) {
            return i;
        }
    }
    return track->keys - 2;
}

void ModelLib_LerpPrimKeys(uint8_t* out, const MaterialTrack* track, int32_t frame) {
    LerpKeys(out, track, frame, track->prim, 5);
}

void ModelLib_LerpEnvKeys(uint8_t* out, const MaterialTrack* track, int32_t frame) {
    LerpKeys(out, track, frame, track->env, 4);
}

// Evaluates the polynomial through all points at x, in double precision as the products can grow
// large. Through (0, 0) and (10, 100), x = 5 gives 100 / 10 * 5 = 50.
float ModelLib_Lagrange(int32_t n, const float* xs, const float* ys, float x) {
    double value = 0;
    for (int32_t i = 0; i < n; i++) {
        bool repeated = false;
        for (int32_t j = 0; j < i; j++) {
            repeated = repeated || xs[j] == xs[i];
        }
        if (repeated) {
            continue;  // a repeated key frame: the first key holds
        }
        double weight = ys[i];
        double term = 1;
        for (int32_t j = 0; j < n; j++) {
            bool later_repeat = false;
            for (int32_t k = 0; k < j; k++) {
                later_repeat = later_repeat || xs[k] == xs[j];
            }
            // Repeated times are left out of the products as well, since their difference from the
            // kept key would be zero.
            if (j == i || later_repeat) {
                continue;
            }
            weight /= double(xs[i] - xs[j]);
            term *= double(x - xs[j]);
        }
        value += weight * term;
    }
    // A polynomial can swing beyond its keys, so the value is held within a byte before the
    // fraction is dropped.
    value = value < 0 ? 0 : value > 255 ? 255 : value;
    return float(int32_t(value));
}

void ModelLib_LagrangePrimKeys(uint8_t* out, const MaterialTrack* track, int32_t frame) {
    LagrangeKeys(out, track, frame, track->prim, 5);
}

void ModelLib_LagrangeEnvKeys(uint8_t* out, const MaterialTrack* track, int32_t frame) {
    LagrangeKeys(out, track, frame, track->env, 4);
}

// Loads one image by tile load into the given TMEM word and describes it for the given tile.
// Without a descriptor, or with a format and size not listed here, it writes nothing and returns
// the list unchanged.
Gfx* ModelLib_LoadTexture(Gfx* list, Gfx* end, uint64_t image, const MaterialTextureDesc* d, int32_t tmem,
                          int32_t tile) {
    if (d == nullptr) {
        return list;
    }
    ListWriter w(list, end);
    const int32_t format = d->fields[0], size = d->fields[1];
    const int32_t width = d->width, height = d->height;
    int32_t load_width = width;
    int32_t load_size = size;
    int32_t line = 0;
    uint32_t image_word = 0;
    if (format == 0 && size == 2) {
        image_word = 0xFD100000u;
        line = (width * 2 + 7) >> 3;
    } else if (format == 0 && size == 3) {
        image_word = 0xFD180000u;
        line = (width * 2 + 7) >> 3;
        // A 32-bit texture occupies both halves of TMEM at the same offset, so the second texture
        // moves from word 256 to 128, inside the lower half.
        tmem = tmem == 256 ? 128 : tmem;
    } else if (format == 3 && size == 2) {
        image_word = 0xFD700000u;
        // This is the row length in 64-bit words rounded up: width 32 gives 4480 / 512, cut to 8.
        line = (width * 128 + 384) >> 9;
    } else if (format == 3 && size == 1) {
        image_word = 0xFD680000u;
        line = (width * 64 + 448) >> 9;
    } else if (format == 4 && size == 1) {
        image_word = 0xFD880000u;
        line = (width + 7) >> 3;
    } else if (format == 4 && size == 0) {
        image_word = 0xFD880000u;
        // Tile loads cannot use 4-bit texels, so pairs are loaded as 8-bit: width 64 loads as 32
        // and fills 4 words per row.
        load_width = width / 2;
        load_size = 1;
        line = (load_width + 7) >> 3;
    } else {
        return list;
    }
    // The descriptor bytes alternate between s and t: clamp modes in 2 and 3, masks in 4 and 5,
    // shifts in 6 and 7.
    const uint32_t modes = uint32_t(d->fields[3] & 3) << 18 | uint32_t(d->fields[5] & 15) << 14 |
                           uint32_t(d->fields[7] & 15) << 10 | uint32_t(d->fields[2] & 3) << 8 |
                           uint32_t(d->fields[4] & 15) << 4 | uint32_t(d->fields[6] & 15);
    auto set_tile = [&](int32_t s) {
        return 0xF5000000u | uint32_t(format & 7) << 21 | uint32_t(s & 3) << 19 | uint32_t(line & 0x1FF) << 9 |
               uint32_t(tmem & 0x1FF);
    };
    // The load covers the possibly halved width, while the tile size written at the end uses the
    // full width.
    const uint32_t lower_right = uint32_t(((load_width - 1) * 4) & 0xFFF) << 12 | uint32_t(((height - 1) * 4) & 0xFFF);
    w.Put(image_word | uint32_t((load_width - 1) & 0xFFF), image);
    w.Put(set_tile(load_size), 0x07000000u | modes);
    w.Put(0xE6000000u, 0);
    w.Put(0xF4000000u, 0x07000000u | lower_right);
    w.Put(0xE7000000u, 0);
    const uint32_t render = uint32_t(tile & 7);
    // The drawn tile has the true texel size, which for 4-bit images differs from the size used
    // for the load.
    w.Put(set_tile(size), render << 24 | modes);
    w.Put(0xF2000000u, render << 24 | uint32_t(((width - 1) * 4) & 0xFFF) << 12 | uint32_t(((height - 1) * 4) & 0xFFF));
    return w.at;
}

Gfx* ModelLib_EmitLayerTexture(Gfx* list, Gfx* end, const MaterialLayer* layer, int32_t tmem, int32_t tile,
                               int32_t frame) {
    if (layer == nullptr) {
        return list;
    }
    ListWriter w(list, end);
    const MaterialAnim* a = layer->anim;
    const MaterialTexture* t = layer->texture;
    uint64_t image = t != nullptr ? t->image : 0;
    if (a != nullptr && a->list != nullptr) {
        // An image list takes the place of the texture's own image, but the texture record is
        // still needed for its descriptor.
        image = a->list->images[Pick(frame, a->list->count, a->mode)];
    }
    if (image != 0 && t != nullptr) {
        w.at = ModelLib_LoadTexture(w.at, w.end, image, t->descriptor, tmem, tile);
    }
    // The scroll has to follow the load, which ends by setting the tile size that the scroll
    // replaces. It is left out when the writer is nearly full, since it writes through the pointer
    // directly.
    if (a != nullptr && a->scroll != nullptr && (tile == 0 || tile == 1) && w.at + 1 < w.end) {
        const int16_t* s = a->scroll->values;
        (tile == 0 ? ModelLib_ScrollTile0 : ModelLib_ScrollTile1)(w.at, s[0], s[1], s[2], s[3], s[4], s[5],
                                                                  int16_t(frame));
        w.at++;
    }
    return w.at;
}

// Packs sixteen selector bytes into one combiner command. Bytes 0 to 7 are the first cycle's
// colour and alpha, 8 to 15 the second's, each in the order a, b, c, d of (a - b) * c + d.
Gfx* ModelLib_EmitCombine(Gfx* list, Gfx* end, const uint8_t* b, int32_t kind, int32_t layer_byte) {
    ListWriter w(list, end);
    if (b == nullptr) {
        return list;
    }
    uint32_t aa1 = b[12], ab1 = b[13], ac1 = b[14], ad1 = b[15];
    if (kind == 1 && !(layer_byte == 4 && ModelLibrary::ModelNumber() == kBlendModel)) {
        // Kind 1 replaces the second cycle's alpha. At full fade it passes the first cycle's alpha
        // through; below that it multiplies it by the primitive LOD fraction, where EmitColours
        // puts the fade.
        if (Fade() == 255) {
            aa1 = 7, ac1 = 7, ab1 = 7, ad1 = 0;
        } else {
            aa1 = 0, ac1 = 6, ab1 = 7, ad1 = 7;
        }
    }
    const uint32_t w0 = 0xFC000000u | uint32_t(b[0] & 15) << 20 | uint32_t(b[2] & 31) << 15 |
                        uint32_t(b[4] & 7) << 12 | uint32_t(b[6] & 7) << 9 | uint32_t(b[8] & 15) << 5 |
                        uint32_t(b[10] & 31);
    const uint32_t w1 = uint32_t(b[1]) << 28 | uint32_t(b[9] & 15) << 24 | (aa1 & 7) << 21 | (ac1 & 7) << 18 |
                        uint32_t(b[3] & 7) << 15 | uint32_t(b[5] & 7) << 12 | uint32_t(b[7] & 7) << 9 |
                        uint32_t(b[11] & 7) << 6 | (ab1 & 7) << 3 | (ad1 & 7);
    w.Put(w0, w1);
    return w.at;
}

// Converts the material, collects its commands in a local array and appends them at the end. Layer
// 0 gives combiner, colours, geometry and the first texture; layer 1 adds only a texture and its
// scroll. An unreadable material emits nothing.
void ModelLib_EmitMaterial(Gfx** list, uint32_t address, int32_t kind, const void* battle, int32_t layer_byte) {
    const Material* m = material_convert(address);
    if (m == nullptr) {
        return;
    }
    ModelObject* o = DrawnObject();
    // The frames count by the drawn object, unless the caller names the battle object itself.
    const ModelObject* framed = battle == nullptr ? o : nullptr;
    // Only kind 0 takes its battle object from the drawn object, so the other kinds never see
    // battle colours here.
    if (battle == nullptr && kind == 0 && o != nullptr) {
        battle = reinterpret_cast<const void*>(o->node.callback_value);
    }
    Gfx commands[kMaxCommands];
    ListWriter w(commands, commands + kMaxCommands);
    const MaterialLayer* l0 = m->layers[0];
    int32_t frame0 = 0;
    if (l0 != nullptr) {
        const MaterialTrack* track = l0->anim != nullptr ? l0->anim->track : nullptr;
        if (track != nullptr && track->keys == 0) {
            track = nullptr;  // a track without keys is absent
        }
        if (const MaterialColour* c = l0->colour) {
            w.at = ModelLib_EmitCombine(w.at, w.end, c->combiner, kind, layer_byte);
            // Fixed colours are written only without a track; with one, the keyed colours are
            // written below once the frame is known.
            if (track == nullptr) {
                Colours fixed{};
                fixed.has_prim = c->prim != nullptr;
                fixed.has_env = c->env != nullptr;
                if (fixed.has_prim) {
                    std::memcpy(fixed.prim, c->prim, 5);
                }
                if (fixed.has_env) {
                    std::memcpy(fixed.env, c->env, 4);
                }
                EmitColours(w, fixed, kind, battle, false);
            }
        }
        if (const MaterialGeometry* g = l0->geometry) {
            w.Put(0xD9FFFFFFu, g->bits);
            // Switches texturing on with the record's s and t scales.
            w.Put(0xD7000002u, uint32_t(g->scale_s) << 16 | g->scale_t);
        }
        if (l0->anim != nullptr) {
            frame0 = ModelLib_MaterialFrame(l0->anim, battle, framed);
            if (track != nullptr) {
                Colours keyed{};
                // The track's entries (its key count or its longer second count) bound the index.
                TrackColours(track, Pick(frame0, track->entries, l0->anim->mode), &keyed);
                EmitColours(w, keyed, kind, battle, true);
            }
        }
        if (const MaterialTexture* t = l0->texture) {
            if (t->image != 0 && l0->geometry == nullptr) {
                // Without a geometry record the texture would keep whatever scale was set before,
                // so full scale is set.
                w.Put(0xD7000002u, 0xFFFFFFFFu);
            }
            // Palette lookup is set for 16-bit RGBA or turned off; the palette's contents are not
            // loaded by this command.
            w.Put(0xE3001001u, t->palette != 0 ? 0x8000u : 0);
        }
        w.at = ModelLib_EmitLayerTexture(w.at, w.end, l0, 0, 0, frame0);
    }
    if (const MaterialLayer* l1 = m->layers[1]) {
        // When both layers name the same image, the second tile reads the same TMEM from word 0;
        // otherwise its image goes to word 256, behind the first. The comparison uses the base
        // images, not those picked from a list.
        const bool shared = l0 != nullptr && l0->texture != nullptr && l1->texture != nullptr &&
                            l0->texture->image == l1->texture->image;
        const int32_t frame1 = ModelLib_MaterialFrame(l1->anim, battle, framed);
        w.at = ModelLib_EmitLayerTexture(w.at, w.end, l1, shared ? 0 : 256, 1, frame1);
    }
    Flush(list, w, commands);
}

// Emits at once to the current write position, as kind 0 with layer byte 0.
void ModelLib_EmitBattleMaterial(const void* battle_object, uint32_t material) {
    ModelLib_EmitMaterial(&gGfxWritePos, material, 0, battle_object, 0);
}

// The same emission with the arguments in the other order.
void Gfx_ApplyMaterial(uint32_t material, const void* battle_object) {
    ModelLib_EmitBattleMaterial(battle_object, material);
}

namespace {

// Acts at event 5 and leaves the battle object null, so frames count by the drawn object.
int32_t MaterialCallback(int32_t event, GraphNode* node, int32_t kind) {
    if (event == 5) {
        ModelLib_EmitMaterial(&gGfxWritePos, uint32_t(node->callback_value), kind, nullptr, node->layer);
    }
    return 0;
}

}  // namespace

int32_t ModelLib_CbMaterial0(int32_t event, GraphNode* node) {
    return MaterialCallback(event, node, 0);
}

// A non-zero environment mode drops the whole material, not just its fade.
int32_t ModelLib_CbMaterial1(int32_t event, GraphNode* node) {
    const ModelObject* o = DrawnObject();
    return o == nullptr || o->env_mode == 0 ? MaterialCallback(event, node, 1) : 0;
}

int32_t ModelLib_CbMaterial2(int32_t event, GraphNode* node) {
    return MaterialCallback(event, node, 2);
}

// Kind 4 lets the object's fade replace the primitive alpha and never uses battle colours.
int32_t ModelLib_CbMaterial4(int32_t event, GraphNode* node) {
    return MaterialCallback(event, node, 4);
}

int32_t ModelLib_CbLightColorCycle(int32_t event, GraphNode* node) {
    ModelObject* o = DrawnObject();
    if (event != 2 || node->kind != kNodeLight || o == nullptr) {
        return 0;
    }
    // The track is converted alone, so the buffer must be reset here; otherwise each call would
    // use up more of it.
    g_used = 0;
    const MaterialTrack* t = material_convert_track(uint32_t(node->callback_value));
    // The key count must not be zero because it divides the clock below, and without environment
    // keys the colour bytes would stay unset.
    if (t == nullptr || t->keys == 0 || t->env == nullptr) {
        return 0;
    }
    auto* light = reinterpret_cast<LightNode*>(node);
    const auto pitch = uint16_t(0xE800 + o->rotation.x);
    // The light turns with the object; the track's interpolation value only chooses the side,
    // 0x2000 to one way or the other.
    const auto yaw = uint16_t(o->rotation.y + (t->interpolation != 0 ? 0x2000 : -0x2000));
    Light_SetDirection(light, pitch, yaw);
    uint8_t env[4];
    // The clock wraps at the number of keys, so with 8 keys the time runs from 0 to 7. The keys
    // are joined by straight lines whatever the interpolation value says.
    ModelLib_LerpEnvKeys(env, t, int32_t(ModelLibrary::Clock() % uint32_t(t->keys)));
    // The low byte of the light's colour is kept; only red, green and blue cycle.
    light->color = uint32_t(env[0]) << 24 | uint32_t(env[1]) << 16 | uint32_t(env[2]) << 8 | (light->color & 0xFF);
    return 0;
}
