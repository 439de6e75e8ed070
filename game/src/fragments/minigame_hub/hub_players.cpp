// The player selection page (humans toggled by each pad's A; the quiz-ready rule of kind 3; the
// cartridge pictures chosen at every draw) and the level page (the top card only with unlock bit
// 0x04).
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "data/save_records.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "sound/game_sound.h"

using namespace MgCommands;

namespace {

constexpr uint16_t kButtonA = 0x8000, kButtonB = 0x4000, kUp = 0x0800, kDown = 0x0400;
constexpr uint16_t kTagSprite = 434, kCartSprite = 419;

const Vec3f& Row(const float* table, int32_t i) {
    return *reinterpret_cast<const Vec3f*>(table + 3 * i);
}

bool Moving(const MgTween& t) {
    return MgTween_IsRunning(&t);
}

// The material of a tag or cartridge picture: untinted, its record's list and pixels.
template <typename Record>
int32_t RecordMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    const ModelObject* o = gSceneCurrentObject;
    Emit(0xE7000000u, 0);
    Emit(0xFCFFFFFFu, 0xFFFCF238u);
    if (o != nullptr) {
        const auto* a = reinterpret_cast<const MgActor*>(reinterpret_cast<const uint8_t*>(o) - offsetof(MgActor, model));
        if (const auto* r = static_cast<const Record*>(a->data); r != nullptr && r->list != nullptr && r->pixels != nullptr) {
            Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(r->pixels));
            Emit(0xDE000000u, reinterpret_cast<uint64_t>(r->list));
        }
    }
    Render_ApplyMaterial();
    return 0;
}

// Returns null when there is no picture to show: pak state 1, or a kind outside 1 to 7. Otherwise
// the kind, less one, selects the sprite entry, so kind 3 gives kEntries[2], entry 0.
void* CartPicture(int32_t port) {
    static constexpr int32_t kEntries[7] = {4, 2, 0, 6, 3, 5, 1};
    const int32_t kind = GbCart_GetKind(port);
    if (GbCart_GetPakState(port) == 1 || kind < 1 || kind > 7) {
        return nullptr;
    }
    SpriteImage* image = Sprite_Get(kCartSprite, kEntries[kind - 1]);
    return image != nullptr ? Sprite_GetPixels(image) : nullptr;
}

// ---- Player page ----

MgHubPlayers* Page() {
    return gMgHubState.phase == kMgHubQuizSetup ? &gMgHubState.quiz_setup.players : &gMgHubState.players;
}

void PanelStep() {
    MgActor* a = gMgCurrentActor;
    auto* item = static_cast<MgHubItemImage*>(a->data);
    MgHubPlayers* page = Page();
    ModelObject& m = a->model;
    MgTween_Step(&item->motion, &m.position, &m.scale, &m.rotation);
    int32_t grey = MgHub_GetGrey(a);
    if (item->entry == page->cursor) {
        // The highlight climbs by 25 a frame from 200: 225, 250, 255. On the way down it passes
        // 230 and 205 and then rests at 200.
        grey = std::min(grey + 25, 255);
        item->frames++;
        const float z = m.position.z;
        // The panel is moved 30 along z for the pointer call alone, and the saved value goes back
        // at once so that the tween's position isn't altered.
        m.position.z = z + 30;
        MgHubPointer_MoveTo(a, -90, -2, 0, 6);
        m.position.z = z;
        MgTween_StartBob(&item->motion, 0, 30, 10, 6);
    } else {
        grey = grey >= 25 && grey <= 225 ? 200 : grey - 25;
        item->frames = 0;
        MgTween_StopBob(&item->motion);
    }
    MgHub_SetGrey(a, grey);
}

// Chooses a tag's picture from its port's bit in humans and animates it. Swing and pulse are
// strengths that grow while the port is human and the cursor is on the player panel, and shrink
// otherwise, so the motion fades in and out instead of jumping.
void TagStep() {
    MgActor* a = gMgCurrentActor;
    auto* tag = static_cast<MgHubTag*>(a->data);
    MgHubPlayers* page = Page();
    const MgContext* c = page->context;
    const bool human = (c->humans & (1 << tag->port)) != 0;
    if (human) {
        // Each human port has its own picture, entries 6 to 9. The others share one, entry 0 in
        // kind 3 and entry 1 elsewhere. If a sprite is missing the tag keeps its former pixels.
        if (SpriteImage* s = Sprite_Get(kTagSprite, tag->port + 6)) {
            tag->pixels = Sprite_GetPixels(s);
        }
        if (page->cursor == 0) {
            // Swing needs 17 steps to reach its cap, since 16 * 255 = 4080 and the next step is
            // cut to 4095. It falls much faster, 1023 at a time, and is back at 0 after 5 steps.
            tag->swing = std::min(tag->swing + 255.0f, 4095.0f);
            tag->pulse = std::min(tag->pulse + 0.1f, 1.0f);
        }
    } else if (SpriteImage* s = Sprite_Get(kTagSprite, c->kind == 3 ? 0 : 1)) {
        tag->pixels = Sprite_GetPixels(s);
    }
    if (!human || page->cursor == 1) {
        tag->swing = std::max(tag->swing - 1023.0f, 0.0f);
        tag->pulse = std::max(tag->pulse - 0.1f, 0.0f);
    }
    const float n = float(a->frames);
    constexpr float kTwoPi = 6.2831853f;
    // One swing takes 60 frames: at frame 15 the sine is 1 and the rotation equals the full swing,
    // at frame 45 its negative. Taking the remainder first keeps the sine's argument small however
    // long the actor lives.
    a->model.rotation.z = int16_t(std::lround(tag->swing * std::sin(kTwoPi * std::fmod(n, 60.0f) / 60.0f)));
    // The scale pulses every 15 frames around 0.62, the size given in MgHubPlayers_Start. Sine for
    // x and cosine for y put the two a quarter period apart, so the tag squashes and stretches
    // instead of growing evenly. With pulse at 0 both stay at 0.62.
    a->model.scale.x = 0.62f + 0.05f * tag->pulse * std::sin(kTwoPi * std::fmod(n, 15.0f) / 15.0f);
    a->model.scale.y = 0.62f + 0.025f * tag->pulse * std::cos(kTwoPi * std::fmod(n, 15.0f) / 15.0f);
}

// The cartridges don't move. Their pictures are refreshed in MgHubPlayers_Draw, so the step has
// nothing to do.
void CartStep() {}

bool PanelsMoving(const MgHubPlayers* page) {
    return Moving(page->panel[0].motion) || Moving(page->panel[1].motion);
}

// The start panel faces up in kind 3 only while the quiz can start.
void TurnStartPanel(MgHubPlayers* page) {
    MgActor& a = page->panel_slots[1];
    if ((a.flags & kMgActorLive) == 0) {
        return;
    }
    if (MgHubPlayers_QuizReady(page)) {
        MgTween_RotateTo(&page->panel[1].motion, &a.model.rotation, 0, 0, 0, 15, 0xC000);
    } else {
        MgTween_RotateTo(&page->panel[1].motion, &a.model.rotation, 180, 0, 0, 15, 0x8000);
    }
}

void DrawIcon(int32_t file, int32_t entry, int32_t frames, int32_t x, int32_t y) {
    int32_t i = 0;
    // The same layout of gMgHubMenuFrames as in the main menu: entries 1 and 3 have 8 pictures,
    // entry 0 has 4 and entry 2 has 6. The entry indexes kOffsets unmasked, so it must be 0 to 3.
    static constexpr int32_t kOffsets[4] = {0, 4, 12, 18};
    switch (entry) {
        case 0: i = (frames / 4) % 4; break;
        case 2: i = (frames % 18) / 3; break;
        default: i = (frames % 24) / 3; break;
    }
    if (SpriteImage* s = Sprite_Get(file, gMgHubMenuFrames[kOffsets[entry] + i])) {
        Sprite_Draw(x, y, s, 0, 0);
    }
}

// ---- Level page ----

int32_t LevelMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    const ModelObject* o = gSceneCurrentObject;
    Emit(0xE7000000u, 0);
    Emit(0xFC50FFFFu, 0xFFFFF238u);
    if (o != nullptr) {
        Emit(0xFB000000u, (o->tint & 0xFFFFFF00u) | 0xFF);
        const auto* a = reinterpret_cast<const MgActor*>(reinterpret_cast<const uint8_t*>(o) - offsetof(MgActor, model));
        if (const auto* card = static_cast<const MgHubLevelCard*>(a->data);
            card != nullptr && card->list != nullptr && card->image != nullptr) {
            Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(card->image->pixels));
            Emit(0xDE000000u, reinterpret_cast<uint64_t>(card->list));
        }
    }
    Render_ApplyMaterial();
    return 0;
}

void LevelCardStep() {
    MgActor* a = gMgCurrentActor;
    auto* card = static_cast<MgHubLevelCard*>(a->data);
    MgHubLevel& page = gMgHubState.level;
    ModelObject& m = a->model;
    // After its 10-frame move the chosen card tips by 100 degrees. The test comes before
    // MgTween_Step, so the turn starts in the update after the move's end, while the scattered
    // cards with their 15 frames still keep LevelMoving true.
    if (page.state == 2 && card->number == page.cursor && !Moving(card->motion)) {
        MgTween_RotateTo(&card->motion, &m.rotation, 100, 0, 0, 10, kMgTweenCueOnce);
    }
    MgTween_Step(&card->motion, &m.position, &m.scale, &m.rotation);
    int32_t grey = MgHub_GetGrey(a);
    if (card->number == page.cursor) {
        grey = std::min(grey + 25, 255);
        const float z = m.position.z;
        m.position.z = z + 30;
        MgHubPointer_MoveTo(a, -63, -2, 0, 6);
        m.position.z = z;
        if (page.state != 2) {
            // A card that is leaving starts no new bob, which would work against its move to the
            // center.
            MgTween_StartBob(&card->motion, 0, 30, 10, 6);
        }
    } else {
        grey = grey >= 25 && grey <= 225 ? 200 : grey - 25;
        MgTween_StopBob(&card->motion);
    }
    MgHub_SetGrey(a, grey);
}

bool LevelMoving(const MgHubLevel* page) {
    for (const MgHubLevelCard& c : page->card) {
        if (Moving(c.motion)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- Player page ----

void MgHubPlayers_Init(MgHubPlayers* page, MgContext* context) {
    page->context = context;
    page->state = 0;
    for (uint16_t file : {424, 434, 419, 421, 422, 423}) {
        Sprite_LoadFile(file);
    }
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        page->panel_model = MgHub_BuildModel(arena, gMgHubPanelGeo, MgHub_TintedMaterial);
        page->tag_model = MgHub_BuildModel(arena, gMgHubTagGeo, RecordMaterial<MgHubTag>);
        page->cart_model = MgHub_BuildModel(arena, gMgHubCartGeo, RecordMaterial<MgHubCart>);
        page->tag_scene = nullptr;
        // An empty scene layout leaves tag_scene null, and both the linking below and the drawing
        // in MgHubPlayers_Draw test for that.
        if ((gMgHubTagSceneGeo[0] | gMgHubTagSceneGeo[1] | gMgHubTagSceneGeo[2] | gMgHubTagSceneGeo[3]) != 0) {
            page->tag_scene = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(gMgHubTagSceneGeo));
        }
        // Tags and cartridges hang under a group of their own, linked into the tag scene instead
        // of the main one. That lets MgHubPlayers_Draw render them into the player panel's
        // picture.
        page->tag_root = GraphNode_InitGroup(arena, nullptr);
        if (page->tag_scene != nullptr) {
            MgHub_LinkUnderLayers(page->tag_scene, arena, page->tag_root);
        }
        Heap_TrimArena(arena);
    }
    // Both panels share this list, each supplying its own pixels through the material. The size
    // has to agree with the images below and with the face drawn later.
    Gfx* list = MgSprite_MakeRectDisplayList(156, 51, 0, 2, kMgSpriteSegmentAddress);
    for (int32_t i = 0; i < 2; i++) {
        page->panel[i] = {};
        page->panel[i].entry = i;
        page->panel[i].list = list;
        page->panel[i].image = Gfx_AllocImage(0, 2, 156, 51, 0);
    }
    SpriteImage* tag_image = Sprite_Get(kTagSprite, 1);
    // One list made from entry 1 serves every tag, and TagStep only swaps the pixels. The pictures
    // it swaps in must therefore have the same size and format as this one. The cartridges depend
    // on entry 0 of their file in the same way.
    Gfx* tag_list = MgSprite_MakeDisplayListAt(tag_image, 0, 10, kMgSpriteSegmentAddress);
    Gfx* cart_list = MgSprite_MakeDisplayList(Sprite_Get(kCartSprite, 0), kMgSpriteSegmentAddress);
    for (int32_t i = 0; i < 4; i++) {
        page->tag[i] = {i, tag_list, tag_image != nullptr ? Sprite_GetPixels(tag_image) : nullptr, 0, 0};
        page->cart[i] = {cart_list, CartPicture(i), uint8_t(i)};
    }
    MgActorPool_Init(&page->panels, page->panel_slots, 2);
    // Without a group the actors fall back to the main scene's root, so the pools have a parent in
    // either case.
    GraphNode* root = page->tag_root != nullptr ? page->tag_root : &gSceneRoot1;
    MgActorPool_InitWithRoot(root, &page->tags, page->tag_slots, 4);
    MgActorPool_InitWithRoot(root, &page->carts, page->cart_slots, 4);
}

// Puts both panels, the tags and any cartridges in place with the cursor on the player panel. The
// human bits in the context aren't reset, so an earlier selection shows again. Each pool is
// emptied before it is filled, which makes repeated starts possible.
void MgHubPlayers_Start(MgHubPlayers* page) {
    page->state = 0;
    page->cursor = 0;
    MgActor_DespawnAll(&page->panels);
    for (int32_t i = 0; i < 2; i++) {
        MgActor* a = MgActor_Spawn(&page->panels, PanelStep);
        if (a == nullptr) {
            continue;
        }
        a->data = &page->panel[i];
        ModelObject& m = a->model;
        Obj3D_Detach(&m);
        Obj3D_Init(&m, 0, -1, page->panel_model);
        m.position = Row(gMgHubPanelStart, i);
        // The panels start a quarter turn away about y, edge on, and turn to face front while they
        // slide in.
        m.rotation = {0, int16_t(0xC000), 0};
        MgHub_SetGrey(a, i == page->cursor ? 255 : 200);
        MgTween& t = page->panel[i].motion;
        MgTween_Init(&t, &m.position, &m.scale, &m.rotation);
        const Vec3f& home = Row(gMgHubPanelHome, i);
        MgTween_MoveTo(&t, &m.position, home.x, home.y, home.z, 10, 0x1000);
        MgTween_RotateTo(&t, &m.rotation, 0, 0, 0, 10, 0xC000);
    }
    MgHub_StartFade(3, 140, 9);
    MgActor_DespawnAll(&page->tags);
    static constexpr float kX[4] = {-60, -20, 20, 60};
    const MgContext* c = page->context;
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = MgActor_Spawn(&page->tags, TagStep);
        if (a == nullptr) {
            continue;
        }
        a->data = &page->tag[i];
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, page->tag_model);
        // The ports stand 40 apart from left to right. In kind 3, which has no cartridges, the
        // tags sit lower, at -7 instead of 5.
        a->model.position = {kX[i], c->kind == 3 ? -7.0f : 5.0f, 0};
        a->model.scale = {0.62f, 0.62f, 0.62f};
    }
    // The cartridges are cleared for every kind, so a change from kind 0 or 1 to another doesn't
    // leave the old ones behind.
    MgActor_DespawnAll(&page->carts);
    if (c->kind == 0 || c->kind == 1) {
        for (int32_t i = 0; i < 4; i++) {
            MgActor* a = MgActor_Spawn(&page->carts, CartStep);
            if (a == nullptr) {
                continue;
            }
            a->data = &page->cart[i];
            Obj3D_Detach(&a->model);
            Obj3D_Init(&a->model, 0, -1, page->cart_model);
            a->model.position = {kX[i], -10, 0};
            a->model.scale = {0.625f, 0.625f, 0.625f};
        }
    }
    MgHubPointer_Hide();
    MgHubPointer_Show();
    MgHubPointer_SetStyle(0);
}

// Needs the bit of port index 1 and at least two humans in total. Humans 0x03 passes; 0x02 fails
// with a single player, and 0x0D fails despite three, because bit 1 is clear.
bool MgHubPlayers_QuizReady(const MgHubPlayers* page) {
    const uint8_t h = page->context->humans;
    int n = 0;
    for (int p = 0; p < 4; p++) {
        n += (h >> p) & 1;
    }
    return (h & 0x02) != 0 && n >= 2;
}

// Returns 2 while the page stays, 0 once it has left through the start panel and 1 once it has
// left by going back. State 0 waits for arrival, 1 takes input, and 2 and 3 wait for the panels to
// leave in either direction.
uint32_t MgHubPlayers_Update(MgHubPlayers* page) {
    const uint16_t buttons = MgPad_Read(MgHub_GetPadReader(), -1);
    MgContext* c = page->context;
    uint32_t answer = 2;
    switch (page->state) {
        case 0:
            if (!PanelsMoving(page)) {
                page->state = 1;
                if (c->kind == 3) {
                    TurnStartPanel(page);
                }
            }
            break;
        case 1:
            // Breaks out before the toggles, so the press that starts can't also change a player.
            // Readiness isn't tested again for kind 3: the cursor reaches this panel only when the
            // quiz is ready, and players change only while the cursor is on the other one.
            if (page->cursor == 1 && (buttons & kButtonA) != 0) {
                for (int32_t i = 0; i < 2; i++) {
                    MgActor& a = page->panel_slots[i];
                    const Vec3f& to = Row(gMgHubPanelLeave, i);
                    const int32_t frames = i == 0 ? 10 : 15;
                    MgTween_MoveTo(&page->panel[i].motion, &a.model.position, to.x, to.y, to.z, frames, 0x2000);
                    MgTween_RotateTo(&page->panel[i].motion, &a.model.rotation, 180, 0, 0, frames, 0);
                }
                page->state = 2;
                MgHubPointer_FlyOff();
                Sound_Play(kSoundRequestMenuConfirm);
                MgHub_StartFade(3, 140, 14);
                break;
            }
            if (page->cursor == 0) {
                bool toggled = false;
                for (int p = 0; p < 4; p++) {
                    // Each pad is read separately here, unlike the shared buttons above, because a
                    // press must change its own port. Humans 0x01 with A on port index 1 becomes
                    // 0x03, and a second press brings 0x01 back.
                    if ((Input_Pressed(p) & kButtonA) != 0) {
                        c->humans ^= uint8_t(1 << p);
                        Sound_Play(kSoundRequestMenuConfirm);
                        toggled = true;
                    }
                }
                if (c->kind == 3 && toggled && !Moving(page->panel[1].motion)) {
                    TurnStartPanel(page);
                }
            }
            if (MgHubPointer_IsSettled() && (buttons & (kButtonA | kButtonB)) == 0) {
                // In kind 3 an unready quiz holds the cursor on the player panel. When it is
                // ready, the cursor still waits until the start panel has finished turning.
                if (c->kind == 3 && !MgHubPlayers_QuizReady(page)) {
                    page->cursor = 0;
                } else if (!(c->kind == 3 && Moving(page->panel[1].motion))) {
                    const uint16_t d = buttons & (kUp | kDown);
                    if (d != 0) {
                        // With two panels either direction leads to the other one. Up and down
                        // together add 2 and leave the cursor in place, though the sound plays.
                        page->cursor = (page->cursor + ((d & kDown) != 0 ? 1 : 0) + ((d & kUp) != 0 ? 1 : 0)) & 1;
                        Sound_Play(kSoundRequestMenuCursor);
                    }
                }
            }
            if ((buttons & kButtonB) != 0 && MgHubPointer_IsIdle()) {
                for (int32_t i = 0; i < 2; i++) {
                    MgHub_Scatter(&page->panel[i].motion, &page->panel_slots[i].model);
                }
                page->state = 3;
                Sound_PlayEventEffect(kSoundEventBack);
                MgHub_StartFade(3, 140, 14);
            }
            break;
        case 2:
            // The start panel leaves in 15 frames and the player panel in 10, so the answer waits
            // for the slower one.
            answer = PanelsMoving(page) ? 2 : 0;
            break;
        default:
            answer = PanelsMoving(page) ? 2 : 1;
            break;
    }
    // The actors run after the switch, so the steps work with the cursor and human bits of this
    // same frame.
    MgActor_UpdateAll(&page->panels);
    MgActor_UpdateAll(&page->tags);
    MgActor_UpdateAll(&page->carts);
    if (page->state >= 2) {
        MgHub_HideHelp();
    } else if (c->kind == 3) {
        MgHub_ShowHelp(&gMgHubQuizHelp[3 * (page->cursor & 1)]);
    } else if (c->humans == 0) {
        MgHub_ShowHelp(gMgHubNoHumansHelp);
    } else {
        MgHub_ShowHelp(&gMgHubPlayersHelp[3 * (page->cursor & 1)]);
    }
    return answer;
}

void MgHubPlayers_Draw(MgHubPlayers* page) {
    const MgContext* c = page->context;
    for (MgActor* a = page->panels.oldest; a != nullptr; a = a->newer) {
        auto* item = static_cast<MgHubItemImage*>(a->data);
        if (item->image == nullptr) {
            continue;
        }
        MgHub_BeginFace(item->image, 156, 51, 3);
        if (item->entry == 0) {
            if (SpriteImage* s = Sprite_Get(424, c->kind == 3 ? 8 : 7)) {
                Sprite_Draw(0, 0, s, 0, 0);
            }
            MgHub_EndFace();
            for (int i = 0; i < 4; i++) {
                // Must come before the scene is drawn, since RecordMaterial reads these pixels
                // while drawing.
                page->cart[i].pixels = CartPicture(i);  // a pulled cartridge goes at the next frame
            }
            if (page->tag_scene != nullptr) {
                // Drawn between this panel's MgHub_EndFace and the next MgHub_BeginFace, so the
                // tags lie over the label and land in this picture, not in the start panel's.
                Scene_DrawRoot(page->tag_scene);
            }
        } else {
            // These three tables are indexed by kind. Kind 2 has -1 as its label and so gets
            // neither label nor icon; its other values are placeholders. Kind 3 takes label 1 and
            // animates file 421 with the frames of entry 3.
            static constexpr int32_t kLabel[4] = {2, 3, -1, 1};
            static constexpr int32_t kIcon[4] = {422, 423, 0, 421};
            static constexpr int32_t kEntry[4] = {0, 1, 0, 3};
            const int32_t k = c->kind & 3;
            if (kLabel[k] >= 0) {
                if (SpriteImage* s = Sprite_Get(424, kLabel[k])) {
                    Sprite_Draw(0, 0, s, 0, 0);
                }
                DrawIcon(kIcon[k], kEntry[k], item->frames, 102, 3);
            }
            MgHub_EndFace();
        }
    }
    Screen_BeginDraw();
}

// Only the panels go here. Tags and cartridges stay in their pools until the next
// MgHubPlayers_Start empties them.
void MgHubPlayers_Despawn(MgHubPlayers* page) {
    MgActor_DespawnAll(&page->panels);
}

// ---- Level page ----

void MgHubLevel_Init(MgHubLevel* page, MgContext* context) {
    page->context = context;
    page->state = 0;
    // The unlock bits are copied once per page setup, and the start, the cursor's limits and the
    // card's visibility all work from this copy.
    Settings_GetUnlocks(page->unlocks);
    Sprite_LoadFile(426);
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        page->model = MgHub_BuildModel(arena, gMgHubLevelGeo, LevelMaterial);
        Heap_TrimArena(arena);
    }
    Gfx* list = MgSprite_MakeRectDisplayList(100, 26, 0, 2, kMgSpriteSegmentAddress);
    for (int32_t i = 0; i < 4; i++) {
        page->card[i] = {};
        page->card[i].number = i;
        page->card[i].list = list;
        page->card[i].image = Gfx_AllocImage(0, 2, 100, 26, 0);
    }
    MgScene_ResetRoot();
    MgActorPool_Init(&page->cards, page->card_slots, 4);
}

bool MgHubLevel_TopUnlocked(const MgHubLevel* page) {
    return (page->unlocks[0] & 0x04) != 0;
}

void MgHubLevel_Start(MgHubLevel* page) {
    if (page->context->level <= 3) {
        // Cards count from the top and levels from the bottom: level 0 is card 3 and level 3 is
        // card 0. A level above 3 leaves the cursor alone.
        page->cursor = 3 - page->context->level;
    }
    page->state = 0;
    const bool unlocked = MgHubLevel_TopUnlocked(page);
    // The cursor may not rest on the hidden top card, so a stored level of 3 falls back to card 1
    // while that card is locked.
    if (!unlocked && page->cursor == 0) {
        page->cursor = 1;
    }
    MgActor_DespawnAll(&page->cards);
    const float* targets = unlocked ? gMgHubLevelUnlocked : gMgHubLevelLocked;
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = MgActor_Spawn(&page->cards, LevelCardStep);
        if (a == nullptr) {
            continue;
        }
        a->data = &page->card[i];
        ModelObject& m = a->model;
        Obj3D_Detach(&m);
        Obj3D_Init(&m, 0, -1, page->model);
        m.position = Row(gMgHubLevelStart, i);
        // The cards come in with quarter turns in alternating directions. After narrowing to 16
        // bits, cards 0 and 2 get 0xC000 and cards 1 and 3 get 0x4000.
        m.rotation = {0, 0, int16_t(i == 0 ? 0xC000 : i * 0x8000 - 0x4000)};
        MgHub_SetGrey(a, i == page->cursor ? 255 : 200);
        MgTween& t = page->card[i].motion;
        MgTween_Init(&t, &m.position, &m.scale, &m.rotation);
        const Vec3f& to = Row(targets, i);
        const int32_t frames = 5 * (i + 1);  // 5, 10, 15, 20
        MgTween_MoveTo(&t, &m.position, to.x, to.y, to.z, frames, 0x5000);
        MgTween_RotateTo(&t, &m.rotation, 0, 0, 0, frames, 0);
        // The locked card is spawned like the others and only its node is switched off. Its motion
        // still runs and ends, so the loops over four cards need no special case.
        if (i == 0 && !unlocked) {
            m.node.flags &= ~kNodeActive;
        }
    }
    MgHub_StartFade(3, 140, 19);
    MgHubPointer_Hide();
    MgHubPointer_Show();
    MgHubPointer_SetStyle(0);
}

// Returns 5 while the page stays, 4 once it has left by going back, or the chosen card's number.
// That number isn't the level: card 1 answers 1 but stores level 2 in the context. When A and B
// come together, A wins.
uint32_t MgHubLevel_Update(MgHubLevel* page) {
    const uint16_t buttons = MgPad_Read(MgHub_GetPadReader(), -1);
    uint32_t answer = 5;
    const int32_t lowest = MgHubLevel_TopUnlocked(page) ? 0 : 1;
    switch (page->state) {
        case 0:
            if (!LevelMoving(page)) {
                page->state = 1;
            }
            break;
        case 1:
            if ((buttons & (kButtonA | kButtonB)) == 0) {
                if (MgHubPointer_IsSettled()) {
                    const int32_t up = (buttons & kUp) != 0 ? 1 : 0, down = (buttons & kDown) != 0 ? 1 : 0;
                    int32_t c = page->cursor - up + down;
                    // Wraps within the selectable cards. With the top locked, lowest is 1: up from
                    // card 1 gives 0 and goes to 3, and down from card 3 gives 4 and goes to 1.
                    if (c < lowest) {
                        c = 3;
                    } else if (c > 3) {
                        c = lowest;
                    }
                    page->cursor = c;
                    if (up + down != 0) {
                        Sound_Play(kSoundRequestMenuCursor);
                    }
                }
            } else if ((buttons & kButtonA) != 0) {
                for (int32_t i = 0; i < 4; i++) {
                    MgActor& a = page->card_slots[i];
                    if ((a.flags & kMgActorLive) == 0) {
                        continue;
                    }
                    auto* card = static_cast<MgHubLevelCard*>(a.data);
                    if (card->number == page->cursor) {
                        MgTween_MoveTo(&card->motion, &a.model.position, 0, 36.5f, a.model.position.z, 10, 0x2000);
                        MgTween_ScaleTo(&card->motion, &a.model.scale, 2, 2, 2, 10, 0);
                    } else {
                        MgHub_Scatter(&card->motion, &a.model);
                    }
                }
                page->state = 2;
                MgHubPointer_FlyOff();
                Sound_Play(kSoundRequestMenuConfirm);
                MgHub_StartFade(3, 140, 9);
            } else if (MgHubPointer_IsIdle()) {
                // Going back also waits for the cards: they scatter here, and state 3 answers only
                // when the last has stopped. The context's level isn't changed on this path.
                for (int32_t i = 0; i < 4; i++) {
                    MgActor& a = page->card_slots[i];
                    if ((a.flags & kMgActorLive) != 0) {
                        MgHub_Scatter(&static_cast<MgHubLevelCard*>(a.data)->motion, &a.model);
                    }
                }
                page->state = 3;
                Sound_PlayEventEffect(kSoundEventBack);
                MgHub_StartFade(3, 140, 14);
            }
            break;
        case 2:
            if (!LevelMoving(page)) {
                page->context->level = uint8_t(3 - page->cursor);
                answer = uint32_t(page->cursor);
            }
            break;
        default:
            if (!LevelMoving(page)) {
                answer = 4;
            }
            break;
    }
    MgActor_UpdateAll(&page->cards);
    if (page->state >= 2) {
        MgHub_HideHelp();
    } else {
        const int32_t* table = page->context->kind == 0 ? gMgHubLevelHelpFree : gMgHubLevelHelpOther;
        MgHub_ShowHelp(&table[3 * (page->cursor & 3)]);
    }
    return answer;
}

void MgHubLevel_Draw(MgHubLevel* page) {
    for (MgActor* a = page->cards.oldest; a != nullptr; a = a->newer) {
        auto* card = static_cast<MgHubLevelCard*>(a->data);
        if (card->image == nullptr) {
            continue;
        }
        MgHub_BeginFace(card->image, 100, 26, 2);
        if (SpriteImage* s = Sprite_Get(426, gMgHubLevelLabels[card->number & 3])) {
            Sprite_Draw(0, 0, s, 0, 0);
        }
        MgHub_EndFace();
    }
    // The screen's drawing begins only when the faces are finished, as each of them has redirected
    // the color image.
    Screen_BeginDraw();
}

void MgHubLevel_Despawn(MgHubLevel* page) {
    MgActor_DespawnAll(&page->cards);
}
