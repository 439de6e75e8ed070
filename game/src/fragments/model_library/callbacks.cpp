// The model library's node callbacks other than particles and materials: texture swaps by the
// scene clock, scrolling layers, list choices by the object's environment mode, parts shown in
// an animation range, pattern textures, faded vertex copies, the shared scale and colour, the
// markers and the effect meshes.
#include <cstring>

#include "fragments/model_library/library_internal.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "models/geo.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/soft_body.h"
#include "pending/pending.h"
#include "host/address/address.h"
#include "host/address/lift.h"
#include "fragments/model_library/model_library.h"
#include "fragments/model_library/model_library_hooks.h"

// Holds the number last written by one of the three marker callbacks below: 123, 456 or 0. As a
// global it starts at 0.
int32_t gModelLibMarker;

namespace {

using namespace ModelLibrary;

// For this model number the RGBA texture swap follows the object's animation frame instead of the
// clock.
constexpr int32_t kTwoLayerModel = 88;

// With no drawn object the mode counts as zero, so parts drawn outside an object's subtree keep
// their lists.
bool EnvModeIsZero() {
    const ModelObject* o = Object();
    return o == nullptr || o->env_mode == 0;
}

// Sequences 1 and 2: an 8-bit intensity-alpha or intensity texture of 32 x 64, clamped.
void Texture8(ListWriter& w, uint64_t texture, int32_t format) {
    // Size code 1 is 8 bits per texel, so 32 x 64 is 2048 bytes; LoadBlock moves them as 1024
    // 16-bit texels.
    LoadBlock(w, texture, format, 1, 32, 64, 2, 2, 0, 0, 0, 0);
}

// Sequence 3: RGBA 16-bit 32 x 32, clamped.
void TextureRgba32(ListWriter& w, uint64_t texture) {
    LoadBlock(w, texture, 0, 2, 32, 32, 2, 2, 0, 0, 0, 0);
}

// Reads the node's parameter list and builds its list of that many bytes.
template <typename Build>
int32_t BuildNodeList(GraphNode* node, int32_t words, uint32_t bytes, Build build) {
    // The array holds ten words, so callers must not ask for more. An address that cannot be
    // resolved gives zeros, not leftovers.
    uint32_t list[10] = {};
    modellib_read_words(node->callback_value, list, words);
    ListWriter w = NodeList(node, bytes);
    // Without tail memory the builder is not run at all, so side effects inside it, such as the
    // soft body update, are skipped too. The builder must end the list itself.
    if (w.at != nullptr) {
        w.at = build(list, w.at, w.end);
    }
    return 0;
}

// One 32 x 32 RGBA 16-bit layer of sequence 4 (wrapping with mask 5): tile 0 at TMEM word 0, or
// tile 1 at word 256.
void LoadLayer(ListWriter& w, uint64_t texture, uint32_t tile) {
    // Layer 0 fills 32 x 32 x 2 = 2048 bytes, which is 256 TMEM words of 8 bytes, so layer 1
    // starts right behind it at 0x100.
    const uint32_t tmem = tile != 0 ? 0x100u : 0;
    w.Put(0xFD10001Fu, texture);
    // Tile 7 serves only for the load. After the syncs the same TMEM is described again as the
    // tile that is drawn, with a line of 8 words (64 bytes).
    w.Put(0xF5101000u | tmem, 0x07014050u);
    w.Put(0xE6000000u, 0);
    w.Put(0xF4000000u, 0x0707C07Cu);
    w.Put(0xE7000000u, 0);
    w.Put(0xF5101000u | tmem, (tile << 24) | 0x00014050u);
    w.Put(0xF2000000u, (tile << 24) | 0x0007C07Cu);
}

// Steps through 0 to 7 and starts again, one image per clock tick; parameter lists that use it
// need eight image words.
int32_t SwapIndex() {
    return int32_t(Clock() & 7);
}

bool Be16Record(uint64_t address, uint16_t out[3]) {
    const auto* p = address != 0 ? reinterpret_cast<const uint8_t*>(Seg_ToPointer(address)) : nullptr;
    // An address below 4 GiB that comes back unchanged was not translated to a host pointer, so it
    // counts as unresolved and is not read.
    if (p == nullptr || (address < 0x100000000ull && reinterpret_cast<uintptr_t>(p) == address)) {
        return false;
    }
    for (int i = 0; i < 3; i++) {
        out[i] = uint16_t(p[2 * i] << 8 | p[2 * i + 1]);
    }
    return true;
}

// The record is an animation id, a first frame and a last frame, both ends included. With {3, 10,
// 20}, animation 3 matches from frame 10 to frame 20. Without an object or a readable record the
// answer is false.
bool InAnimRange(GraphNode* node) {
    uint16_t r[3];
    const ModelObject* o = Object();
    if (o == nullptr || !Be16Record(node->callback_value, r)) {
        return false;
    }
    // The frame is cut to 16 bits because the record's limits are unsigned 16-bit values.
    const auto frame = uint32_t(AnimFrame(o)) & 0xFFFF;
    return uint16_t(o->anim.id) == r[0] && r[1] <= frame && frame <= r[2];
}

// Changes only the active bit and keeps the node's other flags. A null node is allowed because the
// callers pass a sibling that may not exist.
void SetActive(GraphNode* node, bool active) {
    if (node == nullptr) {
        return;
    }
    node->flags = active ? uint8_t(node->flags | kNodeActive) : uint8_t(node->flags & ~kNodeActive);
}

// Tells by address whether data is still in console byte order; anything outside those two kinds
// of memory is read in host order.
bool BigEndian(const void* p) {
    return vblob_contains(p) || lift_is_raw_data(p);
}

// The copy through memcpy allows a source at any alignment.
uint16_t Read16(const uint8_t* p, bool big) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return big ? __builtin_bswap16(v) : v;
}

uint32_t Read32(const uint8_t* p, bool big) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return big ? __builtin_bswap32(v) : v;
}

// Applies the same test for untranslated addresses as Be16Record and turns a failure into null, so
// callers have one case to check.
const uint8_t* Resolve(uint64_t address) {
    const auto* p = address != 0 ? reinterpret_cast<const uint8_t*>(Seg_ToPointer(address)) : nullptr;
    return p != nullptr && !(address < 0x100000000ull && reinterpret_cast<uintptr_t>(p) == address) ? p : nullptr;
}

// The header of the model's first texture animation, or null.
const uint8_t* FirstTexAnimHeader(const ModelObject* o) {
    const GraphNode* root = o->node.first_child;
    // The root is cast to a skeleton node below, so any other kind has to be turned away first.
    if (root == nullptr || root->kind != kNodeSkeleton) {
        return nullptr;
    }
    const void* image = reinterpret_cast<const SkeletonNode*>(root)->image;
    // A cached descriptor has host fields and can be used directly. Otherwise the raw descriptor
    // is read in console order: byte 5 is the animation count, and the word at 16 leads to a list
    // whose first word leads to the header.
    if (const ModelDescriptor* m = model_desc_cache_find(image)) {
        return m->tex_anim_count > 0 && m->tex_anims != nullptr ? Resolve(m->tex_anims[0]) : nullptr;
    }
    const auto* d = static_cast<const uint8_t*>(model_get_descriptor(root, 0));
    if (d == nullptr || d[5] == 0) {
        return nullptr;
    }
    const uint8_t* list = Resolve(Read32(d + 16, true));
    return list != nullptr ? Resolve(Read32(list, true)) : nullptr;
}

}  // namespace

// Words 2 to 9 of the list are the eight images. The soft body is advanced before it is drawn, so
// each build of the list moves the mesh one step.
Gfx* ModelLib_EffectMeshTexture(const uint32_t* list, int32_t index, Gfx* out, Gfx* end) {
    ListWriter w(out, end);
    Texture8(w, list[index + 2], 3);
    SoftBody_Update();
    w.at = SoftBody_Draw(w.at, w.end);
    // The mask of all ones clears no geometry mode bit; the second word then sets bit 0x20000 for
    // what is drawn after the mesh.
    w.Put(0xD9FFFFFFu, 0x00020000u);
    w.End();
    return w.at;
}

int32_t ModelLib_CbEffectMesh(int32_t event, GraphNode* node) {
    if (event != 2 || Obj3D_GetEffectTable(Object()) == nullptr) {
        return 0;
    }
    // The larger size leaves room for the mesh commands that SoftBody_Draw writes after the
    // texture load.
    return BuildNodeList(node, 10, 640, [](const uint32_t* list, Gfx* out, Gfx* end) {
        return ModelLib_EffectMeshTexture(list, SwapIndex(), out, end);
    });
}

// The first list runs before the texture load and the second after it, so the second draws with
// the image just loaded. Word 0 and word 1 are the lists, words 2 to 9 the images.
Gfx* ModelLib_TextureSwapIA(const uint32_t* list, int32_t index, Gfx* out, Gfx* end) {
    ListWriter w(out, end);
    CallList(w, list[0]);
    Texture8(w, list[index + 2], 4);
    CallList(w, list[1]);
    w.End();
    return w.at;
}

int32_t ModelLib_CbTextureSwapIA(int32_t event, GraphNode* node) {
    if (event != 2) {
        return 0;
    }
    // Two calls, seven load commands and the end make ten commands of 16 bytes, which is exactly
    // 160; another command needs a larger size.
    return BuildNodeList(node, 10, 160, [](const uint32_t* list, Gfx* out, Gfx* end) {
        return ModelLib_TextureSwapIA(list, SwapIndex(), out, end);
    });
}

Gfx* ModelLib_TwoLists(const uint32_t* list, Gfx* out, Gfx* end) {
    ListWriter w(out, end);
    CallList(w, list[0]);
    CallList(w, list[1]);
    w.End();
    return w.at;
}

int32_t ModelLib_CbTwoLists(int32_t event, GraphNode* node) {
    // The 48 bytes are three commands of 16 bytes: two calls and the end.
    return event == 2 ? BuildNodeList(node, 10, 48, ModelLib_TwoLists) : 0;
}

// With a non-zero environment mode the list holds only its end command, so the node still has a
// list that can be run.
Gfx* ModelLib_ListUnlessEnv(const uint32_t* list, Gfx* out, Gfx* end) {
    ListWriter w(out, end);
    if (EnvModeIsZero()) {
        CallList(w, list[0]);
    }
    w.End();
    return w.at;
}

int32_t ModelLib_CbListUnlessEnv(int32_t event, GraphNode* node) {
    return event == 2 ? BuildNodeList(node, 10, 160, ModelLib_ListUnlessEnv) : 0;
}

// The environment mode decides only about the first list; the second is called in either case.
Gfx* ModelLib_OptionalThenList(const uint32_t* list, Gfx* out, Gfx* end) {
    ListWriter w(out, end);
    if (EnvModeIsZero()) {
        CallList(w, list[0]);
    }
    CallList(w, list[1]);
    w.End();
    return w.at;
}

int32_t ModelLib_CbOptionalThenList(int32_t event, GraphNode* node) {
    return event == 2 ? BuildNodeList(node, 10, 160, ModelLib_OptionalThenList) : 0;
}

// Images start at word 1, so nine words cover indexes 0 to 7. The list loads the texture and draws
// nothing itself.
Gfx* ModelLib_TextureSwapRGBA(const uint32_t* list, int32_t index, Gfx* out, Gfx* end) {
    ListWriter w(out, end);
    TextureRgba32(w, list[index + 1]);
    w.End();
    return w.at;
}

int32_t ModelLib_CbTextureSwapRGBA(int32_t event, GraphNode* node) {
    if (event != 2) {
        return 0;
    }
    int32_t index = SwapIndex();
    if (const ModelObject* o = Object(); o != nullptr && o->model == kTwoLayerModel) {
        const int32_t frame = AnimFrame(o);
        // Frames 66 to 73 of animations 0 and 1 map to images 0 to 7, so frame 70 takes index 4.
        // Any other frame or animation shows image 0.
        index = o->anim.id < 2 && frame >= 66 && frame <= 73 ? frame - 66 : 0;
    }
    return BuildNodeList(node, 9, 160, [index](const uint32_t* list, Gfx* out, Gfx* end) {
        return ModelLib_TextureSwapRGBA(list, index, out, end);
    });
}

Gfx* ModelLib_ScrollTwoLayers(const uint32_t* list, Gfx* out, Gfx* end) {
    ListWriter w(out, end);
    if (EnvModeIsZero()) {
        const uint32_t c = Clock();
        CallList(w, ModelLibLayerSetupList);
        LoadLayer(w, list[0], 0);
        // This replaces the tile size LoadLayer has just set, so it must come after it. The
        // window's corner is (-c, c): at clock 4 that is 0xFFC and 0x004 in 12 bits. Wrapping at
        // 4096 does not show, since 32 texels are 128 quarter-texel units and 128 divides 4096.
        w.Put(0xF2000000u | (((0u - c) << 12) & 0xFFF000u) | (c & 0xFFFu),
              (((31u - c) << 12) & 0xFFF000u) | ((c + 31u) & 0xFFFu));
        LoadLayer(w, list[1], 1);
        // The second layer moves the other way in s and at twice the speed in t, so the two
        // patterns slide across each other.
        w.Put(0xF2000000u | ((c & 0xFFFu) << 12) | ((2 * c) & 0xFFEu),
              0x01000000u | ((c & 0xFFFu) << 12) | ((2 * c + 31u) & 0xFFFu));
    }
    w.End();
    return w.at;
}

int32_t ModelLib_CbScrollTwoLayers(int32_t event, GraphNode* node) {
    return event == 2 ? BuildNodeList(node, 2, 480, ModelLib_ScrollTwoLayers) : 0;
}

Gfx* ModelLib_ScrollTexture(const uint32_t* list, Gfx* out, Gfx* end) {
    ListWriter w(out, end);
    if (EnvModeIsZero()) {
        const uint32_t clock = Clock();
        // Word 0 is the speed. At speed 4 and clock 10 the offset is 0x4000 - 40 = 0x3FD8, of
        // which the command keeps the low 12 bits, 0xFD8. The 16-bit cut lets the product overflow
        // without harm.
        const auto c = uint32_t(uint16_t(0x4000u - clock * (list[0] & 0xFFFFu)));
        // The image also changes with each tick, from words 1 to 8. One 64 x 32 image of 16-bit
        // texels takes 4096 bytes, the whole of TMEM, so no second texture fits beside it.
        LoadBlock(w, list[(clock & 7) + 1], 0, 2, 64, 32, 0, 2, 6, 5, 0, 0);
        w.Put(0xF2000000u | ((c << 12) & 0xFFF000u), ((((c << 14) + 0xFC000u) & 0xFFC000u) | 0x7Cu));
    }
    w.End();
    return w.at;
}

int32_t ModelLib_CbScrollTexture(int32_t event, GraphNode* node) {
    return event == 2 ? BuildNodeList(node, 9, 160, ModelLib_ScrollTexture) : 0;
}

// The node controls the sibling just before it, so the order of nodes in the model matters.
// Without an object or a readable range the part is hidden.
int32_t ModelLib_CbShowInAnimRange(int32_t event, GraphNode* node) {
    if (event == 2) {
        SetActive(node->prev, InAnimRange(node));
    }
    return 0;
}

// The reverse test on the same sibling; without an object or a readable range the part is shown.
int32_t ModelLib_CbHideInAnimRange(int32_t event, GraphNode* node) {
    if (event == 2) {
        SetActive(node->prev, !InAnimRange(node));
    }
    return 0;
}

// Looks up a slot of the animation header, named by the node's callback value, and takes the image
// number for the pattern. When the header, slot or tables are missing the material stays as it
// was.
void ModelLib_PatternTexture(GraphNode* material, int32_t pattern, const void* tex_anim_header) {
    auto* m = reinterpret_cast<MaterialNode*>(material);
    const auto* h = static_cast<const uint8_t*>(tex_anim_header);
    if (h == nullptr) {
        return;
    }
    // Byte order is tested for each block on its own, since the header and the slot table may lie
    // in different memory. The frame table is bytes and needs no test.
    const bool big = BigEndian(h);
    const int32_t slot = int32_t(material->callback_value);
    const uint8_t* slots = Resolve(Read32(h + 12, big));
    const uint8_t* frames = Resolve(Read32(h + 16, big));
    if (slot < 0 || slot >= Read16(h + 8, big) || slots == nullptr || frames == nullptr) {
        return;
    }
    // Each slot is two 16-bit values: how many images it has and where they start in the frame
    // table.
    const int32_t count = Read16(slots + 4 * slot, BigEndian(slots));
    const int32_t first = Read16(slots + 4 * slot + 2, BigEndian(slots));
    if (count <= 0) {
        return;
    }
    // A pattern past the slot's end takes its last image: with count 3, first 10 and pattern 5 the
    // entry read is 12.
    m->texture_index = frames[first + (pattern < count - 1 ? pattern : count - 1)];
    m->tex_anim_channel = -1;
}

int32_t ModelLib_CbPatternTexture(int32_t event, GraphNode* node) {
    auto* m = reinterpret_cast<MaterialNode*>(node);
    if (event == 0) {
        // At event 0 the slot number is stored as the channel; a successful choice at event 2
        // changes it to -1.
        m->tex_anim_channel = int16_t(node->callback_value);
        return 0;
    }
    const ModelObject* o = Object();
    if (event != 2 || o == nullptr || gSceneCurrentSkeleton == nullptr) {
        return 0;
    }
    const uint8_t* header = FirstTexAnimHeader(o);
    if (header == nullptr) {
        return 0;
    }
    // The pattern is read as a signed byte, so 0xFF becomes -1 and falls back to pattern 0, as
    // does one at or past the header's pattern count.
    int32_t pattern = int8_t(o->pattern);
    if (pattern < 0 || pattern >= Read16(header + 10, BigEndian(header))) {
        pattern = 0;
    }
    ModelLib_PatternTexture(node, pattern, header);
    return 0;
}

// Copies the skeleton's vertices with scaled alpha and leaves the model's own vertices as they
// are, since other objects may draw from them.
int32_t ModelLib_CbFadeVertices(int32_t event, GraphNode*) {
    const SkeletonNode* skeleton = gSceneCurrentSkeleton;
    const ModelObject* o = Object();
    if (event != 5 || skeleton == nullptr || o == nullptr) {
        return 0;
    }
    const auto* table = static_cast<const uint8_t*>(skeleton->third);
    const int32_t count = skeleton->third_value;
    if (table == nullptr || count <= 0) {
        return 0;
    }
    // The copy is part of the frame's memory because the display list refers to it by pointer
    // after this call returns.
    auto* copy = static_cast<uint8_t*>(Gfx_AllocListTail(uint32_t(count) * 16));
    if (copy == nullptr) {
        return 0;
    }
    const bool big = BigEndian(table);
    const auto* battle = reinterpret_cast<const void*>(o->node.callback_value);
    // The low byte of the colour is its alpha. Without a battle object 255 leaves every vertex
    // alpha unchanged.
    const uint32_t primary = battle != nullptr ? ModelLibraryHooks_ObjectPrimColor(battle) & 0xFF : 255;
    for (int32_t i = 0; i < count; i++) {
        const uint8_t* v = table + 16 * i;
        uint8_t* out = copy + 16 * i;
        // The first twelve bytes of a vertex are six 16-bit values that need host order; the last
        // four are single bytes.
        for (int f = 0; f < 6; f++) {
            const uint16_t value = Read16(v + 2 * f, big);
            std::memcpy(out + 2 * f, &value, 2);
        }
        std::memcpy(out + 12, v + 12, 3);
        // Alpha 200 under a primary alpha of 128 becomes 128 * 200 / 255 = 100.
        out[15] = uint8_t(primary * v[15] / 255);
    }
    // Points segment 15 (offset 0x3C is 15 * 4) at the copy, so lists that address their vertices
    // through that segment use the faded ones.
    Gfx_Append(&gGfxWritePos, 0xDB06003Cu, reinterpret_cast<uint64_t>(copy));
    return 0;
}

// Works on the node passed in, not on the object being drawn, so the kind is checked before the
// cast.
int32_t ModelLib_CbScaleAndColor(int32_t event, GraphNode* node) {
    if (event != 2 || node->kind != kNodeObject) {
        return 0;
    }
    auto* o = reinterpret_cast<ModelObject*>(node);
    const float s = ModelLibSharedScale;
    o->scale = {s, s, s};
    Obj3D_SetColor2(o, ModelLibSharedColor[0], ModelLibSharedColor[1], ModelLibSharedColor[2], ModelLibSharedColor[3]);
    return 0;
}

int32_t ModelLib_CbCaptureMarker(int32_t event, GraphNode* node) {
    // The first node to arrive is kept; later ones are ignored until the pointer is set back to
    // null.
    if (event == 0 && gGeoCapturedNode == nullptr) {
        gGeoCapturedNode = node;
    }
    return 0;
}

// The marker callbacks do not look at the event, so any call of them writes the value.
int32_t ModelLib_SetMarker123(int32_t, GraphNode*) {
    gModelLibMarker = 123;
    return 0;
}

int32_t ModelLib_SetMarker456(int32_t, GraphNode*) {
    gModelLibMarker = 456;
    return 0;
}

int32_t ModelLib_SetMarker0(int32_t, GraphNode*) {
    gModelLibMarker = 0;
    return 0;
}

// Leaves the node unchanged at every event.
int32_t ModelLib_Nothing(int32_t, GraphNode*) {
    return 0;
}
