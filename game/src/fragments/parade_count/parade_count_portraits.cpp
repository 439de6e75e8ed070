// The question page's pictures: a portrait set of three 40x40 slots and the pose table, the slots
// given the species of the kinds shown at the question's first frame, and their images drawn at
// the layout's picture places.
//
// The set is made at set-up with the pose table; the slots take their table poses at the question's
// first frame, are updated each frame and drawn after the layout's tree; the question page waits
// while a slot's model loads. The image has no portrait layout, so the set renders in the host's
// portrait scene (its capture callback a host function), the species' creature models from archive
// 6.
#include "fragments/parade_count/parade_count.h"

#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "models/model_loader.h"
#include "models/portraits.h"

PortraitSet* gParadePortraits;
void* gParadePoseTable;

namespace {

constexpr int32_t kSlots = 3;
constexpr int32_t kEdge = 40;

// The species each kind's picture shows (0 for the kinds never asked for).
constexpr int32_t kPictureSpecies[kParadeKinds] = {25,  172, 54, 50,  51, 100, 101, 0, 84,
                                                   85,  218, 219, 138, 175, 0, 81,  82};

struct Place {
    int16_t x, y;
};
// The picture places of layouts 0-2, in slot order (layout 3 shows none).
constexpr Place kPlaces[3][3] = {
    {{140, 111}},
    {{101, 111}, {179, 111}},
    {{62, 111}, {140, 111}, {218, 111}},
};

}  // namespace

int32_t ParadeCount_PictureSpecies(int32_t kind) {
    return kind >= 0 && kind < kParadeKinds ? kPictureSpecies[kind] : 0;
}

void ParadeCount_InitPortraits() {
    ModelLoader_Init();
    ModelLoader* loader = ModelLoader_Create(1);
    gParadePortraits = loader != nullptr ? Portrait_Create(loader, kSlots, kEdge, kEdge) : nullptr;
    gParadePoseTable = Portrait_LoadPoseTable(1);
}

void ParadeCount_ForgetPortraits() {
    gParadePortraits = nullptr;  // they lay in the popped region
    gParadePoseTable = nullptr;
}

int32_t ParadeCount_SetPortraits() {
    int32_t kinds[3] = {};
    const int32_t shown = ParadeCount_QuestionKinds(kinds);
    if (gParadePortraits == nullptr) {
        return shown;
    }
    for (int32_t i = 0; i < shown && i < kSlots; i++) {
        const int32_t species = ParadeCount_PictureSpecies(kinds[i]);
        if (species == 0) {
            continue;
        }
        Portrait_SetSpecies(gParadePortraits, i, species);
        // The species' table pose replaces the model table's that the species brought.
        Portrait_SetPose(gParadePortraits, i, gParadePoseTable, species);
    }
    return shown;
}

bool ParadeCount_PortraitLoading() {
    return gParadePortraits != nullptr && (gParadePortraits->bits & kPortraitLoading) != 0;
}

void ParadeCount_UpdatePortraits() {
    if (gParadePortraits != nullptr) {
        Portrait_Update(gParadePortraits, 0);
    }
}

void ParadeCount_DrawPortraits(int32_t layout) {
    if (gParadePortraits == nullptr || layout < 0 || layout > 2) {
        return;
    }
    for (int32_t slot = 0; slot <= layout; slot++) {
        const void* image = Portrait_GetImage(gParadePortraits, slot);
        if (image != nullptr) {
            Gfx_DrawImageRGBA16(kPlaces[layout][slot].x, kPlaces[layout][slot].y, kEdge, kEdge, image, kEdge, 0);
        }
    }
}
