/*
 * Keeps pools of canvases, repaints the live ones each frame and draws panels. The actor slots and
 * canvas records are parallel arrays, so a slot's index finds its record. MgCanvasPool_Create has
 * to succeed before the first spawn, and MgCanvasPool_Render then runs each live canvas's draw
 * routine with that canvas's image as the colour image. MgPanel_Draw skips a corner whose picture
 * is not loaded.
 */
#include "fragments/minigame_library/mg_canvas.h"

#include <cstring>

#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "kernel/video.h"

using namespace MgCommands;

bool MgCanvasPool_Create(MgCanvasPool* pool, int32_t n) {
    HeapArena* arena = MgHeap_CreateFreeArena();
    if (arena == nullptr || n < 0) {
        return false;
    }
    auto* slots = static_cast<MgActor*>(Heap_ArenaAlloc(arena, int32_t(sizeof(MgActor)) * n, 16));
    auto* canvases = static_cast<MgCanvas*>(Heap_ArenaAlloc(arena, int32_t(sizeof(MgCanvas)) * n, 16));
    Heap_TrimArena(arena);
    if (n > 0 && (slots == nullptr || canvases == nullptr)) {
        return false;
    }
    std::memset(canvases, 0, sizeof(MgCanvas) * size_t(n));
    std::memset(slots, 0, sizeof(MgActor) * size_t(n));
    MgActorPool_Init(&pool->pool, slots, n);
    pool->canvases = canvases;
    // Ties slot k to record k once. Spawning leaves data alone, so an update routine can reach its
    // canvas through it after the slot is reused.
    for (int32_t k = 0; k < n; k++) {
        slots[k].model.node.callback_value = reinterpret_cast<uint64_t>(&canvases[k]);
        slots[k].data = &canvases[k];
    }
    return true;
}

MgActor* MgCanvas_Spawn(MgCanvasPool* pool, MgActorUpdate update, uint64_t address, int32_t width, int32_t height,
                        MgCanvasDraw draw, void* data) {
    MgActor* actor = MgActor_Spawn(&pool->pool, update);
    if (actor == nullptr) {
        return nullptr;
    }
    // The slot's index counts here, not the spawn order: an actor in slot 2 uses canvases[2] even
    // when it is the oldest.
    MgCanvas& c = pool->canvases[actor - pool->pool.slots];
    c.list = MgSprite_MakeRectDisplayList(width, height, 0, 2, address);
    c.image = Gfx_AllocImage(0, 2, width, height, 0);
    c.draw = draw;
    c.data = data;
    return actor;
}

void MgCanvasPool_Render(MgCanvasPool* pool) {
    for (MgActor* a = pool->pool.oldest; a != nullptr; a = a->newer) {
        MgCanvas& c = pool->canvases[a - pool->pool.slots];
        if (c.image == nullptr) {
            continue;  // the heap had no room for its image: nothing to paint into
        }
        Gfx_SetColorImage(&gGfxWritePos, c.image);
        if (c.draw != nullptr) {
            c.draw(&c);
        }
    }
    // The loop leaves the last canvas as the colour image, so drawing goes back to the screen
    // here.
    Screen_BeginDraw();
}

void MgPanel_LoadSprites() {
    Sprite_LoadFile(kMgPanelSpriteFile);
}

void MgPanel_Init(MgPanel* panel, int32_t width, int32_t height, uint32_t colour) {
    panel->width = uint16_t(width);
    panel->height = uint16_t(height);
    panel->colour[0] = uint8_t(colour >> 24);
    panel->colour[1] = uint8_t(colour >> 16);
    panel->colour[2] = uint8_t(colour >> 8);
    panel->colour[3] = uint8_t(colour);
}

void MgPanel_Draw(const MgPanel* panel) {
    CallList(kSpriteSetup);
    Emit(0xE200001Cu, 0x0F0A7008u);
    Combine(0xFC50FEA1u, 0xFFFFF3F9u);
    Env(Rgba(panel->colour));
    const int32_t w = panel->width, h = panel->height;
    // Bit 0 of k picks the right side and bit 1 the bottom. With 16x16 pictures a 100x60 panel
    // gets 84x44 at (0, 0), 16x44 at (84, 0), 84x16 at (0, 44) and 16x16 at (84, 44).
    for (int32_t k = 0; k < 4; k++) {
        SpriteImage* image = Sprite_Get(kMgPanelSpriteFile, k);
        if (image == nullptr || Sprite_LoadTexture(image) == 0) {
            continue;
        }
        const int32_t iw = image->width, ih = image->height;
        const int32_t x = (k & 1) != 0 ? w - iw : 0;
        const int32_t y = (k & 2) != 0 ? h - ih : 0;
        const int32_t rw = (k & 1) != 0 ? iw : w - iw;
        const int32_t rh = (k & 2) != 0 ? ih : h - ih;
        Gfx_TexRect(x, y, rw, rh, 0, 0, 1024, 1024, 0);
    }
    CallList(kSpriteClose);
}
