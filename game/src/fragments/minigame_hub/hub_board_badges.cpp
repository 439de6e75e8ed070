// The board's eight flat badges: the goal number, three captions and the four player marks. They
// rest at their home places and slide to their second places or to a player's scoreboard card as
// the board's steps ask. A goal outside 5-9 shows no goal picture.
#include <cstddef>
#include <initializer_list>

#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "models/objects.h"
#include "models/render_layers.h"

using namespace MgCommands;

namespace {

// Spawns eight actors in one pool, pairs each with a record by index and drives them by tweens.
// The record's kind picks its picture and its treatment: 0 is the goal, 1 to 3 the captions, 4 to
// 7 the players. Init must come first; the slide calls then only start a tween, which BadgeStep
// advances on each later Update. When the models are drawn, BadgeMaterial finds the record behind
// the current object and emits its picture. That callback gets no owner, so the set in use is kept
// in gBadges.
constexpr int32_t kGoalSprite = 359, kCaptionSprite = 443, kMarkSprite = 373;

MgHubBadges* gBadges;

Vec3f Place(const float* table, int32_t k) {
    return {table[3 * k], table[3 * k + 1], table[3 * k + 2]};
}

MgHubBadge* Record(MgActor* a) {
    return static_cast<MgHubBadge*>(a->data);
}

// The badge's picture this frame; null for a goal outside the goal number set.
SpriteImage* Picture(const MgHubBadge& b, const MgContext* c) {
    switch (b.kind) {
        case 0: {
            // A null context counts as goal 0, which is outside the range, so it gives no picture.
            const int32_t image = MgHubBadges_GoalImage(c != nullptr ? c->goal : 0);
            return image >= 0 ? Sprite_Get(kGoalSprite, image) : nullptr;
        }
        case 1:
        case 2:
        case 3: return Sprite_Get(kCaptionSprite, b.kind - 1);
        default: return Sprite_Get(kMarkSprite, 0);
    }
}

int32_t BadgeMaterial(int32_t event, GraphNode*) {
    if (event != 5 || gBadges == nullptr) {
        return 0;
    }
    if (const ModelObject* o = gSceneCurrentObject) {
        // The renderer only exposes the model, which is embedded in the actor, so stepping back by
        // the member's offset recovers the actor and through it the record.
        auto* a = reinterpret_cast<MgActor*>(reinterpret_cast<uint8_t*>(const_cast<ModelObject*>(o)) -
                                             offsetof(MgActor, model));
        const MgHubBadge* b = Record(a);
        SpriteImage* image = b != nullptr ? Picture(*b, gBadges->context) : nullptr;
        if (image != nullptr && b->list != nullptr) {
            Emit(0xE7000000u, 0);
            if (b->kind == 0) {
                Emit(0xFA000000u, 0xFFFFFFFFu);
                Emit(0xFB000000u, 0xC1A006FFu);
            } else if (b->kind >= 4) {
                // Packs the cycled colour with full alpha in the low byte: 1, 2, 3 becomes
                // 0x010203FF.
                Emit(0xFB000000u, uint32_t(b->colour[0]) << 24 | uint32_t(b->colour[1]) << 16 |
                                      uint32_t(b->colour[2]) << 8 | 0xFF);
            }
            // The display list was built against the sprite segment address, not the pixels
            // themselves, so the picture's address has to be emitted before the list is called.
            // This also lets the goal picture change without rebuilding the list.
            Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(image)));
            Emit(0xDE000000u, reinterpret_cast<uint64_t>(b->list));
        }
    }
    Render_ApplyMaterial();
    return 0;
}

void BadgeStep() {
    MgActor* a = gMgCurrentActor;
    MgHubBadge* b = Record(a);
    if (b == nullptr) {
        return;
    }
    MgTween_Step(&b->motion, &a->model.position, &a->model.scale, &a->model.rotation);
    if (b->kind >= 4) {
        MgColor_CyclePalette(b->colour, gMgHubBadgeColours, 6, a->frames, 10);
    }
}

// Starts a slide from wherever the badge is now. A badge that failed to spawn is skipped, so
// callers need no check.
void Move(MgHubBadges* s, int32_t kind, const Vec3f& to, int32_t frames, uint32_t cues) {
    MgActor* a = s->badge[kind];
    if (a == nullptr) {
        return;
    }
    MgTween_MoveTo(&Record(a)->motion, &a->model.position, to.x, to.y, to.z, frames, cues);
}

}  // namespace

// Goals 5 to 9 map to images 0 to 4, so 7 gives 2; everything else gives -1.
int32_t MgHubBadges_GoalImage(int32_t goal) {
    return goal >= 5 && goal <= 9 ? goal - 5 : -1;
}

void MgHubBadges_Init(MgHubBadges* s, MgContext* context) {
    gBadges = s;
    *s = {};
    s->context = context;
    for (int32_t f : {kGoalSprite, kCaptionSprite, kMarkSprite}) {
        Sprite_LoadFile(f);
    }
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        s->model = MgHub_BuildModel(arena, gMgHubBadgeGeo, BadgeMaterial);
        Heap_TrimArena(arena);
    }
    s->slots = static_cast<MgActor*>(Heap_Alloc(sizeof(MgActor) * 8, 0));
    s->records = static_cast<MgHubBadge*>(Heap_Alloc(sizeof(MgHubBadge) * 8, 0));
    // Null slots mark the set as having no pool: Update and Free test them, and the badge pointers
    // stay null from the clearing above, so moves do nothing.
    if (s->slots == nullptr || s->records == nullptr) {
        s->slots = nullptr;
        return;
    }
    MgActorPool_InitWithRoot(&gMgHubRoots[0], &s->actors, s->slots, 8);
    for (int32_t k = 0; k < 8; k++) {
        MgActor* a = MgActor_Spawn(&s->actors, BadgeStep);
        s->badge[k] = a;
        if (a == nullptr) {
            continue;
        }
        MgHubBadge& b = s->records[k];
        b = {};
        b.kind = k;
        a->data = &b;
        SpriteImage* image = Picture(b, context);
        if (image == nullptr && k == 0) {
            image = Sprite_Get(kGoalSprite, 0);  // the quad's size; the picture follows the goal
        }
        b.list = image != nullptr ? MgSprite_MakeDisplayList(image, kMgSpriteSegmentAddress) : nullptr;
        ModelObject& m = a->model;
        Obj3D_Init(&m, 0, -1, s->model);
        m.position = Place(gMgHubBadgeHome, k);
        const float scale = k >= 4 ? 0.9f : 1.0f;
        m.scale = {scale, scale, scale};
        m.rotation = {0, 0, 0};
        MgTween_Init(&b.motion, &m.position, &m.scale, &m.rotation);
    }
}

void MgHubBadges_Update(MgHubBadges* s) {
    gBadges = s;
    if (s->slots != nullptr) {
        MgActor_UpdateAll(&s->actors);
    }
}

void MgHubBadges_Free(MgHubBadges* s) {
    if (s->slots != nullptr) {
        MgActor_DespawnAll(&s->actors);
    }
    // Clearing the pointers turns later moves into no-ops and makes IsMoving report false.
    for (MgActor*& a : s->badge) {
        a = nullptr;
    }
    // Only the current set is unhooked, so freeing an older one leaves a newer one drawing.
    if (gBadges == s) {
        gBadges = nullptr;
    }
}

bool MgHubBadges_IsMoving(const MgHubBadges* s) {
    for (const MgActor* a : s->badge) {
        if (a != nullptr && MgTween_IsRunning(&static_cast<const MgHubBadge*>(a->data)->motion)) {
            return true;
        }
    }
    return false;
}

void MgHubBadges_GoalAway(MgHubBadges* s) {
    Move(s, 0, Place(gMgHubBadgeSecond, 0), 30, 0x1000);
}

void MgHubBadges_CaptionAway(MgHubBadges* s, int32_t k) {
    // The range check keeps this call from moving the goal or a player's mark, which share the
    // same array.
    if (k >= 1 && k <= 3) {
        Move(s, k, Place(gMgHubBadgeSecond, k), MgHub_FramesFor(1.0f / 3), 0x5000);
    }
}

void MgHubBadges_GoalHome(MgHubBadges* s) {
    Move(s, 0, Place(gMgHubBadgeHome, 0), 15, 0x2000);
}

void MgHubBadges_CaptionHome(MgHubBadges* s, int32_t k) {
    if (k >= 1 && k <= 3) {
        Move(s, k, Place(gMgHubBadgeHome, k), 15, 0x2000);
    }
}

void MgHubBadges_AllHome(MgHubBadges* s) {
    for (int32_t k = 0; k < 8; k++) {
        Move(s, k, Place(gMgHubBadgeHome, k), 30, 0x2000);
    }
}

// Player 0 to 3 maps to badge 4 to 7, with later players arriving later: 10, 15, 20 and 25 frames.
// The card's position is read once, so the badge doesn't follow a card that moves afterwards.
void MgHubBadges_ToPanel(MgHubBadges* s, int32_t player, const MgActor* card) {
    MgActor* a = player >= 0 && player < 4 ? s->badge[player + 4] : nullptr;
    if (a == nullptr || card == nullptr) {
        return;
    }
    // Jumps to depth 1000 at once while keeping x and y, so the slide starts from there and ends
    // 20 units beyond the card's own z.
    a->model.position.z = 1000;
    Move(s, player + 4, {card->model.position.x, card->model.position.y, card->model.position.z + 20},
         5 * player + 10, 0);
}

// Slides only the depth back to 1000, the value ToPanel starts from; x and y stay over the card.
// Returning to the home places takes AllHome.
void MgHubBadges_MarksBack(MgHubBadges* s) {
    for (int32_t k = 4; k < 8; k++) {
        if (MgActor* a = s->badge[k]) {
            Move(s, k, {a->model.position.x, a->model.position.y, 1000}, 15, 0x2000);
        }
    }
}
