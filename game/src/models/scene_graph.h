// The scene graph: typed nodes in circular sibling rings, built by geo layouts (geo.h) or by the
// game's code, and the cameras, lights and model objects among them. Every node begins with a
// GraphNode header; the kinds' records follow it. A node's callback is a game function given by
// its console address (resolved through the function table) or a host function (called as it
// is), and runs at once with event 0 when it is set.
//
// Creation operations take an arena (or none) and a memory (or none): with an arena the record
// is taken from it, else the memory is used; with neither, or when the arena is full, they answer
// null and do nothing. Records are zeroed before their fields are set.
//
// The drawing context that the render layers and transitions read (the current camera and scene)
// is declared here too; the scene drawing sets it while it draws, tests set it directly.
// Game threads only, one at a time.
#pragma once

#include <cstdint>

#include "graphics/vectors.h"

struct HeapArena;

enum : uint8_t {
    kNodeGroup = 0,
    kNodeLink = 1,
    kNodeCamera = 2,
    kNodeSubRoot = 3,
    kNodeScene = 4,
    kNodeOrthoLayers = 5,
    kNodePerspLayers = 6,
    kNodeFill = 7,
    kNodeDepthClear = 8,
    kNodeFog = 10,
    kNodeLight = 11,
    kNodeAmbient = 13,
    kNodeSkeleton = 14,
    kNodeLightRestore = 15,
    kNodeRange = 16,
    kNodeSwitch = 17,
    kNodeTransform = 18,
    kNodeScale = 19,
    kNodeJoint = 20,
    kNodeSkinnedList = 21,
    kNodeObject = 22,
    kNodeMatrixList = 23,
    kNodeBillboard = 24,
    kNodeList = 25,
    kNodeMaterial = 26,
    kNodeAttachPoint = 27,
    kNodeShadow = 28,
    kNodePlain = 29,
};

// Flag bit 0: the node is drawn and given draw events.
constexpr uint8_t kNodeActive = 0x01;

struct GraphNode;
using GraphCallback = int32_t (*)(int32_t event, GraphNode* node);

struct GraphNode {
    uint8_t kind;
    uint8_t flags;
    uint8_t option;
    uint8_t layer;
    GraphNode* prev;
    GraphNode* next;
    GraphNode* first_child;
    GraphCallback callback;
    uint64_t callback_value;
};

struct LinkNode {
    GraphNode node;
    GraphNode* target;
};
struct SubRootNode {
    GraphNode node;
    int16_t value;
};
struct SceneNode {
    GraphNode node;
    int16_t scene_id;
    uint16_t frame_stamp;
    uint8_t lights_count;
    uint8_t fog_on;
    uint8_t lights_uploaded;
    uint8_t point_lights_count;
    uint32_t fog_color;
    void* light_buffer;
};
struct FillNode {
    GraphNode node;
    uint32_t color;
};
struct FogNode {
    GraphNode node;
    int16_t fog_near;
    int16_t fog_far;
    uint32_t color;
};
struct LightNode {
    GraphNode node;
    uint32_t color;
    uint16_t pitch;
    uint16_t yaw;
    int16_t position[4];  // x, y, z and a pad word copied with them
    uint8_t constant;
    uint8_t linear;
    uint8_t quadratic;
    uint8_t point;
};
struct AmbientNode {
    GraphNode node;
    uint8_t r, g, b;
};
struct SkeletonNode {
    GraphNode node;
    void* textures;
    void* palettes;
    void* third;
    uint8_t texture_count;
    uint8_t palette_count;
    int16_t third_value;
    int16_t precompute;
    void* image;  // the model image (node_set_model_image)
};
struct LightRestoreNode {
    GraphNode node;
    int16_t values[4];
};
struct RangeNode {
    GraphNode node;
    int16_t range_near;
    int16_t range_far;
};
struct SwitchNode {
    GraphNode node;
    int16_t value;
    int16_t selected;
};
struct TransformNode {
    GraphNode node;
    Vec3f translation;
    Vec3s rotation;
};
struct ScaleNode {
    GraphNode node;
    Vec3f scale;
};
struct JointNode {
    GraphNode node;
    Vec3s position;
    Vec3s rotation;
    Vec3f scale;
    uint8_t joint_index;
    uint8_t joint_flags;  // bit 0 rotation-scale-translation matrix, bit 1 faces the camera
    int16_t channel_group;
};
struct SkinnedListNode {
    GraphNode node;
    uint64_t list;
    int16_t joint_index;
};
struct MatrixListNode {
    GraphNode node;
    uint64_t list;
    MtxF matrix;
};
struct BillboardNode {
    GraphNode node;
    uint64_t list;
    Vec3f position;
    float scale;
};
struct ListNode {
    GraphNode node;
    uint64_t list;
};
struct MaterialNode {
    GraphNode node;
    uint64_t list;
    int16_t texture_index;
    int16_t palette_index;
    int16_t tex_anim_channel;
    int16_t combine_index;
    uint32_t color;
};
struct AttachPointNode {
    GraphNode node;
    int16_t id;
};
struct ShadowNode {
    GraphNode node;
    int16_t list_choice;
    int16_t width;
    int16_t depth;
    int16_t height_offset;
    int16_t value_a;
    int16_t value_b;
    uint32_t value;
    uint32_t color;
};

// A camera's screen transition (transition.h draws it).
struct CameraTransition {
    int16_t state;  // 0 off, 1 covered, 2 fade in, 3 fade out, 4 and above shape wipes
    int16_t size_selector;
    uint8_t unused;
    uint8_t b, g, r;
    uint16_t frames;
    uint16_t frames_done;
    int16_t start_size, end_size;
    int16_t start_x, start_y;
    int16_t end_x, end_y;
    uint16_t angle;
    int16_t angle_step;
    void* texture;
};

struct OrthoParams {
    float left, right, bottom, top, near_plane, far_plane, scale;
};

struct CameraNode {
    GraphNode node;
    void* viewport;
    int16_t x, y, width, height;
    void* persp_matrix;
    uint16_t persp_normal;
    float fov, aspect, near_plane, far_plane, persp_scale;
    void* ortho_matrix;
    OrthoParams ortho;
    void* view_fixed;
    MtxF view;
    void* look_at;
    Vec3f eye;
    Vec3f target;
    Vec3f up;
    CameraTransition transition;
};

// A model object's skeletal animation: position and step are 16.16 frames.
struct AnimBlock {
    int16_t id;
    const void* header;
    int32_t position;
    int32_t step;
    int16_t tick;
};
struct TexAnimBlock {
    int16_t id;
    uint8_t pause;  // bit 0
    const void* header;
    int16_t frame;
    int16_t tick;
};
struct AttachPoint {
    int16_t id;
    Vec3f position;
};

// Option bits of a model object.
constexpr uint8_t kObjectHidden = 0x04;
constexpr uint8_t kObjectAdvances = 0x20;

struct ModelObject {
    GraphNode node;
    int16_t scene_id;  // 10: under every scene
    int16_t model;
    uint8_t env_mode;
    uint8_t fade;
    Vec3s rotation;
    Vec3f position;
    Vec3f scale;
    uint32_t tint;
    AnimBlock anim;
    TexAnimBlock tex_anim;
    MtxF matrix;
    uint32_t blend_color;
    uint8_t pattern;
    uint8_t attach_count;
    AttachPoint attach[12];
};

void GraphNode_Init(GraphNode* node, int32_t kind);
GraphNode* GraphNode_InitGroup(HeapArena* arena, void* memory);
LinkNode* GraphNode_InitLink(HeapArena* arena, void* memory, GraphNode* target);
CameraNode* Camera_Init(HeapArena* arena, void* memory, int32_t x, int32_t y, int32_t width, int32_t height);
SubRootNode* GraphNode_InitSubRoot(HeapArena* arena, void* memory, int32_t value);
SceneNode* GraphNode_InitScene(HeapArena* arena, void* memory, int32_t scene_id);
GraphNode* GraphNode_InitOrthoLayers(HeapArena* arena, void* memory, int32_t mode);
GraphNode* GraphNode_InitPerspLayers(HeapArena* arena, void* memory, int32_t mode);
FillNode* GraphNode_InitFill(HeapArena* arena, void* memory, int32_t r, int32_t g, int32_t b);
GraphNode* GraphNode_InitDepthClear(HeapArena* arena, void* memory);
FogNode* GraphNode_InitFog(HeapArena* arena, void* memory, int32_t fog_near, int32_t fog_far, int32_t r, int32_t g,
                           int32_t b, int32_t a);
// The position comes from the game's default light position (DefaultLightPosition).
LightNode* GraphNode_InitLight(HeapArena* arena, void* memory, int32_t pitch, int32_t yaw, int32_t r, int32_t g,
                               int32_t b, int32_t a);
AmbientNode* GraphNode_InitAmbient(HeapArena* arena, void* memory, int32_t r, int32_t g, int32_t b);
SkeletonNode* GraphNode_InitSkeleton(HeapArena* arena, void* memory, int32_t texture_count, void* textures,
                                     int32_t palette_count, void* palettes, int32_t third_value, void* third,
                                     int32_t precompute);
LightRestoreNode* GraphNode_InitLightRestore(HeapArena* arena, void* memory, int32_t a, int32_t b, int32_t c,
                                             int32_t d);
RangeNode* GraphNode_InitRange(HeapArena* arena, void* memory, int32_t range_near, int32_t range_far);
SwitchNode* GraphNode_InitSwitch(HeapArena* arena, void* memory, int32_t value, int32_t selected);
TransformNode* GraphNode_InitTransform(HeapArena* arena, void* memory, const Vec3f* translation,
                                       const Vec3s* rotation);
ScaleNode* GraphNode_InitScale(HeapArena* arena, void* memory, const Vec3f* scale);
JointNode* GraphNode_InitJoint(HeapArena* arena, void* memory, int32_t joint_index, int32_t joint_flags,
                               int32_t channel_group, const Vec3s* position, const Vec3s* rotation,
                               const Vec3f* scale);
SkinnedListNode* GraphNode_InitSkinnedList(HeapArena* arena, void* memory, int32_t layer, uint64_t list,
                                           int32_t joint_index);
ModelObject* GraphNode_InitObject(HeapArena* arena, void* memory, int32_t model, const Vec3f* position,
                                  const Vec3s* rotation, const Vec3f* scale);
// A null matrix gives the identity.
MatrixListNode* GraphNode_InitMatrixList(HeapArena* arena, void* memory, int32_t layer, uint64_t list,
                                         const MtxF matrix);
MatrixListNode* GraphNode_InitPlacedList(HeapArena* arena, void* memory, int32_t layer, uint64_t list,
                                         const Vec3f* position, const Vec3s* rotation);
BillboardNode* GraphNode_InitBillboard(HeapArena* arena, void* memory, int32_t layer, uint64_t list,
                                       const Vec3f* position, float scale);
ListNode* GraphNode_InitList(HeapArena* arena, void* memory, int32_t layer, uint64_t list);
MaterialNode* GraphNode_InitMaterial(HeapArena* arena, void* memory, int32_t combine_index, int32_t tex_anim_channel,
                                     uint64_t list, int32_t texture_index, int32_t palette_index, int32_t r,
                                     int32_t g, int32_t b, int32_t a);
AttachPointNode* GraphNode_InitAttachPoint(HeapArena* arena, void* memory, int32_t id);
ShadowNode* GraphNode_InitShadow(HeapArena* arena, void* memory, int32_t layer_value, int32_t depth,
                                 int32_t height_offset, int32_t value_a, int32_t value_b, int32_t list_choice,
                                 int32_t width, uint32_t value, int32_t r, int32_t g, int32_t b, int32_t a);
GraphNode* GraphNode_InitPlain(HeapArena* arena, void* memory);

// Appends the child at the end of the parent's ring (nothing when either is missing).
void GraphNode_AddChild(GraphNode* parent, GraphNode* child);
// Takes the node out of the parent's ring; returns its next sibling. Its own links stay.
GraphNode* GraphNode_Unlink(GraphNode* parent, GraphNode* node);
// The first child for n <= 0, else n steps along the ring.
GraphNode* GraphNode_GetChild(GraphNode* node, int32_t n);
// The first camera node of the graph from `node` on (its children before its siblings), or null.
CameraNode* GraphNode_FindCamera(GraphNode* node);
// function: a console address or a host function (0 clears the callback, with no event).
void GraphNode_SetCallback(GraphNode* node, uint64_t function, uint64_t value);

void Camera_SetViewport(CameraNode* camera, int32_t x, int32_t y, int32_t width, int32_t height);
void Camera_SetPerspective(CameraNode* camera, float fov, float near_plane, float far_plane);
// With the eye straight above or below the target the horizontal direction counts as 0.
void Camera_LookAt(CameraNode* camera, float eye_x, float eye_y, float eye_z, float target_x, float target_y,
                   float target_z, uint16_t roll);
// With frames 0 or 1 the transition ends at once (states 2 and 4 off, others covered).
void Camera_SetTransition(CameraNode* camera, int32_t state, int32_t frames, int32_t r, int32_t g, int32_t b);

void Light_SetPoint(LightNode* light, const int16_t position[4], int32_t constant, int32_t linear,
                    int32_t quadratic);
void Light_SetDirection(LightNode* light, int32_t pitch, int32_t yaw);

// The drawing context: the camera, the scene and the model object being drawn (none between draws).
extern CameraNode* gSceneCurrentCamera;
extern SceneNode* gSceneCurrentScene;
extern ModelObject* gSceneCurrentObject;
// m = R * m, R the rotation of the current camera's view matrix with its rows' scale.
void Mtx_MulViewRotation(MtxF m);
