// The parade counting game's players on the pre-game page and over the stage: the HUD creature
// icons (the players' creatures until the game begins), the two player-tag sets and the players'
// markers on tag set A, and the creatures' blinking.
//
// The HUD icons hang under the pre-game page's root: each player's creature, cheering on START,
// handed to the stage when the fade is over and back after a replay's reset; their animations are
// stepped by hand, the page root being no scene. Tag set A sits on the library's scene root before
// the platforms, set B high above them at twice the size. A creature blinks with one chance in 300
// a frame in the states of play.
#include <iterator>

#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro_objects.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/parade_count/parade_count.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models/scene_draw.h"

ModelObject gParadeHudIcons[4];
MgPlayerTags gParadeTagsA;
MgPlayerTags gParadeTagsB;

namespace {

constexpr float kIconHeight = 50.0f;
constexpr float kIconScale = 0.0666667f;

// The tags' places, ten times their values: set A before the platforms, set B high above them.
constexpr int16_t kTagPlacesA[4][3] = {{-1575, -263, 596}, {-525, -263, 596}, {525, -263, 596}, {1575, -263, 596}};
constexpr int16_t kTagPlacesB[4][3] = {{-1575, 2395, 300}, {-525, 2395, 300}, {525, 2395, 300}, {1575, 2395, 300}};

void PlaceTags(MgPlayerTags& tags, const int16_t (&places)[4][3], float scale) {
    for (int32_t k = 0; k < 4 && k < tags.actors.capacity && tags.records != nullptr; k++) {
        MgPlayerTag& tag = tags.records[k];
        tag.anchor = nullptr;
        for (int32_t i = 0; i < 3; i++) {
            tag.offset[i] = float(places[k][i]) / 10.0f;
        }
        tags.actors.slots[k].model.scale = {scale, scale, scale};
    }
}

void ReleaseTags(MgPlayerTags& tags) {
    if (tags.actors.slots != nullptr) {
        MgActorPool_ReleaseFrom(&gMgSceneRoot, &tags.actors);
    }
    tags = {};
}

void Play(ModelObject& o, int32_t anim, int32_t frame) {
    if (o.node.first_child != nullptr && Obj3D_SetAnimation(&o, anim) != 0) {
        Anim_SetFrame(&o, frame);
    }
}

}  // namespace

void ParadeCount_AddHudIcons() {
    for (int32_t p = 0; p < 4; p++) {
        Scene_AddObjectTo(&gParadeHudIcons[p], &gMgIntroRoot);
        ParadeCount_ResetHudIcon(p);
    }
}

void ParadeCount_ResetHudIcon(int32_t player) {
    ModelObject& o = gParadeHudIcons[player & 3];
    GraphNode* creature = gParadeScene.creatures[player & 3];
    Obj3D_Detach(&o);
    if (creature != nullptr) {
        Obj3D_Init(&o, 0, -1, creature);
    }
    MgHud_PlacePlayerIcon(&o.position, player & 3);
    o.position.y = kIconHeight;
    o.scale = {kIconScale, kIconScale, kIconScale};
    Play(o, 0, ParadeCount_Random(20));
}

void ParadeCount_CheerHudIcons() {
    for (ModelObject& o : gParadeHudIcons) {
        Play(o, 2, 11);
    }
}

void ParadeCount_StepHudIcons() {
    MgIntro_StepObjectAnimations(gParadeHudIcons, 4);
}

void ParadeCount_HoldHudIcons() {
    for (ModelObject& o : gParadeHudIcons) {
        if (o.node.first_child != nullptr && o.anim.header != nullptr && Anim_IsFinished(&o)) {
            Anim_SetFrame(&o, 10);
        }
    }
}

void ParadeCount_HudIconsToStage() {
    for (ModelObject& o : gParadeHudIcons) {
        Obj3D_Detach(&o);  // the creature's graph goes to the stage's creature
    }
    ParadeCount_ShowCreatures(true);
    for (int32_t p = 0; p < 4; p++) {
        ModelObject& c = gParadeCreatures[p];
        if (c.node.first_child != nullptr) {
            Play(c, 0, ParadeCount_Random(20));
            Obj3D_SetTexAnim(&c, 0);
        }
    }
}

void ParadeCount_CreateTags(const MgContext* context) {
    const int32_t humans = context != nullptr ? context->humans : 0;
    gParadeTagsA = {};
    gParadeTagsB = {};
    MgPlayerTag_CreateDefault(&gParadeTagsA, humans);
    MgPlayerTag_CreateDefault(&gParadeTagsB, humans);
    PlaceTags(gParadeTagsA, kTagPlacesA, 1.0f);
    PlaceTags(gParadeTagsB, kTagPlacesB, 2.0f);
    for (int32_t p = 0; p < 4 && p < gParadeTagsA.actors.capacity; p++) {
        MgMarker_Spawn(&gParadeMarkers, p, &gParadeTagsA.actors.slots[p].model);
    }
}

void ParadeCount_ReleaseHud() {
    for (ModelObject& o : gParadeHudIcons) {
        Obj3D_Detach(&o);
        if (o.node.prev != nullptr) {
            GraphNode_Unlink(&gMgIntroRoot, &o.node);
            o.node.prev = o.node.next = nullptr;
        }
    }
    ReleaseTags(gParadeTagsA);
    ReleaseTags(gParadeTagsB);
}

void ParadeCount_Blink(int32_t state) {
    if (state != 3 && state != 4 && (state < 6 || state > 8)) {
        return;
    }
    for (ModelObject& o : gParadeCreatures) {
        if (ParadeCount_Random(300) == 0 && o.node.first_child != nullptr) {
            TexAnim_SetFrame(&o, 0);
        }
    }
}
