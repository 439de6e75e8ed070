/*
 * Takes the camera's line of sight as two angles and writes them into the object; the node must be
 * the head of a ModelObject, since the cast relies on it.
 */
#include "fragments/minigame_library/mg_face_camera.h"

#include <cstdint>

#include "graphics/vectors.h"
#include "models/scene_graph.h"

void MgNode_FaceCamera(GraphNode* node, bool mirrored) {
    const CameraNode* camera = gSceneCurrentCamera;
    if (camera == nullptr || node == nullptr) {
        return;
    }
    float distance;
    int16_t pitch, yaw;
    Vec3f_DistAngles(&camera->target, &camera->eye, &distance, &pitch, &yaw);
    auto* object = reinterpret_cast<ModelObject*>(node);
    // Mirrored flips the pitch's sign and adds half a turn to the yaw: -0x2000 + 0x8000 = 0x6000.
    object->rotation.x = mirrored ? int16_t(uint16_t(-pitch - 0x2000)) : int16_t(uint16_t(pitch + 0x2000));
    object->rotation.y = mirrored ? int16_t(uint16_t(yaw + 0x6000)) : int16_t(uint16_t(yaw - 0x2000));
}
