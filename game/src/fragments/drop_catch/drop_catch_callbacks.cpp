// The drop catch's node callbacks, which its geo layouts name by console address (the splash's and
// the loop texture's materials, the camera, the two camera-facing turns), and their rules: the
// splash's alpha and counter, the loop texture's frame, the facing angles. A unit of their own that
// needs only the records, since the link map's function rows pull it into every program holding
// the game's tables.
// They are five. Not built: which nodes of the game's own layouts carry the loop texture and the
// camera-facing turns (the synthetic layouts name the camera and the splash material only).
#include "fragments/drop_catch/drop_catch.h"
#include "fragments/minigame_library/mg_commands.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"

using namespace MgCommands;

namespace {

constexpr int32_t kSplashSprite = 152, kLoopSprite = 227;

// The combine, segment 15 = the frame's pixels, the sprite's list (made at set-up), the material.
void Material(uint32_t combine_hi, uint32_t combine_lo, int32_t file, int32_t frame, const void* list) {
    Emit(0xFC000000u | (combine_hi & 0x00FFFFFFu), combine_lo);
    SpriteImage* image = Sprite_Get(file, frame);
    if (image != nullptr) {
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(image)));
    }
    if (list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(list));
    }
    Render_ApplyMaterial();
}

}  // namespace

int32_t DropCatch_SplashAlpha(uint32_t& value) {
    if (value > 11u) {
        value = 11u;
    }
    const int32_t v = int32_t(value);
    return v <= 7 ? 255 - 11 * v : 407 - 37 * v;
}

void DropCatch_StepSplash(uint32_t& value) {
    if (gDropCatch.freeze == 0 && gDropCatch.state < 9) {
        value++;
    }
    if (gDropCatch.state == 8) {
        value--;
    }
}

int32_t DropCatch_StepLoopTexture(bool frozen) {
    int32_t& counter = gDropCatch.loop_counter;
    if (!frozen) {
        counter = counter >= 20 ? 0 : counter + 1;
    }
    gDropCatch.loop_frame = counter / 4;
    return gDropCatch.loop_frame;
}

void DropCatch_FacingAngles(int16_t pitch, int16_t yaw, bool mirrored, int16_t out[2]) {
    if (mirrored) {
        out[0] = int16_t(-pitch - 0x2000);
        out[1] = int16_t(yaw + 0x6000);
    } else {
        out[0] = int16_t(pitch + 0x2000);
        out[1] = int16_t(yaw - 0x2000);
    }
}

int32_t DropCatch_DrawSplash(int32_t event, GraphNode* node) {
    if (event != 5) {
        return 0;
    }
    GraphNode* current = gSceneCurrentObject != nullptr ? &gSceneCurrentObject->node : node;
    if (current == nullptr) {
        return 0;
    }
    uint32_t v = uint32_t(current->callback_value);
    const int32_t alpha = DropCatch_SplashAlpha(v);
    Emit(0xE7000000u, 0);
    Emit(0xFA000000u, uint32_t(alpha) & 0xFFu);
    Material(0xFCFF97FFu, 0xFFFCFE38u, kSplashSprite, gDropCatchSplashFrames[v], gDropCatchSpriteLists[0]);
    DropCatch_StepSplash(v);
    current->callback_value = v;
    return 0;
}

int32_t DropCatch_DrawLoopTexture(int32_t event, GraphNode*) {
    if (event == 0) {
        gDropCatch.loop_frame = 0;
        return 0;
    }
    if (event != 5) {
        return 0;
    }
    const int32_t frame = DropCatch_StepLoopTexture(gDropCatch.freeze != 0);
    Emit(0xE7000000u, 0);
    Material(0xFCFFFFFFu, 0xFFFCF238u, kLoopSprite, frame, gDropCatchSpriteLists[1]);
    return 0;
}

int32_t DropCatch_UpdateCamera(int32_t, GraphNode* node) {
    if (node != nullptr) {
        Camera_LookAt(reinterpret_cast<CameraNode*>(node), 0.0f, 0.0f, gDropCatchCameraZ[0], 0.0f, 0.0f, 0.0f, 0);
    }
    return 0;
}

namespace {

int32_t Face(int32_t event, GraphNode* node, bool mirrored) {
    if (event != 2 || node == nullptr || gSceneCurrentCamera == nullptr) {
        return 0;
    }
    float distance = 0.0f;
    int16_t pitch = 0, yaw = 0;
    Vec3f_DistAngles(&gSceneCurrentCamera->target, &gSceneCurrentCamera->eye, &distance, &pitch, &yaw);
    int16_t angles[2];
    DropCatch_FacingAngles(pitch, yaw, mirrored, angles);
    auto* turn = reinterpret_cast<TransformNode*>(node);
    turn->rotation.x = angles[0];
    turn->rotation.y = angles[1];
    return 0;
}

}  // namespace

int32_t DropCatch_FaceCamera(int32_t event, GraphNode* node) {
    return Face(event, node, false);
}

int32_t DropCatch_FaceCameraMirrored(int32_t event, GraphNode* node) {
    return Face(event, node, true);
}
