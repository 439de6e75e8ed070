// The twelve render layers of a layer group. Draws are sorted into layers without buffering: the
// list is written once, front to back, each switch of layer leaves a placeholder (G_ENDDL) that a
// later segment of the same layer patches into a branch, and closing the group chains the layers,
// so the graphics processor runs all of layer 0, then layer 1, and so on. Each layer caches the
// material state it emitted (combine, primitive colour, texture, fog colour, matrix), so a draw
// emits only what differs. Draws with a fade below 255 in layers 1 to 4 go to layers 5, 7, 8, 6.
//
// The combine descriptors, the render modes and the texture line sizes are the game's resident
// data (RenderCombineDescriptors, RenderModes, TextureLineSizes). Draws outside the data's
// ranges draw nothing: a layer above 10 after the remap, a combine index of 15 or more emits no
// G_SETCOMBINE, layer-group modes 6 and 7 use the render modes of mode 0, and a line size of 0
// counts as "not a multiple". One layer group at a time, on the thread that builds the list.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"

// Host form of a game texture descriptor and of a palette record.
struct TextureRecord {
    uint8_t format;  // bits 0-2
    uint8_t pixel_size;
    int16_t width;
    uint32_t value;
    uint64_t image;
};
static_assert(sizeof(TextureRecord) == 16);
struct PaletteRecord {
    uint64_t value;
    uint64_t setup_list;
};

struct RenderLayer {
    uint32_t started;
    Gfx* list_start;
    Gfx* open_slot;
    const void* matrix;
    uint32_t prim_color;
    uint32_t blend_color;
    const TextureRecord* texture;
    uint64_t texture_list;
    uint8_t number;
    uint8_t combine;
    uint8_t fade;
    uint8_t env_map_on;
};

struct MaterialState {
    uint8_t combine;
    uint8_t fade;  // 0 draws nothing, 255 opaque
    uint8_t env_mode;
    uint8_t env_effect;
    uint32_t color;
    uint32_t blend_color;  // alpha 0: none
    const TextureRecord* texture;
    const PaletteRecord* palette;
    uint64_t texture_list;
};

constexpr int32_t kRenderLayerCount = 12;

extern RenderLayer gRenderLayers[kRenderLayerCount];
extern MaterialState gRenderMaterial;
extern uint32_t gRenderLayersActive;

void Render_BeginLayers(int32_t mode, uint32_t draw_mode);
void Render_EndLayers();
void Render_SetObjectParams(uint32_t blend_color, int32_t fade, int32_t env_mode);
void Render_SetMaterial(int32_t combine, uint32_t color, const TextureRecord* texture, const PaletteRecord* palette,
                        uint64_t texture_list);
// matrix: the fixed-point model-view matrix (a host pointer or a console address).
void Render_BeginDraw(int32_t layer_value, const void* matrix);
void Render_DrawList(uint64_t list, int32_t reapply);
void Render_ApplyMaterial();
void Render_SelectLayer(int32_t layer);
RenderLayer* Render_CurrentLayer();

// The single steps of a draw.
void Render_SyncOnce();
void Render_ResetFog();
void Render_SetFogColor();
void Render_RestoreFog();
void Render_SetPrimColor();
void Render_SetCombine();
void Render_DisableTexture();
void Render_LoadTexture();
void Render_EnableEnvMap();
int32_t Render_EnvMapForLayer(int32_t layer_value);
int32_t Render_FadeLayer(int32_t layer_value);
bool Render_IsUntextured(int32_t combine);
// The G_SETCOMBINE words of descriptor index (no fade rule); false for an index without one.
bool Render_PackCombine(int32_t combine, uint32_t* w0, uint32_t* w1);
// The same with the fade rule, emitted.
void Render_EmitCombine(int32_t combine, int32_t fade);
