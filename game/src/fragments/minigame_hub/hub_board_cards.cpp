// The board's six round cards: the set the standings deal, each card's face (background by type,
// its number, the free-choice and type-2 marks, one pip a token at stake; a value above 9 draws
// nine pips) painted into a canvas, and their motions between the deal, the spread for the pick,
// the row and the corner.
#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "models/objects.h"
#include "models/render_layers.h"

namespace {

// Keeps six canvas-backed cards, each pairing an actor with a face that holds its contents and its
// tween. TakeSet fills the faces from the set chosen for the context, and PaintCard turns a face
// into a list of placed sprites and draws them. The motion calls go through ForEach and only start
// tweens; CardStep advances them during Update, which also refreshes the idle flag. A null face
// array means creation failed, and the calls then leave the cards alone.
constexpr int32_t kMaxPips = 9;

MgHubCardRow* gRow;

Vec3f Place(const float* table, int32_t k) {
    return {table[3 * k], table[3 * k + 1], table[3 * k + 2]};
}

// Staggers each group of three: cards 0 to 2 take 5, 10 and 15 frames, and 3 to 5 repeat that, so
// one card from each side lands together.
int32_t Frames(int32_t k) {
    return (k % 3) * 5 + 5;
}

float SideTurn(int32_t k) {
    return k < 3 ? -90.0f : 90.0f;
}

void PaintCard(MgCanvas* canvas) {
    const auto* card = static_cast<const MgHubCardFace*>(canvas->data);
    Gfx_FillRect(&gGfxWritePos, 0, 0, 124, 28, 0xFFFE);
    MgDraw_BeginSprites();
    // Layout writes at most three fixed sprites, one type mark and nine pips, 13 in all. A sprite
    // added there needs room here too.
    MgHubSpritePlace places[4 + kMaxPips];
    const int32_t n = MgHubCard_Layout(card, places);
    for (int32_t i = 0; i < n; i++) {
        if (SpriteImage* s = Sprite_Get(places[i].file, places[i].image)) {
            Sprite_Draw(places[i].x, places[i].y, s, 0, 0);
        }
    }
}

void CardStep() {
    MgActor* a = gMgCurrentActor;
    if (gRow == nullptr || gRow->face == nullptr) {
        return;
    }
    // The slot number serves as the face number, so it agrees with ForEach only while card k sits
    // in slot k.
    const auto k = a - gRow->canvases.pool.slots;
    if (k >= 0 && k < 6) {
        MgTween_Step(&gRow->face[k].motion, &a->model.position, &a->model.scale, &a->model.rotation);
    }
}

// Takes the dealt set's cards and their sprites.
void TakeSet(MgHubCardRow* row) {
    const int32_t set = MgHubCardRow_ChooseSet(row->context);
    row->deal = MgHubCardRow_Set(set);
    row->help = 10 + set;
    // The deal and help number are set before this test, so they are valid even when there are no
    // cards to show.
    if (row->face == nullptr) {
        return;
    }
    for (int32_t k = 0; k < 6; k++) {
        MgHubCardFace& f = row->face[k];
        f.card = &row->deal[k];
        f.position = k;
        // Type 1 gets mark 0 and background 0, type 2 gets mark 1 and background 2. Type 0 has no
        // mark and background 1; other types have no mark and share background 2.
        f.type_mark = f.card->type == 1 ? 0 : f.card->type == 2 ? 1 : -1;
        f.background = f.card->type == 0 ? 1 : f.card->type == 1 ? 0 : 2;
        // A value above 1 leaves the face's earlier mark in place.
        if (f.card->free_choice <= 1) {
            f.free_mark = f.card->free_choice;
        }
    }
}

template <typename F>
void ForEach(MgHubCardRow* row, F f) {
    if (row->face == nullptr) {
        return;
    }
    for (int32_t k = 0; k < 6; k++) {
        if (MgActor* a = row->actor[k]) {
            f(k, a->model, row->face[k].motion);
        }
    }
}

}  // namespace

int32_t MgHubCard_Layout(const MgHubCardFace* card, MgHubSpritePlace* out) {
    int32_t n = 0;
    out[n++] = {350, card->background, 0, 0};
    out[n++] = {354, card->position, 5, 4};
    out[n++] = {355, card->free_mark, 97, 2};
    // Pips start at x 46, or at 64 to clear the type mark. Nine pips after a mark reach x 120,
    // still inside the 124-wide canvas.
    int32_t start = 46;
    if (card->type_mark >= 0) {
        out[n++] = {351, card->type_mark, 30, 3};
        start = 64;
    }
    const int32_t value = card->card != nullptr ? std::min<int32_t>(card->card->value, kMaxPips) : 0;
    // Runs right to left, so a left pip is drawn over its right neighbour where they overlap.
    // Three pips without a mark go to 60, 53, 46; zero or less draws none.
    for (int32_t i = value - 1; i >= 0; i--) {
        out[n++] = {352, 0, start + 7 * i, 4};
    }
    return n;
}

void MgHubCardRow_Init(MgHubCardRow* row, MgContext* context) {
    gRow = row;
    *row = {};
    row->context = context;
    row->idle = 1;
    for (int32_t f : {350, 351, 352, 354, 355}) {
        Sprite_LoadFile(f);
    }
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        row->model = MgHub_BuildModel(arena, gMgHubRoundCardGeo, MgHub_CanvasMaterial);
        Heap_TrimArena(arena);
    }
    row->face = static_cast<MgHubCardFace*>(Heap_Alloc(sizeof(MgHubCardFace) * 6, 0));
    if (row->face == nullptr || !MgCanvasPool_Create(&row->canvases, 6)) {
        row->face = nullptr;
        return;
    }
    for (int32_t k = 0; k < 6; k++) {
        MgHubCardFace& f = row->face[k];
        f = {};
        f.position = k;
        f.free_mark = 0;
        MgActor* a = MgCanvas_Spawn(&row->canvases, CardStep, kMgSpriteSegmentAddress, 124, 28, PaintCard, &f);
        row->actor[k] = a;
        if (a == nullptr) {
            continue;
        }
        // Indexed by the actor's slot rather than k, so the actor gets the canvas that belongs to
        // its own slot.
        a->data = &row->canvases.canvases[a - row->canvases.pool.slots];
        ModelObject& m = a->model;
        Obj3D_Init(&m, 0, -1, row->model);
        m.position = Place(gMgHubCardRowPlaces, k);
        m.scale = {1, 1, 1};
        // The same quarter turns as SideTurn, in binary angle units where 0x4000 is 90 degrees.
        m.rotation = {0, int16_t(k < 3 ? 0xC000 : 0x4000), 0};
        // Bit 0 makes the card visible; cards stay hidden until Deal sets it.
        m.node.flags &= ~1u;
        MgTween_Init(&f.motion, &m.position, &m.scale, &m.rotation);
    }
    // Must follow the loop, which resets each face.
    TakeSet(row);
}

// Steps first and tests afterwards, so a tween that ends this frame already counts as finished.
// Without cards nothing moves and the row reports idle, so a caller waiting on it isn't held up.
int32_t MgHubCardRow_Update(MgHubCardRow* row) {
    gRow = row;
    if (row->face != nullptr) {
        MgActor_UpdateAll(&row->canvases.pool);
    }
    bool moving = false;
    ForEach(row, [&](int32_t, ModelObject&, MgTween& t) { moving = moving || MgTween_IsRunning(&t); });
    row->idle = moving ? 0 : 1;
    return moving ? 1 : 0;
}

void MgHubCardRow_Render(MgHubCardRow* row) {
    gRow = row;
    if (row->face != nullptr) {
        MgCanvasPool_Render(&row->canvases);
    }
}

void MgHubCardRow_Despawn(MgHubCardRow* row) {
    if (row->face != nullptr) {
        MgActor_DespawnAll(&row->canvases.pool);
    }
    for (MgActor*& a : row->actor) {
        a = nullptr;
    }
    if (gRow == row) {
        gRow = nullptr;
    }
}

void MgHubCardRow_HideAll(MgHubCardRow* row) {
    ForEach(row, [](int32_t, ModelObject& m, MgTween&) { m.node.flags &= ~1u; });
}

bool MgHubCardRow_IsIdle(const MgHubCardRow* row) {
    // Reflects the last Update; a motion started since then shows only after the next one.
    return row->idle != 0;
}

// Shows the cards at their row places at once, without a slide, and chooses the set again.
// Rotation and scale stay as they were.
void MgHubCardRow_Deal(MgHubCardRow* row) {
    ForEach(row, [](int32_t k, ModelObject& m, MgTween&) {
        m.node.flags |= 1u;
        m.position = Place(gMgHubCardRowPlaces, k);
    });
    TakeSet(row);
}

void MgHubCardRow_Spread(MgHubCardRow* row) {
    ForEach(row, [](int32_t k, ModelObject& m, MgTween& t) {
        m.position = Place(gMgHubCardRowPlaces, k);
        const Vec3f to = Place(gMgHubCardSpreadPlaces, k);
        MgTween_MoveTo(&t, &m.position, to.x, to.y, to.z, Frames(k), 0x5000);
        MgTween_RotateTo(&t, &m.rotation, 0, 0, 0, Frames(k), 0);
        // Restores full size for a card that Arrange shrank into the corner.
        MgTween_ScaleTo(&t, &m.scale, 1, 1, 1, Frames(k), 0);
    });
}

// Sends every card but n to the row. Card n goes to the front with a full spin when shown,
// otherwise shrunk to the corner. With n 2 and shown, card 2 takes 12 frames while the others take
// 5 to 15.
void MgHubCardRow_Arrange(MgHubCardRow* row, int32_t n, bool shown) {
    ForEach(row, [n, shown](int32_t k, ModelObject& m, MgTween& t) {
        if (k != n) {
            const Vec3f to = Place(gMgHubCardRowPlaces, k);
            MgTween_MoveTo(&t, &m.position, to.x, to.y, to.z, Frames(k), kMgTweenCueMove);
            MgTween_RotateTo(&t, &m.rotation, 0, SideTurn(k), 0, Frames(k), 0);
        } else if (shown) {
            MgTween_MoveTo(&t, &m.position, 0, 20, 150, 12, 0x5000);
            MgTween_RotateTo(&t, &m.rotation, 0, 0, 360, 12, kMgTweenCueTurning);
        } else {
            MgTween_MoveTo(&t, &m.position, -32, -32, 0, 15, kMgTweenCueMove);
            MgTween_RotateTo(&t, &m.rotation, 0, 0, 0, 15, 0);
            MgTween_ScaleTo(&t, &m.scale, 0.7432432f, 0.7432432f, 0.7432432f, 15, 0);
        }
    });
}

void MgHubCardRow_ShowChosen(MgHubCardRow* row, int32_t n) {
    TakeSet(row);
    MgHubCardRow_Arrange(row, n, true);
}

void MgHubCardRow_ToRow(MgHubCardRow* row, int32_t n) {
    MgHubCardRow_Arrange(row, n, false);
}

void MgHubCardRow_AllToRow(MgHubCardRow* row) {
    // No card has index -1, so all six take the row branch.
    MgHubCardRow_Arrange(row, -1, false);
}

// Stacks all the cards at one point first, so they fan out from it: card n to the corner, the rest
// to the row.
void MgHubCardRow_EnterRow(MgHubCardRow* row, int32_t n) {
    ForEach(row, [](int32_t, ModelObject& m, MgTween&) {
        m.position = {240, 0, 200};
        m.rotation.z = int16_t(0xFFFF);
    });
    MgHubCardRow_ToRow(row, n);
}

void MgHubCardRow_FlyAway(MgHubCardRow* row) {
    ForEach(row, [](int32_t, ModelObject& m, MgTween& t) {
        MgTween_MoveTo(&t, &m.position, m.position.x - 160, m.position.y, 300, 15, kMgTweenCueMove);
        MgTween_RotateTo(&t, &m.rotation, 0, -90, 0, 15, 0);
    });
}

// Depth is relative here, unlike FlyAway's fixed 300: a card at the corner (-32, -32, 0) leaves
// for (-192, -32, 200). An n outside 0 to 5 moves nothing.
void MgHubCardRow_FlyAwayOne(MgHubCardRow* row, int32_t n) {
    ForEach(row, [n](int32_t k, ModelObject& m, MgTween& t) {
        if (k == n) {
            MgTween_MoveTo(&t, &m.position, m.position.x - 160, m.position.y, m.position.z + 200, 15, kMgTweenCueMove);
            MgTween_RotateTo(&t, &m.rotation, 0, -90, 0, 15, 0);
        }
    });
}
