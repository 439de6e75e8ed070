// The quiz set-up of phase 6: a three-card chooser (canvases), or the player page followed by a
// second chooser; a confirmed card makes the hub answer 254.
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
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"
#include "sound/game_sound.h"

using namespace MgCommands;

namespace {

// Runs the quiz pages as a small state machine: state 1 is the first chooser, 3 the player page, 4
// the second chooser. Start picks the state from the stored submode; Update steps the current
// page, closes it when it answers, and either opens the next one or reports 1 for back or 2 for a
// confirmed choice. The card callbacks get no page argument, so they find the chooser through the
// global state. Each page has its own heap region inside that of the set-up, and the regions are
// popped in reverse order.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400;

MgHubCards* Active() {
    MgHubQuizSetup& s = gMgHubState.quiz_setup;
    // The state has to be 4 before the second chooser steps or draws; otherwise its cards would
    // read the first one's cursor and records.
    return s.state == 4 ? &s.second : &s.first;
}

int32_t CardMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    const ModelObject* o = gSceneCurrentObject;
    Emit(0xE7000000u, 0);
    Emit(0xFC50FFFFu, 0xFFFFF238u);
    const MgHubCards* cards = Active();
    if (o != nullptr) {
        // The scene hands over the model only; stepping back by the model's offset gives the actor
        // that contains it, whose slot number is also the number of its record.
        const auto* a = reinterpret_cast<const MgActor*>(reinterpret_cast<const uint8_t*>(o) - offsetof(MgActor, model));
        const auto* canvas = static_cast<const MgCanvas*>(a->data);
        const int32_t k = int32_t(a - cards->cards.pool.slots);
        const uint8_t grey = k >= 0 && k < 3 && cards->card != nullptr ? cards->card[k].grey : 255;
        // The grey fills the three upper bytes: 200 gives 0xC8C8C8FF.
        Emit(0xFB000000u, uint32_t(grey) << 24 | uint32_t(grey) << 16 | uint32_t(grey) << 8 | 0xFF);
        if (canvas != nullptr && canvas->image != nullptr && canvas->list != nullptr) {
            Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(canvas->image->pixels));
            Emit(0xDE000000u, reinterpret_cast<uint64_t>(canvas->list));
        }
    }
    Render_ApplyMaterial();
    return 0;
}

void PaintCard(MgCanvas* canvas) {
    const auto* card = static_cast<const MgHubCardRecord*>(canvas->data);
    Gfx_FillRect(&gGfxWritePos, 0, 0, 100, 26, 0xFFFE);
    MgDraw_BeginSprites();
    if (SpriteImage* s = Sprite_Get(426, gMgHubQuizCardLabels[card->index % 3])) {
        Sprite_Draw(0, 0, s, 0, 0);
    }
}

bool AnyMoving(const MgHubCards* cards) {
    for (int i = 0; i < 3; i++) {
        if (MgTween_IsRunning(&cards->card[i].motion)) {
            return true;
        }
    }
    return false;
}

void LeaveScatter(MgTween* t, ModelObject* m) {
    MgTween_MoveTo(t, &m->position, m->position.x, m->position.y - 360, m->position.z, 15, kMgTweenCueMove);
    const double k = 1.0 / 4294967296.0;
    // Drawn in separate declarators, the three values come in a fixed order; as call arguments
    // they would not in C++. Each 32-bit draw is mapped to a range: 0x80000000 gives 0 in all
    // three, and 0 gives -45, -45 and -180.
    const double r1 = double(Rand_Next()), r2 = double(Rand_Next()), r3 = double(Rand_Next());
    MgTween_RotateTo(t, &m->rotation, float(r1 * 90 * k - 45), float(r2 * 90 * k - 45), float(r3 * 360 * k - 180),
                     15, 0);
}

void CardStep() {
    MgActor* a = gMgCurrentActor;
    MgHubCards* cards = Active();
    const int32_t k = int32_t(a - cards->cards.pool.slots);
    if (k < 0 || k > 2 || cards->card == nullptr) {
        return;
    }
    MgHubCardRecord& card = cards->card[k];
    ModelObject& m = a->model;
    const bool leaving = cards->state == 2;
    // The second half of the exit: Update starts a 10-frame move of the chosen card, and once that
    // is over the card rises and turns for 10 more. The other cards take 15 frames, so something
    // is still moving in between and Update does not answer too early. Result 4 is back, where all
    // cards fall and none may rise.
    if (leaving && uint32_t(k) == cards->cursor && cards->result != 4 && !MgTween_IsRunning(&card.motion)) {
        MgTween_MoveTo(&card.motion, &m.position, m.position.x, m.position.y + 360, m.position.z, 10, kMgTweenCueMove);
        MgTween_RotateTo(&card.motion, &m.rotation, 180, 0, 0, 10, kMgTweenCueTurning);
    }
    MgTween_Step(&card.motion, &m.position, &m.scale, &m.rotation);
    if (uint32_t(k) == cards->cursor) {
        const float z = m.position.z;
        // The hand's glide aims at the position at the time of the call, so z is raised for the
        // call and put back at once; the card itself does not move.
        m.position.z = z + 30;
        MgHubPointer_MoveTo(a, -50, 0, 0, 6);
        m.position.z = z;
        if (!leaving) {
            MgTween_StartBob(&card.motion, 0, 30, 10, 6);
        }
        // Computed as int and clamped before the cast, so 250 + 10 becomes 255 instead of wrapping
        // to 4.
        card.grey = uint8_t(std::min(card.grey + 10, 255));
    } else {
        if (!leaving) {
            MgTween_StopBob(&card.motion);
        }
        card.grey = uint8_t(std::max(card.grey - 10, 200));
    }
}

void BuildCards(MgHubCards* cards) {
    cards->card = static_cast<MgHubCardRecord*>(Heap_Alloc(sizeof(MgHubCardRecord) * 3, 0));
    if (cards->card == nullptr || !MgCanvasPool_Create(&cards->cards, 3)) {
        return;
    }
    for (int k = 0; k < 3; k++) {
        MgHubCardRecord& card = cards->card[k];
        card = {};
        card.index = k;
        card.grey = uint8_t(uint32_t(k) == cards->cursor ? 255 : 200);
        MgActor* a = MgCanvas_Spawn(&cards->cards, CardStep, kMgSpriteSegmentAddress, 100, 26, PaintCard, &card);
        if (a == nullptr) {
            continue;
        }
        a->data = &cards->cards.canvases[a - cards->cards.pool.slots];
        ModelObject& m = a->model;
        Obj3D_Init(&m, 0, -1, cards->model);
        m.position = *reinterpret_cast<const Vec3f*>(&gMgHubQuizCardPlaces[3 * k]);
        m.scale = {1, 1, 1};
        // A quarter of a 65536-unit turn, undone by the 10-frame turn to 0 below.
        m.rotation = {0, int16_t(0xC000), 0};
        MgTween_Init(&card.motion, &m.position, &m.scale, &m.rotation);
        MgTween_RotateTo(&card.motion, &m.rotation, 0, 0, 0, 10, 0xC000);
    }
    MgHub_StartFade(3, 140, 9);
}

void OpenPlayers(MgHubQuizSetup* setup) {
    Heap_PushRegion(HeapTag("MQEJ"));
    MgHubPlayers_Init(&setup->players, setup->context);
    MgHubPlayers_Start(&setup->players);
}

}  // namespace

void MgHubCards_Open(MgHubCards* cards, int32_t choice, int32_t page) {
    Heap_PushRegion(HeapTag("MQAL"));
    cards->page = page;
    // Choices count from the last card up: choice 0 is cursor 2. Anything outside 0 to 2 starts on
    // the middle card.
    cards->cursor = choice >= 0 && choice <= 2 ? uint32_t(2 - choice) : 1;
    cards->state = 0;
    cards->result = 0;
    Sprite_LoadFile(426);
    cards->model = nullptr;
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        cards->model = MgHub_BuildModel(arena, gMgHubQuizCardGeo, CardMaterial);
        Heap_TrimArena(arena);
    }
    BuildCards(cards);
    // Hide drops the old target, so the hand appears on the first card it is given instead of
    // gliding there; Show then also clears a past fly-off.
    MgHubPointer_Hide();
    MgHubPointer_Show();
    MgHubPointer_SetStyle(0);
    MgHubHud_SetHeader(1);
    MgHubHud_SetMessage(-1);
    MgHubHud_SetButtons(-1);
}

void MgHubCards_Close(MgHubCards*) {
    MgHub_PopPageRegion(HeapTag("MQAL"));
}

uint32_t MgHubCards_Update(MgHubCards* cards) {
    MgPadReader* reader = MgHub_GetPadReader();
    const uint16_t buttons = MgPad_Read(reader, -1);
    uint32_t answer = 0;
    if (cards->card == nullptr) {
        return 4;  // no room for the cards: back
    }
    switch (cards->state) {
        case 0:
            if (!AnyMoving(cards)) {
                cards->state = 1;
            }
            break;
        case 1:
            MgHubHud_SetMessage(cards->page);
            MgHubHud_SetButtons(3);
            // A or B shuts out a direction in the same frame, and A wins over B.
            if ((buttons & (kA | kB)) == 0) {
                if (MgHubPointer_IsSettled() && (buttons & (kUp | kDown)) != 0) {
                    int32_t c = int32_t(cards->cursor) + ((buttons & kDown) != 0 ? 1 : 0) - ((buttons & kUp) != 0 ? 1 : 0);
                    // Adding 3 keeps the remainder from going negative: up from 0 gives (-1 + 3) %
                    // 3 = 2, down from 2 gives 6 % 3 = 0. Up and down together cancel out.
                    cards->cursor = uint32_t((c + 3) % 3);
                    Sound_Play(kSoundRequestMenuCursor);
                }
                if (cards->page == 44) {
                    MgHubHud_SetQuizVars(int32_t(2 - cards->cursor));
                }
            } else if ((buttons & kA) != 0) {
                Quiz_SetSinglePlayer(MgPad_GetLastPad(reader));
                for (int k = 0; k < 3; k++) {
                    MgActor& a = cards->cards.pool.slots[k];
                    if ((a.flags & kMgActorLive) == 0) {
                        continue;
                    }
                    if (uint32_t(k) == cards->cursor) {
                        MgTween_MoveTo(&cards->card[k].motion, &a.model.position, 0, 20, a.model.position.z + 150, 10,
                                       0x5000);
                    } else {
                        LeaveScatter(&cards->card[k].motion, &a.model);
                    }
                }
                MgHubPointer_FlyOff();
                Sound_Play(kSoundRequestMenuConfirm);
                cards->state = 2;
                // Turns cursor 0, 1, 2 into 3, 2, 1, which cannot collide with 0 (still open) or 4
                // (back). The caller takes 1 off, giving back the numbering that Open reads.
                cards->result = cards->cursor ^ 3;
                MgHub_StartFade(3, 140, 9);
            } else if (MgHubPointer_IsIdle()) {
                // Back waits for the whole glide of the hand, while a move of the cursor needs
                // only its first half to be over.
                for (int k = 0; k < 3; k++) {
                    MgActor& a = cards->cards.pool.slots[k];
                    if ((a.flags & kMgActorLive) != 0) {
                        LeaveScatter(&cards->card[k].motion, &a.model);
                    }
                }
                Sound_PlayEventEffect(kSoundEventBack);
                cards->state = 2;
                cards->result = 4;
                MgHub_StartFade(3, 140, 14);
            }
            break;
        default:
            MgHubHud_SetMessage(-1);
            MgHubHud_SetButtons(-1);
            if (!AnyMoving(cards)) {
                answer = cards->result;
            }
            break;
    }
    // The actors step last, so a tween started above already moves in this frame.
    MgActor_UpdateAll(&cards->cards.pool);
    return answer;
}

void MgHubQuizSetup_Start(MgHubQuizSetup* setup, MgContext* context) {
    setup->context = context;
    Heap_PushRegion(HeapTag("MQMS"));
    // Update stores 1 or 3 when a card is confirmed, so the next start reopens the chooser that
    // was used: 3 falls to the default case.
    switch (context->quiz_submode) {
        case 0:
        case 1:
            setup->state = 1;
            MgHubCards_Open(&setup->first, context->quiz_choice[0], 44);
            break;
        case 2:
            setup->state = 3;
            OpenPlayers(setup);
            break;
        default:
            setup->state = 4;
            MgHubCards_Open(&setup->second, context->quiz_choice[1], 45);
            break;
    }
}

uint32_t MgHubQuizSetup_Update(MgHubQuizSetup* setup) {
    MgContext* c = setup->context;
    switch (setup->state) {
        case 1: {
            const uint32_t r = MgHubCards_Update(&setup->first);
            if (r == 0) {
                return 0;
            }
            MgHubCards_Close(&setup->first);
            if (r == 4) {
                return 1;
            }
            c->quiz_choice[0] = int32_t(r) - 1;
            c->play_mode = 3;
            c->quiz_submode = 1;
            return 2;
        }
        case 3: {
            const uint32_t r = MgHubPlayers_Update(&setup->players);
            if (r == 2) {
                return 0;
            }
            // The player page goes before its region is popped, and the region before the second
            // chooser pushes its own.
            MgHubPlayers_Despawn(&setup->players);
            MgHub_PopPageRegion(HeapTag("MQEJ"));
            if (r == 1) {
                return 1;
            }
            setup->state = 4;
            MgHubCards_Open(&setup->second, c->quiz_choice[1], 45);
            return 0;
        }
        case 4: {
            const uint32_t r = MgHubCards_Update(&setup->second);
            if (r == 0) {
                return 0;
            }
            MgHubCards_Close(&setup->second);
            // Back from the second chooser leads to a fresh player page, not out of the set-up.
            if (r == 4) {
                setup->state = 3;
                OpenPlayers(setup);
                return 0;
            }
            c->quiz_choice[1] = int32_t(r) - 1;
            c->play_mode = 4;
            c->quiz_submode = 3;
            return 2;
        }
        default:
            return 0;
    }
}

// Update has closed the inner page before it answers 1 or 2, so only the outer region is left by
// then.
void MgHubQuizSetup_Close(MgHubQuizSetup*) {
    MgHub_PopPageRegion(HeapTag("MQMS"));
}

void MgHubQuizSetup_Draw(MgHubQuizSetup* setup) {
    if (setup->state == 3) {
        MgHubPlayers_Draw(&setup->players);
    } else {
        MgCanvasPool_Render(&Active()->cards);
    }
}
