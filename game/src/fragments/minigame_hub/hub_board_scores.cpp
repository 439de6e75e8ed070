// The board's scoreboard: the four player cards (mark, crown, nine token slots, count, and the
// board's player markers) painted into canvases, their placements, the slowing roulette that picks
// a player, and the tokens that fly from card to card in a transfer (bounded by the goal and by the
// source's tokens) or an award (to the players flagged WINNER), changing the counts on arrival.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "sound/game_sound.h"

using namespace MgCommands;

namespace {

// Both tables are indexed by player and hold red, green and blue. The frame colours are packed
// with alpha 0xFF for MgPanel_Init, the box colours tint the count's box at the right end of a
// card.
constexpr uint8_t kFrameColours[4][3] = {{200, 210, 255}, {195, 255, 195}, {255, 205, 205}, {255, 245, 165}};
constexpr uint8_t kBoxColours[4][3] = {{50, 50, 90}, {50, 70, 50}, {90, 50, 50}, {90, 60, 40}};
constexpr float kCardScale = 0.7f;

// The scores that the callbacks work on: PaintPanel, TokenMaterial, CardStep and TokenStep get no
// MgHubScores argument, so Init, Update and Draw set this before a callback can run. Free clears
// it, and the callbacks test it for null.
MgHubScores* gScores;

// Turns a length given in frames at 60 a second into frames at the current video rate, rounded to
// nearest: 20 stays 20 at 60 frames a second and becomes 17 at 50 (16.67).
int32_t Scaled(int32_t n) {
    return int32_t(std::lround(double(n) * Video_GetFrameRate() / 60.0));
}

Vec3f Place(const float* table, int32_t p) {
    return {table[3 * p], table[3 * p + 1], table[3 * p + 2]};
}

// Null when the card's actor could not be spawned. Callers must test for it, since the players'
// counts go on changing without a card to show them.
ModelObject* CardModel(MgHubScores* s, int32_t p) {
    return s->card[p] != nullptr ? &s->card[p]->model : nullptr;
}

bool Human(const MgContext* c, int32_t p) {
    return (c->humans >> p & 1) != 0;
}

void Env(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Emit(0xFB000000u, uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a);
}

void DrawSprite(int32_t file, int32_t image, int32_t x, int32_t y) {
    if (SpriteImage* s = Sprite_Get(file, image)) {
        Sprite_Draw(x, y, s, 0, 0);
    }
}

// Draws one card from back to front: frame, mark, markers, crown, the nine slots, then the count.
// The canvas's data is the player's MgHubScorePanel, and the cells' fade, shade and tint are
// updated here, so painting also advances their animation.
void PaintPanel(MgCanvas* canvas) {
    auto* panel = static_cast<MgHubScorePanel*>(canvas->data);
    const MgContext* c = gScores != nullptr ? gScores->context : nullptr;
    const int32_t f = panel->frames;
    // The angle grows by 15 degrees a frame, in units of 65536 to a turn, so a whole wave takes 24
    // frames: frame 0 gives 1, frame 6 (90 degrees, 16384) gives 0 and frame 12 gives -1.
    const float k = Math_Cos(uint16_t(std::lround((f % 360) * 15 * 65536.0 / 360)));
    Gfx_FillRect(&gGfxWritePos, 0, 0, 320, 36, 0xFFFE);
    MgPanel_Draw(&panel->frame);
    MgDraw_BeginSprites();
    DrawSprite(434, panel->mark, 5, 5);
    if (gScores != nullptr && gScores->markers != nullptr) {
        MgMarker_DrawSprite(gScores->markers, panel->player, 5, 5, 1.0f, 1.0f);
        MgDraw_BeginSprites();  // the marker leaves its own combiner behind
    }
    if (c != nullptr && (c->players[panel->player].flags & kMgLeader) != 0) {
        DrawSprite(436, 0, 13, 0);
    }
    for (int32_t i = 0; i < 9; i++) {
        MgHubScoreCell& cell = panel->cell[i];
        const int32_t x = 43 + 27 * i;
        // Slots below the goal get a black token shape at alpha 64 as a socket, drawn first so
        // that a held token covers it.
        if (cell.flags & kMgHubCellShown) {
            Env(0, 0, 0, 64);
            DrawSprite(352, gMgHubTokenSpin[5], x, 6);
        }
        int32_t image;
        if (cell.flags & kMgHubCellGain) {
            // The wave becomes a fade between 0 (k is 1) and 128 (k is -1), so it starts from
            // nothing when the panel's frame count is set to 0.
            cell.fade = uint8_t(std::clamp(int32_t((1 - k) * 64), 0, 255));
            cell.shade = 255;
            cell.tint = 0xFFFF;
            image = 5;
        } else {
            // A slot about to be lost is dimmed to a quarter: tint carries red in its high byte
            // and green in its low byte, shade is blue, so 0x4040 with 64 is an even dark grey.
            cell.shade = (cell.flags & kMgHubCellLoss) ? 64 : 255;
            cell.tint = (cell.flags & kMgHubCellLoss) ? 0x4040 : 0xFFFF;
            // Seven spin images, each held for two frames: frames 0 and 1 give image 0, frames 12
            // and 13 give image 6.
            image = (f % 14) / 2;
        }
        if (cell.flags & kMgHubCellFilled) {
            cell.fade = uint8_t(std::min(cell.fade + 10, 255));
            Env(uint8_t(cell.tint >> 8), uint8_t(cell.tint), cell.shade, cell.fade);
            DrawSprite(352, gMgHubTokenSpin[image], x, 6);
        }
    }
    Env(panel->colour[0], panel->colour[1], panel->colour[2], panel->colour[3]);
    DrawSprite(353, 0, 286, 6);
    // The count's images are numbered by value, so the clamp keeps the index within 0 to 99; a
    // count of 120 shows as 99.
    DrawSprite(415, panel->tokens != nullptr ? std::clamp(*panel->tokens, 0, 99) : 0, 294, 10);
}

// The flying tokens share one model, so the image cannot be stored in it. On event 5 the spin
// image is chosen from the drawn token's own frame count, its pixels are bound, and the shared
// quad list is called.
int32_t TokenMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    if (const ModelObject* o = gSceneCurrentObject) {
        // The scene only knows the ModelObject. Stepping back by the offset of model gives the
        // actor around it, which holds only for objects embedded in an MgActor, so this material
        // must stay on models drawn that way.
        const auto* a = reinterpret_cast<const MgActor*>(reinterpret_cast<const uint8_t*>(o) - offsetof(MgActor, model));
        SpriteImage* s = Sprite_Get(352, gMgHubTokenSpin[a->frames % 7]);
        if (s != nullptr && gScores != nullptr && gScores->tokens.list != nullptr) {
            Emit(0xE7000000u, 0);
            Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(s)));
            Emit(0xDE000000u, reinterpret_cast<uint64_t>(gScores->tokens.list));
        }
    }
    Render_ApplyMaterial();
    return 0;
}

// Advances a card's tween. The actor does not carry its player number, so the card table is
// searched for it; the index found also selects the motion.
void CardStep() {
    MgActor* a = gMgCurrentActor;
    if (gScores == nullptr) {
        return;
    }
    for (int32_t p = 0; p < 4; p++) {
        if (gScores->card[p] == a) {
            MgTween_Step(&gScores->motion[p], &a->model.position, &a->model.scale, &a->model.rotation);
        }
    }
}

// A token's flight: scale swelling halfway, the flying sound, and on arrival one more token on
// its player's card.
void TokenStep() {
    MgActor* a = gMgCurrentActor;
    MgHubScores* s = gScores;
    if (s == nullptr) {
        return;
    }
    // Tokens and actor slots are parallel arrays: the actor's position in the pool is the index of
    // its flight data. Fly uses the same rule when it fills the entry in.
    MgHubToken& t = s->tokens.token[a - s->tokens.pool.slots];
    ModelObject& m = a->model;
    MgTween_Step(&t.motion, &m.position, &m.scale, &m.rotation);
    if (MgTween_IsRunning(&t.motion)) {
        const float progress = t.length > 0 ? float(a->frames) / float(t.length) : 1.0f;
        // Half a sine wave over the flight: scale 1 at the start, 1.5 at frame 10 of 20, and 1
        // again at the end. It is set after the tween's step, so it replaces any scale the tween
        // wrote.
        const float k = 1 + 0.5f * std::sin(progress * 3.14159265f);
        m.scale = {k, k, k};
        int8_t pan[2];
        MgHub_GetSoundPan(&m.position, pan);
        Sound_PlayAt(kSoundRequestHubTokenFlying, pan);
        return;
    }
    MgContext* c = s->context;
    if (t.player >= 0 && t.player < 4) {
        int32_t& n = c->players[t.player].tokens;
        // An award never passes the goal and never lowers a count: with goal 5, 4 becomes 5, 5
        // stays 5, and 6 stays 6. A transfer adds without a test, because StartTransfer has
        // already cut the number of moves to the winner's room.
        n = t.award ? std::max(n, std::min(n + 1, c->goal)) : n + 1;
        MgHubScores_Refresh(s, t.player);
    }
    Sound_Play(kSoundRequestHubAwarded);
    MgActor_Despawn(&s->tokens.pool, a);
}

bool Flying(const MgHubScores* s) {
    return s->tokens.pool.count > 0;
}

// Launches one token towards player to, from a given point to a given slot. The player's count is
// raised on arrival by TokenStep, not here, unless the pool is full. The flight length is in
// frames and is kept for the swelling scale.
void Fly(MgHubScores* s, int32_t to, bool award, const Vec3f& from, float tx, float ty, float tz, int32_t frames) {
    MgActor* a = MgActor_Spawn(&s->tokens.pool, TokenStep);
    if (a == nullptr) {
        // No slot free: the token arrives at once.
        s->context->players[to].tokens++;
        MgHubScores_Refresh(s, to);
        return;
    }
    MgHubToken& t = s->tokens.token[a - s->tokens.pool.slots];
    t.player = to;
    t.award = award;
    t.length = frames;
    ModelObject& m = a->model;
    Obj3D_Init(&m, 0, -1, s->tokens.model);
    m.position = from;
    m.scale = {1, 1, 1};
    m.rotation = {0, 0, 0};
    a->frames = 0;
    MgTween_Init(&t.motion, &m.position, &m.scale, &m.rotation);
    MgTween_MoveTo(&t.motion, &m.position, tx, ty, tz, frames, 0);
}

// Gives a slot's x offset from the card's middle. Slots are 27 apart and start at 43 in a 320 wide
// canvas, hence the 160. Base 43 names the first empty slot, base 16 (43 - 27) the last filled
// one. With 3 tokens, base 43 and scale 0.7 the offset is (81 + 43 - 160 + 12) * 0.7 = -16.8.
float SlotX(const ModelObject* card, int32_t count, int32_t base) {
    return float(count * 27 + base - 160 + 12) * card->scale.x;
}

// Moves round[1] tokens one by one from the highlighted player to the first winner, with moved
// counting up. Returns false once all have been launched and none is in the air.
bool TransferStep(MgHubScores* s) {
    MgContext* c = s->context;
    if (s->moved == c->round[1] && !Flying(s)) {
        return false;
    }
    const int32_t length = Scaled(20);
    // The gap is a little longer than a flight: at 60 frames a second a token flies for 20 frames
    // and the next leaves at counter 22. The next target slot is worked out from the receiver's
    // count, which rises only on landing.
    if (s->counter > length + 1 && s->moved < c->round[1]) {
        const int32_t from = s->highlight;
        int32_t to = MgHubScores_FirstWinner(s);
        if (to < 0) {
            to = from;
        }
        // A highlight of 255 means no player was picked. With no source, or one that has run out,
        // the target is lowered to what was moved, so the test at the top can end the transfer:
        // round[1] 3 with 2 moved becomes 2.
        if (from > 3 || c->players[from].tokens <= 0) {
            c->round[1] = uint8_t(s->moved);
            return Flying(s);
        }
        const ModelObject* src = CardModel(s, from);
        const ModelObject* dst = CardModel(s, to);
        if (src != nullptr && dst != nullptr) {
            Fly(s, to, false, {src->position.x + SlotX(src, c->players[from].tokens, 16), src->position.y, src->position.z},
                dst->position.x + SlotX(dst, c->players[to].tokens, 43), dst->position.y, dst->position.z, length);
        } else {
            c->players[to].tokens++;
        }
        s->counter = 0;
        // The source pays at launch and the receiver gains on landing, so a token in the air is in
        // neither count.
        c->players[from].tokens--;
        MgHubScores_Refresh(s, from);
        s->moved++;
    }
    return true;
}

// Here moved holds the rounds still to give and counts down. Each round sends one token to every
// winner below the goal at the same time; the step returns false when no round is left and the
// last token has landed.
bool AwardStep(MgHubScores* s) {
    MgContext* c = s->context;
    if (s->moved <= 0 && !Flying(s)) {
        return false;
    }
    if (s->counter > Scaled(20) + 1 && s->moved > 0) {
        s->moved--;
        for (int32_t p = 0; p < 4; p++) {
            // Players already at the goal are passed over, yet the round is still used up, so an
            // award ends even when nobody can take more.
            if ((c->players[p].flags & kMgWinner) == 0 || c->players[p].tokens >= c->goal) {
                continue;
            }
            const ModelObject* card = CardModel(s, p);
            if (card == nullptr) {
                c->players[p].tokens++;
                continue;
            }
            // The token starts 160 to the right of the card's centre. Its flight is shorter for
            // later players, 20, 18, 16 and 14 frames at 60 a second, so tokens launched together
            // land one after another.
            Fly(s, p, true, {card->position.x + 160, card->position.y, card->position.z},
                card->position.x + SlotX(card, c->players[p].tokens, 43), card->position.y, card->position.z,
                Scaled(20) - Scaled(2 * p));
        }
        s->counter = 0;
    }
    return true;
}

void RouletteStep(MgHubScores* s) {
    // The wait before each move is the number of moves already made, so every move takes one frame
    // longer than the one before and the roulette slows down.
    if (s->counter > s->steps_done) {
        const uint8_t before = s->highlight;
        // Looks for the next panel with bit 0x80, going round past player 3. With players 0 and 3
        // marked, the highlight goes from 0 to 3 and then back to 0. The fourth try is the current
        // panel itself, so a lone candidate keeps the highlight.
        for (int32_t k = 1; k <= 4; k++) {
            const int32_t p = (before + k) % 4;
            if (s->panel[p].marked & 0x80) {
                s->highlight = uint8_t(p);
                break;
            }
        }
        s->counter = 0;
        s->steps_done++;
        MgHubPointer_MoveTo(s->card[s->highlight & 3], -123, -2, 0, 1);
        if (s->highlight != before) {
            Sound_Play(kSoundRequestMenuCursor);
        } else if (s->steps_done <= s->steps_total) {
            // Only one candidate is left, so the remaining moves are skipped: the next move takes
            // steps_done past steps_total and ends the roulette.
            s->steps_done = s->steps_total;
        } else {
            Sound_Play(kSoundRequestMenuCursor);
        }
    }
    if (s->steps_done > s->steps_total) {
        s->mode = 1;
        s->counter = 0;
        MgHubPointer_StartCount();
        Sound_Play(kSoundRequestMenuConfirm);
    }
}

// The candidates of a roulette: the players holding the most (or fewest) tokens.
int32_t MarkCandidates(MgHubScores* s, bool most, bool clear_others) {
    const MgContext* c = s->context;
    int32_t best = c->players[0].tokens;
    for (const MgPlayerScore& p : c->players) {
        best = most ? std::max(best, p.tokens) : std::min(best, p.tokens);
    }
    int32_t n = 0;
    s->highlight = 255;
    for (int32_t p = 0; p < 4; p++) {
        if (c->players[p].tokens == best) {
            s->panel[p].marked |= 0x80;
            if (s->highlight == 255) {
                s->highlight = uint8_t(p);
            }
            n++;
        } else if (clear_others) {
            s->panel[p].marked &= 0x7F;
        }
    }
    return n;
}

// Starts a tween for each card towards its entry in a table of three floats per player. Separate
// frame counts let the cards arrive one after another. Update reports busy and holds the current
// mode until all of them have stopped.
void PlaceAll(MgHubScores* s, const float* table, const int32_t frames[4], uint32_t cues, bool turn_to_zero) {
    for (int32_t p = 0; p < 4; p++) {
        ModelObject* m = CardModel(s, p);
        if (m == nullptr) {
            continue;
        }
        const Vec3f at = Place(table, p);
        MgTween_MoveTo(&s->motion[p], &m->position, at.x, at.y, at.z, frames[p], cues);
        if (turn_to_zero) {
            MgTween_ScaleTo(&s->motion[p], &m->scale, kCardScale, kCardScale, kCardScale, frames[p], 0);
            MgTween_RotateTo(&s->motion[p], &m->rotation, 0, 0, 0, frames[p], kMgTweenCueTurning);
        }
    }
}

}  // namespace

// Rebuilds the nine cells from the player's count and the goal. The flags are assigned whole, so
// any gain or loss marks are dropped; marks must be set after a refresh.
void MgHubScores_Refresh(MgHubScores* s, int32_t p) {
    MgHubScorePanel& panel = s->panel[p];
    const int32_t tokens = s->context->players[p].tokens;
    for (int32_t i = 0; i < 9; i++) {
        MgHubScoreCell& cell = panel.cell[i];
        cell.flags = uint8_t((tokens > i ? kMgHubCellFilled : 0) | (s->context->goal > i ? kMgHubCellShown : 0));
        cell.tint = 255;
        cell.shade = 255;
        cell.fade = 255;
    }
}

void MgHubScores_Init(MgHubScores* s, MgContext* context) {
    gScores = s;
    *s = {};
    s->idle = 1;
    s->mode = 4;
    s->highlight = 255;
    s->context = context;
    // These files must be loaded before the token's display list is made below, as that takes its
    // image from file 352.
    for (int32_t f : {434, 352, 436, 353, 415, kMgPanelSpriteFile}) {
        Sprite_LoadFile(f);
    }
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        s->panel_model = MgHub_BuildModel(arena, gMgHubScoreGeo, MgHub_CanvasMaterial);
        s->tokens.model = MgHub_BuildModel(arena, gMgHubTokenGeo, TokenMaterial);
        Heap_TrimArena(arena);
    }
    const bool pool = MgCanvasPool_Create(&s->panels, 4);
    for (int32_t p = 0; p < 4; p++) {
        MgHubScorePanel& panel = s->panel[p];
        // The panel points at the context's count instead of copying it, so the painted number
        // follows each change at once. The context must therefore outlive the panels.
        panel.tokens = &context->players[p].tokens;
        panel.player = uint8_t(p);
        // Images 6 to 9 mark human players and 2 to 5 the others: player 1 gets 7 or 3.
        panel.mark = Human(context, p) ? p + 6 : p + 2;
        MgPanel_Init(&panel.frame, 320, 36,
                     uint32_t(kFrameColours[p][0]) << 24 | uint32_t(kFrameColours[p][1]) << 16 |
                         uint32_t(kFrameColours[p][2]) << 8 | 0xFF);
        panel.colour[0] = kBoxColours[p][0];
        panel.colour[1] = kBoxColours[p][1];
        panel.colour[2] = kBoxColours[p][2];
        panel.colour[3] = 255;
        MgHubScores_Refresh(s, p);
        MgActor* a = pool ? MgCanvas_Spawn(&s->panels, CardStep, kMgSpriteSegmentAddress, 320, 36, PaintPanel, &panel)
                          : nullptr;
        s->card[p] = a;
        if (a == nullptr) {
            continue;
        }
        a->data = &s->panels.canvases[a - s->panels.pool.slots];
        ModelObject& m = a->model;
        Obj3D_Init(&m, 0, -1, s->panel_model);
        m.position = Place(gMgHubScoreSidePlaces, p);
        m.scale = {kCardScale, kCardScale, kCardScale};
        m.rotation = {0, 0, 0};
        // Bit 0 of the node's flags makes the card visible. Cards start hidden at the side places
        // until MgHubScores_Show sets it.
        m.node.flags &= ~1u;
        MgTween_Init(&s->motion[p], &m.position, &m.scale, &m.rotation);
    }
    // The token's images share one size: one quad for all, its texture bound as it is drawn.
    s->tokens.list = MgSprite_MakeDisplayList(Sprite_Get(352, gMgHubTokenSpin[0]), kMgSpriteSegmentAddress);
    // Three tokens can fly at once. An award to four winners needs one more, which Fly handles by
    // raising the count at once.
    MgActorPool_Init(&s->tokens.pool, s->tokens.slots, 3);
}

// Runs one frame and returns nonzero while the current mode has work left. The modes are 0
// roulette, 1 hold after the pick, 2 transfer, 3 award and 4 idle; none of them advances while a
// card is moving.
int32_t MgHubScores_Update(MgHubScores* s) {
    gScores = s;
    s->idle = 1;
    for (const MgTween& t : s->motion) {
        if (MgTween_IsRunning(&t)) {
            s->idle = 0;
        }
    }
    int32_t busy = 1;
    if (s->idle) {
        switch (s->mode) {
            case 0: RouletteStep(s); break;
            // The pick is held until the counter passes 40, which gives the pointer's count time
            // to be seen.
            case 1: busy = s->counter <= 40; break;
            case 2: busy = TransferStep(s); break;
            case 3: busy = AwardStep(s); break;
            case 4: busy = 0; break;
            default: break;
        }
    }
    for (MgHubScorePanel& p : s->panel) {
        p.frames++;
    }
    MgActor_UpdateAll(&s->tokens.pool);
    MgActor_UpdateAll(&s->panels.pool);
    // The counter also runs while cards move, so a mode's first wait may already be over when they
    // stop.
    s->counter++;
    return busy;
}

void MgHubScores_Draw(MgHubScores* s) {
    gScores = s;
    MgCanvasPool_Render(&s->panels);
}

void MgHubScores_Free(MgHubScores* s) {
    MgActor_DespawnAll(&s->panels.pool);
    MgActor_DespawnAll(&s->tokens.pool);
    for (MgActor*& a : s->card) {
        a = nullptr;
    }
    MgHubPointer_Hide();
    if (gScores == s) {
        gScores = nullptr;
    }
}

void MgHubScores_Show(MgHubScores* s) {
    s->mode = 4;
    for (int32_t p = 0; p < 4; p++) {
        if (ModelObject* m = CardModel(s, p)) {
            m->node.flags |= 1u;
        }
        MgHubScores_Refresh(s, p);
    }
    MgHubPointer_Hide();
    MgHubPointer_Show();
    MgHubPointer_SetStyle(0);
    MgHubPointer_StopCount();
}

void MgHubScores_HideAll(MgHubScores* s) {
    for (int32_t p = 0; p < 4; p++) {
        if (ModelObject* m = CardModel(s, p)) {
            m->node.flags &= ~1u;
        }
    }
}

int32_t MgHubScores_FirstWinner(const MgHubScores* s) {
    return MgHubBoard_FirstWinner(s->context);
}

// Marks the slots the next n tokens would take: with 7 held and n 3 only slots 7 and 8, as a card
// has nine, and none at or past the goal. The frame count restarts so that the wave begins at fade
// 0.
void MgHubScores_MarkGain(MgHubScores* s, int32_t p, int32_t n) {
    MgHubScorePanel& panel = s->panel[p];
    panel.frames = 0;
    const int32_t count = s->context->players[p].tokens;
    for (int32_t i = std::max(count, 0); i < count + n && i < 9 && i < s->context->goal; i++) {
        panel.cell[i].flags |= kMgHubCellGain;
    }
}

// Marks the last n held tokens: with 5 held and n 2, slots 3 and 4. If n is larger than the count,
// marking starts at slot 0.
void MgHubScores_MarkLoss(MgHubScores* s, int32_t p, int32_t n) {
    MgHubScorePanel& panel = s->panel[p];
    panel.frames = 0;
    const int32_t count = s->context->players[p].tokens;
    for (int32_t i = std::max(count - n, 0); i < count && i < 9 && i < s->context->goal; i++) {
        panel.cell[i].flags |= kMgHubCellLoss;
    }
}

// Returns 1 when several leaders tie and the roulette has to choose. A single leader is
// highlighted already, so the mode goes straight to the hold. The roulette's limit is 8 to 16.
int32_t MgHubScores_PickLeaders(MgHubScores* s) {
    const int32_t n = MarkCandidates(s, true, false);
    MgHubScores_PlaceRow(s);
    s->mode = n == 1 ? 1 : 0;
    s->counter = 0;
    s->steps_done = 0;
    s->steps_total = int32_t(Rand_Next() % 9 + 8);
    return n > 1 ? 1 : 0;
}

void MgHubScores_PickLowest(MgHubScores* s) {
    const int32_t n = MarkCandidates(s, false, true);
    s->mode = 0;
    s->counter = 0;
    if (n == 1) {
        // With one lowest player there is nothing to spin. The pointer goes to the card at once,
        // and 60 makes the roulette wait until the counter passes it; its first move then exceeds
        // the limit of 4 to 12 and ends it.
        s->steps_done = 60;
        MgHubPointer_MoveTo(s->card[s->highlight & 3], -123, -2, 0, 1);
    } else {
        s->steps_done = 0;
    }
    s->steps_total = int32_t(Rand_Next() % 9 + 4);
    MgHubScores_PlaceRowSlow(s);
}

// The source is the highlight left by an earlier pick. The amount is cut to the winner's room
// below the goal: goal 5, 3 held and round[1] 3 leave 2 moves. Without a winner it is 0 and the
// transfer ends on its first step.
void MgHubScores_StartTransfer(MgHubScores* s) {
    MgContext* c = s->context;
    s->mode = 2;
    s->moved = 0;
    s->counter = 0;
    const int32_t w = MgHubScores_FirstWinner(s);
    const int32_t room = w < 0 ? 0 : std::max(c->goal - c->players[w].tokens, 0);
    c->round[1] = uint8_t(std::min<int32_t>(c->round[1], room));
}

void MgHubScores_StartAward(MgHubScores* s) {
    s->mode = 3;
    s->moved = s->context->round[1];
    s->counter = 0;
    MgHubScores_PlaceRow(s);
}

void MgHubScores_StartIdle(MgHubScores* s) {
    s->mode = 4;
    s->counter = 0;
    MgHubScores_PlaceRow(s);
}

void MgHubScores_PlaceRow(MgHubScores* s) {
    static constexpr int32_t kFrames[4] = {5, 10, 15, 20};
    PlaceAll(s, gMgHubScoreRowPlaces, kFrames, 0x5000, true);
}

void MgHubScores_PlaceRowSlow(MgHubScores* s) {
    static constexpr int32_t kFrames[4] = {10, 15, 20, 25};
    PlaceAll(s, gMgHubScoreRowPlaces, kFrames, 0x5000, true);
}

void MgHubScores_PlaceSide(MgHubScores* s) {
    for (int32_t p = 0; p < 4; p++) {
        ModelObject* m = CardModel(s, p);
        if (m == nullptr) {
            continue;
        }
        const Vec3f at = Place(gMgHubScoreSidePlaces, p);
        // Even players take 10 frames and turn one way, odd players take 15 and turn the other
        // way; a full turn leaves the card facing as before.
        const int32_t frames = p % 2 == 0 ? 10 : 15;
        MgTween_MoveTo(&s->motion[p], &m->position, at.x, at.y, at.z, frames, kMgTweenCueMove);
        MgTween_RotateTo(&s->motion[p], &m->rotation, 0, p % 2 == 0 ? 360.0f : -360.0f, 0, frames, 0);
    }
}

void MgHubScores_PlaceSideOrAside(MgHubScores* s) {
    const MgContext* c = s->context;
    for (int32_t p = 0; p < 4; p++) {
        ModelObject* m = CardModel(s, p);
        if (m == nullptr) {
            continue;
        }
        if (c->players[p].tokens < c->goal) {
            const Vec3f at = Place(gMgHubScoreSidePlaces, p);
            const int32_t frames = p % 2 == 0 ? 10 : 15;
            MgTween_MoveTo(&s->motion[p], &m->position, at.x, at.y, at.z, frames, kMgTweenCueMove);
            MgTween_RotateTo(&s->motion[p], &m->rotation, 0, p % 2 == 0 ? 360.0f : -360.0f, 0, frames, 0);
        } else {
            // A player at the goal does not return to the side: the card goes to the middle at
            // height 90 and keeps its depth.
            MgTween_MoveTo(&s->motion[p], &m->position, 0, 90, m->position.z, 20, kMgTweenCueEnd);
        }
    }
}

void MgHubScores_Lift(MgHubScores* s) {
    for (int32_t p = 0; p < 4; p++) {
        if (ModelObject* m = CardModel(s, p)) {
            // The target is measured from the card's present position, so a second call lifts it
            // by another 120.
            MgTween_MoveTo(&s->motion[p], &m->position, m->position.x, m->position.y + 120, m->position.z, 30, 0x3000);
        }
    }
}

void MgHubScores_RaiseFinished(MgHubScores* s) {
    bool any = false;
    for (int32_t p = 0; p < 4; p++) {
        ModelObject* m = CardModel(s, p);
        if (m != nullptr && (s->context->players[p].flags & kMgAtGoal) != 0) {
            MgTween_MoveTo(&s->motion[p], &m->position, m->position.x, m->position.y, m->position.z + 20, 10,
                           kMgTweenCueHalfway);
            any = true;
        }
    }
    // One sound serves all raised cards, and none is played when no player is at the goal.
    if (any) {
        Sound_Play(kSoundRequestHubCardsRaised);
    }
}
