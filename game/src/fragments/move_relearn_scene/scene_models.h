// What the two 3D scenes (the move relearn scene and the round clear scene) ask of their models,
// behind hooks so that a test can stand a synchronous loader in: an object's animation frame and
// whether its animation has ended, a species model requested on a loader context and waited for
// (the wait gives up the run token while the loader thread reads), and an attachment point. The
// defaults are the model layer's own; a test installs its hooks before the scene runs and puts the
// defaults back with SceneModels_Reset. Also the keyframed camera tracks both scenes sample.
// Game threads only.
#pragma once

#include <cstdint>

#include "graphics/vectors.h"

struct AmbientNode;
struct CameraNode;
struct GraphNode;
struct HeapArena;
struct LightNode;
struct ModelLoader;
struct ModelObject;

struct SceneModelHooks {
    int32_t (*frame)(const ModelObject* object);
    bool (*finished)(const ModelObject* object);
    // Requests the species' model (hue: the colour variation, 0 none) and waits for it; the model
    // is then attached to the object. False when the model did not come.
    bool (*load_species)(ModelLoader* loader, ModelObject* object, int32_t species, uint32_t hue);
    // The point's position, false when the model has no such point.
    bool (*attach_point)(ModelObject* object, int32_t id, Vec3f* out);
    // Starts animation n (and texture animation t) on the object.
    void (*start_animation)(ModelObject* object, int32_t n, int32_t t);
    // The species' move animation and texture animation numbers (SceneModels_ReadMoveAnimations).
    void (*move_animations)(int32_t species, int32_t* move, int32_t* tex);
};

SceneModelHooks& SceneModels();
void SceneModels_Reset();

// The creature's attachment point: point 100, else 9, else the position given; true when one of
// the points was found.
bool SceneModels_AttachPoint(ModelObject* object, int32_t first, Vec3f* out);

// A keyframed camera: eye, target and field of view from a track descriptor (seven pairs of
// 32-bit flag and index words at the offsets given, big-endian) over signed 16-bit samples: the
// channel's sample is samples[(flag == 1 ? 0 : frame) + index]; indices past the samples read 0.
struct SceneTrackView {
    Vec3f eye;
    Vec3f target;
    float fovy;
};
// descriptor: the six eye and target pairs start at eye_offset, 8 bytes apart; the field of
// view's pair at fov_offset.
SceneTrackView SceneTrack_Sample(const uint8_t* descriptor, int32_t eye_offset, int32_t fov_offset,
                                 const uint8_t* samples, int32_t sample_count, int32_t frame);

// Big-endian reads of fragment data.
inline int32_t SceneBe32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}
inline int16_t SceneBe16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}

// The move animation and texture animation numbers of a species (bytes 5040 and 5041 of its entry
// in archive 0 of the ROM table); 0 and 0 when the entry is missing or shorter.
void SceneModels_ReadMoveAnimations(int32_t species, int32_t* move, int32_t* tex);

// A scene's graph: its geo layout (a console address in the fragment's data) built in the arena,
// with the first camera, two lights, the ambient node and the perspective layers found in it; the
// resident scene root of the 3D objects is linked under the layers. A layout without a camera or
// layers (an image without the scene's data) gives a plain graph of a camera over a scene with two
// lights, an ambient node and the layers.
struct SceneGraphNodes {
    GraphNode* root;
    CameraNode* camera;
    LightNode* lights[2];
    AmbientNode* ambient;
    GraphNode* layers;
};
SceneGraphNodes SceneGraph_Build(HeapArena* arena, uint32_t layout);
