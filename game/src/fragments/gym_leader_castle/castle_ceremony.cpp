// The castle's event ceremonies: which event is pending at the cursor, the cover, the emblem and
// band, the event window growing open, the wait for A, the way back, and the two ceremony trees
// with their node callbacks.
//
// The pending events (256, 257, 512, 513, 768, 769), the ceremony's stages (cover, 70 frames of
// emblem and band, 8 of window, the wait for A, 8 and 10 frames back, uncover) and the ceremony
// trees' node callbacks.
#include <algorithm>
#include <cmath>

#include "fragments/gym_leader_castle/castle_commands.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "fragments/gym_leader_castle/castle_hooks.h"

namespace {

// Bits of the ceremony's flags. The window bit is set and cleared as the ceremony runs; the others
// are fixed per event when it starts.
constexpr uint16_t kWindowShown = 1, kRefreshCards = 2, kMoveCursor = 4, kStopMusic = 8, kRestoreMusic = 16;
using namespace CastleCommands;

int16_t Scaled(double v) {
    return int16_t(std::lround(v));
}

int32_t TreeIndex() {
    // The low byte of the event picks the tree: 256, 512 and 768 use tree 0, while 257, 513 and
    // 769 use tree 1.
    return (gCastle.ceremony.event & 0xFF) != 0 ? 1 : 0;
}

CastleCeremonyTree& Tree() {
    return gCastle.ceremony_trees[TreeIndex()];
}

bool Pressed(uint16_t bits) {
    return (Input_Pressed(0) & bits) != 0;
}

int32_t Round() {
    // Without an argument record the round counts as the first.
    return gCastleScreen.argument != nullptr && (gCastleScreen.argument->second_round & 1) != 0 ? 1 : 0;
}

// The main card takes the content of the entry under the (new) cursor.
void RefreshCards() {
    const CastleEntry* e = Castle_Entry(gCastleScreen.cursor);
    CastleEntryState* st = Castle_EntryState(gCastleScreen.cursor);
    if (e == nullptr) {
        return;
    }
    if (auto* tint = reinterpret_cast<UiTextNode*>(Castle_NodeAs(st->node_b, kUiText, 485))) {
        // The portrait is that of the team's last trainer. An empty team gives -1 and so no
        // portrait.
        const int32_t last = Castle_TeamTrainerCount(st->team, st->team_size) - 1;
        CastleActor_SetContent(0, tint->color1, e->title, 49, e->title, Castle_GetLeaderName(st->team, st->team_size),
                               last >= 0 ? st->portraits[last] : nullptr);
    }
    if (e->quad != 0) {
        CastlePanel_ShowSecond();
    } else {
        CastlePanel_HideSecond();
    }
    CastleHooks_GlcCardsRefresh();
}

CastleCeremonyTree* TreeOf(UiNode* node) {
    // Castle_BuildCeremonyTrees registers each callback with its tree's index as the value. The
    // callbacks therefore find their tree without the current event, which is not yet chosen while
    // the trees are built.
    return &gCastle.ceremony_trees[node->value != 0 ? 1 : 0];
}

// In these callbacks event 0 records nodes and starting sizes or sets up the node, and event 1
// applies the running ceremony's values.
void Castle_CeremonyAnchorCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        TreeOf(node)->anchor = node;
    }
}

void Castle_CeremonyBandCallback(int32_t event, UiNode* node) {
    CastleCeremonyTree* t = TreeOf(node);
    if (event == 0) {
        t->band = node;
    } else if (event == 1) {
        if (auto* w = reinterpret_cast<UiImageNode*>(Castle_NodeAs(node, kUiImage, 90))) {
            w->prim[3] = uint8_t(gCastle.ceremony.alpha_b);
        }
    }
}

void Castle_CeremonyBandFillCallback(int32_t event, UiNode* node) {
    auto* fill = reinterpret_cast<UiImageNode*>(Castle_NodeAs(node, kUiImage, 114));
    if (fill == nullptr) {
        return;
    }
    if (event == 0) {
        // The node's own drawing is switched off because event 1 draws the strips by hand.
        node->flags = uint8_t(node->flags & ~kUiDraws);
        return;
    }
    CastleCeremonyTree* t = TreeOf(node);
    SpriteImage* sprite = Sprite_Get(fill->file, fill->number);
    auto* band = reinterpret_cast<UiImageNode*>(Castle_NodeAs(t->band, kUiImage, 118));
    if (event != 1 || sprite == nullptr || band == nullptr) {
        return;
    }
    SpriteImage* band_sprite = Sprite_Get(band->file, band->number);
    const int32_t h = band_sprite != nullptr ? Sprite_GetHeight(band_sprite) : 0;
    const int32_t bw = band_sprite != nullptr ? Sprite_GetWidth(band_sprite) : 0;
    CallList(k2DSetupList);
    White(gCastle.ceremony.alpha_b);
    Sprite_LoadTexture(sprite);
    const int32_t x = band->head.x, y = band->head.y;
    // Continues the band to both screen edges. With the band at x 100 and 400 wide, the strips
    // cover 0 to 100 and 500 to 640; the horizontal step of 0 repeats a single texel column across
    // each.
    if (x > 0) {
        Gfx_TexRect(0, y, x, h, 0, 0, 0, 1024, 0);
    }
    if (x + bw < 640) {
        Gfx_TexRect(x + bw, y, 640 - (x + bw), h, 0, 0, 0, 1024, 0);
    }
}

void Castle_CeremonyEmblemCallback(int32_t event, UiNode* node) {
    auto* emblem = reinterpret_cast<UiImageNode*>(Castle_NodeAs(node, kUiImage, 157));
    if (emblem == nullptr) {
        return;
    }
    if (event == 0) {
        emblem->combine = 2;
        node->flags = uint8_t(node->flags & ~kUiDraws);
        return;
    }
    CastleCeremonyTree* t = TreeOf(node);
    auto* anchor = reinterpret_cast<UiTextNode*>(Castle_NodeAs(t->anchor, kUiText, 169));
    if (event != 1 || anchor == nullptr || Castle_NodeAs(t->anchor, kUiText, 170) == nullptr) {
        return;
    }
    std::copy(anchor->color1, anchor->color1 + 4, emblem->prim);
    std::copy(anchor->color2, anchor->color2 + 4, emblem->env);
    // Must follow the copies, which bring the anchor's own alpha along and would overwrite the
    // fade.
    emblem->prim[3] = uint8_t(gCastle.ceremony.alpha_a);
    Castle_DrawTintedSprite(node->x, node->y, Sprite_Get(emblem->file, emblem->number), emblem->prim, emblem->env);
}

void Castle_CeremonyWindowCallback(int32_t event, UiNode* node) {
    auto* window = reinterpret_cast<UiPanelNode*>(Castle_NodeAs(node, kUiPanel, 184));
    if (window == nullptr) {
        return;
    }
    CastleCeremonyTree* t = TreeOf(node);
    // The window's full size is taken here, before event 1 starts overwriting the node. The open
    // and close steps use these sizes as their end points, so the tree must be built before a
    // ceremony runs.
    if (event == 0) {
        t->window_x = node->x;
        t->window_width = node->width;
        t->window_height = node->height;
        t->window_inner_width = window->fill_width;
        t->window_inner_height = window->fill_height;
        return;
    }
    if (event != 1) {
        return;
    }
    const CastleCeremony& c = gCastle.ceremony;
    if ((c.flags & kWindowShown) != 0) {
        node->flags = uint8_t(node->flags | kUiDraws);
    } else {
        node->flags = uint8_t(node->flags & ~kUiDraws);
    }
    node->width = c.window_width;
    node->height = c.window_height;
    // The fill keeps the margin it has at full size. With a full width of 400 and a fill of 380, a
    // width of 48 leaves a fill of 28; the clamp stops it going negative below 20.
    window->fill_width = int16_t(std::max(0, c.window_width + t->window_inner_width - t->window_width));
    window->fill_height = int16_t(std::max(0, c.window_height + t->window_inner_height - t->window_height));
    // Keeps the window centred on its full-size place: 48 out of 400 starts 176 to the right. y is
    // not touched, so the height grows downwards from the top edge.
    node->x = int16_t((t->window_width - c.window_width) / 2 + t->window_x);
}

void Castle_CeremonyContentCallback(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    const CastleCeremonyTree* t = TreeOf(node);
    const CastleCeremony& c = gCastle.ceremony;
    // The content shows at exactly full size. This relies on the open step storing the tree's
    // width and height themselves at the end, not a rounded last step.
    if (c.window_width == t->window_width && c.window_height == t->window_height) {
        node->flags = uint8_t(node->flags | kUiDraws);
    } else {
        node->flags = uint8_t(node->flags & ~kUiDraws);
    }
}

uint64_t Callback(void (*f)(int32_t, UiNode*)) {
    return uint64_t(reinterpret_cast<uintptr_t>(f));
}

}  // namespace

// Returns the first event due for the entry under the cursor, or 0. In bits a set bit suppresses
// its event. This is not a pure query: in hall 2 it can use up the last-room marker.
int32_t Castle_GetPendingEvent(int32_t hall, int32_t cursor, const CastleEntry* e, uint8_t bits, int32_t keep_marker) {
    if (e == nullptr) {
        return 0;
    }
    CastleArgument* a = gCastleScreen.argument;
    const int32_t room = e->room;
    if (hall == 1) {
        if (room == 11 && (bits & 1) == 0) {
            return 256;
        }
        if (room == 14 && (bits & 2) == 0) {
            return 257;
        }
        if (CastleHooks_GlcCupMode() && CastleHooks_GlcCupEventDue(Round(), bits) != 0) {
            return 257;
        }
    } else if (hall == 2) {
        if (cursor == 3 && room == 14) {
            return 512;
        }
        if (room == 15 && a != nullptr && a->last_room == 15) {
            // Clearing the marker makes 513 come up once for a played room. A caller that just
            // wants to look passes a nonzero keep_marker and leaves it in place.
            if (keep_marker == 0) {
                a->last_room = -1;
            }
            return 513;
        }
    } else if (hall == 3 && room != 24) {
        // 768 takes precedence: with bits 0 it is returned even if all eight hall bits are set.
        // With bits 4 and hall bits 0xFF the answer is 769.
        if ((bits & 4) == 0) {
            return 768;
        }
        if ((bits & 8) == 0 && (gCastle.hall3_bits & 0xFF) == 0xFF) {
            return 769;
        }
    }
    return 0;
}

void Castle_StartCeremony(int32_t event) {
    CastleCeremony& c = gCastle.ceremony;
    // Clears whatever the last ceremony left, including alphas and sub-step, so the fields set
    // below must come after it.
    c = CastleCeremony{};
    c.event = uint16_t(event);
    c.stage = 1;
    // 48 is the closed size in both directions; the open step grows from it and the close step
    // shrinks back to it.
    c.window_width = c.window_height = 48;
    Dissolve_StartCover();
    // The default for event 256 and for any event the switch does not know, which also gets no
    // flags.
    int32_t music = 69;
    uint16_t flags = 0;
    switch (event) {
        case 256: flags = kRefreshCards; break;
        case 257: music = 85, flags = kStopMusic; break;
        case 512: music = 91, flags = kRefreshCards | kMoveCursor; break;
        case 513: music = 92, flags = kRefreshCards; break;
        // With both music flags the close step stops this tune as the cover starts to go and plays
        // the hall's own once the dissolve is idle.
        case 768: music = 84, flags = kRefreshCards | kStopMusic | kRestoreMusic; break;
        case 769: music = 93, flags = kRefreshCards | kMoveCursor; break;
        default: break;
    }
    Music_Play(music);
    c.flags = flags;
}

// Runs once a frame through sub-steps 0 (wait for the cover), 1 (emblem, then band), 2 (window)
// and 100 (hand over to the wait stage). Each change of sub-step resets or abandons the counter.
void Castle_CeremonyOpenStep(CastleCeremony* c) {
    const CastleCeremonyTree& t = Tree();
    const int32_t w = t.window_width, h = t.window_height;
    if (c->sub_step == 0) {
        // Cursor, entries and cards change only behind the full cover, so the player does not see
        // them jump.
        if (Dissolve_IsCovered() == 0) {
            return;
        }
        if ((c->flags & kMoveCursor) != 0) {
            // Event 769 goes to entry 8, the other moving event to the next entry. This comes
            // before RefreshCards, which reads the cursor.
            gCastleScreen.cursor = int16_t(c->event == 769 ? 8 : gCastleScreen.cursor + 1);
        }
        c->counter = 0;
        c->sub_step = 1;
        Sound_PlayEventEffect(kSoundEventCeremonyStart);
        Castle_RecordEvent(c);
        Castle_RefreshEntries();
        if ((c->flags & kRefreshCards) != 0) {
            RefreshCards();
        }
        return;
    }
    // Counted up before use, so the first frame of a sub-step sees n = 1.
    const int32_t n = ++c->counter;
    if (c->sub_step == 1) {
        if (n <= 29) {
            c->alpha_a = Scaled(255.0 * n / 30);
        } else if (n <= 39) {
            c->alpha_a = 255;
        } else if (n <= 69) {
            // The band fades in as the emblem fades out, and the two alphas add up to 255. At n =
            // 55 the band is at 128 and the emblem at 127.
            const int16_t x = Scaled(255.0 * (n - 40) / 30);
            c->alpha_b = x;
            c->alpha_a = int16_t(255 - x);
            if (n == 55) {
                Sound_PlayEventEffect(kSoundEventCeremonyBand);
            }
        } else {
            c->counter = 0;
            c->sub_step = 2;
            c->alpha_a = 0;
            c->alpha_b = 255;
            c->flags |= kWindowShown;
        }
    } else if (c->sub_step == 2) {
        if (n <= 3) {
            // Width first, then height, each in quarters. For a full width of 400 the frames give
            // 136, 224 and 312, then 400 at n = 4, where the height is still 48.
            c->window_width = int16_t(48 + Scaled((w - 48) * n / 4.0));
            if (n == 1) {
                Sound_PlayEventEffect(kSoundEventCeremonyWindowOpen);
            }
        } else if (n <= 7) {
            c->window_width = int16_t(w);
            c->window_height = int16_t(48 + Scaled((h - 48) * (n - 4) / 4.0));
        } else {
            c->window_height = int16_t(h);
            c->sub_step = 100;
        }
    } else {
        c->alpha_b = 255;
        c->stage = 2;
        c->counter = 0;
        c->sub_step = 0;
    }
}

void Castle_CeremonyWaitStep(CastleCeremony* c) {
    // There is no time limit; the ceremony stays here until the button is pressed.
    if (Pressed(0x8000)) {
        c->alpha_b = 255;
        c->stage = 3;
        c->counter = 0;
        c->sub_step = 0;
    }
}

// Undoes the opening in reverse: sub-step 0 shrinks the height and then the width, 1 fades the
// band, 2 waits for the uncover to finish and 100 ends the ceremony.
void Castle_CeremonyCloseStep(CastleCeremony* c) {
    const CastleCeremonyTree& t = Tree();
    const int32_t w = t.window_width, h = t.window_height;
    if (c->sub_step == 2) {
        if (Dissolve_IsIdle() != 0) {
            c->counter = 0;
            c->sub_step = 100;
        }
        return;
    }
    if (c->sub_step == 100) {
        // Stage 0 is what Castle_IsCeremonyIdle reports as idle. The event number is kept, so
        // Castle_GetCeremonyEvent still names the ceremony just ended.
        c->stage = 0;
        c->counter = 0;
        c->sub_step = 0;
        if ((c->flags & kRestoreMusic) != 0 && gCastle.hall != nullptr) {
            Music_Play(int32_t(gCastle.hall->music));
        }
        return;
    }
    const int32_t n = ++c->counter;
    if (c->sub_step == 0) {
        if (n == 1) {
            Sound_PlayEventEffect(kSoundEventCeremonyWindowClose);
        }
        if (n <= 3) {
            // From a full height of 248 the frames give 198, 148 and 98, then 48.
            c->window_height = int16_t(h + Scaled((48 - h) * n / 4.0));
        } else if (n <= 7) {
            c->window_height = 48;
            c->window_width = int16_t(w + Scaled((48 - w) * (n - 4) / 4.0));
        } else {
            c->counter = 0;
            c->sub_step = 1;
            // The window is hidden as soon as it reaches its closed size, so only the band is left
            // to fade.
            c->flags &= uint16_t(~kWindowShown);
            c->window_width = c->window_height = 48;
            if (gCastle.hall != nullptr) {
                Sound_PlayEventEffect(int32_t(gCastle.hall->sound));
            }
        }
    } else if (c->sub_step == 1) {
        if (n <= 9) {
            // Steps of about a tenth: 229 at n = 1, down to 25 at n = 9, and 0 on the tenth frame.
            c->alpha_b = int16_t(255 - Scaled(255.0 * n / 10));
        } else {
            c->counter = 0;
            c->sub_step = 2;
            c->alpha_b = 0;
            // The uncover waits until the band is gone, because Castle_DrawCeremony stops drawing
            // the tree once the screen is no longer fully covered.
            Dissolve_StartUncover();
            if ((c->flags & kStopMusic) != 0) {
                // Two seconds' worth of frames at the current frame rate.
                Sound_StopMusic(2 * Video_GetFrameRate());
            }
        }
    }
}

void Castle_CeremonyStep() {
    // Stepped before the stage, so that its covered and idle tests see this frame's dissolve. It
    // also advances while no ceremony is running.
    Dissolve_Step();
    CastleCeremony* c = &gCastle.ceremony;
    switch (c->stage) {
        case 1: Castle_CeremonyOpenStep(c); break;
        case 2: Castle_CeremonyWaitStep(c); break;
        case 3: Castle_CeremonyCloseStep(c); break;
        default: break;
    }
}

void Castle_DrawCeremony() {
    if (gCastle.ceremony.stage == 0) {
        return;
    }
    Dissolve_Draw();
    // The tree is drawn over the cover, and only while the cover is complete; during the dissolve
    // in and out there is just the cover.
    if (Dissolve_IsCovered() != 0) {
        Ui_DrawTree(Tree().root);
    }
}

int32_t Castle_IsCeremonyIdle() {
    return gCastle.ceremony.stage == 0 ? 1 : 0;
}

int32_t Castle_GetCeremonyEvent() {
    return gCastle.ceremony.event;
}

void Castle_BuildCeremonyTrees() {
    const CastleHall* h = gCastle.hall;
    for (int32_t t = 0; t < 2; t++) {
        CastleCeremonyTree& tree = gCastle.ceremony_trees[t];
        // Reset first, so a hall without a script for this tree, or with one that does not load,
        // ends up with a null root and no node pointers from an earlier hall.
        tree = CastleCeremonyTree{};
        if (h == nullptr || h->ceremony_scripts[t] < 0) {
            continue;
        }
        void* script = Archive_GetRomt3File(h->ceremony_scripts[t]);
        if (script == nullptr) {
            continue;
        }
        Archive_PreloadUiScriptAssets(script, nullptr);
        // The arena takes all the free space because the tree's size is not known beforehand, and
        // is then trimmed. The trim has to come before the next pass, which asks for the free
        // space again.
        HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
        tree.root = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(script)));
        Heap_TrimArena(arena);
        tree.anchor = nullptr;
        if (tree.root == nullptr) {
            continue;
        }
        const struct {
            const char* tag;
            void (*callback)(int32_t, UiNode*);
        } kCallbacks[] = {{"r_cl", Castle_CeremonyAnchorCallback},   {"r_rg", Castle_CeremonyBandCallback},
                          {"clmp", Castle_CeremonyBandFillCallback}, {"r_li", Castle_CeremonyEmblemCallback},
                          {"wind", Castle_CeremonyWindowCallback},   {"slif", Castle_CeremonyContentCallback}};
        for (const auto& k : kCallbacks) {
            // Packs the four characters with the first in the top byte: "r_cl" becomes 0x725F636C.
            const uint32_t tag = uint32_t(k.tag[0]) << 24 | uint32_t(k.tag[1]) << 16 | uint32_t(k.tag[2]) << 8 |
                                 uint32_t(k.tag[3]);
            Ui_SetNodeCallback(Ui_FindNode(tree.root, tag), Callback(k.callback), uint64_t(t));
        }
    }
}

// Draws with alpha compared against noise, so a falling alpha drops more and more pixels instead
// of blending. The restore list follows the sprite because these modes would otherwise affect
// whatever is drawn next.
void Castle_DrawTintedSprite(int32_t x, int32_t y, SpriteImage* sprite, const uint8_t* colour_a,
                             const uint8_t* colour_b) {
    CallList(kTwoColourSetupList);
    Emit(0xE3001A01, 0x20);  // alpha dither: noise
    Emit(0xE2001E01, 3);     // alpha compare: dither
    Emit(0xFB000000, Rgba(colour_a));
    Emit(0xFA000000, Rgba(colour_b));
    Sprite_Draw(x, y, sprite, 0, 0);
    CallList(kRestoreList);
}
