/*
 * Reads model parameters and writes display-list commands for the node callbacks. Words come out
 * in host order, whatever byte order their source has, and fields of the drawn object get a
 * default when there is no object. A callback takes a writer from NodeList, which also attaches
 * the memory to the node, and then fills it through CallList and the block loads. Both block loads
 * work out sizes for their texel width and pass them to one shared seven-command sequence. The
 * drawn object and the clock are globals of the scene, so results depend on when in the frame a
 * call is made.
 */
#include "fragments/model_library/library_internal.h"

#include <cstring>

#include "fragments/model_library/model_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "host/address/address.h"
#include "host/address/lift.h"
#include "host/dl/dl.h"

void modellib_read_words(uint64_t address, uint32_t* out, int32_t count) {
    const auto* p = address != 0 ? reinterpret_cast<const uint8_t*>(Seg_ToPointer(address)) : nullptr;
    // An untranslated address gives zeros, so callers can use the words without a separate error
    // result.
    if (p == nullptr || (address < 0x100000000ull && reinterpret_cast<uintptr_t>(p) == address)) {
        std::memset(out, 0, sizeof(uint32_t) * size_t(count));
        return;
    }
    // Data already swapped in units of four bytes has its words in host order, and a second swap
    // would undo that.
    const bool big = (vblob_contains(p) || lift_is_raw_data(p)) && lift_get_swap_width(p) != 4;
    for (int32_t i = 0; i < count; i++) {
        uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        out[i] = big ? __builtin_bswap32(v) : v;
    }
}

void modellib_read_10_words(uint32_t* out, uint64_t address) {
    modellib_read_words(address, out, 10);
}

namespace ModelLibrary {

ModelObject* Object() {
    return gSceneCurrentObject;
}

// Without an object the result is 0, which cannot be told apart from a model numbered 0.
int32_t ModelNumber() {
    return gSceneCurrentObject != nullptr ? gSceneCurrentObject->model : 0;
}

int32_t AnimFrame(const ModelObject* object) {
    // The position has 16 fraction bits: 0x00058000 is frame 5 and a half and gives 5.
    return object != nullptr ? object->anim.position >> 16 : 0;
}

int32_t DescriptorFlags(const ModelObject* object) {
    const GraphNode* root = object != nullptr ? object->node.first_child : nullptr;
    if (root == nullptr || root->kind != kNodeSkeleton) {
        return 0;
    }
    const void* image = reinterpret_cast<const SkeletonNode*>(root)->image;
    // The cached descriptor is preferred; the raw one keeps the same flags in byte 2.
    if (const ModelDescriptor* m = model_desc_cache_find(image)) {
        return m->flags;
    }
    const auto* d = static_cast<const uint8_t*>(model_get_descriptor(root, 0));
    return d != nullptr ? d[2] : 0;
}

uint32_t Clock() {
    return gGameFrameNumber;
}

ListWriter NodeList(GraphNode* node, uint32_t bytes) {
    void* memory = Gfx_AllocListTail(bytes);
    // The pointer is stored even when it is null, so a node never goes on using a list from an
    // earlier frame's memory.
    reinterpret_cast<ListNode*>(node)->list = reinterpret_cast<uint64_t>(memory);
    return ListWriter::Over(memory, bytes);
}

void CallList(ListWriter& w, uint64_t list) {
    // The address is resolved now because the command carries a host pointer.
    w.Put(0xDE000000u, reinterpret_cast<uint64_t>(dl_resolve_display_list(list)));
}

namespace {

constexpr uint32_t SetTile(int32_t format, int32_t size, int32_t line, int32_t tmem) {
    return 0xF5000000u | uint32_t(format & 7) << 21 | uint32_t(size & 3) << 19 | uint32_t(line & 0x1FF) << 9 |
           uint32_t(tmem & 0x1FF);
}
// Clamping both axes (mode 2) on tile 0 without masks or shifts gives 0x00080200.
constexpr uint32_t TileWord(int32_t tile, int32_t cms, int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts,
                            int32_t shiftt) {
    return uint32_t(tile & 7) << 24 | uint32_t(cmt & 3) << 18 | uint32_t(maskt & 15) << 14 |
           uint32_t(shiftt & 15) << 10 | uint32_t(cms & 3) << 8 | uint32_t(masks & 15) << 4 | uint32_t(shifts & 15);
}

void Block(ListWriter& w, uint64_t image, int32_t format, int32_t load_size, int32_t size, int32_t texels_minus_one,
           int32_t dxt, int32_t line, int32_t width, int32_t height, uint32_t modes) {
    w.Put(0xFD000000u | uint32_t(format & 7) << 21 | uint32_t(load_size & 3) << 19, image);
    w.Put(SetTile(format, load_size, 0, 0), 0x07000000u | modes);
    w.Put(0xE6000000u, 0);
    w.Put(0xF3000000u, 0x07000000u | uint32_t(texels_minus_one & 0xFFF) << 12 | uint32_t(dxt & 0xFFF));
    w.Put(0xE7000000u, 0);
    w.Put(SetTile(format, size, line, 0), modes);
    // Tile sizes are in quarter texels and name the last texel: width 32 gives 31 * 4 = 124.
    w.Put(0xF2000000u, uint32_t((width - 1) << 2 & 0xFFF) << 12 | uint32_t((height - 1) << 2 & 0xFFF));
}

int32_t Dxt(int32_t words_per_line) {
    words_per_line = words_per_line < 1 ? 1 : words_per_line;
    // Dxt is 2048 divided by the 64-bit words in a row, rounded up: 8 words give 256. Rows shorter
    // than a word count as one, which also avoids dividing by zero.
    return (2048 + words_per_line - 1) / words_per_line;
}

}  // namespace

void LoadBlock(ListWriter& w, uint64_t image, int32_t format, int32_t size, int32_t width, int32_t height, int32_t cms,
               int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt) {
    static constexpr int32_t kBytes[4] = {0, 1, 2, 4};
    // A 32-bit texel counts as two bytes here because TMEM splits it between its two halves.
    static constexpr int32_t kLineBytes[4] = {0, 1, 2, 2};
    const int32_t load_size = size == 3 ? 3 : 2;
    const int32_t incr = size == 1 ? 1 : 0;
    const int32_t shift = size == 1 ? 1 : 0;
    // Pairs of 8-bit texels load as one 16-bit texel: 32 x 64 gives 1024, less one is 1023.
    const int32_t texels = ((width * height + incr) >> shift) - 1;
    Block(w, image, format, load_size, size, texels, Dxt(width * kBytes[size & 3] / 8),
          (width * kLineBytes[size & 3] + 7) >> 3, width, height, TileWord(0, cms, cmt, masks, maskt, shifts, shiftt));
}

void LoadBlock4(ListWriter& w, uint64_t image, int32_t format, int32_t width, int32_t height, int32_t cms,
                int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt) {
    // Four texels share one 16-bit unit: 64 x 64 gives 1024 units, 4 words per row and a dxt of
    // 512.
    Block(w, image, format, 2, 0, ((width * height + 3) >> 2) - 1, Dxt(width / 16), ((width >> 1) + 7) >> 3, width,
          height, TileWord(0, cms, cmt, masks, maskt, shifts, shiftt));
}

}  // namespace ModelLibrary
