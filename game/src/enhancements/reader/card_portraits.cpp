/*
 * Keeps up to six small 3D scenes per side, one for each card, and draws them as a row of tiles
 * into that side's frame buffer. CardModelRequest builds the scene and starts loading the model;
 * later calls of CardModelUpdate poll the load, attach the finished model, choose its animation,
 * eyes and colour from the card's look, and append the drawing to the display list. Values of the
 * fighter in battle are copied into the portrait while it shows the same card and species, and
 * stay there afterwards. The table of slots owns the portraits, and release must finish a running
 * load before the memory goes.
 */
#include "enhancements/reader/card_portraits.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "data/creature.h"
#include "enhancements/hue/hue.h"
#include "fast/Gfx.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/model_scene.h"
#include "data/model_table.h"
#include "models/model_views.h"
#include "models/objects.h"
#include "models/portraits.h"
#include "models/scene_draw.h"
#include "models/soft_body.h"
#include "host/address/address.h"
#include "host/dl/dl.h"
#include "host/enhancements/Cards.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/enhancements/Mailboxes.h"

namespace {

constexpr uint32_t kArenaBytes = 0x8000;
constexpr int32_t kModelBufferBytes = 0x60000;
// Side of a square tile in pixels. Six of them make a strip 960 wide, so card 5 covers x 800 to
// 959.
constexpr int32_t kTile = 160;
// Speeds are 16.16 fixed point, so this is one animation frame per step and 0x8000 is half of
// that.
constexpr int32_t kFullSpeed = 0x10000;
constexpr uint16_t kFaintFadeFrames = 40;
constexpr int32_t kStillAfterFrames = 31;
constexpr int32_t kListRoomNeeded = 0xFFFF;
// The same 16-bit pixel twice, since fill mode takes two pixels from one 32-bit word.
constexpr uint32_t kFillColour = 0x31D931D9u;
constexpr uint32_t kSeedBase = 0x0A6B99CDu;
constexpr uint32_t kSeedStep = 0x9E3779B1u;

// State of one card's portrait. Make allocates it, g_slots owns it and Free ends it; the scene
// pointers lead into arenaMemory and must not outlive it.
struct CardPortrait {
    // Its address tells whether the slot already shows this creature. Attach also reads through it
    // when the load completes, so the record must still be there then.
    const void* record;
    int32_t species;
    ModelRequest request;  // kViewOutstanding while the load is in flight
    bool loaded;
    // Set when there is no scene, no load or no model. The portrait keeps its slot, which stops
    // the same record from being tried again on the next request.
    bool givenUp;
    int32_t speed;
    int16_t animation;
    int16_t eyeTrack;
    int16_t view[kCardViewValues];  // the fighter's values, copied while it shows this species
    // Stays true once set: the last copied values go on serving after the fighter has left the
    // field.
    bool viewCopied;
    // The sleeping creature's action has been played through and now rests at frame 0.
    bool actionHeld;
    bool faintingStarted;
    bool faintingOver;
    int32_t faintFrames;
    uint32_t drawnFrames;
    uint16_t frameNumber;
    uint32_t seed;
    int16_t objectCounter;
    HeapArena* arena;
    uint8_t* arenaMemory;
    ModelLoader loader;
    // The loader writes the model here, so it may be freed only when no load is outstanding.
    uint8_t* modelBuffer;
    GraphNode* root;
    CameraNode* camera;
    ModelObject* object;
};

// Indexed by side, then card. Null means no portrait; a slot that is not null may still be loading
// or given up.
CardPortrait* g_slots[2][6];

void Log(const char* format, ...) {
    if (!enh_log_enabled()) return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "[enh] card model: %s\n", text);
}

bool InRange(int32_t side, int32_t card) {
    return side >= 0 && side <= 1 && card >= 0 && card <= 5;
}

bool Outstanding(const CardPortrait* p) {
    return (p->request.bits & kViewOutstanding) != 0;
}

// Commands land at the game's current write position, so the order of calls here is the order in
// which they are carried out.
void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void PipeSync() {
    Emit(0xE7000000u, 0);
}

// The object was built by placement new in calloc memory, hence the explicit destructor call
// before free. Either buffer may be null, as after a failed allocation in Make.
void Free(CardPortrait* p) {
    std::free(p->modelBuffer);
    std::free(p->arenaMemory);
    p->~CardPortrait();
    std::free(p);
}

// Returns null only when memory runs out. The scene's root, object or camera can still be null in
// the result, and the caller has to check them.
CardPortrait* Make(int32_t side, int32_t card, const void* record) {
    void* memory = std::calloc(1, sizeof(CardPortrait));
    if (memory == nullptr) return nullptr;
    auto* p = new (memory) CardPortrait{};
    p->arenaMemory = static_cast<uint8_t*>(std::calloc(1, kArenaBytes));
    p->modelBuffer = static_cast<uint8_t*>(std::calloc(1, size_t(kModelBufferBytes)));
    if (p->arenaMemory == nullptr || p->modelBuffer == nullptr) {
        Free(p);
        return nullptr;
    }
    p->record = record;
    p->species = Creature_GetDisplaySpecies(record);
    p->animation = -1;
    p->eyeTrack = -1;
    // A negative value means the fighter has no such animation or track, so an uncopied view
    // selects the fallbacks in Animate.
    for (int16_t& v : p->view) v = -1;
    // Gives each slot its own random sequence: side 1, card 2 is number 8 of 0 to 11.
    p->seed = kSeedBase + uint32_t(side * 6 + card) * kSeedStep;
    ModelLoader_InitInPlace(&p->loader, kLoaderModels, kModelBufferBytes);
    p->loader.model_buffers[0] = p->modelBuffer;
    ModelRequest_Init(&p->request);
    p->arena = Heap_InitArena(p->arenaMemory, kArenaBytes);
    // Cleared first, so that a build that captures nothing leaves null here and not the object of
    // an earlier portrait.
    gPortraitCapturedObject = nullptr;
    p->root = ModelScene_Build(p->arena, PortraitGeoLayout, std::size(PortraitGeoLayout), Portrait_CaptureObject);
    p->object = gPortraitCapturedObject;
    GraphNode* first = p->root != nullptr ? p->root->first_child : nullptr;
    // The cast is valid only for a camera node, so the kind is checked before it.
    p->camera = first != nullptr && first->kind == kNodeCamera ? reinterpret_cast<CameraNode*>(first) : nullptr;
    if (p->camera != nullptr) {
        // Places the view over the card's own tile: card 2 draws from x 320 to 479.
        Camera_SetViewport(p->camera, kTile * card, 0, kTile, kTile);
        Camera_SetPerspective(p->camera, 30.0f, 100.0f, 12800.0f);
    }
    return p;
}

// The loaded model on the portrait's object, placed as the model table places it.
void Attach(CardPortrait* p) {
    // Runs once the loader holds a model graph. The object is detached and initialised again
    // before variant, position and scale are set, since initialising comes first and the rest
    // builds on it.
    ModelObject* o = p->object;
    const int32_t dv = static_cast<const CreatureRecord*>(p->record)->dv;
    Obj3D_Detach(o);
    Obj3D_Init(o, 0, p->species, ModelLoader_GetModelGraph(&p->loader));
    Obj3D_SetPatternVariant(o, p->species, dv);
    float offset[3];
    ModelDb_GetOffset(p->species, offset);
    o->position = {offset[0], offset[1], offset[2]};
    o->rotation = {ModelViewDefaultRotation[0], ModelViewDefaultRotation[1], ModelViewDefaultRotation[2]};
    const float scale = ModelDb_GetScale(p->species);
    o->scale = {scale, scale, scale};
    o->node.option = uint8_t((o->node.option & ~0x40) | 0x80 | kObjectAdvances);
}

// The animation n at the step (loaded when it changes).
void Play(CardPortrait* p, int32_t n, int32_t step) {
    // A negative number or a failed load returns early and leaves the previous animation and speed
    // in place. Asking for the current animation again only sets the speed, so calling this every
    // frame does not restart it.
    if (n < 0) return;
    if (p->animation != n || p->object->anim.header == nullptr) {
        if (Obj3D_LoadAnimation(&p->loader, p->object, n) == 0) return;
        p->animation = int16_t(n);
    }
    p->speed = step;
    Anim_SetSpeed(p->object, step);
}

// Animation 1 held at its start.
void HoldStart(CardPortrait* p) {
    // Must be worked out before Play, which overwrites both fields. The frame is then reset only
    // on entering the hold, not on every frame.
    const bool moving = p->animation != 1 || p->speed != 0;
    Play(p, 1, 0);
    if (moving) Anim_SetFrame(p->object, 0);
}

// The eye track at a frame (at most its last), paused; -1 stops the texture animation.
void Eyes(CardPortrait* p, int32_t track, int32_t frame) {
    ModelObject* o = p->object;
    if (track < 0) {
        if (p->eyeTrack >= 0) TexAnim_Stop(o);
        p->eyeTrack = -1;
        return;
    }
    if (track != p->eyeTrack) {
        if (Obj3D_SetTexAnim(o, track) == 0) {
            // With -1 stored, the next call sees a different track and tries again.
            p->eyeTrack = -1;
            return;
        }
        p->eyeTrack = int16_t(track);
        Log("species %d eyes: event track %d", p->species, track);
    }
    // With 8 frames, a request for 12 shows frame 7. Without a header the count is 0, the upper
    // bound becomes -1 and the outer max brings it back to 0.
    const int32_t count = o->tex_anim.header != nullptr ? int32_t(anim_frame_count(o->tex_anim.header)) : 0;
    TexAnim_SetFrame(o, std::max(0, std::min(frame, count - 1)));
    TexAnim_Pause(o);
}

bool AtLastFrame(const ModelObject* o) {
    return Anim_IsFinished(o) || Anim_ReachesEnd(o);
}

// Chooses animation, speed and eyes for this frame from the card's kind. It runs every frame for a
// loaded portrait and relies on Play and Eyes being repeatable; the sleeping and fainting cases
// carry progress in the portrait's flags.
void Animate(CardPortrait* p, const CardPortraitLook& look, bool viewPresent) {
    const bool matched = p->viewCopied;  // copied only from a view of its own species
    const int32_t lookSpeed = int32_t(look.speed * float(kFullSpeed));
    // Leaving the fainted state clears its progress, so a later faint plays from the start again.
    if (look.kind != 3) {
        p->faintingStarted = false;
        p->faintingOver = false;
    }
    switch (look.kind) {
        case 1:  // asleep
            if (matched && p->view[kViewAction] >= 0) {
                // Another animation was showing, so the action has to be played through before it
                // may be held. Once held, the numbers match and the flag survives.
                if (p->animation != p->view[kViewAction]) p->actionHeld = false;
                if (!p->actionHeld) {
                    Play(p, p->view[kViewAction], kFullSpeed);
                    if (AtLastFrame(p->object)) {
                        p->actionHeld = true;  // held at frame 0 once played
                        Play(p, p->view[kViewAction], 0);
                        Anim_SetFrame(p->object, 0);
                    }
                }
                // Read after the block above, so the eyes change in the same frame in which the
                // hold begins. While the action plays the eye track is off, except for species
                // 110, which keeps it throughout.
                const bool playing = !p->actionHeld;
                Eyes(p, playing && p->species != 110 ? -1 : p->view[kViewActionEyes], 0);
            } else {
                Play(p, 1, lookSpeed);
                Eyes(p, matched ? p->view[kViewActionEyes] : -1, 0);
            }
            break;
        case 2:  // frozen
            if (matched && p->view[kViewFrozen] >= 0) {
                const bool changed = p->animation != p->view[kViewFrozen];
                Play(p, p->view[kViewFrozen], 0);
                // The upper 16 bits of the position are the whole frame: 0x00050000 is frame 5.
                // The pose is set again whenever it is not at the fighter's frozen frame.
                if (changed || p->object->anim.position >> 16 != p->view[kViewFrozenFrame]) {
                    Anim_SetFrame(p->object, p->view[kViewFrozenFrame]);
                }
                Eyes(p, p->view[kViewFrozenEyes], p->view[kViewFrozenFrame]);
            } else {
                HoldStart(p);
                Eyes(p, -1, 0);
            }
            break;
        case 3:  // fainted
            // The end pose is left untouched from here on.
            if (p->faintingOver) break;
            // With no faint animation known, the portrait counts as fainted at once, and Colour
            // greys it in the same frame.
            if (!matched || p->view[kViewFaint] < 0) {
                p->faintingOver = true;
                HoldStart(p);
                Eyes(p, -1, 0);
                break;
            }
            if (!p->faintingStarted) {
                if (viewPresent && p->view[kViewAnimation] != p->view[kViewFaint]) {
                    Play(p, 1, lookSpeed);  // the fighter has not begun to faint yet
                    Eyes(p, -1, 0);
                    break;
                }
                Log("species %d fainting (animation %d)", p->species, p->view[kViewFaint]);
                p->faintingStarted = true;
                p->faintFrames = 0;
                Play(p, p->view[kViewFaint], kFullSpeed);
                Anim_SetFrame(p->object, 0);
            }
            p->faintFrames++;
            // The eye track starts late and counts from its own start: with a start at 10, frame 9
            // gives no track, frame 10 gives track frame 0 and frame 13 gives frame 3.
            Eyes(p, p->faintFrames >= p->view[kViewFaintEyesAt] ? p->view[kViewFaintEyes] : -1,
                 p->faintFrames - p->view[kViewFaintEyesAt]);
            if (AtLastFrame(p->object)) {
                p->faintingOver = true;
                p->speed = 0;
                Anim_SetSpeed(p->object, 0);
                Log("species %d fainted after %d frames", p->species, p->faintFrames);
            }
            break;
        case 4:  // not brought
            HoldStart(p);
            Eyes(p, -1, 0);
            break;
        default:
            Play(p, 1, lookSpeed);
            Eyes(p, -1, 0);
            break;
    }
}

// Sets the tint and its strength as 0 to 255, rounded: 0.5 becomes 128. A fainting creature
// ignores the look's tint, staying uncoloured while the animation runs and turning grey once it is
// over.
void Colour(CardPortrait* p, const CardPortraitLook& look) {
    int32_t r = look.tint.r;
    int32_t g = look.tint.g;
    int32_t b = look.tint.b;
    float amount = look.amount;
    if (look.kind == 3) {
        r = g = b = 128;
        amount = p->faintingOver ? 0.7f : 0.0f;
    }
    Obj3D_SetColor(p->object, r, g, b, std::clamp(int32_t(amount * 255.0f + 0.5f), 0, 255));
}

// The tile of card j: its background, then the model with the game's seed, frame counter and
// per-object counter switched to the portrait's own.
void Draw(CardPortrait* p, int32_t j) {
    const int32_t x = kTile * j;
    PipeSync();
    Emit(0xE3000A01u, 0x00300000u);  // fill mode
    // The scissor takes quarter pixels: tile 1 runs from 640 to 1280. The right edge of tile 5 is
    // 3840, which still fits the 12-bit field.
    Emit(0xED000000u | uint32_t(x * 4) << 12, uint32_t((x + kTile) * 4) << 12 | uint32_t(kTile * 4));
    Emit(0xF7000000u, kFillColour);
    // The rectangle's lower right corner is inclusive in fill mode, hence the -1: tile 1 fills x
    // 160 to 319 and rows 0 to 159.
    Emit(0xF6000000u | uint32_t(x + kTile - 1) << 14 | uint32_t(kTile - 1) << 2, uint32_t(x) << 14);
    PipeSync();
    Emit(0xE3000A01u, 0);  // one-cycle mode
    // Drawing the scene can change these globals, which the rest of the game shares. They are
    // saved here and put back below, so portraits do not disturb the game's random sequence.
    const uint32_t seed = gu_random_get_seed();
    const uint16_t frame = gGameFrameNumber;
    const int16_t counter = gSoftBodyFrameCounter;
    gu_random_set_seed(p->seed);
    gSoftBodyFrameCounter = p->objectCounter;
    // The portrait's frame number runs for the first 32 draws in any case; after that it stops
    // while the animation speed is 0.
    if (!(p->speed == 0 && p->drawnFrames > uint32_t(kStillAfterFrames))) p->frameNumber++;
    gGameFrameNumber = p->frameNumber;
    Scene_DrawRoot(p->root);
    p->drawnFrames++;
    p->seed = gu_random_get_seed();
    p->objectCounter = gSoftBodyFrameCounter;
    gu_random_set_seed(seed);
    gGameFrameNumber = frame;
    gSoftBodyFrameCounter = counter;
}

// Returns early while the load is still running. The request is cleared on success and on failure
// alike, so a finished load is handled once.
void Poll(int32_t side, int32_t card, CardPortrait* p) {
    if (!Outstanding(p) || ModelLoader_PollModel(&p->loader) == 0) return;
    ModelRequest_ClearPending(&p->request);
    if (p->loader.model == nullptr || ModelLoader_GetModelGraph(&p->loader) == nullptr) {
        p->givenUp = true;
        Log("side %d card %d gave no model", side, card);
        return;
    }
    Attach(p);
    p->loaded = true;
    p->speed = kFullSpeed;
    // Forgetting the number makes Play load animation 1 for the newly attached model.
    p->animation = -1;
    Play(p, 1, kFullSpeed);
    Log("side %d card %d loaded", side, card);
}

}  // namespace

int32_t func_80006E2C() {
    return int32_t(Gfx_GetDisplayListFree());
}

void func_80007090() {
    PipeSync();
}

// Cheap to call every frame: the same record address returns at once, whether the portrait is
// loading, loaded or given up. Another address releases the old portrait first. If Make fails the
// slot stays empty, so the next call tries again.
void CardModelRequest(int32_t side, int32_t card, const void* party_record) {
    if (!InRange(side, card) || party_record == nullptr) return;
    CardPortrait*& slot = g_slots[side][card];
    if (slot != nullptr && slot->record == party_record) return;
    card_portrait_release(side, card);
    CardPortrait* p = Make(side, card, party_record);
    if (p == nullptr) return;
    slot = p;
    if (p->root == nullptr || p->object == nullptr || p->camera == nullptr) {
        // No scene to draw in: kept given up (its memory returned), so the same record is not
        // built again every frame.
        std::free(p->modelBuffer);
        std::free(p->arenaMemory);
        p->modelBuffer = p->arenaMemory = nullptr;
        p->arena = nullptr;
        p->root = nullptr;
        p->object = nullptr;
        p->camera = nullptr;
        p->givenUp = true;
        Log("side %d card %d has no portrait scene", side, card);
        return;
    }
    uint32_t hue = 0;
    const int32_t model = ModelRequest_Prepare(&p->request, 1, reinterpret_cast<uint64_t>(party_record), &hue);
    const int32_t shiny = hue_is_shiny(party_record) ? 1 : 0;
    const int32_t sent = ModelLoader_RequestModelEx(&p->loader, model, hue, shiny);
    // No load was started, so the request is cleared; otherwise Poll and release would treat it as
    // still running.
    if (sent == 0) {
        ModelRequest_ClearPending(&p->request);
        p->givenUp = true;
    }
    p->speed = kFullSpeed;
    Log("side %d card %d species %u requested %d", side, card, unsigned(p->species), sent);
}

// The order matters: the slot is emptied, a running load is waited for, the model buffer's range
// is forgotten, and only then is the memory freed, after which its addresses may belong to
// something else.
void card_portrait_release(int32_t side, int32_t card) {
    if (!InRange(side, card) || g_slots[side][card] == nullptr) return;
    CardPortrait* p = g_slots[side][card];
    g_slots[side][card] = nullptr;
    if (Outstanding(p)) {
        ModelLoader_WaitModel(&p->loader);  // no load may write into freed memory
        ModelRequest_ClearPending(&p->request);
    }
    dl_frame_published();
    if (p->modelBuffer != nullptr) vblob_forget_range(p->modelBuffer, uint64_t(kModelBufferBytes));
    Free(p);
}

void card_portraits_release_all() {
    for (int32_t side = 0; side < 2; side++) {
        for (int32_t card = 0; card < 6; card++) card_portrait_release(side, card);
    }
}

// True only when the model is attached and the side has a frame buffer to show it from.
bool card_portrait_ready(int32_t side, int32_t card) {
    if (!InRange(side, card)) return false;
    const CardPortrait* p = g_slots[side][card];
    return p != nullptr && p->loaded && enh_card_frame_buffer(side) > 0;
}

// Called once per frame. battle_view holds side 0's values followed by side 1's, or is null when
// there is no fighter to follow.
void CardModelUpdate(const CardSet* sets, const int16_t* battle_view) {
    if (sets == nullptr) return;
    for (int32_t side = 0; side < 2; side++) {
        const CardSet& set = sets[side];
        const int16_t* view = battle_view != nullptr ? battle_view + side * kCardViewValues : nullptr;
        // Bounds the card index, because g_slots has six entries per side.
        const int32_t count = std::clamp<int32_t>(set.count, 0, 6);
        bool anyLoaded = false;
        // Loads are polled in a pass of their own, so that it is known whether anything can be
        // drawn before the frame buffer is switched.
        for (int32_t card = 0; card < count; card++) {
            CardPortrait* p = g_slots[side][card];
            if (p == nullptr) continue;
            Poll(side, card, p);
            anyLoaded = anyLoaded || p->loaded;
        }
        const int32_t target = enh_card_frame_buffer(side);
        // Decides both the switch to the side's buffer and the switch back below; the two must
        // stay paired, or later drawing would go to the cards.
        const bool drawing = target > 0 && anyLoaded;
        if (drawing) {
            PipeSync();
            Emit(uint32_t(Fast::G_SETFB) << 24, uint32_t(target));
        }
        for (int32_t card = 0; card < count; card++) {
            CardPortrait* p = g_slots[side][card];
            if (p == nullptr || !p->loaded) continue;
            const CardPortraitLook look = card_portrait_look(set.cards[card], kFaintFadeFrames);
            // The fighter's values are taken only for the card that is out and while its species
            // matches, since animation numbers belong to a species' model.
            if (view != nullptr && view[kViewCardOut] == card && view[kViewSpecies] == p->species) {
                std::memcpy(p->view, view, sizeof p->view);
                // For these two species the frozen case falls back to animation 1 held at its
                // start.
                if (p->species == 17 || p->species == 18) p->view[kViewFrozen] = -1;
                p->viewCopied = true;
            }
            Animate(p, look, view != nullptr);
            Colour(p, look);
            // The room is checked again for each card, because every tile drawn uses some of the
            // list.
            if (drawing && func_80006E2C() > kListRoomNeeded) Draw(p, card);
        }
        if (drawing) {
            PipeSync();
            Emit(uint32_t(Fast::G_RESETFB) << 24, 0);
        }
    }
    func_80007090();
}

// A snapshot for callers outside. An empty or out-of-range slot gives made as false with animation
// and eye track at -1; the animation also reads -1 until the model is loaded.
CardPortraitInfo card_portrait_info(int32_t side, int32_t card) {
    CardPortraitInfo info{};
    info.animation = -1;
    info.eye_track = -1;
    if (!InRange(side, card) || g_slots[side][card] == nullptr) return info;
    const CardPortrait* p = g_slots[side][card];
    info.made = true;
    info.requested = Outstanding(p);
    info.loaded = p->loaded;
    info.given_up = p->givenUp;
    info.species = p->species;
    info.record = p->record;
    info.animation = p->loaded ? p->animation : -1;
    info.eye_track = p->eyeTrack;
    info.speed = p->speed;
    info.fainted = p->faintingOver;
    info.drawn_frames = p->drawnFrames;
    return info;
}
