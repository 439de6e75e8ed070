// The drop-timing game's pre-game creatures: each player's creature standing small at its HUD icon
// place on the pre-game page, looking up and getting ready while the fade from the page to play
// runs, and giving way to the play creature at full fade.
//
// They are host objects under the page's root (y 55, scale 0.095, animation 0 from frame 15 + a
// random 0..14). On the way to play each looks up (animation 2 at speed 3.0, pose 2) and gets ready
// (animation 1, pose 1); model file 55's creature first waits for frame 6, and ends with its step
// sound and speed 2.0. Play again sets them up once more (speed 2.0). The page's root has no scene
// node of its own, so their animations step from the frame draw.
#include "fragments/drop_timing/drop_timing.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_intro_objects.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/objects.h"
#include "sound/game_sound.h"

ModelObject gFallTimingPreGameObjects[4];

namespace {

constexpr int32_t kSpeed3 = 0x30000;
constexpr int32_t kSpeed2 = 0x20000;

void Play(ModelObject& o, int32_t n, int32_t speed) {
    Obj3D_SetAnimation(&o, n);
    Anim_SetSpeed(&o, speed);
    Anim_SetFrame(&o, 0);
}

bool Finished(const ModelObject& o) {
    return o.anim.header == nullptr || Anim_IsFinished(&o);
}

// Model file 55's creature: it waits until its animation has passed frame 6, looks up, and steps
// into its ready pose with a sound.
void FallTiming_AnimateIntroSpecial(int32_t player) {
    FallTimingPlayer& p = gFallTimingPlayers[player];
    ModelObject& o = gFallTimingPreGameObjects[player];
    if (p.pose == 0 && (o.anim.header == nullptr || (o.anim.position >> 16) > 6)) {
        Play(o, 2, kSpeed3);
        p.pose = 2;
    } else if (p.pose == 2 && Finished(o)) {
        Sound_PlayForSide(kSoundRequestDropTimingStep, player);
        Play(o, 1, kSpeed2);
        p.pose = 1;
    }
}

}  // namespace

void FallTiming_AddPreGameCreature(int32_t player) {
    Scene_AddObjectTo(&gFallTimingPreGameObjects[player & 3], &gMgIntroRoot);
    FallTiming_ResetPreGameCreature(player, 0x10000);
}

void FallTiming_ResetPreGameCreature(int32_t player, int32_t speed) {
    ModelObject& o = gFallTimingPreGameObjects[player & 3];
    if (GraphNode* graph = FallTiming_CreatureGraph(player)) {
        Obj3D_Detach(&o);
        Obj3D_Init(&o, 0, gFallTimingPlayers[player & 3].creature_model, graph);
        Obj3D_SetAnimation(&o, 0);
        Anim_SetSpeed(&o, speed);
        Anim_SetFrame(&o, 15 + int32_t(guRandom() % 15));
        Obj3D_SetTexAnim(&o, 0);
    }
    MgHud_PlacePlayerIcon(&o.position, player);
    o.position.y = 55;
    o.scale = {0.095f, 0.095f, 0.095f};
    o.rotation.x = 0;
    o.rotation.y = 0;
    gFallTimingPlayers[player & 3].pose = 0;
}

void FallTiming_StepIntroToPlay() {
    for (int32_t i = 0; i < 4; i++) {
        FallTimingPlayer& p = gFallTimingPlayers[i];
        ModelObject& o = gFallTimingPreGameObjects[i];
        if (p.creature_model == 55) {
            FallTiming_AnimateIntroSpecial(i);
        } else if (p.pose == 0) {
            Play(o, 2, kSpeed3);
            p.pose = 2;
        } else if (p.pose == 2 && Finished(o)) {
            Obj3D_SetAnimation(&o, 1);
            p.pose = 1;
        }
    }
}

void FallTiming_DetachPreGameCreatures() {
    for (ModelObject& o : gFallTimingPreGameObjects) {
        Obj3D_Detach(&o);
    }
}

void FallTiming_StepPreGameAnimations() {
    MgIntro_StepObjectAnimations(gFallTimingPreGameObjects, 4);
}
