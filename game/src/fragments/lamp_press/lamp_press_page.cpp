// The lamp-press game's pre-game creatures: each player's tinted creature standing small at its
// HUD icon place on the pre-game page, pointing at one lamp while the fade from the page to play
// runs (held on its pointing frame, with its sound and a spark a frame), and giving way to the play
// creature at full white; the page's spark pool.
//
// Each creature is a host object under the page's root (y 55, scale 0.15, animation 5 from a random
// frame). Once its animation is at frame 4 it points at its lamp (animations 2, 3, 4, 1 at speed
// 2.0; player 1 left, 2 up, 3 down, 4 right) with the pointing sound, holds on frame 11 with the
// held sound and a page spark (look 0, at the player's offset) a frame. Replay gives them their
// graph again. The page's spark pool (40 under the page's root) is emptied by every game reset. The
// page's root has no scene node of its own (its layout has no known place), so its objects are not
// drawn: the pre-game creatures' animations step from the frame draw, once a frame.
#include "data/minigame.h"
#include "fragments/lamp_press/lamp_press.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_intro_objects.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "kernel/game_math.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/objects.h"
#include "sound/game_sound.h"

ModelObject gLampPressPreGameObjects[4];

namespace {

MgFlipbookPool g_page_sparks;
bool g_page_sparks_ready;

struct Offset {
    int32_t x, y;
};
// The pre-game sparks' offsets from the creatures by player.
constexpr Offset kSparkOffsets[4] = {{-20, 20}, {0, 60}, {5, -10}, {25, 20}};
// The pointing each player's creature takes on the way to play: the pose (its lamp) and the
// animation (player 1 left, 2 up, 3 down, 4 right).
constexpr int32_t kPagePose[4] = {4, 1, 2, 3};
constexpr int32_t kPageAnimation[4] = {2, 3, 4, 1};

float Unit() {
    return float((Rand_Next() >> 8) & 0xFFFFFF) * (1.0f / 16777216.0f);
}

void Play(ModelObject& o, int32_t n, int32_t frame, int32_t speed) {
    Obj3D_SetAnimation(&o, n);
    Obj3D_SetTexAnim(&o, n);
    Anim_SetSpeed(&o, speed);
    Anim_SetFrame(&o, frame);
    TexAnim_SetFrame(&o, frame);
}

int32_t Frame(const ModelObject& o) {
    return o.anim.header != nullptr ? o.anim.position >> 16 : -1;
}

}  // namespace

void LampPress_InitPageSparks() {
    MgFlipbook_CreatePool(&gMgIntroRoot, &g_page_sparks, 40);
    g_page_sparks_ready = true;
}

void LampPress_EndPageSparks() {
    g_page_sparks_ready = false;
}

void LampPress_RemovePageSparks() {
    if (g_page_sparks_ready) {
        MgFlipbook_RemoveAll(&g_page_sparks);
    }
}

int32_t LampPress_PageSparkCount() {
    return g_page_sparks_ready ? g_page_sparks.actors.count : 0;
}

void LampPress_AddPreGameObjects() {
    for (int32_t i = 0; i < 4; i++) {
        Scene_AddObjectTo(&gLampPressPreGameObjects[i], &gMgIntroRoot);
        LampPress_ResetPreGameObject(i);
    }
}

void LampPress_ResetPreGameObject(int32_t player) {
    ModelObject& o = gLampPressPreGameObjects[player & 3];
    if (GraphNode* graph = LampPress_CreatureGraph(player)) {
        Obj3D_Detach(&o);
        Obj3D_Init(&o, 0, gLampPressPlayers[player & 3].model_id, graph);
    }
    MgHud_PlacePlayerIcon(&o.position, player);
    o.position.y = 55;
    o.scale = {0.15f, 0.15f, 0.15f};
    if (o.node.first_child != nullptr) {
        Obj3D_SetAnimation(&o, 5);
        Anim_SetFrame(&o, int32_t(guRandom() % 25));
        Obj3D_SetTexAnim(&o, 0);
        TexAnim_SetFrame(&o, 0);
        Anim_SetSpeed(&o, 0x10000);
    }
}

void LampPress_StepPreGameAnimations() {
    MgIntro_StepObjectAnimations(gLampPressPreGameObjects, 4);
}

void LampPress_DetachPreGameObjects() {
    for (ModelObject& o : gLampPressPreGameObjects) {
        Obj3D_Detach(&o);
    }
}

void LampPress_SpawnPageSpark(int32_t player) {
    if (!g_page_sparks_ready) {
        return;
    }
    const Offset& at = kSparkOffsets[player & 3];
    const int32_t angle = int32_t(Rand_Next() % 31) * 512;
    const float size = Unit();
    const int32_t life = int32_t(Rand_Next() & 3);
    MgFlipbook_Spawn(&g_page_sparks, 0, &gLampPressPreGameObjects[player & 3], float(at.x), float(at.y), 0, angle,
                     size, life);
}

void LampPress_StepPageToPlay() {
    for (int32_t i = 0; i < 4; i++) {
        LampPressPlayer& p = gLampPressPlayers[i];
        ModelObject& o = gLampPressPreGameObjects[i];
        if (p.anim == 0 && Frame(o) >= 4) {
            p.anim = kPagePose[i];
            Play(o, kPageAnimation[i], 0, 0x20000);
            Sound_PlayForSide(kLampPressPointSounds[i], i);
        }
        if (p.anim >= 1 && p.anim <= 4) {
            Sound_PlayForSide(kLampPressPointingSounds[i], i);
            if (Frame(o) >= 12) {
                Anim_SetFrame(&o, 11);
                TexAnim_SetFrame(&o, 11);
                LampPress_SpawnPageSpark(i);
            }
        }
    }
}
