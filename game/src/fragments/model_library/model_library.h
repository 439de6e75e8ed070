// The model library: the host code of the shared game image that creature models call by console
// address (fragment slot 0, linked at 0x81000000, no entry routine). Model files name these
// routines as the callbacks of their graph nodes; each keeps its console address (the link map
// game/link/fragment26.json). Callbacks receive (event, node): 0 when set, 2 before the node is
// drawn, 5 just before a list node emits its own list. Most read a parameter list of 32-bit words
// at the node's callback value; the lists they build come from the frame's display-list tail and
// become the node's list, bounded by models/list_writer.h. The models' soft bodies reach the
// particles through models/model_hooks.h; in the models tests the battle objects are
// FakeBattleObject of models/tests/models_testing.h.
//
// callbacks.cpp: texture swaps, scrolls, list choices, animation ranges, pattern textures, light
// colour cycles, faded vertices, the shared scale and colour, markers, the effect meshes.
// particles.cpp: the particle emitters of a model's effect table.
// materials.cpp: animated materials (combiner, colours by key frames, textures, scrolls).
//
// The library's data (default particle values, the scale table, colour sets, spawn frames, the
// layer-setup list, marker word, shared scale and colour) is read at run time from the game's
// data (ModelLib* rows of the link map). Runs during scene traversal on the thread that builds the
// frame; one scene at a time (the current block, the counts and the conversion buffer are shared).
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "graphics/vectors.h"
#include "models/scene_graph.h"

// Parameter lists: count words at the address (byte-swapped where the address space says the
// words are big-endian; zeros for a null address).
void modellib_read_words(uint64_t address, uint32_t* out, int32_t count);
void modellib_read_10_words(uint32_t* out, uint64_t address);

// Node callbacks and their list builders.
Gfx* ModelLib_EffectMeshTexture(const uint32_t* list, int32_t index, Gfx* out, Gfx* end);
int32_t ModelLib_CbEffectMesh(int32_t event, GraphNode* node);
Gfx* ModelLib_TextureSwapIA(const uint32_t* list, int32_t index, Gfx* out, Gfx* end);
int32_t ModelLib_CbTextureSwapIA(int32_t event, GraphNode* node);
Gfx* ModelLib_TwoLists(const uint32_t* list, Gfx* out, Gfx* end);
int32_t ModelLib_CbTwoLists(int32_t event, GraphNode* node);
Gfx* ModelLib_ListUnlessEnv(const uint32_t* list, Gfx* out, Gfx* end);
int32_t ModelLib_CbListUnlessEnv(int32_t event, GraphNode* node);
Gfx* ModelLib_OptionalThenList(const uint32_t* list, Gfx* out, Gfx* end);
int32_t ModelLib_CbOptionalThenList(int32_t event, GraphNode* node);
Gfx* ModelLib_TextureSwapRGBA(const uint32_t* list, int32_t index, Gfx* out, Gfx* end);
int32_t ModelLib_CbTextureSwapRGBA(int32_t event, GraphNode* node);
Gfx* ModelLib_ScrollTwoLayers(const uint32_t* list, Gfx* out, Gfx* end);
int32_t ModelLib_CbScrollTwoLayers(int32_t event, GraphNode* node);
Gfx* ModelLib_ScrollTexture(const uint32_t* list, Gfx* out, Gfx* end);
int32_t ModelLib_CbScrollTexture(int32_t event, GraphNode* node);
int32_t ModelLib_CbShowInAnimRange(int32_t event, GraphNode* node);
int32_t ModelLib_CbHideInAnimRange(int32_t event, GraphNode* node);
void ModelLib_PatternTexture(GraphNode* material, int32_t pattern, const void* tex_anim_header);
int32_t ModelLib_CbPatternTexture(int32_t event, GraphNode* node);
int32_t ModelLib_CbLightColorCycle(int32_t event, GraphNode* node);
int32_t ModelLib_CbFadeVertices(int32_t event, GraphNode* node);
int32_t ModelLib_CbScaleAndColor(int32_t event, GraphNode* node);
int32_t ModelLib_CbCaptureMarker(int32_t event, GraphNode* node);
int32_t ModelLib_SetMarker123(int32_t event, GraphNode* node);
int32_t ModelLib_SetMarker456(int32_t event, GraphNode* node);
int32_t ModelLib_SetMarker0(int32_t event, GraphNode* node);
// The library's callbacks that do nothing (seven addresses).
int32_t ModelLib_Nothing(int32_t event, GraphNode* node);

// The library's marker word and the debug viewer's captured node.
extern int32_t gModelLibMarker;
extern GraphNode* gModelLibCapturedMarker;

// Particles (particles.cpp): 10 per block in the model file, in host order.
struct ModelParticle {
    int16_t active;
    int16_t unused0;
    Vec3f position;
    Vec3f velocity;
    Vec3f scale;
    int16_t age;
    int16_t unused1;
};
static_assert(sizeof(ModelParticle) == 44);
constexpr int32_t kModelParticles = 10;
constexpr int32_t kModelParticlesSaved = 70;

void ModelLib_ParticleReset(ModelParticle* particle);
void ModelLib_CbParticlesReset(ModelObject* object);
void ModelLib_ParticlesBeginFrame();
void ModelLib_ParticleSpawn(ModelParticle* block);
void ModelLib_ParticlesMaybeSpawn(ModelParticle* block);
Gfx* ModelLib_ParticleDraw(Gfx* out, Gfx* end, ModelParticle* particle, const uint32_t* parameters);
Gfx* ModelLib_ParticlesDrawAll(Gfx* out, Gfx* end, ModelParticle* block, const uint32_t* parameters);
int32_t ModelLib_CbParticles(int32_t event, GraphNode* node);
void ModelLib_ParticlesSave(uint8_t* out);
void ModelLib_ParticlesLoad(ModelObject* object, const uint8_t* saved);
// The current block and the frame's counts.
extern ModelParticle* gModelLibParticleBlock;
extern int32_t gModelLibEmitterCount;
extern int32_t gModelLibParticlesDrawn;

// Animated materials (materials.cpp): the host form of a material record in the conversion
// buffer (16,384 bytes, restarted by every conversion; a part that does not fit, or whose address
// is 0 or unresolvable, is absent).
struct MaterialTextureDesc {
    uint8_t fields[8];  // format, size, cms, cmt, masks, maskt, shifts, shiftt
    uint16_t width, height;
};
struct MaterialTexture {
    uint32_t image;
    uint32_t palette;  // non-zero: an RGBA16 palette
    const MaterialTextureDesc* descriptor;
};
struct MaterialScroll {
    int16_t values[6];  // start s, start t, step s, step t, width, height
};
struct MaterialTextureList {
    int32_t count;
    const uint32_t* images;
};
struct MaterialTrack {
    uint16_t interpolation;  // 0 step, 1 straight lines, 2 one polynomial through all keys
    int32_t keys;
    int32_t entries;
    const uint16_t* frames;
    const uint8_t* prim;  // 5 bytes a key: r, g, b, a, LOD fraction
    const uint8_t* env;   // 4 bytes a key
};
struct MaterialAnim {
    uint16_t divisor;
    uint16_t mode;  // 0 the clock, wrapping; 1 the animation frame, clamped; others wrapping
    const MaterialScroll* scroll;
    const MaterialTrack* track;
    const MaterialTextureList* list;
};
struct MaterialColour {
    const uint8_t* combiner;  // 16 bytes
    const uint8_t* prim;
    const uint8_t* env;
};
struct MaterialGeometry {
    uint32_t bits;
    uint16_t scale_s, scale_t;
};
struct MaterialLayer {
    const MaterialTexture* texture;
    const MaterialAnim* anim;
    const MaterialColour* colour;
    const MaterialGeometry* geometry;
};
struct Material {
    const MaterialLayer* layers[2];
};
const Material* material_convert(uint32_t address);
const MaterialLayer* material_convert_layer(uint32_t address);
// Converts into the buffer after what is there (material_convert restarts it).
const MaterialTrack* material_convert_track(uint32_t address);

int32_t ModelLib_CbMaterial0(int32_t event, GraphNode* node);
int32_t ModelLib_CbMaterial1(int32_t event, GraphNode* node);
int32_t ModelLib_CbMaterial2(int32_t event, GraphNode* node);
int32_t ModelLib_CbMaterial4(int32_t event, GraphNode* node);
void ModelLib_EmitBattleMaterial(const void* battle_object, uint32_t material);
// A battle effect's mesh part: its material (a material record's console address; 0 none) at the
// write position, for the effect object it is drawn for.
void Gfx_ApplyMaterial(uint32_t material, const void* battle_object);
// Appends the material's commands at *list (kinds 0, 1, 2 and 4; a null battle object with kind 0
// takes the drawn object's). A battle object passed here also stands in for the drawn object in
// the layers' frames.
void ModelLib_EmitMaterial(Gfx** list, uint32_t material, int32_t kind, const void* battle_object, int32_t layer_byte);
int32_t ModelLib_ClockDiv(int32_t n);
int32_t ModelLib_MaterialFrame(const MaterialAnim* anim, const void* battle_object, const ModelObject* object);
void ModelLib_ScrollTile0(Gfx* command, int32_t s0, int32_t t0, int32_t ds, int32_t dt, int32_t width, int32_t height,
                          int32_t frame);
void ModelLib_ScrollTile1(Gfx* command, int32_t s0, int32_t t0, int32_t ds, int32_t dt, int32_t width, int32_t height,
                          int32_t frame);
// The 4-bit texture-block loads into tile 0 (seven commands from command on).
Gfx* ModelLib_LoadBlock4b(Gfx* command, uint64_t image, int32_t format, int32_t width, int32_t height, int32_t cms,
                          int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt);
Gfx* ModelLib_LoadBlockI4(Gfx* command, uint64_t image, int32_t width, int32_t height);
// y0 at x0, y1 when x1 equals x0, else the straight line through both (bytes, truncated).
uint8_t ModelLib_LerpByte(uint8_t x0, uint8_t x1, uint8_t y0, uint8_t y1, uint8_t x);
int32_t ModelLib_FindKeySegment(const MaterialTrack* track, int32_t frame);
void ModelLib_LerpPrimKeys(uint8_t* out, const MaterialTrack* track, int32_t frame);
void ModelLib_LerpEnvKeys(uint8_t* out, const MaterialTrack* track, int32_t frame);
// The polynomial through the n points at x, clamped to 0-255 and truncated; a repeated x keeps
// its first point.
float ModelLib_Lagrange(int32_t n, const float* xs, const float* ys, float x);
void ModelLib_LagrangePrimKeys(uint8_t* out, const MaterialTrack* track, int32_t frame);
void ModelLib_LagrangeEnvKeys(uint8_t* out, const MaterialTrack* track, int32_t frame);
Gfx* ModelLib_LoadTexture(Gfx* list, Gfx* end, uint64_t image, const MaterialTextureDesc* descriptor, int32_t tmem,
                          int32_t tile);
Gfx* ModelLib_EmitLayerTexture(Gfx* list, Gfx* end, const MaterialLayer* layer, int32_t tmem, int32_t tile,
                               int32_t frame);
Gfx* ModelLib_EmitCombine(Gfx* list, Gfx* end, const uint8_t* combiner, int32_t kind, int32_t layer_byte);
