// Model pieces the mini-game areas share: flat one-colour display lists in a fragment's window and
// model files with the attach points a model needs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "synth_cart/Formats.h"

namespace SynthCart {

// A flat rectangle from (x0, z0) to (x1, z1) at height y in one colour: its vertices at `vertices`
// and, at `list`, a display list drawing it unlit, both faces, in the shade combine.
void PutFlatList(FragmentWindow& w, uint32_t list, uint32_t vertices, int16_t x0, int16_t x1, int16_t z0, int16_t z1,
                 int16_t y, Rgb c);
// The model file of Areas.h's HaulModelFile with the attach points of `attach_ids` (in that
// order) where that one has two or none.
Bytes HaulModelFile(uint16_t model, Rgb colour, std::initializer_list<uint32_t> lists,
                    std::initializer_list<uint16_t> attach_ids, std::initializer_list<uint16_t> frames, int tex_anims);

// An attach point at a place of the model's own (model units); at the origin it has no transform.
struct ModelAttach {
    uint16_t id;
    int16_t x = 0, y = 0, z = 0;
};
// The same with attach points that sit where they are given (each under a transform node).
Bytes HaulModelFile(uint16_t model, Rgb colour, std::initializer_list<uint32_t> lists,
                    const std::vector<ModelAttach>& attach, std::initializer_list<uint16_t> frames, int tex_anims);

}  // namespace SynthCart
