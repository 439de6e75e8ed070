// What the hub's pages share (a model from a layout with its material callback bound to its first
// list node, the canvases' material, which shows a canvas in its own texels, the grey highlight,
// the scatter, the faces' drawing, the helps) and the main menu.
#include <algorithm>
#include <cstddef>

#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"
#include "sound/game_sound.h"

using namespace MgCommands;

namespace {

constexpr uint32_t kButtonA = 0x8000, kButtonB = 0x4000;
constexpr uint32_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

// The first list node of a graph, depth first.
GraphNode* FindList(GraphNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    if (node->kind == kNodeList) {
        return node;
    }
    GraphNode* first = node->first_child;
    // The children are walked as a ring. The walk ends on coming back to the first child as well
    // as on null, and it advances before that test, so an only child that points to itself is
    // still searched once.
    for (GraphNode* c = first; c != nullptr;) {
        if (GraphNode* found = FindList(c)) {
            return found;
        }
        c = c->next;
        if (c == first) {
            break;
        }
    }
    return nullptr;
}

// The entry's icon picture: its frame table by the frames highlighted.
int32_t IconFrame(int32_t entry, int32_t frames) {
    // The entries' pictures lie one after another in a single table, 4, 8, 6 and 8 of them. Entry
    // 1 after 30 frames gives (30 % 24) / 3 = 2, so index 4 + 2 = 6. A count of 0, which CardStep
    // stores for a card without the highlight, gives the entry's first picture.
    static constexpr int32_t kOffsets[4] = {0, 4, 12, 18};
    int32_t i = 0;
    switch (entry) {
        case 0: i = (frames / 4) % 4; break;
        case 1: i = (frames % 24) / 3; break;
        case 2: i = (frames % 18) / 3; break;
        default: i = (frames % 24) / 3; break;
    }
    return gMgHubMenuFrames[kOffsets[entry & 3] + i];
}

constexpr int32_t kLabels[4] = {5, 6, 0, 4};
constexpr int32_t kIcons[4] = {422, 423, 420, 421};

// Views three consecutive floats as a vector, so the table must hold at least 3 * (i + 1) of them.
const Vec3f& Row(const float* table, int32_t i) {
    return *reinterpret_cast<const Vec3f*>(table + 3 * i);
}

bool AnyMoving(const MgHubItemImage* items, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        if (MgTween_IsRunning(&items[i].motion)) {
            return true;
        }
    }
    return false;
}

// The step of one card, run from MgActor_UpdateAll after MgHubMenu_Update has set this frame's
// cursor and state. The highlight level has no field of its own: it is read back from the model's
// tint and stored there again.
void CardStep() {
    MgActor* a = gMgCurrentActor;
    auto* item = static_cast<MgHubItemImage*>(a->data);
    MgHubMenu& menu = gMgHubState.menu;
    ModelObject& m = a->model;
    // Once the chosen card's 10-frame move has ended it turns by 90 degrees. The other cards
    // scatter for 15 frames, so the turn begins while they still move, and AnyMoving keeps the
    // menu from answering in between.
    if (menu.state == 2 && uint32_t(item->entry) == menu.cursor && !MgTween_IsRunning(&item->motion)) {
        MgTween_RotateTo(&item->motion, &m.rotation, 0, 90, 0, 10, kMgTweenCueTurning);
    }
    MgTween_Step(&item->motion, &m.position, &m.scale, &m.rotation);
    int32_t grey = MgHub_GetGrey(a);
    if (uint32_t(item->entry) == menu.cursor) {
        grey = std::min(grey + 10, 255);
        item->frames++;
        const float z = m.position.z;
        // The card stands 30 further along z only during the pointer call. Putting the saved value
        // back keeps the offset from adding up frame after frame and from disturbing the tween.
        m.position.z = z + 30;
        MgHubPointer_MoveTo(a, -56, 26, 0, 6);
        m.position.z = z;
        if (menu.state != 2) {
            MgTween_StartBob(&item->motion, -50, 30, 10, 6);
        }
    } else {
        // A card that loses the highlight fades by 10 a frame and then rests at 200: 255, 245,
        // 235, 225, 215, 205, 200. Anything from 10 to 210 snaps to 200, so a resting card stays
        // where it is.
        grey = grey >= 10 && grey <= 210 ? 200 : grey - 10;
        item->frames = 0;
        MgTween_StopBob(&item->motion);
    }
    MgHub_SetGrey(a, grey);
}

// Puts the cursor on the card of the context's last kind; a kind above 3 leaves the cursor as it
// was. Row and column are then derived from it, the low bit being the row: cursor 3 is row 1,
// column 1. MgHubMenu_Update joins them again as row + 2 * column.
void PlaceCursor(MgHubMenu* menu) {
    if (menu->context->kind <= 3) {
        menu->cursor = menu->context->kind;
    }
    menu->row = uint8_t(menu->cursor % 2);
    menu->column = uint8_t(menu->cursor / 2);
}

}  // namespace

int32_t MgHub_CanvasMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    if (const ModelObject* o = gSceneCurrentObject) {
        // The scene hands over only the model, so the actor is found by stepping back from the
        // member to its owner. This holds only for models embedded in an MgActor, and the cast
        // after it needs that actor's data to be an MgCanvas.
        const auto* a = reinterpret_cast<const MgActor*>(reinterpret_cast<const uint8_t*>(o) - offsetof(MgActor, model));
        const auto* canvas = static_cast<const MgCanvas*>(a->data);
        Gfx_Append(&gGfxWritePos, 0xE7000000u, 0);
        Gfx_Append(&gGfxWritePos, 0xFCFFFFFFu, 0xFFFCF238u);  // the image's own texels
        if (canvas != nullptr && canvas->image != nullptr && canvas->list != nullptr) {
            Gfx_Append(&gGfxWritePos, 0xDB06003Cu, reinterpret_cast<uint64_t>(canvas->image->pixels));
            Gfx_Append(&gGfxWritePos, 0xDE000000u, reinterpret_cast<uint64_t>(canvas->list));
        }
    }
    Render_ApplyMaterial();
    return 0;
}

// Builds a graph in the arena and hangs the callback on one list node. Without a usable layout the
// result is a lone empty list node, so with an arena the caller gets something that can carry the
// material. Further list nodes of the layout keep what they had.
GraphNode* MgHub_BuildModel(HeapArena* arena, const uint8_t* layout, GraphCallback callback) {
    if (arena == nullptr) {
        return nullptr;
    }
    GraphNode* graph = nullptr;
    // A layout whose first four bytes are all zero counts as absent and isn't parsed.
    if (layout != nullptr && (layout[0] | layout[1] | layout[2] | layout[3]) != 0) {
        graph = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(layout));
    }
    GraphNode* list = FindList(graph);
    if (list == nullptr) {
        list = &GraphNode_InitList(arena, nullptr, 1, 0)->node;
        if (graph == nullptr) {
            graph = list;
        } else {
            GraphNode_AddChild(graph, list);
        }
    }
    GraphNode_SetCallback(list, reinterpret_cast<uint64_t>(callback), 0);
    return graph;
}

// Clamps first, so the steps may pass values beyond either end, such as -5. The level goes into
// the three upper bytes and the low byte stays 0xFF: 200 becomes 0xC8C8C8FF. MgHub_GetGrey can
// therefore read the top byte alone.
void MgHub_SetGrey(MgActor* actor, int32_t grey) {
    const uint32_t g = uint32_t(std::max(0, std::min(grey, 255)));
    actor->model.tint = g << 24 | g << 16 | g << 8 | 0xFF;
}

int32_t MgHub_GetGrey(const MgActor* actor) {
    return int32_t(actor->model.tint >> 24);
}

void MgHub_Scatter(MgTween* tween, ModelObject* m) {
    MgTween_MoveTo(tween, &m->position, m->position.x, m->position.y - 360, m->position.z, 15, kMgTweenCueMove);
    const double r1 = double(Rand_Next()), r2 = double(Rand_Next()), r3 = double(Rand_Next());
    // Scales a 32-bit draw to a fraction below 1, so the first two angles fall in -45 to 45
    // degrees and the third in -180 to 180. A draw of 0x40000000 is a quarter, which gives 22.5 -
    // 45 = -22.5 for the first.
    const double k = 1.0 / 4294967296.0;
    MgTween_RotateTo(tween, &m->rotation, float(r1 * 90 * k - 45), float(r2 * 90 * k - 45), float(r3 * 360 * k - 180),
                     15, 0);
}

// Directs drawing into a face's image and fills it, so nothing of its last picture remains. The
// words argument picks the setup: 3 emits both optional commands, 2 only the second, less than 2
// neither. MgHub_EndFace must follow once the sprites are drawn.
void MgHub_BeginFace(GfxImage* image, int32_t width, int32_t height, int32_t words) {
    Gfx_SetColorImage(&gGfxWritePos, image);
    Gfx_FillRect(&gGfxWritePos, 0, 0, width, height, 0xFFFE);
    CallList(kSpriteSetup);
    if (words >= 3) {
        Emit(0xE3001201u, 0);
    }
    if (words >= 2) {
        Emit(0xE200001Cu, 0x0F0A7008u);
    }
    Emit(0xFCFFFFFFu, 0xFFFCF279u);
}

void MgHub_EndFace() {
    CallList(kSpriteClose);
}

namespace {

// The record slots of the family's variants: an item image, a tag, a cartridge picture.
struct Material {
    const Gfx* list;
    const void* pixels;
};

// Finds the actor around the model and reads its data as an MgHubItemImage, so the tinted and
// plain callbacks fit only actors with that record. A missing object, record or image yields null
// pointers, which DrawMaterial tests before emitting.
Material MaterialOf(const ModelObject* object) {
    if (object == nullptr) {
        return {};
    }
    const auto* a = reinterpret_cast<const MgActor*>(reinterpret_cast<const uint8_t*>(object) - offsetof(MgActor, model));
    if (a->data == nullptr) {
        return {};
    }
    const auto* item = static_cast<const MgHubItemImage*>(a->data);
    return {item->list, item->image != nullptr ? item->image->pixels : nullptr};
}

void DrawMaterial(bool tinted) {
    const ModelObject* o = gSceneCurrentObject;
    Material m = MaterialOf(o);
    Emit(0xE7000000u, 0);
    // The tint needs an object to come from, so without one the tinted form falls back to the
    // plain words. The low byte of the tint is forced to 0xFF.
    if (tinted && o != nullptr) {
        Emit(0xFC50FFFFu, 0xFFFFF238u);
        Emit(0xFB000000u, (o->tint & 0xFFFFFF00u) | 0xFF);
    } else {
        Emit(0xFCFFFFFFu, 0xFFFCF238u);
    }
    if (m.list != nullptr && m.pixels != nullptr) {
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(m.pixels));
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(m.list));
    }
    Render_ApplyMaterial();
}

}  // namespace

int32_t MgHub_TintedMaterial(int32_t event, GraphNode*) {
    if (event == 5) {
        DrawMaterial(true);
    }
    return 0;
}

int32_t MgHub_PlainMaterial(int32_t event, GraphNode*) {
    if (event == 5) {
        DrawMaterial(false);
    }
    return 0;
}

void MgHub_ShowHelp(const int32_t* entry) {
    MgHubHud_SetHeader(entry[0]);
    MgHubHud_SetMessage(entry[1]);
    MgHubHud_SetButtons(entry[2]);
}

// The header isn't touched and keeps the text of the last help shown.
void MgHub_HideHelp() {
    MgHubHud_SetMessage(-1);
    MgHubHud_SetButtons(-1);
}

// ---- Main menu ----

void MgHubMenu_Init(MgHubMenu* menu, MgContext* context) {
    menu->context = context;
    menu->state = 0;
    PlaceCursor(menu);
    for (uint16_t file : {420, 421, 422, 423}) {
        Sprite_LoadFile(file);
    }
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        menu->model = MgHub_BuildModel(arena, gMgHubMenuGeo, MgHub_TintedMaterial);
        Heap_TrimArena(arena);
    }
    // One rectangle serves all four cards, because the material emits each card's own pixels
    // before calling the list. Its 124 by 51 size must match the images allocated below and the
    // face drawn in MgHubMenu_Draw.
    Gfx* list = MgSprite_MakeRectDisplayList(124, 51, 0, 2, kMgSpriteSegmentAddress);
    for (int32_t j = 0; j < 4; j++) {
        MgHubItemImage& item = menu->item[j];
        item.entry = j;
        item.frames = 0;
        item.list = list;
        item.image = Gfx_AllocImage(0, 2, 124, 51, 0);
    }
    MgScene_ResetRoot();
    MgActorPool_Init(&menu->items, menu->item_slots, 4);
    for (int32_t j = 0; j < 4; j++) {
        menu->item_slots[j].data = &menu->item[j];
    }
}

void MgHubMenu_Start(MgHubMenu* menu) {
    menu->state = 0;
    PlaceCursor(menu);
    // Clears the pool first, so the page can be started again without cards piling up in its four
    // slots.
    MgActor_DespawnAll(&menu->items);
    for (int32_t j = 0; j < 4; j++) {
        MgActor* a = MgActor_Spawn(&menu->items, CardStep);
        if (a == nullptr) {
            continue;
        }
        a->data = &menu->item[j];
        ModelObject& m = a->model;
        Obj3D_Detach(&m);
        Obj3D_Init(&m, 0, -1, menu->model);
        m.position = Row(gMgHubMenuStart, j);
        m.scale = {2, 2, 2};
        MgHub_SetGrey(a, uint32_t(j) == menu->cursor ? 255 : 200);
        MgTween& t = menu->item[j].motion;
        MgTween_Init(&t, &m.position, &m.scale, &m.rotation);
        // Cards 0 and 2, the ones in row 0, arrive in 20 frames and those in row 1 in 25.
        const int32_t frames = (j == 0 || j == 2) ? 20 : 25;
        const Vec3f& home = Row(gMgHubMenuHome, j);
        MgTween_MoveTo(&t, &m.position, home.x, home.y, home.z, frames, 0xC000);
        MgTween_ScaleTo(&t, &m.scale, 1, 1, 1, frames, 0);
        MgTween_RotateTo(&t, &m.rotation, 0, 0, j < 2 ? -360.0f : 360.0f, frames, 0x8000);
    }
    MgHubPointer_Hide();
    MgHubPointer_Show();
    MgHubPointer_SetStyle(1);
    MgHub_StartFade(3, 140, 45);
}

// Returns 5 while the page stays, 4 for going back, or the chosen card's number 0 to 3. State 0
// waits for the cards to arrive, 1 takes input and 2 waits for them to leave. The actors are
// updated after the switch, so the steps see a new state in the same frame.
uint32_t MgHubMenu_Update(MgHubMenu* menu) {
    const uint16_t buttons = MgPad_Read(MgHub_GetPadReader(), -1);
    uint32_t answer = 5;
    switch (menu->state) {
        case 0:
            if (!AnyMoving(menu->item, 4)) {
                menu->state = 1;
            }
            break;
        case 1:
            if ((buttons & (kButtonA | kButtonB)) == 0) {
                if (MgHubPointer_IsSettled()) {
                    const uint16_t d = buttons & (kUp | kDown | kLeft | kRight);
                    // With two rows, up and down are the same flip. Pressed together they cancel
                    // out, since row + 2 keeps its low bit, yet the cursor sound still plays.
                    if ((d & kDown) != 0) menu->row = uint8_t((menu->row + 1) & 1);
                    if ((d & kUp) != 0) menu->row = uint8_t((menu->row + 1) & 1);
                    if ((d & kRight) != 0) menu->column = uint8_t((menu->column + 1) & 1);
                    if ((d & kLeft) != 0) menu->column = uint8_t((menu->column + 1) & 1);
                    menu->cursor = menu->row + 2u * menu->column;
                    if (d != 0) {
                        Sound_Play(kSoundRequestMenuCursor);
                    }
                }
            } else if ((buttons & kButtonA) != 0) {
                for (int32_t j = 0; j < 4; j++) {
                    MgActor& a = menu->item_slots[j];
                    if ((a.flags & kMgActorLive) == 0) {
                        continue;
                    }
                    auto* item = static_cast<MgHubItemImage*>(a.data);
                    if (uint32_t(item->entry) == menu->cursor) {
                        MgTween_MoveTo(&item->motion, &a.model.position, 0, 20, a.model.position.z + 200, 10,
                                       kMgTweenCueMove);
                    } else {
                        MgHub_Scatter(&item->motion, &a.model);
                    }
                }
                menu->state = 2;
                MgHubPointer_FlyOff();
                Sound_Play(kSoundRequestMenuConfirm);
                MgHub_StartFade(3, 140, 14);
            } else if (MgHubPointer_IsIdle()) {
                Sound_PlayEventEffect(kSoundEventBack);
                answer = 4;
            }
            break;
        default:
            if (!AnyMoving(menu->item, 4)) {
                // The context learns the choice only now that the cards have gone; going back
                // leaves its kind unchanged.
                menu->context->kind = uint8_t(menu->cursor);
                answer = menu->cursor;
            }
            break;
    }
    MgActor_UpdateAll(&menu->items);
    MgHubMenu_SetHelp(menu);
    return answer;
}

void MgHubMenu_SetHelp(MgHubMenu* menu) {
    if (menu->state == 2) {
        MgHub_HideHelp();
    } else {
        MgHub_ShowHelp(&gMgHubMenuHelp[3 * (menu->cursor & 3)]);
    }
}

void MgHubMenu_Draw(MgHubMenu* menu) {
    for (MgActor* a = menu->items.oldest; a != nullptr; a = a->newer) {
        auto* item = static_cast<MgHubItemImage*>(a->data);
        if (item->image == nullptr) {
            continue;
        }
        MgHub_BeginFace(item->image, 124, 51, 3);
        const int32_t j = item->entry & 3;
        if (SpriteImage* label = Sprite_Get(424, kLabels[j])) {
            Sprite_Draw(0, 0, label, 0, 0);
        }
        if (SpriteImage* icon = Sprite_Get(kIcons[j], IconFrame(j, item->frames))) {
            Sprite_Draw(77, 3, icon, 0, 0);
        }
        MgHub_EndFace();
    }
    // Comes after the loop because each MgHub_BeginFace has pointed the color image at a card.
    Screen_BeginDraw();
}

void MgHubMenu_Finish(MgHubMenu*) {}
