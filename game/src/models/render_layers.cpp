/*
 * Sorts draws into numbered layers while writing a single display list. Each layer is a chain of
 * pieces in that list, joined by branches, so the layers run in ascending order whatever order the
 * draws came in. A group opens with Render_BeginLayers and closes with Render_EndLayers; between
 * them callers set the object parameters and material, then call Render_BeginDraw and
 * Render_DrawList. Each layer remembers the state its own commands have set, and the wanted
 * material is compared with it so that mostly changes are emitted.
 */
#include "models/render_layers.h"

#include "game_link.h"
#include "graphics/display_list.h"
#include "models/scene_graph.h"
#include "port/address/address.h"
#include "port/dl/dl.h"

RenderLayer gRenderLayers[kRenderLayerCount];
// What the next draw wants; gRenderLayers holds what each layer has already set. The two are kept
// apart because the layers do not run in the order they are written.
MaterialState gRenderMaterial;
uint32_t gRenderLayersActive;

namespace {

constexpr int32_t kCombineCount = 15;
constexpr int32_t kModeLayers = 11;

int32_t g_group_mode;
uint32_t g_draw_mode;
// Nonzero once the current draw has a pipe sync, so several state changes share one.
// Render_BeginDraw clears it.
uint32_t g_sync_emitted;
int32_t g_current = 0;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

uint64_t HostList(uint64_t value) {
    return reinterpret_cast<uint64_t>(dl_resolve_display_list(value));
}

RenderLayer& Current() {
    return gRenderLayers[g_current];
}

// The render-mode word of a layer in the group's mode (modes 6 and 7 have no row: mode 0's).
uint32_t RenderMode(int32_t layer) {
    const int32_t mode = g_group_mode > 5 ? 0 : g_group_mode;
    return layer < kModeLayers ? RenderModes[mode * kModeLayers + layer] : 0;
}

uint32_t TextureWord(int32_t combine) {
    return Render_IsUntextured(combine) ? 0xD7000000u : 0xD7000002u;
}

// A branch to target in place of a placeholder; G_ENDDL when the target does not resolve.
void PatchBranch(Gfx* slot, Gfx* target) {
    const uint64_t host = HostList(reinterpret_cast<uint64_t>(target));
    if (host != 0) {
        slot->w0 = 0xDE010000u;
        slot->w1 = host;
    } else {
        slot->w0 = 0xDF000000u;
        slot->w1 = 0;
    }
}

// A line size of 0 counts as not a multiple, which also keeps the division from running on zero.
bool NotMultiple(int32_t width, int32_t line) {
    return line == 0 || width % line != 0;
}

// Builds the set-texture-image command. A width that is a multiple of the line size leaves the
// width field 0; otherwise the field holds the width minus 1.
uint32_t SetTextureImageWord(const TextureRecord* t) {
    const uint32_t f = uint32_t(t->format & 7) << 21;
    const int32_t s = t->pixel_size & 3;
    const int32_t w = t->width;
    const int32_t line = TextureLineSizes[s];
    if (s == 0) {
        // 4-bit texels are addressed as bytes here, so the width is halved: 20 texels are 10 bytes
        // and the field holds 9.
        if (NotMultiple(w, line)) {
            return 0xFD000000u + f + 0x80000u + ((uint32_t((uint16_t(w) >> 1) - 1)) & 0xFFF);
        }
        return 0xFD000000u + f + 0x100000u;
    }
    if (NotMultiple(w, line)) {
        return 0xFD000000u + f + (uint32_t(s & 3) << 19) + (uint32_t(w - 1) & 0xFFF);
    }
    return 0xFD000000u + f + 0x100000u + (s == 3 ? 0x80000u : 0);
}

}  // namespace

bool Render_IsUntextured(int32_t combine) {
    return combine == 0 || combine == 5 || combine == 10;
}

// Each descriptor is 16 bytes, one per combiner input. For a number outside the table it returns
// false and leaves both words unwritten.
bool Render_PackCombine(int32_t combine, uint32_t* w0, uint32_t* w1) {
    if (combine < 0 || combine >= kCombineCount) {
        return false;
    }
    const uint8_t* d = &RenderCombineDescriptors[combine * 16];
    *w0 = 0xFC000000u + (uint32_t(d[0] & 0xF) << 20) + (uint32_t(d[2] & 0x1F) << 15) + (uint32_t(d[4] & 7) << 12) +
          (uint32_t(d[6] & 7) << 9) + (uint32_t(d[8] & 0xF) << 5) + uint32_t(d[10] & 0x1F);
    // The second cycle's alpha inputs lie in the order Aa1, Ac1, Ab1, Ad1.
    *w1 = (uint32_t(d[1]) << 28) + (uint32_t(d[9] & 0xF) << 24) + (uint32_t(d[12] & 7) << 21) +
          (uint32_t(d[14] & 7) << 18) + (uint32_t(d[3] & 7) << 15) + (uint32_t(d[5] & 7) << 12) +
          (uint32_t(d[7] & 7) << 9) + (uint32_t(d[11] & 7) << 6) + (uint32_t(d[13] & 7) << 3) + uint32_t(d[15] & 7);
    return true;
}

void Render_EmitCombine(int32_t combine, int32_t fade) {
    uint32_t w0, w1;
    if (!Render_PackCombine(combine, &w0, &w1)) {
        return;
    }
    if (fade == 255) {
        // An opaque draw passes the first cycle's alpha through the second: (7, 7, 7, 0).
        w1 = (w1 & ~((7u << 21) | (7u << 18) | (7u << 3) | 7u)) | (7u << 21) | (7u << 18) | (7u << 3);
    }
    Emit(w0, w1);
}

RenderLayer* Render_CurrentLayer() {
    return &Current();
}

void Render_BeginLayers(int32_t mode, uint32_t draw_mode) {
    Emit(0xE7000000u, 0);
    Emit(0xE3000A01u, 0x100000);
    if (mode & 1) {
        Emit(0xD9FFFFFFu, 1);
    } else {
        Emit(0xD9FFFFFEu, 0);
    }
    // Every layer starts with no list and started 0, so its first draw emits the full state. The
    // blend colour's zero low byte means no fog colour of its own.
    for (int32_t i = 0; i < kRenderLayerCount; i++) {
        gRenderLayers[i] = RenderLayer{};
        gRenderLayers[i].prim_color = 0xFFFFFFFFu;
        gRenderLayers[i].blend_color = 0xFFFFFF00u;
        gRenderLayers[i].number = uint8_t(i);
        gRenderLayers[i].fade = 255;
    }
    gRenderMaterial = MaterialState{};
    gRenderMaterial.fade = 255;
    gRenderMaterial.color = 0xFFFFFFFFu;
    gRenderMaterial.blend_color = 0xFFFFFF00u;
    g_group_mode = mode;
    g_draw_mode = draw_mode;
    // Layer 0 is current from the start and its list begins here, so it is the head of the chain
    // that Render_EndLayers joins.
    gRenderLayers[0].list_start = gGfxWritePos;
    g_current = 0;
    gRenderLayersActive = 1;
}

void Render_SetObjectParams(uint32_t blend_color, int32_t fade, int32_t env_mode) {
    gRenderMaterial.blend_color = blend_color;
    gRenderMaterial.fade = uint8_t(fade);
    gRenderMaterial.env_mode = uint8_t(env_mode);
}

void Render_SetMaterial(int32_t combine, uint32_t color, const TextureRecord* texture, const PaletteRecord* palette,
                        uint64_t texture_list) {
    gRenderMaterial.combine = uint8_t(combine);
    gRenderMaterial.color = color;
    gRenderMaterial.texture = texture;
    gRenderMaterial.palette = palette;
    gRenderMaterial.texture_list = texture_list;
}

// Closes the current layer's piece with an end command and remembers where it lies. On return to a
// layer, its old end command becomes a branch to the new piece. Drawing in layers 1, 5, 1 leaves
// layer 1 as two joined pieces with layer 5's piece between them in memory.
void Render_SelectLayer(int32_t layer) {
    if (layer == g_current || layer < 0 || layer >= kRenderLayerCount) {
        return;
    }
    Gfx* slot = gGfxWritePos;
    // If the append fails there is no command to patch, so the slot stays null and the chain is
    // not continued from it.
    Current().open_slot = Gfx_Append(&gGfxWritePos, 0xDF000000u, 0) ? slot : nullptr;
    g_current = layer;
    RenderLayer& l = Current();
    if (l.list_start == nullptr) {
        l.list_start = gGfxWritePos;
    } else if (l.open_slot != nullptr) {
        PatchBranch(l.open_slot, gGfxWritePos);
    }
}

void Render_SyncOnce() {
    if (g_sync_emitted == 0) {
        Emit(0xE7000000u, 0);
        g_sync_emitted = 1;
    }
}

void Render_ResetFog() {
    RenderLayer& l = Current();
    uint32_t r = RenderMode(l.number);
    g_sync_emitted = 1;
    Emit(0xE7000000u, 0);
    // Forgets the layer's blend colour, so Render_RestoreFog does not repeat this and the next
    // nonzero colour is emitted again.
    l.blend_color = 0;
    Emit(0xF8000000u, gSceneCurrentScene != nullptr ? gSceneCurrentScene->fog_color : 0);
    if ((g_draw_mode & 1) && g_group_mode == 1 && (l.number == 8 || l.number == 6)) {
        r = 0x107A58;
    }
    const bool fog = gSceneCurrentScene != nullptr && gSceneCurrentScene->fog_on;
    Emit(0xE200001Cu, r + (fog ? 0xC8000000u : 0x0C080000u));
}

// The low byte of the blend colour decides: 0 means the object has none, and the scene's fog is
// left to Render_RestoreFog.
void Render_SetFogColor() {
    RenderLayer& l = Current();
    const uint32_t blend = gRenderMaterial.blend_color;
    if ((blend & 0xFF) != 0 && blend != l.blend_color) {
        Render_SyncOnce();
        Emit(0xF8000000u, blend);
        Emit(0xE200001Cu, RenderMode(l.number) + 0xC4000000u);
        l.blend_color = blend;
    }
}

void Render_RestoreFog() {
    if ((gRenderMaterial.blend_color & 0xFF) == 0 && (Current().blend_color & 0xFF) != 0) {
        Render_ResetFog();
    }
}

void Render_SetPrimColor() {
    RenderLayer& l = Current();
    if (gRenderMaterial.color != l.prim_color || gRenderMaterial.fade != l.fade) {
        Render_SyncOnce();
        // Fade travels in the low byte of the command word: fade 128 gives 0xFA000080.
        Emit(0xFA000000u + gRenderMaterial.fade, gRenderMaterial.color);
        l.prim_color = gRenderMaterial.color;
        l.fade = gRenderMaterial.fade;
    }
}

void Render_SetCombine() {
    RenderLayer& l = Current();
    if (gRenderMaterial.combine != l.combine) {
        Render_SyncOnce();
        Render_EmitCombine(gRenderMaterial.combine, gRenderMaterial.fade);
        l.combine = gRenderMaterial.combine;
    }
}

void Render_DisableTexture() {
    RenderLayer& l = Current();
    // l.combine is still the previous draw's here, so this tells whether texturing is on now.
    // Render_DisableTexture and Render_LoadTexture must therefore run before Render_SetCombine
    // updates it.
    if (!Render_IsUntextured(l.combine)) {
        Emit(0xD7000000u, 0xFFFFFFFFu);
    }
    l.texture = nullptr;
    l.texture_list = 0;
}

void Render_LoadTexture() {
    RenderLayer& l = Current();
    if (Render_IsUntextured(l.combine)) {
        Emit(0xD7000002u, 0xFFFFFFFFu);
    }
    const TextureRecord* t = gRenderMaterial.texture;
    if (t == nullptr || gRenderMaterial.texture_list == 0) {
        return;
    }
    // The image and its load list are emitted only when either differs from what the layer last
    // loaded.
    if (t != l.texture || gRenderMaterial.texture_list != l.texture_list) {
        if (gRenderMaterial.palette != nullptr) {
            Emit(0xDE000000u, HostList(gRenderMaterial.palette->setup_list));
        } else {
            Emit(0xE3001001u, 0);
        }
        Emit(SetTextureImageWord(t), t->image);
        Emit(0xDE000000u, HostList(gRenderMaterial.texture_list));
    }
    l.texture = t;
    l.texture_list = gRenderMaterial.texture_list;
}

// Sets its own texture and combiner without recording them in the layer, so Render_ApplyMaterial
// has to run before an ordinary draw follows in that layer.
void Render_EnableEnvMap() {
    RenderLayer& l = Current();
    if (l.env_map_on) {
        return;
    }
    Emit(0xFD100000u, gRenderMaterial.env_effect == 2 ? 0x010019D0u : 0x01000000u);
    Emit(0xF5100000u, 0x07014451u);
    Emit(0xE6000000u, 0);
    Emit(0xF3000000u, 0x073FF100u);
    Emit(0xE7000000u, 0);
    Emit(0xF5101000u, 0x14451u);
    Emit(0xF2000000u, 0x7C07Cu);
    Emit(0xD7000002u, 0x11941194u);
    Emit(0xD9FFFFFFu, 0x40000u);
    Emit(0xD9F7FFFFu, 0);
    Emit(0xFC127FFFu, 0xFFFFF238u);
    l.env_map_on = 1;
}

// Takes the raw layer value, before masking: 4 and 0x84 both draw in layer 4, but only 0x84 gets
// the environment mode.
int32_t Render_EnvMapForLayer(int32_t layer_value) {
    switch (layer_value) {
        case 1:
        case 2:
        case 3:
        case 7:
        case 0x84:
            return gRenderMaterial.env_mode;
        default:
            return 0;
    }
}

// Moves layers 1 to 4 elsewhere when the object is not opaque: value 2 with fade 128 goes to layer
// 7, and 0x84 to layer 6. With fade 255 only the mask applies.
int32_t Render_FadeLayer(int32_t layer_value) {
    static constexpr int32_t kFaded[5] = {0, 5, 7, 8, 6};
    const int32_t layer = layer_value & 0xF;
    if (gRenderMaterial.fade != 255 && layer >= 1 && layer <= 4) {
        return kFaded[layer];
    }
    return layer;
}

// Emits the layer's recorded state again in full, for use when other commands may have changed it.
// Texture, matrix and environment map are forgotten instead, so the next draw sets them anew.
void Render_ApplyMaterial() {
    RenderLayer& l = Current();
    l.texture = nullptr;
    l.matrix = nullptr;
    l.env_map_on = 0;
    g_sync_emitted = 1;
    Emit(0xE7000000u, 0);
    Emit(0xFA000000u + l.fade, l.prim_color);
    Emit(0xE3001001u, 0);
    Emit(TextureWord(l.combine), 0xFFFFFFFFu);
    Render_EmitCombine(l.combine, l.fade);
    Emit(0xD9FFFFFFu, 0x200404u);
    Emit(0xD9F2FFFFu, 0);
    if (gSceneCurrentCamera != nullptr && gSceneCurrentCamera->look_at != nullptr) {
        const auto look_at = reinterpret_cast<uint64_t>(gSceneCurrentCamera->look_at);
        Emit(0xDC08000Au, look_at);
        Emit(0xDC08030Au, look_at + 16);
    }
    if (gSceneCurrentScene != nullptr && gSceneCurrentScene->fog_on) {
        Emit(0xD9FFFFFFu, 0x10000u);
    }
}

// Brings the chosen layer to the wanted state ahead of Render_DrawList. Nothing happens outside a
// group, with draw mode bit 1 set, or at fade 0.
void Render_BeginDraw(int32_t layer_value, const void* matrix) {
    if (gRenderLayersActive == 0 || (g_draw_mode & 2) != 0 || gRenderMaterial.fade == 0) {
        return;
    }
    gRenderMaterial.env_effect = uint8_t(Render_EnvMapForLayer(layer_value));
    const int32_t layer = Render_FadeLayer(layer_value);
    if (layer >= kModeLayers) {
        return;  // no render mode: nothing is drawn
    }
    Render_SelectLayer(layer);
    // Cleared before any state is compared, so that this draw's first change emits its own sync.
    g_sync_emitted = 0;
    RenderLayer& l = Current();
    if (l.started == 0) {
        Render_ResetFog();
        Render_ApplyMaterial();
        l.started = 1;
    }
    Render_SetFogColor();
    Render_RestoreFog();
    if (gRenderMaterial.env_effect != 0) {
        Render_EnableEnvMap();
    } else {
        if (l.env_map_on) {
            Render_ApplyMaterial();
        }
        if (Render_IsUntextured(gRenderMaterial.combine)) {
            Render_DisableTexture();
        } else {
            Render_LoadTexture();
        }
        Render_SetPrimColor();
        Render_SetCombine();
    }
    if (matrix != l.matrix) {
        l.matrix = matrix;
        Emit(0xDA380003u, reinterpret_cast<uint64_t>(dl_resolve_matrix(reinterpret_cast<uint64_t>(matrix))));
    }
}

// Pass reapply when the list may change render state the layer tracks. A list of 0 draws nothing
// but can still reapply.
void Render_DrawList(uint64_t list, int32_t reapply) {
    if (gRenderLayersActive == 0 || (g_draw_mode & 2) != 0 || gRenderMaterial.fade == 0) {
        return;
    }
    if (list != 0) {
        // Addresses in this range are fragment addresses and are turned into host pointers before
        // the list is resolved.
        if (list >= 0x81000000u && list <= 0x8FFFFFFFu) {
            list = Frag_AddressToPointer(list);
        }
        Emit(0xDE000000u, HostList(list));
    }
    if (reapply) {
        Render_ApplyMaterial();
    }
}

void Render_EndLayers() {
    // Selecting the last layer closes the one in use, so every used layer now ends in a patchable
    // command, and whatever is written next continues in the last layer.
    Render_SelectLayer(kRenderLayerCount - 1);
    if (gRenderLayers[0].open_slot != nullptr) {
        int32_t from = 0;
        // Links each used layer's end to the start of the next used one, skipping unused layers.
        // With 0, 1, 5 and the last in use, the branches go 0 to 1, 1 to 5 and 5 to the last.
        for (;;) {
            int32_t next = from + 1;
            while (next < kRenderLayerCount && gRenderLayers[next].list_start == nullptr) {
                next++;
            }
            if (next >= kRenderLayerCount || gRenderLayers[from].open_slot == nullptr) {
                break;
            }
            PatchBranch(gRenderLayers[from].open_slot, gRenderLayers[next].list_start);
            if (next == kRenderLayerCount - 1) {
                break;
            }
            from = next;
        }
    }
    Render_ApplyMaterial();
    if (g_group_mode & 1) {
        Emit(0xD9FFFFFEu, 0);
    }
    gRenderLayersActive = 0;
}
