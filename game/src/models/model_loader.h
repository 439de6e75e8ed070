// The model loader: a console thread of its own (id 7, priority 10, started by Main_Init) that
// reads model files, parts lists and animation curves from the cartridge's archives into a
// screen's loader contexts, so a screen keeps drawing while a model arrives. A screen posts a
// request on a context, keeps drawing, and installs the reply when it polls or waits. Every file
// passes through the loader's 61,440-byte scratch buffer, so no file may be larger.
//
// A model file is a data-only fragment image in a blob slot: its entry routine loads the address
// of the model's descriptor with a lui/addiu pair from image offset 32; the descriptor names the
// model's geo layouts, animations and texture animations. Parsed descriptors of up to 128 images
// are cached. Creature colours: the hue shift of a model's textures and palettes, and the
// replacement colour tables (archive 14) of models without an alternate hue, which the loader
// thread writes before it replies.
//
// A context is a top-side heap block whose free action first waits for the replies of requests
// still in flight, so the loader never writes memory that was given back. Game threads only, one
// at a time under the run token; the loader thread and the posting threads meet only through the
// queues.
#pragma once

#include <cstdint>

#include "libultra/os_message.h"
#include "data/model_table.h"
#include "models/scene_graph.h"

struct HeapArena;
struct RomArchive;
struct CreatureRecord;

constexpr uint32_t kLoaderScratchSize = 61440;
constexpr int32_t kModelBufferSize = 0x4C000;
constexpr int32_t kPartsBufferSize = 0x18000;
constexpr int32_t kExtraBufferSize = 0x25C00;

// Context flags and request kinds (one pending bit each).
constexpr uint8_t kLoaderModels = 0x01;
constexpr uint8_t kLoaderParts = 0x02;
constexpr uint8_t kLoaderDouble = 0x04;
constexpr uint8_t kLoaderExtra = 0x10;
constexpr int16_t kRequestModel = 1;
constexpr int16_t kRequestParts = 2;
constexpr int16_t kRequestCurves = 4;
constexpr int16_t kRequestExtra = 8;

struct ModelDescriptor {
    uint16_t model;
    uint8_t flags;  // bit 7 requested with a colour kind, bits 0-3 the model buffer
    uint8_t geo_count;
    uint8_t anim_count;
    uint8_t tex_anim_count;
    uint8_t byte6;
    uint8_t byte7;
    GraphNode** graphs;
    uint64_t* anims;
    uint64_t* tex_anims;
    void* image;
};

struct PartsEntry {
    uint8_t kind;  // 0 ends the list; 3: address is a geo layout, built in place
    uint16_t value;
    uint64_t address;
};

struct LoaderRequest {
    int16_t kind;
    int16_t number;
    int16_t index;  // the model buffer (models) or the curve entry (curves)
    int8_t color_kind;
    OSMesgQueue* reply;
    void* result;
    const int16_t* data;  // parts: part-list ids ending with -1
    uint8_t* destination;
    uint32_t size;  // capacity on the way in, used bytes on the way back
    uint32_t hue;
};

struct ModelLoader {
    uint8_t flags;
    uint8_t pending;
    uint8_t current;
    uint8_t fixed;
    uint8_t* model_buffers[2];
    uint8_t* parts_buffer;
    uint8_t* free_space[2];
    uint8_t* extra_buffers[2];
    int32_t model_buffer_size;
    int32_t free_bytes[2];
    int32_t model_size;
    int32_t curves_size;
    ModelDescriptor* model;
    PartsEntry** parts;
    const void* curves;
    uint32_t hue;
    int16_t color_kind;
    OSMesgQueue queues[4];  // models, parts, curves, extra data
    OSMesg slots[4][2];
};

void ModelLoader_StartThread();
void ModelLoader_Init();
void ModelLoader_OpenExtraArchive();
ModelLoader* ModelLoader_Create(int32_t flags);
ModelLoader* ModelLoader_CreateFixed(int32_t model);
ModelLoader* ModelLoader_InitInPlace(ModelLoader* memory, int32_t flags, int32_t model_buffer_size);
int32_t ModelLoader_RequestModelEx(ModelLoader* loader, int32_t model, uint32_t hue, int32_t color_flag);
int32_t ModelLoader_RequestModel(ModelLoader* loader, int32_t model, uint32_t hue);
int32_t ModelLoader_RequestParts(ModelLoader* loader, const int16_t* ids, PartsEntry** output);
int32_t ModelLoader_RequestCurves(ModelLoader* loader, int32_t buffer, int32_t model, int32_t curve);
int32_t ModelLoader_RequestExtra(ModelLoader* loader, int32_t model);
int32_t ModelLoader_PollModel(ModelLoader* loader);
int32_t ModelLoader_PollParts(ModelLoader* loader);
int32_t ModelLoader_PollCurves(ModelLoader* loader);
int32_t ModelLoader_PollExtra(ModelLoader* loader);
int32_t ModelLoader_WaitModel(ModelLoader* loader);
int32_t ModelLoader_WaitParts(ModelLoader* loader);
int32_t ModelLoader_WaitCurves(ModelLoader* loader);
int32_t ModelLoader_WaitExtra(ModelLoader* loader);
int32_t ModelLoader_InstallReply(ModelLoader* loader, LoaderRequest* reply);
ModelDescriptor* ModelLoader_LoadModelSync(ModelLoader* loader, int32_t model);
GraphNode* ModelLoader_GetModelGraph(const ModelLoader* loader);
int32_t ModelDescriptor_GetBufferIndex(const ModelDescriptor* descriptor);
int32_t ModelLoader_IsAlwaysReload(int32_t model);
PartsEntry* PartsList_Load(int32_t id);
// The loader's scratch buffer and archive 6, 5, 7, 14 or 8 (null before ModelLoader_Init).
uint8_t* ModelLoader_Scratch();
RomArchive* ModelLoader_Archive(int32_t rom_table_index);

// Cartridge files through a scratch buffer: pictures ("PRES" "JPEG") are decoded, compressed
// files ("PERS-SZP") expanded, others copied. Into the arena unless a destination is given; a
// destination inside a heap block must hold what is written. Null on failure.
void* Asset_LoadRomFile(HeapArena* arena, void* destination, uint32_t start, uint32_t end, uint8_t* scratch,
                        uint32_t scratch_size);
// Entry n; a fragment image is installed into its slot as data and mapped into a blob slot.
void* Asset_LoadArchiveEntry(HeapArena* arena, void* destination, RomArchive* archive, uint32_t n, uint8_t* scratch,
                             uint32_t scratch_size);

ModelDescriptor* ModelDescriptor_Parse(HeapArena* arena, void* image, uint32_t hue, int32_t buffer,
                                       int32_t color_kind);
ModelDescriptor* model_desc_register(HeapArena* arena, void* image);
ModelDescriptor* model_desc_cache_find(const void* image);
// Index 0 of a cached image: the host descriptor; otherwise the model entry routine's record in
// the cartridge's form.
void* model_get_descriptor(const GraphNode* node, int32_t index);
// The model's effect table (word 24 of its descriptor's cartridge form: particles and soft-body
// meshes), from a model graph's root; null without one.
void* model_get_effect_table(const GraphNode* node);
void node_set_model_image(GraphNode* node, void* image);
void Model_ApplyHueShift(GraphNode* node, int32_t hue);
void* Model_FindColorData(const GraphNode* node);
// The hue value of a creature's model (shifted left by 16), from its species' colour range, its
// trainer id, nickname and trainer name; 0 for species 235 and for a nickname that is the
// species' name. The For form takes the range of another species.
PartsEntry* parts_list_convert(HeapArena* arena, const uint8_t* records);
void PartsList_BuildGraphs(HeapArena* arena, PartsEntry* list);

// Host forms of a skeleton's colour arrays.
struct HostTextureRecord {
    uint8_t skip;
    uint8_t type;  // 2: RGBA5551 colours, 3: RGBA8888
    int16_t count;
    void* texels;
};
struct HostPaletteRecord {
    int32_t count;
    void* colors;
    void* setup;
};
