// The game select: twelve game cards with the title strip on its panel, two mascots of the
// highlighted game from the model loader, the player's tag and frame marks, the cursor picking on
// the navigation grid (by a player, or a computer's walk with its 49/51 ties), the random pick and
// the roulette, which stops only on an unplayed game. The computer's walk takes the shortest way
// along the grid where the nearest number would turn it back onto a card it stood on in this pick
// (by numbers alone it went back and forth between two cards).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"
#include "pending/pending.h"
#include "port/address/address.h"
#include "sound/game_sound.h"

using namespace MgCommands;

namespace {

// Shows twelve game cards and lets a player, a computer or a roulette choose one. Open loads and
// allocates once; Start then resets the page for one pick and spawns the actors; Update answers 2
// until the page has left, then 0 for a chosen game or 1 for back. The picking code moves the
// cursor, and the actor steps follow it with brightness, title, tag and mascots. The callbacks
// find the page through the hub's phase. Draw paints the card and strip images that the material
// callbacks use as textures.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
// The strip shares the pool and CardStep with the cards, and StripMaterial with the marks;
// kStripFlag and kCardFlag tell them apart.
constexpr uint32_t kCardFlag = 0x20, kStripFlag = 0x10, kMascotFlag = 0x40;
constexpr int32_t kTitleFiles[12] = {395, 400, 396, 405, 374, 408, 383, 411, 417, 375, 403, 388};
constexpr uint32_t kHubLink = 0x87E00000;
constexpr uint32_t kHubLoadable = 0x1F300;

const Vec3f& Row(const float* table, int32_t i) {
    return *reinterpret_cast<const Vec3f*>(table + 3 * i);
}

uint32_t Be32(const uint8_t* p) {
    // Built byte by byte, so neither the host's byte order nor the alignment of p matters.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
float BeFloat(const uint8_t* p) {
    const uint32_t w = Be32(p);
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

MgHubSelect* Page() {
    return gMgHubState.phase == kMgHubBoard ? &gMgHubState.board.select : &gMgHubState.select;
}

// The mascot description of a game's slot, read where the table points in the hub's data; none
// when the pointer or the record's 68 bytes lie outside it.
const uint8_t* Description(int32_t game, int32_t slot) {
    if (game < 0 || game > 11) {
        return nullptr;
    }
    // Two entries per game: game 3, slot 1 reads entry 7.
    const uint32_t address = gMgHubMascots[2 * game + slot];
    // The lower bound is tested first because the unsigned difference would wrap below it. The
    // last offset allowed is 0x1F300 - 68 = 0x1F2BC, where the record ends exactly at the limit.
    if (address < kHubLink || address - kHubLink > kHubLoadable - 68) {
        return nullptr;
    }
    return reinterpret_cast<const uint8_t*>(Seg_ToPointer(address));
}

bool HumanPlayer(const MgHubSelect* page) {
    // The range test also guards the shift; a player number above 3 counts as no human.
    return page->player <= 3 && (page->context->humans & (1 << page->player)) != 0;
}

uint32_t PlayedMask(const MgContext* c) {
    // The four upper bits of played do not stand for games; code that clears the games leaves them
    // alone.
    return c->played & 0x0FFF;
}

int32_t Variant(const MgHubSelect* page) {
    return int32_t(std::min(page->player, 3u));
}

// Sound 52996 at the tag's place in the picker's variant.
void PlayStep(MgHubSelect* page) {
    int8_t pan[2] = {0, 0};
    if (page->mark != nullptr && page->mark[0].actor != nullptr) {
        MgHub_GetSoundPan(&page->mark[0].actor->model.position, pan);
    }
    Sound_PlayVariantAt(kSoundRequestHubGameCursor, Variant(page), pan);
}

bool TagMoving(const MgHubSelect* page) {
    return page->mark != nullptr && MgTween_IsRunning(&page->mark[0].motion);
}

bool TagPastHalf(const MgHubSelect* page) {
    if (!TagMoving(page)) {
        return true;
    }
    const MgTween& t = page->mark[0].motion;
    // With the 7-frame glide from CardStep this turns true at frame 4, as 8 > 7.
    return t.move_frame * 2 > t.move_length;
}

bool AnythingMoving(const MgHubSelect* page) {
    if (page->card == nullptr || page->mascot == nullptr) {
        // Without the arrays nothing can move, and the states that wait for stillness go on.
        return false;
    }
    if (MgTween_IsRunning(&page->strip_motion)) {
        return true;
    }
    for (int i = 0; i < 12; i++) {
        if (MgTween_IsRunning(&page->card[i].motion)) {
            return true;
        }
    }
    for (int i = 0; i < 2; i++) {
        if (MgTween_IsRunning(&page->mascot[i].motion)) {
            return true;
        }
    }
    return false;
}

void CardsHome(MgHubSelect* page) {
    if (page->card == nullptr || page->mascot == nullptr) {
        return;
    }
    for (int i = 0; i < 12; i++) {
        MgActor& a = page->card_slots[i];
        const Vec3f& rest = Row(gMgHubCardRest, i);
        MgTween_MoveTo(&page->card[i].motion, &a.model.position, rest.x, rest.y, rest.z, 15, 0);
    }
    for (int i = 0; i < 2; i++) {
        MgActor& a = page->mascot_slots[i];
        const Vec3f& p = a.model.position;
        MgTween_MoveTo(&page->mascot[i].motion, &a.model.position, p.x, p.y - 20, p.z + 150, 15, 0);
    }
}

void Decide(MgHubSelect* page) {
    xcheck_reseed_c();
    // Update leaves state 2 as soon as nothing moves, so the callers start the exit with CardsHome
    // first.
    page->state = 2;
    MgHub_StartFade(0, 100, -1);
}

// ---- Material callbacks ----

const MgActor* CurrentActor() {
    const ModelObject* o = gSceneCurrentObject;
    return o == nullptr ? nullptr
                        : reinterpret_cast<const MgActor*>(reinterpret_cast<const uint8_t*>(o) - offsetof(MgActor, model));
}

void Texture(const void* pixels, const Gfx* list) {
    if (pixels != nullptr && list != nullptr) {
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(pixels));
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(list));
    }
}

int32_t CardMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    Emit(0xE7000000u, 0);
    Emit(0xFC50FFFFu, 0xFFFFF238u);
    if (const MgActor* a = CurrentActor()) {
        Emit(0xFB000000u, (a->model.tint & 0xFFFFFF00u) | 0xFF);
        if ((a->flags & kCardFlag) != 0) {
            const auto* card = static_cast<const MgHubGameCard*>(a->data);
            Texture(card->image != nullptr ? card->image->pixels : nullptr, card->list);
        }
    }
    Render_ApplyMaterial();
    return 0;
}

int32_t StripMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    Emit(0xE7000000u, 0);
    Emit(0xFCFFFFFFu, 0xFFFCF238u);
    const MgHubSelect* page = Page();
    // The strip is known by its flag; otherwise data is a mark, which carries its own image and
    // list.
    if (const MgActor* a = CurrentActor(); a != nullptr && (a->flags & kStripFlag) != 0) {
        Texture(page->strip_image != nullptr ? page->strip_image->pixels : nullptr, page->strip_list);
    } else if (a != nullptr && a->data != nullptr) {
        const auto* mark = static_cast<const MgHubMark*>(a->data);
        Texture(mark->image != nullptr ? Sprite_GetPixels(mark->image) : nullptr, mark->list);
    }
    Render_ApplyMaterial();
    return 0;
}

// ---- Actor steps ----

void CardStep() {
    MgActor* a = gMgCurrentActor;
    MgHubSelect* page = Page();
    if ((a->flags & kStripFlag) != 0) {
        // The strip, being one actor, fades all titles once a frame. A new title needs 11 steps of
        // 25 to reach 255 while the old one fades out, so both show for a while.
        for (int i = 0; i < 12; i++) {
            MgHubTitle& t = page->title[i];
            t.alpha = uint8_t(uint32_t(i) == page->cursor ? std::min(t.alpha + 25, 255) : std::max(t.alpha - 25, 0));
        }
        MgTween_Step(&page->strip_motion, &a->model.position, &a->model.scale, &a->model.rotation);
        return;
    }
    auto* card = static_cast<MgHubGameCard*>(a->data);
    ModelObject& m = a->model;
    MgTween_Step(&card->motion, &m.position, &m.scale, &m.rotation);
    int32_t grey = MgHub_GetGrey(a);
    if (card->game == page->cursor) {
        grey = std::min(grey + 25, 255);
        MgTween_StartBob(&card->motion, 0, 15, 5, 6);
        // A newly highlighted card fetches the tag. The first time the tag is set down at once,
        // later it glides for 7 frames. Recording the card in at, even without a tag actor, keeps
        // this from starting again in the next frame.
        if (page->mark != nullptr && page->mark[0].at != a) {
            MgHubMark& tag = page->mark[0];
            if (tag.actor != nullptr) {
                const Vec3f to{m.position.x - 10, m.position.y + 28, m.position.z + 15};
                if (tag.at == nullptr) {
                    tag.actor->model.position = to;
                } else {
                    MgTween_MoveTo(&tag.motion, &tag.actor->model.position, to.x, to.y, to.z, 7, 0);
                }
            }
            tag.at = a;
        }
    } else {
        // Dims by 25 until the value falls within 25 to 225, then settles at 200: 255, 230, 205,
        // 200, and 200 maps to itself.
        grey = grey >= 25 && grey <= 225 ? 200 : grey - 25;
        MgTween_StopBob(&card->motion);
    }
    MgHub_SetGrey(a, grey);
}

void ShowMascot(MgHubSelect* page, MgActor* a, MgHubMascot& mascot, int32_t game) {
    // Recorded before anything can fail, so MascotStep does not ask for the same game again every
    // frame.
    mascot.game = game;
    mascot.description = Description(game, mascot.slot);
    ModelObject& m = a->model;
    Obj3D_Detach(&m);
    if (mascot.description == nullptr || mascot.loader == nullptr) {
        m.node.flags &= ~kNodeActive;
        return;
    }
    // The record is 68 big-endian bytes: model number in the upper half of word 0, four animations
    // from 4, the animation after a decision at 20, four texture animations from 24, an occasional
    // one at 40, scale at 44, packed angles from 48 and position from 56.
    const uint8_t* d = mascot.description;
    ModelLoader_RequestModel(mascot.loader, int32_t(uint16_t(Be32(d) >> 16)), gMgHubMascotVariant[0]);
    ModelLoader_WaitModel(mascot.loader);
    GraphNode* graph = ModelLoader_GetModelGraph(mascot.loader);
    if (graph == nullptr) {
        m.node.flags &= ~kNodeActive;
        // Clearing it makes MascotStep return before the animation calls.
        mascot.description = nullptr;
        return;
    }
    Obj3D_Init(&m, 0, -1, graph);
    Obj3D_SetAnimation(&m, int32_t(Be32(d + 4)));
    Obj3D_SetTexAnim(&m, int32_t(Be32(d + 24)));
    m.position = {BeFloat(d + 56), BeFloat(d + 60), BeFloat(d + 64)};
    // The word at 48 holds x in its upper and y in its lower half; z is the lower half of the word
    // at 52.
    m.rotation = {int16_t(Be32(d + 48) >> 16), int16_t(Be32(d + 48)), int16_t(Be32(d + 52))};
    // Starts from zero, so the mascot grows to the record's scale in 20 frames.
    m.scale = {0, 0, 0};
    const float s = BeFloat(d + 44);
    MgTween_Init(&mascot.motion, &m.position, &m.scale, &m.rotation);
    MgTween_ScaleTo(&mascot.motion, &m.scale, s, s, s, 20, 0);
    (void)page;
}

void MascotStep() {
    MgActor* a = gMgCurrentActor;
    MgHubSelect* page = Page();
    auto& mascot = *static_cast<MgHubMascot*>(a->data);
    ModelObject& m = a->model;
    MgTween_Step(&mascot.motion, &m.position, &m.scale, &m.rotation);
    // Any change of cursor, by picker or roulette, swaps the mascot here, and the loader is waited
    // for on the spot.
    if (mascot.game != int32_t(page->cursor)) {
        ShowMascot(page, a, mascot, int32_t(page->cursor));
        return;
    }
    if (mascot.description == nullptr || (m.node.flags & kNodeActive) == 0) {
        return;
    }
    const uint8_t* d = mascot.description;
    if (page->state == 2) {
        Anim_SetSpeed(&m, 0x20000);
    }
    if (Anim_IsFinished(&m)) {
        if (page->state == 2) {
            Obj3D_SetAnimation(&m, int32_t(Be32(d + 20)));
        } else {
            // One draw picks both, so animation and texture animation stay a pair: k = 3 reads
            // offsets 16 and 36.
            const uint32_t k = Rand_Next() & 3;
            Obj3D_SetAnimation(&m, int32_t(Be32(d + 4 + 4 * k)));
            Obj3D_SetTexAnim(&m, int32_t(Be32(d + 24 + 4 * k)));
        }
    }
    // The draw is made only at the last texture frame, with a chance of 1 in 20.
    if (TexAnim_IsAtLast(&m) && double(Rand_Next()) / 4294967296.0 < 0.05) {
        Obj3D_SetTexAnim(&m, int32_t(Be32(d + 40)));
    }
}

void MarkStep() {
    MgActor* a = gMgCurrentActor;
    MgHubSelect* page = Page();
    auto* mark = static_cast<MgHubMark*>(a->data);
    ModelObject& m = a->model;
    if (mark->kind == 0) {
        MgTween_Step(&mark->motion, &m.position, &m.scale, &m.rotation);
        // The tween moves the tag while it glides; afterwards the tag is pinned to its card and
        // follows the card's motion.
        if (!MgTween_IsRunning(&mark->motion) && mark->at != nullptr) {
            const Vec3f& c = mark->at->model.position;
            m.position = {c.x - 10, c.y + 28, c.z};
        }
    } else if (mark->at != nullptr) {
        const Vec3f& t = mark->at->model.position;
        m.position = {t.x - 10, t.y - 5, t.z};
        // Rocks by up to 10 degrees either way, one cycle in 72 frames.
        m.rotation.z = int16_t(MgAngle_FromFloat(10.0f * Math_Sin(uint16_t(MgAngle_FromFloat(5.0f * float(a->frames))))));
    }
    // In a roulette the marks are hidden but still move, as PlayStep takes its pan from the tag.
    if (page->free_choice == 1) {
        m.node.flags |= kNodeActive;
    } else {
        m.node.flags &= ~kNodeActive;
    }
}

// ---- Picking ----

// The first step of a shortest way from the cursor to the target along the navigation table
// (the first of up, down, left, right among equals); -1 when no step brings the cursor nearer.
int32_t WayDirection(uint32_t cursor, uint32_t target) {
    if (cursor > 11 || target > 11) {
        return -1;
    }
    constexpr int32_t kFar = 99;
    int32_t steps[12];
    for (int32_t& n : steps) {
        n = kFar;
    }
    steps[target] = 0;
    // Each round lets the distances spread at least one step further from the target. A shortest
    // way over 12 cards has at most 11 steps, so 12 rounds are enough; a card that cannot reach
    // the target keeps 99.
    for (int round = 0; round < 12; round++) {
        for (uint32_t g = 0; g < 12; g++) {
            for (int32_t d = 0; d < 4; d++) {
                const uint32_t next = MgHubSelect_Neighbour(g, d);
                if (next != g && steps[next] + 1 < steps[g]) {
                    steps[g] = steps[next] + 1;
                }
            }
        }
    }
    int32_t best = -1;
    int32_t nearest = steps[cursor];
    for (int32_t d = 0; d < 4; d++) {
        const uint32_t next = MgHubSelect_Neighbour(cursor, d);
        if (next != cursor && steps[next] < nearest) {
            nearest = steps[next];
            best = d;
        }
    }
    return best;
}

void Scatter(MgHubSelect* page) {
    for (int i = 0; i < 12; i++) {
        MgHub_Scatter(&page->card[i].motion, &page->card_slots[i].model);
    }
    MgHub_Scatter(&page->strip_motion, &page->card_slots[12].model);
    for (int i = 0; i < 2; i++) {
        MgTween_ScaleTo(&page->mascot[i].motion, &page->mascot_slots[i].model.scale, 0, 0, 0, 15, 0);
    }
}

void Picker(MgHubSelect* page) {
    uint16_t buttons;
    if (HumanPlayer(page)) {
        buttons = Input_Pressed(page->player);
    } else {
        buttons = MgHubSelect_ComputerButtons(page);
    }
    buttons &= 0xFF00;
    // A only sets this bit; the decision is carried out here once the tag has arrived, so the exit
    // does not start in the middle of a glide.
    if ((page->flags & 0x80) != 0) {
        if (!TagMoving(page)) {
            if (page->context->kind == 1) {
                MgHubSelect_MarkPlayed(page, 1u << page->cursor);
            }
            CardsHome(page);
            Decide(page);
        }
        return;
    }
    if ((buttons & kA) != 0) {
        Sound_Play(kSoundRequestHubGameDecided);
        page->flags |= 0x80;
        return;
    }
    if ((buttons & kB) != 0) {
        // Kind 0 alone can go back; otherwise B is swallowed and shuts out a direction in the same
        // frame.
        if (page->context->kind == 0 && !TagMoving(page)) {
            Scatter(page);
            page->state = 3;
            Sound_PlayEventEffect(kSoundEventBack);
        }
        return;
    }
    // During the first half of the tag's glide a press is dropped, not stored. The computer waits
    // at least 16 frames between steps, longer than the glide, so this does not hold it up.
    if (TagMoving(page) && !TagPastHalf(page)) {
        return;
    }
    static constexpr uint16_t kOrder[4] = {kUp, kDown, kLeft, kRight};
    bool moved = false;
    // Two directions in one frame are two steps in this order, the second starting from the card
    // the first reached, with a single sound.
    for (int d = 0; d < 4; d++) {
        if ((buttons & kOrder[d]) != 0) {
            page->cursor = MgHubSelect_Neighbour(page->cursor, d);
            moved = true;
        }
    }
    if (moved) {
        PlayStep(page);
    }
}

}  // namespace

void MgHubSelect_StepRoulette(MgHubSelect* page) {
    if (page->roulette_phase == 0) {
        // The first 21 calls leave the cursor still; since spin_frames is not reset until the
        // stop, the cursor then goes on by one card on every call, in number order instead of
        // along the grid.
        if (page->spin_frames >= 21) {
            PlayStep(page);
            page->cursor = (page->cursor + 1) % 12;
            const uint32_t before = page->spin_steps++;
            const uint32_t played = PlayedMask(page->context);
            // The variable before is the count without this step: with spin_min 6, the seventh
            // step is the first that may stop.
            if (before >= page->spin_min && (played & (1u << page->cursor)) == 0) {
                int32_t unplayed = 0;
                for (int g = 0; g < 12; g++) {
                    unplayed += (played >> g & 1) == 0 ? 1 : 0;
                }
                // The fewer games are left, the likelier the stop: 1 in 13 with twelve unplayed, 1
                // in 2 with one. The current card is itself unplayed, so the divisor is at least
                // 2.
                if (Rand_Next() % uint32_t(1 + unplayed) == 0) {
                    MgHubSelect_MarkPlayed(page, 1u << page->cursor);
                    page->roulette_phase = 1;
                    page->spin_frames = 0;
                }
            }
        }
    } else if (page->spin_frames > 30) {
        CardsHome(page);
        Decide(page);
        Sound_Play(kSoundRequestHubGameDecided);
    }
    page->spin_frames++;
}

// The walk goes to the neighbour whose number is nearest the target's. By numbers alone it can
// turn back onto a card it has left, or stay where it is (on a grid numbered row by row, from 3
// toward 4: 3, 2, 3, 2, ...), and the computer would never pick; such a step takes the first step
// of a shortest way along the navigation table instead, so every walk ends on its target.
uint16_t MgHubSelect_ComputerButtons(MgHubSelect* page) {
    if (page->cursor == page->target) {
        // The counter restarts with each step, so the computer rests about 31 frames on its target
        // before it presses A.
        return page->frames >= 31 ? kA : 0;
    }
    if (page->frames < 16) {
        return 0;
    }
    page->frames = 0;
    page->walked = uint16_t(page->walked | 1u << page->cursor);
    int32_t d = MgHubSelect_ComputerDirection(page->cursor, page->target);
    const uint32_t next = MgHubSelect_Neighbour(page->cursor, d);
    if (next == page->cursor || (page->walked >> next & 1) != 0) {
        const int32_t way = WayDirection(page->cursor, page->target);
        // Without any way to the target d stays as it was, which keeps the index below valid.
        d = way >= 0 ? way : d;
    }
    static constexpr uint16_t kDirections[4] = {kUp, kDown, kLeft, kRight};
    return kDirections[d];
}

uint32_t MgHubSelect_Neighbour(uint32_t game, int32_t direction) {
    if (game > 11 || direction < 0 || direction > 3) {
        return game;
    }
    // Four bytes per game, in the order up, down, left, right; a value above 11 means there is no
    // neighbour. The caller then gets the same game back, as for bad input, and can compare to
    // notice it.
    const uint8_t next = gMgHubNavigation[4 * game + uint32_t(direction)];
    return next > 11 ? game : next;
}

int32_t MgHubSelect_ComputerDirection(uint32_t cursor, uint32_t target) {
    auto distance = [&](int32_t d) {
        return std::abs(int32_t(MgHubSelect_Neighbour(cursor, d)) - int32_t(target));
    };
    // Up first; down, left and right each against the best so far, ties by a draw.
    int32_t best = 0;
    for (int32_t d = 1; d < 4; d++) {
        const int32_t a = distance(d), b = distance(best);
        // 0 to 48 are 49 of 100 values. The draw is made only on a tie, and each later tie
        // challenges the winner again: with all four equal, right wins 49 % and up 0.51 ^ 3, about
        // 13 %.
        if (a < b || (a == b && Rand_Next() % 100 <= 48)) {
            best = d;
        }
    }
    return best;
}

uint32_t MgHubSelect_PickRandom(MgHubSelect* page) {
    MgContext* c = page->context;
    // Without an unplayed game the loop below would not count down to zero.
    if (PlayedMask(c) == 0x0FFF) {
        c->played &= ~0x0FFF;
    }
    const uint32_t played = PlayedMask(c);
    uint32_t a = Rand_Next() % 145;
    uint32_t g = 0;
    while (a > 0) {
        // Only unplayed games use up the count. With games 1 and 2 played, a = 2 passes 3 and ends
        // on 4.
        g = (g + 1) % 12;
        if ((played & (1u << g)) == 0) {
            a--;
        }
    }
    return g;
}

void MgHubSelect_MarkPlayed(MgHubSelect* page, uint32_t bits) {
    MgContext* c = page->context;
    c->played = uint16_t(c->played | bits);
    // Marking the twelfth game starts a new round: 0x0FFE with bit 0 added becomes 0, so the mask
    // does not stay full.
    if (PlayedMask(c) == 0x0FFF) {
        c->played &= ~0x0FFF;
    }
}

int32_t MgHubSelect_CountPlayed(const MgHubSelect* page) {
    int32_t n = 0;
    for (int g = 0; g < 12; g++) {
        n += (page->context->played >> g) & 1;
    }
    return n;
}

void MgHubSelect_Open(MgHubSelect* page, MgContext* context) {
    Heap_PushRegion(HeapTag("MGGS"));
    page->context = context;
    // The cast makes a negative game positive before the remainder: -1 becomes 255 and gives 3.
    page->cursor = uint32_t(uint8_t(context->game)) % 12;
    page->frames = 0;
    page->state = 0;
    page->flags &= uint8_t(~0x80);
    MgPanel_LoadSprites();
    ModelLoader_Init();
    for (uint16_t file : {395, 375, 374, 383, 388, 403, 396, 400, 405, 408, 411, 417, 370, 447, 361, 434}) {
        Sprite_LoadFile(file);
    }
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        page->strip_model = MgHub_BuildModel(arena, gMgHubStripGeo, StripMaterial);
        page->card_model = MgHub_BuildModel(arena, gMgHubCardGeo, CardMaterial);
        page->mark_model = MgHub_BuildModel(arena, gMgHubMarkGeo, StripMaterial);
        Heap_TrimArena(arena);
    }
    page->strip_list = MgSprite_MakeRectDisplayList(258, 23, 0, 2, kMgSpriteSegmentAddress);
    page->strip_image = Gfx_AllocImage(0, 2, 258, 23, 0);
    MgPanel_Init(&page->panel, 258, 23, 0xFFC85AFFu);
    for (int i = 0; i < 12; i++) {
        page->title[i] = {Sprite_Get(kTitleFiles[i], 0), 0};
    }
    page->card = static_cast<MgHubGameCard*>(Heap_Alloc(sizeof(MgHubGameCard) * 12, 0));
    // One list serves all twelve cards: CardMaterial sets each card's pixels just before calling
    // it.
    Gfx* card_list = MgSprite_MakeRectDisplayList(64, 64, 0, 2, kMgSpriteSegmentAddress);
    if (page->card != nullptr) {
        for (int i = 0; i < 12; i++) {
            page->card[i] = {};
            page->card[i].list = card_list;
            page->card[i].image = Gfx_AllocImage(0, 2, 64, 64, 0);
            page->card[i].game = uint8_t(i);
        }
    }
    page->mascot = static_cast<MgHubMascot*>(Heap_Alloc(sizeof(MgHubMascot) * 2, 0));
    if (page->mascot != nullptr) {
        for (int i = 0; i < 2; i++) {
            page->mascot[i] = {};
            page->mascot[i].game = -1;
            page->mascot[i].slot = i;
            page->mascot[i].loader = ModelLoader_Create(5);
        }
    }
    page->mark = static_cast<MgHubMark*>(Heap_Alloc(sizeof(MgHubMark) * 2, 0));
    if (page->mark != nullptr) {
        page->mark[0] = {};
        page->mark[0].kind = 0;
        page->mark[0].image = Sprite_Get(434, 1);
        page->mark[0].list = MgSprite_MakeDisplayList(page->mark[0].image, kMgSpriteSegmentAddress);
        page->mark[1] = {};
        page->mark[1].kind = 1;
        page->mark[1].image = Sprite_Get(361, 0);
        page->mark[1].list = MgSprite_MakeDisplayListAt(page->mark[1].image, 8, -9.5f, kMgSpriteSegmentAddress);
    }
    MgScene_ResetRoot();
    MgActorPool_InitWithRoot(&gMgHubRoots[0], &page->cards, page->card_slots, 13);
    MgActorPool_Init(&page->mascots, page->mascot_slots, 2);
    MgActorPool_InitWithRoot(&gMgHubRoots[1], &page->marks, page->mark_slots, 2);
    MgHubHud_SetHeader(-1);
    MgHubHud_SetMessage(-1);
    MgHubHud_SetButtons(-1);
}

void MgHubSelect_Start(MgHubSelect* page, uint32_t player) {
    page->frames = 0;
    page->cursor = uint32_t(uint8_t(page->context->game)) % 12;
    page->state = 0;
    page->roulette_phase = page->spin_frames = page->spin_steps = 0;
    page->spin_min = Rand_Next() % 13 + 6;
    page->player = player;
    page->target = MgHubSelect_PickRandom(page);
    page->walked = uint16_t(1u << page->cursor);
    page->free_choice = (page->context->kind == 0 || page->context->round[3] != 0) ? 1 : 0;
    page->flags &= uint8_t(~0x80);
    // Clears the actors of the last pick, so the pools have room again.
    MgActor_DespawnAll(&page->cards);
    MgActor_DespawnAll(&page->mascots);
    MgActor_DespawnAll(&page->marks);
    if (page->card == nullptr || page->mascot == nullptr || page->mark == nullptr) {
        return;
    }
    if (MgActor* strip = MgActor_Spawn(&page->cards, CardStep)) {
        strip->flags |= kStripFlag;
        strip->data = nullptr;
        Obj3D_Init(&strip->model, 0, -1, page->strip_model);
        strip->model.position = {0, 240, 0};
        MgTween_Init(&page->strip_motion, &strip->model.position, &strip->model.scale, &strip->model.rotation);
        MgTween_MoveTo(&page->strip_motion, &strip->model.position, 0, 89.5f, 0, 20, 0);
    }
    for (int i = 0; i < 12; i++) {
        MgActor* a = MgActor_Spawn(&page->cards, CardStep);
        if (a == nullptr) {
            continue;
        }
        a->flags |= kCardFlag;
        a->data = &page->card[i];
        ModelObject& m = a->model;
        Obj3D_Init(&m, 0, -1, page->card_model);
        m.position = Row(gMgHubCardStart, i);
        m.scale = {0.625f, 0.625f, 0.625f};
        MgHub_SetGrey(a, uint32_t(i) == page->cursor ? 255 : 200);
        MgTween_Init(&page->card[i].motion, &m.position, &m.scale, &m.rotation);
        const Vec3f& home = Row(gMgHubCardHome, i);
        MgTween_MoveTo(&page->card[i].motion, &m.position, home.x, home.y, home.z, 20, 0);
    }
    for (int i = 0; i < 2; i++) {
        MgActor* a = MgActor_Spawn(&page->mascots, MascotStep);
        if (a == nullptr) {
            continue;
        }
        a->flags |= kMascotFlag;
        a->data = &page->mascot[i];
        // ShowMascot can return before it sets the tween up, and MascotStep and AnythingMoving
        // read it regardless.
        page->mascot[i].motion = {};
        ShowMascot(page, a, page->mascot[i], int32_t(page->cursor));
    }
    for (int i = 0; i < 2; i++) {
        MgActor* a = MgActor_Spawn(&page->marks, MarkStep);
        if (a == nullptr) {
            continue;
        }
        MgHubMark& mark = page->mark[i];
        mark.actor = a;
        // The second mark hangs on the first, so the tag has to be spawned first. The tag starts
        // without a card, which makes CardStep set it down without a glide.
        mark.at = i == 1 ? page->mark[0].actor : nullptr;
        a->data = &mark;
        Obj3D_Init(&a->model, 0, -1, page->mark_model);
        a->model.node.flags &= ~kNodeActive;
        if (i == 0) {
            a->model.scale = {0.8f, 0.8f, 0.8f};
            // Entry 1 for a number above 3, 2 to 5 for computers, 6 to 9 for humans: human 2 gets
            // 8, computer 2 gets 4.
            const int32_t entry = page->player > 3 ? 1 : HumanPlayer(page) ? int32_t(page->player) + 6 : int32_t(page->player) + 2;
            mark.image = Sprite_Get(434, entry);
        }
        MgTween_Init(&mark.motion, &a->model.position, &a->model.scale, &a->model.rotation);
    }
}

uint32_t MgHubSelect_Update(MgHubSelect* page) {
    // Stepped before the state is looked at, so AnythingMoving judges this frame's motion.
    MgActor_UpdateAll(&page->cards);
    MgActor_UpdateAll(&page->mascots);
    MgActor_UpdateAll(&page->marks);
    uint32_t answer = 2;
    switch (page->state) {
        case 0:
            if (!AnythingMoving(page)) {
                page->state = 1;
            }
            break;
        case 1:
            if (page->free_choice == 1) {
                Picker(page);
            } else {
                MgHubSelect_StepRoulette(page);
            }
            break;
        case 2:
        case 3:
            if (!AnythingMoving(page)) {
                // Stored on the way back too, so the next Open starts on the last highlighted
                // card.
                page->context->game = int8_t(page->cursor);
                answer = page->state == 2 ? 0 : 1;
            }
            break;
        default:
            break;
    }
    // Runs in every state, so the entry already counts toward the computer's first wait.
    page->frames++;
    return answer;
}

void MgHubSelect_Draw(MgHubSelect* page) {
    if (page->strip_image != nullptr) {
        Gfx_SetColorImage(&gGfxWritePos, page->strip_image);
        Gfx_FillRect(&gGfxWritePos, 0, 0, 258, 23, 0);
        MgPanel_Draw(&page->panel);
        CallList(kSpriteSetup);
        Emit(0xFC119604u, 0xFF0FFFFFu);  // texture alpha x environment alpha, primitive colour
        Emit(0xFA000000u, 0xFFF0C8FFu);
        // During a change titles overlap, each weighted by its own alpha; invisible ones are
        // skipped.
        for (const MgHubTitle& t : page->title) {
            if (t.image == nullptr || t.alpha == 0) {
                continue;
            }
            Emit(0xFB000000u, 0x643C0000u | t.alpha);
            Sprite_Draw(9, 3, t.image, 0, 0);
        }
        CallList(kSpriteClose);
    }
    if (page->card != nullptr) {
        for (int i = 0; i < 12; i++) {
            MgHubGameCard& card = page->card[i];
            if (card.image == nullptr) {
                continue;
            }
            MgHub_BeginFace(card.image, 64, 64, 1);
            if (SpriteImage* s = Sprite_Get(370, gMgHubCardTable[card.game % 12])) {
                Sprite_Draw(0, 0, s, 0, 0);
            }
            MgHub_EndFace();
        }
    }
    // Comes after the last image is painted, since the strip and the card faces redirect the
    // drawing.
    Screen_BeginDraw();
}

void MgHubSelect_Close(MgHubSelect* page) {
    // The actors point into the page's heap region, so they go before it is popped.
    MgActor_DespawnAll(&page->cards);
    MgActor_DespawnAll(&page->mascots);
    MgActor_DespawnAll(&page->marks);
    MgHub_PopPageRegion(HeapTag("MGGS"));
}
