// The battle presentation's pieces of a synthetic image (area "battle-fx"): the battle overlay's
// window (fragment79 at its ROM offset), the battle data block with every species' close-up camera,
// placement, icon camera and anchor records, the species animation records (archive 0), the stage
// files (archive 16) and the fighters' model files (archive 6, read by the real model loader).
//
// What a test gets from the area, and what it may change:
//   - BattleFxSpeciesValues(n): the placement and icon-camera values every model n has here.
//   - the window: zero but for what a test puts there. Tests that need rows of the overlay's image
//     (action rows, data the code reads by console address) take BattleFxWindow(), put their rows
//     and place it with PlaceBattleFxWindow, which replaces the area's.
//   - stages 0-3: entry 0 of each gives 100 + the stage; entry 1 the background value of
//     kBattleFxStageBackgrounds (a colour, 0, -1), stage 3's entry 1 cannot run.
// Another presentation area adds its own tables by a function here and a row of OptionalAreas().
#pragma once

#include <array>
#include <cstdint>

#include "synth_cart/Cart.h"
#include "synth_cart/Formats.h"

namespace SynthCart {

constexpr uint32_t kBattleFxLink = 0x84100000;
constexpr uint32_t kBattleFxRom = 0x36F890;
constexpr uint32_t kBattleFxRomEnd = 0x3F8000;
constexpr uint32_t kBattleDataBlockRom = 0x49B780;
constexpr int kSpeciesRecordArchive = 0;
constexpr int kStageFileArchive = 16;
constexpr int kModelFileArchive = 6;
constexpr int kCurveArchive = 7;
// The blob slot of the stage files (their link window 0x84A00000).
constexpr uint16_t kStageFileSlot = 58;
constexpr int kBattleFxStages = 4;
// Stage 0 a blue-grey (RGBA5551), 1 depth only, 2 black, 3 a stage whose background cannot run.
constexpr std::array<int32_t, kBattleFxStages> kBattleFxStageBackgrounds{0x4A69, 0, -1, 0x07C1};
// The models these images give files and records for: species 1-8 (animated: animations 0 and 1
// of 10 and 20 frames, a texture animation of 4) and the decoy 252 (the animations, no blinks).
constexpr int kBattleFxModels = 8;
constexpr int kBattleFxDecoy = 252;

struct BattleFxSpecies {
    float body_height, home_height, view_height;
    float focus[3];
    float frame_radius, frame_share;
    int16_t icon_pitch, icon_yaw;
    float icon_distance, icon_target_x, icon_target_y;
    int16_t icon_frame;
    int16_t icon_alternate;  // 0x200: none
};
BattleFxSpecies BattleFxSpeciesValues(int model);

// The 280 rows of 20 bytes of model n: row 251 (the idle row) animation 0 with no texture
// animation and byte 2 the model; row 254 animation 1 with texture animation 0; row 261 animation 0
// with texture animation 0; every other row animation 0 and none.
Bytes SpeciesRecordFile(int model);
// An animation file of archive 7: its header at 16 with three channels and the frame count.
Bytes CurveFile(uint16_t frames);
// A data-only image whose entry routine answers `value0` for argument 0 and `background` for any
// other; with `runnable` false the code interpreter cannot run the background's path.
Bytes StageFile(uint32_t value0, int32_t background, bool runnable = true);
// The per-species tables at 0x49B780 for models 1-252 (close-up cameras, placement, icon
// cameras, anchor records), big-endian.
Bytes BattleDataBlock();

FragmentWindow BattleFxWindow();
void PlaceBattleFxWindow(Cart& cart, const FragmentWindow& window);

// Two effect meshes of the overlay's effect data, for the effect objects' draw: billboard kind 0
// and one part each, whose display list draws a 60 x 60 square about the origin in the x-y plane
// (grey vertices, unlit, no depth test; the colour combine is left to what is in force). The first
// mesh's part names a material (the model library's record form: one layer whose colour part takes
// colour and alpha from its primitive colour, kSynthEffectMaterialColour); the second's names none.
constexpr uint32_t kSynthEffectMeshWithMaterial = 0x84154000;
constexpr uint32_t kSynthEffectMeshWithout = 0x84154010;
constexpr Rgb kSynthEffectMaterialColour{40, 220, 80};
constexpr Rgb kSynthEffectMeshVertexColour{128, 128, 128};
void PutEffectMeshes(FragmentWindow& window);

void BattleFxArea(Cart& cart);

}  // namespace SynthCart
