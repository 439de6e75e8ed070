/*
 * Builds the cartridge data that battle effects read: a fragment window, a block of per-species
 * tables, and archive files for species records, models, curves and stages. One function derives
 * each species' numbers from its model number, and the block is written from those, so a caller
 * can recompute what the block holds. BattleFxArea places everything on the cart with an empty
 * window. A caller that wants the effect meshes writes them into a window of its own and places
 * that.
 */
#include "synth_cart/BattleFx.h"

#include <cstring>
#include <iterator>
#include <tuple>

#include "synth_cart/Areas.h"

namespace SynthCart {

namespace {

// Byte offsets within the block from BattleDataBlock. Close-up rows take 32 bytes and placement
// rows 48, so each of those two tables has room for 279 species before the next begins (0x22E0 /
// 32 = 279).
constexpr uint32_t kCloseUpTable = 0;
constexpr uint32_t kPlacementTable = 0x22E0;
constexpr uint32_t kIconCameraTable = 0x5730;
constexpr uint32_t kAnchorTable = 0x8970;
constexpr uint32_t kAnchorSize = 80;
constexpr int kSpeciesRows = 280;
constexpr int kSpeciesRowSize = 20;

void PutFloatBe(Bytes& b, size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutBe32(b, at, bits);
}

}  // namespace

// Depends on the model number alone. Body height and focus height repeat every eight models: model
// 3 gives 55 and 33, model 8 gives 40 and 30 again.
BattleFxSpecies BattleFxSpeciesValues(int model) {
    BattleFxSpecies s{};
    s.body_height = 40.0f + float(model % 8) * 5.0f;
    s.home_height = 0.0f;
    s.view_height = 60.0f;
    s.focus[0] = 0.0f;
    s.focus[1] = 30.0f + float(model % 8);
    s.focus[2] = 0.0f;
    s.frame_radius = 50.0f;
    s.frame_share = 0.5f;
    s.icon_pitch = 0x0400;
    s.icon_yaw = 0x1000;
    s.icon_distance = 240.0f;
    s.icon_target_x = 0.0f;
    s.icon_target_y = 20.0f;
    s.icon_frame = 0;
    s.icon_alternate = 0x200;
    return s;
}

Bytes SpeciesRecordFile(int model) {
    Bytes b(size_t(kSpeciesRows) * kSpeciesRowSize, 0);
    // Rows name an animation (byte 0) and a texture animation (byte 1, 0xFF none).
    for (int row = 0; row < kSpeciesRows; row++) {
        // The zero fill would name texture animation 0, so every row is set to none first; rows
        // 254 and 261 are changed below and must come after this loop.
        b[size_t(row) * kSpeciesRowSize + 1] = 0xFF;
    }
    // One byte holds the model number, so numbers above 255 would wrap.
    b[size_t(251) * kSpeciesRowSize + 2] = uint8_t(model);
    b[size_t(254) * kSpeciesRowSize] = 1;
    b[size_t(254) * kSpeciesRowSize + 1] = 0;
    b[size_t(261) * kSpeciesRowSize + 1] = 0;
    return b;
}

// The word at 0 is the offset, 16, of the record that carries the two halfwords.
Bytes CurveFile(uint16_t frames) {
    Bytes curve(0x40, 0);
    PutBe32(curve, 0, 16);
    PutBe16(curve, 16 + 8, 3);
    PutBe16(curve, 16 + 10, frames);
    return curve;
}

// Assembles a small MIPS function. With a0 zero it returns the low 16 bits of value0; otherwise
// the branch lands on word 4 and it returns the full background. Each ori sits in the delay slot
// of its jr, so it still runs before the return. Because ori does not sign-extend, the halves need
// no carry correction: -1 becomes 0xFFFF and 0xFFFF.
Bytes StageFile(uint32_t value0, int32_t background, bool runnable) {
    constexpr uint32_t link = 0x81000000u + uint32_t(kStageFileSlot) * 0x100000u;
    const uint32_t bg = uint32_t(background);
    const uint32_t code[] = {
        0x14800003u,                          // bne a0, zero, +3
        0x00000000u,                          // nop
        0x03E00008u,                          // jr ra
        0x34020000u | (value0 & 0xFFFF),      // ori v0, zero, value0
        0x3C020000u | (bg >> 16),             // lui v0, hi(background)
        0x03E00008u,                          // jr ra
        0x34420000u | (bg & 0xFFFF),          // ori v0, v0, lo(background)
    };
    FragmentSpec spec;
    spec.link = link;
    // Only word 4 is swapped, so a stage that is not runnable still answers a0 = 0.
    for (size_t i = 0; i < std::size(code); i++) {
        // Not runnable: the background's path meets an instruction the interpreter does not know.
        AppendBe32(spec.body, runnable || i != 4 ? code[i] : 0xFC000000u);
    }
    PadTo(spec.body, 16);
    return FragmentImage(spec);
}

// Species n uses row n - 1 in each table, and rows are filled for every number up to the decoy.
// Bytes not written stay zero.
Bytes BattleDataBlock() {
    Bytes b(kAnchorTable + kAnchorSize * kBattleFxDecoy, 0);
    for (int n = 1; n <= kBattleFxDecoy; n++) {
        const BattleFxSpecies s = BattleFxSpeciesValues(n);
        const size_t i = size_t(n - 1);
        const size_t close = kCloseUpTable + 32 * i;
        PutFloatBe(b, close + 4, s.focus[1]);
        PutFloatBe(b, close + 12, 300.0f);
        PutBe16(b, close + 16, 0x0800);
        PutBe16(b, close + 18, 0x2000);
        const size_t place = kPlacementTable + 48 * i;
        // Nine floats fill 36 of the row's 48 bytes.
        const float words[9] = {0.0f, s.body_height, s.home_height, s.view_height, s.focus[0], s.focus[1],
                                s.focus[2], s.frame_radius, s.frame_share};
        for (size_t w = 0; w < 9; w++) {
            PutFloatBe(b, place + 4 * w, words[w]);
        }
        const size_t icon = kIconCameraTable + 32 * i;
        PutBe16(b, icon, uint16_t(s.icon_pitch));
        PutBe16(b, icon + 2, uint16_t(s.icon_yaw));
        PutFloatBe(b, icon + 4, s.icon_distance);
        PutFloatBe(b, icon + 8, s.icon_target_x);
        PutFloatBe(b, icon + 12, s.icon_target_y);
        PutBe16(b, icon + 16, uint16_t(s.icon_frame));
        PutBe16(b, icon + 18, uint16_t(s.icon_alternate));
        // Anchor groups: scale 100 %, anchor point 0.
        for (size_t g = 0; g < 16; g++) {
            // Sixteen groups of 5 bytes fill the 80-byte row exactly; byte 3 is the scale.
            b[kAnchorTable + kAnchorSize * i + 5 * g + 3] = 100;
        }
    }
    return b;
}

FragmentWindow BattleFxWindow() {
    return FragmentWindow(kBattleFxLink, kBattleFxRomEnd - kBattleFxRom);
}

// Works whether or not the fragment is already on the cart, so a filled window can follow
// BattleFxArea. The whole image is handed over, so the window must hold everything wanted.
void PlaceBattleFxWindow(Cart& cart, const FragmentWindow& window) {
    if (cart.Has("fragment79")) {
        cart.Replace("fragment79", window.Image());
    } else {
        cart.Place(kBattleFxRom, window.Image(), "fragment79");
    }
}

// Writes two meshes that share one display list and one set of vertices and differ only in their
// part's material address, which is 0 for the second.
void PutEffectMeshes(FragmentWindow& w) {
    constexpr uint32_t base = kSynthEffectMeshWithMaterial;
    constexpr uint32_t part_with = base + 0x20, part_without = base + 0x30;
    constexpr uint32_t material = base + 0x100, layer = base + 0x110, colour = base + 0x130;
    constexpr uint32_t combiner = base + 0x140, primitive = base + 0x160;
    constexpr uint32_t list = base + 0x200, vertices = base + 0x300;
    static_assert(kSynthEffectMeshWithout == base + 0x10);
    // Each mesh: kind 0, one part, two bytes, the part's address. A part: its material, render
    // mode byte 0, three bytes, its display list.
    for (auto [mesh, part, with] : {std::tuple{base, part_with, true}, std::tuple{base + 0x10, part_without, false}}) {
        w.PutBytes(mesh, {0, 1, 0, 0});
        w.Put32(mesh + 4, part);
        w.Put32(part, with ? material : 0);
        w.Put32(part + 8, list);
    }
    // The material: layer 0 alone; the layer only a colour part: the combiner, a primitive colour
    // (opaque, LOD fraction 255), no environment colour.
    w.Put32(material, layer);
    w.Put32(layer + 8, colour);
    w.Put32(colour, combiner);
    w.Put32(colour + 4, primitive);
    // Both cycles: colour (0 - 0) x 0 + primitive, alpha (0 - 0) x 0 + primitive alpha.
    w.PutBytes(combiner, {15, 15, 31, 3, 7, 7, 7, 3, 15, 15, 31, 3, 7, 7, 7, 3});
    const Rgb c = kSynthEffectMaterialColour;
    w.PutBytes(primitive, {c.r, c.g, c.b, 255, 255});
    // The square: opaque surface, no lighting, depth or culling, smooth shade; two triangles.
    const uint32_t words[] = {0xE7000000u, 0,        0xE200001Cu, 0x0F0A4000u, 0xD9FDF9FEu, 0x00200004u,
                              0x01004008u, vertices, 0x06000204u, 0x00000406u, 0xDF000000u, 0};
    for (uint32_t i = 0; i < std::size(words); i++) {
        w.Put32(list + 4 * i, words[i]);
    }
    // The corners run round the square because the list draws 0, 1, 2 and 0, 2, 3, with indices
    // stored doubled; another order would break the shape.
    const int16_t corners[4][2] = {{-30, -30}, {30, -30}, {30, 30}, {-30, 30}};
    const Rgb v = kSynthEffectMeshVertexColour;
    for (uint32_t k = 0; k < 4; k++) {
        // Vertices are 16 bytes apart, with x and y first and the colour at byte 12. The bytes
        // between are left as the window has them.
        w.Put16(vertices + 16 * k, uint16_t(corners[k][0]));
        w.Put16(vertices + 16 * k + 2, uint16_t(corners[k][1]));
        w.PutBytes(vertices + 16 * k + 12, {v.r, v.g, v.b, 255});
    }
}

void BattleFxArea(Cart& cart) {
    PlaceBattleFxWindow(cart, BattleFxWindow());
    cart.Place(kBattleDataBlockRom, BattleDataBlock(), "battle data block");
    for (int n = 1; n <= kBattleFxModels; n++) {
        cart.SetArchiveFile(kSpeciesRecordArchive, uint32_t(n), SpeciesRecordFile(n));
        const Rgb c = BarColour(n * 40, 360);
        cart.SetArchiveFile(kModelFileArchive, uint32_t(n), ModelFile(uint16_t(n), Rgba5551(c.r, c.g, c.b), true, true));
        cart.SetArchiveFile(kCurveArchive, uint32_t(n), Archive({CurveFile(10), CurveFile(20)}));
    }
    // The decoy has the same kinds of file as the models, but a grey model file.
    cart.SetArchiveFile(kSpeciesRecordArchive, kBattleFxDecoy, SpeciesRecordFile(kBattleFxDecoy));
    cart.SetArchiveFile(kModelFileArchive, kBattleFxDecoy, ModelFile(kBattleFxDecoy, Rgba5551(200, 200, 200), true));
    cart.SetArchiveFile(kCurveArchive, kBattleFxDecoy, Archive({CurveFile(10), CurveFile(20)}));
    // Stage n answers 100 + n for a0 = 0; stage 3 alone has the unknown instruction on its
    // background path.
    for (int stage = 0; stage < kBattleFxStages; stage++) {
        cart.SetArchiveFile(kStageFileArchive, uint32_t(stage),
                            StageFile(uint32_t(100 + stage), kBattleFxStageBackgrounds[size_t(stage)], stage != 3));
    }
    // StageFile derives its link address from this same slot, so the two must agree.
    cart.SetArchiveSlot(kStageFileArchive, kStageFileSlot);
}

}  // namespace SynthCart
