// Model descriptors, their cache, the colour variation of creature models and parts lists.
#include <cstring>

#include "data/creature.h"
#include "game_link.h"
#include "graphics/utilities.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "models/geo.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "pending/pending.h"
#include "host/address/address.h"
#include "host/address/fragments.h"
#include "host/address/lift.h"

namespace {

// Record fills the slots in a circle, so once all 128 hold distinct images, the next new image
// takes over the slot that was filled longest ago.
constexpr int32_t kCacheEntries = 128;

struct CacheEntry {
    const void* image;
    ModelDescriptor* descriptor;
};
// Zeroed at start, so an unused slot has a null image. The cache keeps bare pointers: a descriptor
// stays usable just as long as the arena memory it was parsed into.
CacheEntry g_cache[kCacheEntries];
int32_t g_cache_next;

// Each byte is made unsigned and 32 bits wide before its shift, so a high first byte does not
// reach a sign bit: 80 12 34 56 gives 0x80123456.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}
void PutBe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) {
        p[i] = uint8_t(v >> (24 - 8 * i));
    }
}

// Address 0 means no data and gives null without a segment lookup, so callers need to test just
// the result.
uint8_t* Resolve(uint32_t address) {
    return address != 0 ? reinterpret_cast<uint8_t*>(Seg_ToPointer(address)) : nullptr;
}

// True for memory read as big-endian cartridge records. The colour functions below use it to
// choose between byte-wise reads and the host record structs.
bool Loaded(const void* p) {
    return vblob_contains(p) || lift_is_raw_data(p);
}

// An image already in the cache keeps its slot and gets the new descriptor, so a lookup finds the
// latest parse and an image does not take up two slots.
void Record(const void* image, ModelDescriptor* descriptor) {
    for (CacheEntry& e : g_cache) {
        if (e.image == image) {
            e.descriptor = descriptor;
            return;
        }
    }
    g_cache[g_cache_next] = {image, descriptor};
    g_cache_next = (g_cache_next + 1) % kCacheEntries;
}

// The descriptor's cartridge form, from the lui/addiu pair of the entry routine.
const uint8_t* FindDescriptor(const uint8_t* image) {
    // Twelve overlapping word pairs are tried from byte 32 on, so a search without a match reads
    // up to byte 83 of the image.
    for (int k = 0; k < 12; k++) {
        const uint32_t lui = Be32(image + 32 + 4 * k);
        const uint32_t addiu = Be32(image + 36 + 4 * k);
        // Opcode 0x0F is lui and 0x09 is addiu. The addiu must also read the register that the lui
        // wrote, or the halves would come from two different addresses.
        if ((lui >> 26) == 0x0F && (addiu >> 26) == 0x09 && ((addiu >> 21) & 31) == ((lui >> 16) & 31)) {
            // The low half is sign-extended, as addiu does it: lui 0x8012 with addiu 0x9A40 gives
            // 0x80120000 - 0x65C0 = 0x80119A40.
            uint32_t address = (lui << 16) + uint32_t(int32_t(int16_t(addiu & 0xFFFF)));
            if (vblob_contains(image)) {
                address = vblob_from_host(image, address);
            }
            return Resolve(address);
        }
    }
    return nullptr;
}

// Widens big-endian 32-bit words to 64-bit entries without resolving them, so they still hold
// cartridge addresses. An empty list, address 0 and a failed allocation all give null.
uint64_t* CopyList(HeapArena* arena, uint32_t address, int32_t count) {
    const uint8_t* list = Resolve(address);
    if (count == 0 || list == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<uint64_t*>(Heap_ArenaAlloc(arena, count * 8, 8));
    if (out != nullptr) {
        for (int32_t i = 0; i < count; i++) {
            out[i] = Be32(list + 4 * i);
        }
    }
    return out;
}

// Steps 1-4 of a parse: the host descriptor with its lists, no graphs.
ModelDescriptor* ParseLists(HeapArena* arena, void* image, bool bytes67) {
    const uint8_t* d = FindDescriptor(static_cast<const uint8_t*>(image));
    if (d == nullptr) {
        return nullptr;
    }
    auto* m = static_cast<ModelDescriptor*>(Heap_ArenaAlloc(arena, sizeof(ModelDescriptor), 8));
    if (m == nullptr) {
        return nullptr;
    }
    // The fields not set below rely on this: graphs and flags stay zero until
    // ModelDescriptor_Parse fills them, and so do byte6 and byte7 when bytes67 is false.
    std::memset(m, 0, sizeof *m);
    m->model = Be16(d);
    m->geo_count = d[3];
    m->anim_count = d[4];
    m->tex_anim_count = d[5];
    if (bytes67) {
        m->byte6 = d[6];
        m->byte7 = d[7];
    }
    // The counts stay set even if a list comes back null, so a reader has to test the pointer as
    // well as the count.
    m->anims = CopyList(arena, Be32(d + 12), m->anim_count);
    m->tex_anims = CopyList(arena, Be32(d + 16), m->tex_anim_count);
    m->image = image;
    return m;
}

// The memory that holds p: its blob slot or its heap block, as [begin, end); false for neither.
bool Region(const uint8_t* p, const uint8_t** begin, const uint8_t** end) {
    // The outputs are written just before a true result; a caller must check the result before it
    // uses them.
    const BlobSlot* slots = blob_slot_table();
    for (uint32_t i = 0; i < kBlobSlotCount; i++) {
        const auto* host = reinterpret_cast<const uint8_t*>(slots[i].host);
        if (host != nullptr && p >= host && p < host + slots[i].size) {
            *begin = host;
            *end = host + slots[i].size;
            return true;
        }
    }
    if (void* block = Heap_FindBlock(p, nullptr)) {
        *begin = static_cast<const uint8_t*>(block);
        *end = *begin + Heap_GetBlockSize(block);
        return true;
    }
    return false;
}

// Colours of a cartridge-form array, clipped to the memory that holds it.
int32_t Inside(const uint8_t* colors, int32_t count, int32_t width) {
    const uint8_t *begin, *end;
    if (colors == nullptr || count <= 0 || !Region(colors, &begin, &end)) {
        return 0;
    }
    // The division drops a colour that fits only in part: with 150 bytes left and a width of 2, a
    // count of 100 is cut to 75.
    const int64_t room = (end - colors) / width;
    return int32_t(room < count ? room : count);
}

// Rewrites big-endian colours in place. The count must already be clipped by Inside, since nothing
// is checked here; a count of 0 leaves a null pointer untouched.
void Shift16(uint8_t* colors, int32_t count, int32_t hue) {
    for (int32_t i = 0; i < count; i++) {
        PutBe16(colors + 2 * i, Color_ShiftHue16(Be16(colors + 2 * i), hue));
    }
}

}  // namespace

ModelDescriptor* model_desc_cache_find(const void* image) {
    for (const CacheEntry& e : g_cache) {
        // Unused slots have a null image, so without the second test a null argument would match
        // one of them.
        if (e.image == image && image != nullptr) {
            return e.descriptor;
        }
    }
    return nullptr;
}

// Builds on ParseLists: adds the graphs, ties skeleton roots to their image, shifts their colours
// if hue is not 0, and caches the result. Null means that no descriptor was found or the arena had
// no room for it.
ModelDescriptor* ModelDescriptor_Parse(HeapArena* arena, void* image, uint32_t hue, int32_t buffer,
                                       int32_t color_kind) {
    ModelDescriptor* m = ParseLists(arena, image, true);
    if (m == nullptr) {
        return nullptr;
    }
    // ParseLists returns just the host form, so the cartridge form is looked up again for its
    // graph list at byte 8.
    const uint8_t* d = FindDescriptor(static_cast<const uint8_t*>(image));
    const uint8_t* geo = Resolve(Be32(d + 8));
    if (m->geo_count != 0 && geo != nullptr) {
        m->graphs = static_cast<GraphNode**>(Heap_ArenaAlloc(arena, m->geo_count * 8, 8));
    }
    if (m->graphs != nullptr) {
        for (int32_t i = 0; i < m->geo_count; i++) {
            GraphNode* root = Geo_BuildGraph(arena, Be32(geo + 4 * i));
            if (root != nullptr && root->kind == kNodeSkeleton) {
                node_set_model_image(root, image);
                if (hue != 0) {
                    Model_ApplyHueShift(root, int32_t(hue));
                }
            }
            // A null root is stored too, which keeps each graph at the index it has in the
            // cartridge list.
            m->graphs[i] = root;
        }
    }
    // Bit 7 tells whether color_kind is nonzero and the low four bits hold buffer: color_kind 1
    // with buffer 2 gives 0x82, and a buffer of 18 is also stored as 2.
    m->flags = uint8_t(((color_kind != 0) << 7) | (buffer & 15));
    Record(image, m);
    return m;
}

// Unlike ModelDescriptor_Parse, this leaves graphs null and flags, byte6 and byte7 zero, but the
// cache entry it makes replaces an earlier one for the same image.
ModelDescriptor* model_desc_register(HeapArena* arena, void* image) {
    ModelDescriptor* m = ParseLists(arena, image, false);
    if (m != nullptr) {
        Record(image, m);
    }
    return m;
}

void* model_get_descriptor(const GraphNode* node, int32_t index) {
    if (node == nullptr || node->kind != kNodeSkeleton) {
        return nullptr;
    }
    void* image = reinterpret_cast<const SkeletonNode*>(node)->image;
    if (image == nullptr || !vblob_contains(image)) {
        return nullptr;  // every model file lies in a blob slot; host routines are not run here
    }
    // Index 0 is answered with the cached host descriptor if there is one. Otherwise the image's
    // entry routine runs with the index, and the address it returns is resolved.
    if (index == 0) {
        if (ModelDescriptor* m = model_desc_cache_find(image)) {
            return m;
        }
    }
    return Resolve(vblob_run_entry(static_cast<const uint8_t*>(image), uint32_t(index), 0));
}

void* model_get_effect_table(const GraphNode* root) {
    if (root == nullptr || root->kind != kNodeSkeleton) {
        return nullptr;
    }
    const auto* image = static_cast<const uint8_t*>(reinterpret_cast<const SkeletonNode*>(root)->image);
    if (image == nullptr || !vblob_contains(image)) {
        return nullptr;  // model files lie in blob slots; host routines are not run here
    }
    // The cache is passed over on purpose: the table address is read as a big-endian word at byte
    // 24, which fits the cartridge form and not the host struct.
    const uint8_t* d = static_cast<const uint8_t*>(Resolve(vblob_run_entry(image, 0, 0)));
    const uint32_t table = d != nullptr ? Be32(d + 24) : 0;
    return const_cast<uint8_t*>(Resolve(table));
}

void node_set_model_image(GraphNode* node, void* image) {
    if (node != nullptr && node->kind == kNodeSkeleton) {
        reinterpret_cast<SkeletonNode*>(node)->image = image;
    }
}

// Colours are changed in place, so a second call shifts the already shifted values. One test of
// both arrays picks the record layout for textures and palettes alike.
void Model_ApplyHueShift(GraphNode* node, int32_t hue) {
    if (node == nullptr || node->kind != kNodeSkeleton) {
        return;
    }
    auto* s = reinterpret_cast<SkeletonNode*>(node);
    if (Loaded(s->textures) || Loaded(s->palettes)) {
        auto* t = static_cast<uint8_t*>(s->textures);
        for (int32_t i = 0; t != nullptr && i < s->texture_count; i++, t += 12) {
            // The count is a signed halfword, so 0xFFFF reads as -1 and the record is skipped
            // below.
            const int32_t count = int16_t(Be16(t + 6));
            uint8_t* colors = Resolve(Be32(t + 8));
            if (t[0] != 0 || colors == nullptr || count <= 0) {
                continue;
            }
            // Type 2 holds 16-bit colours and type 3 holds 32-bit ones; texels of other types are
            // left as they are.
            if (t[1] == 2) {
                Shift16(colors, Inside(colors, count, 2), hue);
            } else if (t[1] == 3) {
                const int32_t n = Inside(colors, count, 4);
                for (int32_t k = 0; k < n; k++) {
                    PutBe32(colors + 4 * k, Color_ShiftHue32(Be32(colors + 4 * k), hue));
                }
            }
        }
        auto* p = static_cast<uint8_t*>(s->palettes);
        for (int32_t i = 0; p != nullptr && i < s->palette_count; i++, p += 12) {
            const int32_t count = int32_t(Be32(p));
            uint8_t* colors = Resolve(Be32(p + 4));
            // No test for null or a bad count is needed here, because Inside turns both into 0.
            Shift16(colors, Inside(colors, count, 2), hue);
        }
        return;
    }
    // Host records hold native integers and real pointers, so nothing is swapped or resolved.
    // Their counts are not clipped to a memory region and must match the arrays.
    auto* t = static_cast<HostTextureRecord*>(s->textures);
    for (int32_t i = 0; t != nullptr && i < s->texture_count; i++) {
        if (t[i].skip != 0 || t[i].texels == nullptr || t[i].count <= 0) {
            continue;
        }
        if (t[i].type == 2) {
            auto* c = static_cast<uint16_t*>(t[i].texels);
            for (int32_t k = 0; k < t[i].count; k++) {
                c[k] = Color_ShiftHue16(c[k], hue);
            }
        } else if (t[i].type == 3) {
            auto* c = static_cast<uint32_t*>(t[i].texels);
            for (int32_t k = 0; k < t[i].count; k++) {
                c[k] = Color_ShiftHue32(c[k], hue);
            }
        }
    }
    auto* p = static_cast<HostPaletteRecord*>(s->palettes);
    for (int32_t i = 0; p != nullptr && i < s->palette_count; i++) {
        auto* c = static_cast<uint16_t*>(p[i].colors);
        for (int32_t k = 0; c != nullptr && k < p[i].count; k++) {
            c[k] = Color_ShiftHue16(c[k], hue);
        }
    }
}

namespace {

// A text of at most 15 characters and its end, in a 16-byte buffer.
}  // namespace

// Returns the lowest texel address among the skeleton's textures, whatever the order of the
// records, or null if none has texels. Palettes do not take part.
void* Model_FindColorData(const GraphNode* node) {
    if (node == nullptr || node->kind != kNodeSkeleton) {
        return nullptr;
    }
    const auto* s = reinterpret_cast<const SkeletonNode*>(node);
    uint8_t* lowest = nullptr;
    auto consider = [&](uint8_t* p) {
        if (p != nullptr && (lowest == nullptr || p < lowest)) {
            lowest = p;
        }
    };
    if (Loaded(s->textures)) {
        const auto* t = static_cast<const uint8_t*>(s->textures);
        for (int32_t i = 0; i < s->texture_count; i++) {
            consider(Resolve(Be32(t + 12 * i + 8)));
        }
    } else if (s->textures != nullptr) {
        const auto* t = static_cast<const HostTextureRecord*>(s->textures);
        for (int32_t i = 0; i < s->texture_count; i++) {
            consider(static_cast<uint8_t*>(t[i].texels));
        }
    }
    return lowest;
}

PartsEntry* parts_list_convert(HeapArena* arena, const uint8_t* records) {
    // Records up to and including the end record, and none past the memory that holds them: a
    // list that runs out of it gets an end of its own.
    const uint8_t *begin = nullptr, *end = nullptr;
    const bool bounded = Region(records, &begin, &end);
    int32_t count = 0;
    bool ended = false;
    // Where Region knows no bounds, just a record with kind 0 ends the loop. With 20 bytes left
    // and no such record, two records fit, and the list gets three entries with the last one
    // zeroed.
    while (!ended && (!bounded || records + 8 * count + 8 <= end)) {
        ended = records[8 * count] == 0;
        count++;
    }
    const int32_t entries = ended ? count : count + 1;
    auto* list = static_cast<PartsEntry*>(Heap_ArenaAlloc(arena, entries * int32_t(sizeof(PartsEntry)), 8));
    if (list == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < count; i++) {
        const uint8_t* r = records + 8 * i;
        list[i] = PartsEntry{r[0], Be16(r + 2), Be32(r + 4)};
    }
    if (!ended) {
        list[count] = PartsEntry{};
    }
    return list;
}

// Relies on the kind 0 entry that parts_list_convert puts last. Kind 3 entries swap their layout
// address for a graph pointer, so a list may go through here once: a second pass would take the
// pointers for layouts.
void PartsList_BuildGraphs(HeapArena* arena, PartsEntry* list) {
    for (; list != nullptr && list->kind != 0; list++) {
        if (list->kind == 3) {
            list->address = reinterpret_cast<uint64_t>(Geo_BuildGraph(arena, list->address));
        }
    }
}
