// The hall screen: the cursor's moves through the hall, events, choices, doorways and leaving, the
// team view's input, the entries' bobbing markers, the background tint and the hall's frame.
//
// `Castle_HandleHallInput` (neighbours, 10 or more count as none; events, doorways, A, B, leaving,
// R), the team view's input, the marker's 12-frame bob, the background tint (a start at the last
// entry gives the whole tint from there on) and the hall's frame.
#include <cmath>
#include <cstdio>

#include "fragments/balloons/balloons.h"
#include "fragments/gym_leader_castle/castle_commands.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "sound/game_sound.h"
#include "fragments/gym_leader_castle/castle_hooks.h"

namespace {

using namespace CastleCommands;

// Turns one frame of pad input into a return code for the hall's caller, and draws the hall that
// goes with it. Castle_HandleHallInput moves the shared cursor in gCastleScreen first and then
// tests events, doorways and buttons against the entry it landed on, so the order of the tests is
// the priority. Node callbacks keep the markers moving and remember the tint node that the
// background colours are taken from. Castle_DrawFrame layers the background, tree, hints, panel,
// balloons and ceremony, in that order.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kR = 0x0010, kCUp = 0x0008, kCLeft = 0x0002, kCRight = 0x0001;

int32_t Round() {
    return gCastleScreen.argument != nullptr && (gCastleScreen.argument->second_round & 1) != 0 ? 1 : 0;
}

// The result indexes an entry's neighbours. When several directions are held, up wins over down,
// then left, then right.
int32_t Direction(uint16_t repeat) {
    if (repeat & kUp) return 0;
    if (repeat & kDown) return 1;
    if (repeat & kLeft) return 2;
    if (repeat & kRight) return 3;
    return -1;
}

// A neighbour byte as a move: an entry index, -2 leave through that side, -1 none (also for an
// index past the ten entries or a closed entry).
int32_t Neighbour(const CastleEntry* e, int32_t direction) {
    if (direction < 0) {
        return -1;
    }
    const int32_t n = e->neighbours[direction];
    if (n == -2) {
        return -2;
    }
    if (n < 0 || n >= kCastleMaxEntries) {
        return -1;
    }
    return Castle_SelectableOrNone(n);
}

// Moves by cup instead of by neighbour: up and right go to the next higher cup, down and left to
// the next lower. Cups without a selectable entry are skipped, so from cup 1 a move right tries 2,
// then 3, then 4. It returns an entry index, or -2 and -1 with the same meaning as in Neighbour.
int32_t CupNavigation(const CastleEntry* e, int32_t direction) {
    const int32_t d = direction == 0 || direction == 3 ? 1 : -1;
    const int32_t cup = CastleHooks_GlcCupIndex(e->room);
    if (cup < 0) {
        return -1;
    }
    for (int32_t candidate = cup + d;; candidate += d) {
        // Past either end of the cups the hall can be left if any entry of the current cup,
        // selectable or not, has an exit on that side.
        if (candidate < 0 || candidate > 4) {
            for (int32_t i = 0; i < gCastle.entry_count; i++) {
                const CastleEntry* x = Castle_Entry(i);
                if (CastleHooks_GlcCupIndex(x->room) == cup && x->neighbours[direction] == -2) {
                    return -2;
                }
            }
            return -1;
        }
        const int32_t room = CastleHooks_GlcCupHome(candidate);
        int32_t first = -1;
        for (int32_t i = 0; i < gCastle.entry_count; i++) {
            const CastleEntry* x = Castle_Entry(i);
            if (gCastle.entries[i].selectable == 0 || CastleHooks_GlcCupIndex(x->room) != candidate) {
                continue;
            }
            // The cup's home room is preferred; the first selectable entry of the cup is used only
            // when the home room is not open.
            if (x->room == room) {
                return i;
            }
            if (first < 0) {
                first = i;
            }
        }
        if (first >= 0) {
            return first;
        }
    }
}

// Records the target hall and closes the panel before returning -3, the code for a change of hall,
// so callers can return its result directly.
int32_t NextHall(int32_t hall, bool stop_music) {
    gCastleScreen.next_view = int16_t(hall);
    CastlePanel_Exit();
    Sound_PlayEventEffect(kSoundEventCastleLeaveHall);
    if (stop_music) {
        Sound_PlayEventEffect(kSoundEventToggle);
        Sound_StopMusic(Video_GetFrameRate());
    }
    return -3;
}

}  // namespace

// Checks the node's kind before a caller casts it to a concrete node type. A null node gives null
// silently, while a wrong kind is reported with the given line number and then gives null.
UiNode* Castle_NodeAs(UiNode* node, int32_t kind, int32_t line) {
    if (node == nullptr) {
        return nullptr;
    }
    if (node->kind != kind) {
        ui_report_node_type(node, kind, kCastleSource, line);
        return nullptr;
    }
    return node;
}

// Returns 0 for nothing to do, cursor + 1 for a chosen entry, -1 for back, -2 for the rules, -3
// for another hall and -4 for a ceremony.
int32_t Castle_HandleHallInput() {
    CastleScreenState& s = gCastleScreen;
    const CastleHall* h = gCastle.hall;
    const CastleEntry* e = Castle_Entry(s.cursor);
    if (h == nullptr || e == nullptr) {
        return 0;
    }
    // Input waits until the panel is ready, except on room 14 in view 1.
    if (!(s.view == 1 && e->room == 14) && CastlePanel_IsReady() == 0) {
        return 0;
    }
    const InputPad& pad = Input_ReadPad(0);
    const int32_t direction = Direction(pad.repeat);
    int32_t move = Neighbour(e, direction);
    // In cup mode the cup rule replaces the neighbour table's answer altogether.
    if (CastleHooks_GlcCupMode() && direction >= 0) {
        move = CupNavigation(e, direction);
    }
    const int32_t before = s.cursor;
    bool leave_side = false;
    if (move == -2) {
        leave_side = true;
    } else if (move >= 0) {
        s.cursor = int16_t(move);
    }
    e = Castle_Entry(s.cursor);
    // This is asked even when the cursor did not move, so an event that becomes due on the current
    // entry still starts.
    const int32_t event = Castle_GetPendingEvent(s.view, s.cursor, e, gCastle.event_bits, 0);
    if (s.cursor != before) {
        CastleEntryState* st = Castle_EntryState(s.cursor);
        auto* tint = reinterpret_cast<UiTextNode*>(Castle_NodeAs(st->node_b, kUiText, 1464));
        if (event == 0 && tint != nullptr) {
            // The last trainer of the team supplies the portrait; a team without trainers gives -1
            // here and no portrait.
            const int32_t last = Castle_TeamTrainerCount(st->team, st->team_size) - 1;
            CastleActor_SetContent(0, tint->color1, e->title, 49, e->title,
                                   Castle_GetLeaderName(st->team, st->team_size),
                                   last >= 0 ? st->portraits[last] : nullptr);
        }
        if (e->quad != 0) {
            CastlePanel_ShowSecond();
        } else {
            CastlePanel_HideSecond();
        }
        CastleHooks_GlcCardsRefresh();
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    // A pending event comes before doorways and buttons, so a press in the same frame is dropped.
    if (event != 0) {
        Castle_StartCeremony(event);
        return -4;
    }
    // Landing on a doorway entry changes the hall at once, without A.
    if (e->doorway != -1) {
        if (s.argument != nullptr) {
            s.argument->last_room = -1;
        }
        return NextHall(e->doorway, false);
    }
    if (CastleHooks_GlcFourCupsCleared(Round()) != 0) {
        if (s.view != 2 && (pad.pressed & kCUp) != 0) {
            return NextHall(2, false);
        }
        if (s.view == 2 && (pad.pressed & kCLeft) != 0) {
            return NextHall(1, false);
        }
        if (s.view == 2 && (pad.pressed & kCRight) != 0) {
            return NextHall(3, false);
        }
    }
    if ((pad.pressed & kA) != 0) {
        // The + 1 keeps entry 0 apart from the 0 that means nothing happened.
        return s.cursor + 1;
    }
    if ((pad.pressed & kB) != 0 && e->back != 0) {
        // Back either returns to the caller or, in halls marked with 1, goes straight to the exit
        // hall.
        if (h->back_leaves_hall != 1) {
            Sound_PlayEventEffect(kSoundEventBack);
            return -1;
        }
        return NextHall(h->exit_hall, false);
    }
    const bool button = gCastle.hall_flag != 0 && (pad.pressed & uint16_t(h->leave_buttons)) != 0;
    // Leaving by the side is tested after A and B, so those buttons win in the same frame. The
    // music stops only when a leave button alone caused the exit.
    if (leave_side || button) {
        return NextHall(h->exit_hall, button && !leave_side);
    }
    if ((pad.pressed & kR) != 0 && h->rules_shortcut != 0) {
        CastlePanel_ExitBack();
        s.next_view = 4;
        Sound_PlayEventEffect(kSoundEventRulesOpen);
        return -2;
    }
    return 0;
}

// A confirms with 1 and leaves the team on show; B hides it and returns -1. While the team is not
// shown, presses are ignored and 0 is returned.
int32_t Castle_HandleTeamInput() {
    if (CastlePanel_IsTeamShown() == 0) {
        return 0;
    }
    const InputPad& pad = Input_ReadPad(0);
    if ((pad.pressed & kA) != 0) {
        return 1;
    }
    if ((pad.pressed & kB) != 0) {
        CastlePanel_HideTeam();
        Sound_PlayEventEffect(kSoundEventBack);
        return -1;
    }
    return 0;
}

void Castle_MarkerNodeCallback(int32_t event, UiNode* node) {
    // The node's value holds the index of the entry it marks.
    const int32_t b = int32_t(node->value);
    CastleEntryState* st = Castle_EntryState(b);
    auto* window = reinterpret_cast<UiImageNode*>(Castle_NodeAs(node, kUiImage, 53));
    if (window == nullptr || st == nullptr) {
        return;
    }
    if (event == 0) {
        window->combine = 33;
        // The resting position is saved once, and each later offset is added to it, so the bob
        // cannot drift.
        st->marker_x = node->x;
        st->marker_y = node->y;
        return;
    }
    if (event != 1) {
        return;
    }
    const int32_t cursor = gCastleScreen.cursor;
    bool visible = false;
    if (gCastle.blink != 0) {
        const CastleEntry* here = Castle_Entry(b);
        const CastleEntry* at = Castle_Entry(cursor);
        // Besides the cursor's own entry, selectable entries of the same cup are marked too,
        // except in view 2.
        visible = b == cursor || (gCastleScreen.view != 2 && st->selectable != 0 && here != nullptr && at != nullptr &&
                                  CastleHooks_GlcSameCup(here->room, at->room) != 0);
    }
    const int32_t t = gCastle.marker_clock;
    if (visible) {
        // The offset rises from 0 to 6 and falls back to 1: clock 4 gives 4 pixels to the right,
        // clock 9 gives 3.
        node->x = int16_t(st->marker_x + (t < 6 ? t : 12 - t));
        node->y = st->marker_y;
        node->flags = uint8_t(node->flags | kUiDraws);
    } else {
        node->flags = uint8_t(node->flags & ~kUiDraws);
    }
    // All markers share one clock, so only entry 0's node advances it; advancing it in each
    // callback would speed up the bob with the number of entries.
    if (b == 0 && !gCastleScreen.clock_stop) {
        gCastle.marker_clock = int16_t((t + 1) % 12);
    }
}

void Castle_TintNodeCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        // Castle_GetGradientColors reads its two colours from this node and gives black until it
        // has been set.
        gCastle.tint_node = node;
    }
}

void Castle_GetGradientColors(uint8_t* prim, uint8_t* env, int32_t cursor, int32_t count, int32_t start) {
    auto* tint = reinterpret_cast<UiTextNode*>(Castle_NodeAs(gCastle.tint_node, kUiText, 675));
    prim[3] = env[3] = 255;
    if (tint == nullptr) {
        prim[0] = prim[1] = prim[2] = env[0] = env[1] = env[2] = 0;
        return;
    }
    float d = 0.0f;
    // The tint grows with the cursor from the start entry to the last. With 10 entries and start
    // 3, cursor 6 gives 3 / 6 = 0.5, so a colour value of 200 becomes 100. Cursors before the
    // start are held at 0, and a negative start gives black throughout.
    if (start >= 0) {
        const int32_t divisor = count - start - 1;
        // A tint that starts at the last entry has no steps: full from the start on.
        d = divisor != 0 ? float(cursor - start) / float(divisor) : (cursor >= start ? 1.0f : 0.0f);
        if (d < 0.0f) {
            d = 0.0f;
        }
    }
    for (int i = 0; i < 3; i++) {
        prim[i] = uint8_t(std::lround(tint->color1[i] * d));
        env[i] = uint8_t(std::lround(tint->color2[i] * d));
    }
}

namespace {

// The tint list is called only when it ends within its rows (zeros, where the image gives no list,
// would be read past them).
bool TintListEnds() {
    // The scan looks for the end command, 0xDF in the top byte, and stays within the array's own
    // rows.
    for (const Gfx& g : gCastleTintList) {
        if (uint32_t(g.w0) >> 24 == 0xDF) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Castle_DrawBackground() {
    uint8_t prim[4], env[4];
    const CastleHall* h = gCastle.hall;
    Castle_GetGradientColors(prim, env, CastleHooks_GlcCupCursor(gCastleScreen.cursor), gCastle.entry_count,
                             h != nullptr ? h->gradient_start : -1);
    if (TintListEnds()) {
        Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(&gCastleTintList[0])));
    }
    // Both colours are set after the tint list and before the image, so the list cannot override
    // them and the image is drawn with them.
    Emit(0xFA0000FF, Rgba(prim));
    Emit(0xFB000000, Rgba(env));
    if (gCastle.background != nullptr) {
        Gfx_DrawScreenImage(gCastle.background);
    }
}

void Castle_DrawHint(int32_t y, int32_t sprite_entry, int32_t message_entry) {
    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    // Both nodes live on the stack and are drawn directly, never linked into the castle's tree.
    UiImageNode window;
    Ui_InitImageNode(nullptr, &window, 0, 324, y, 24, 24, 51, sprite_entry, 0, 0, 0, 0);
    window.combine = 1;
    for (int i = 0; i < 4; i++) {
        window.prim[i] = window.env[i] = 255;
    }
    Ui_DrawImageNode(&window.head, 324, y);
    UiTextNode text;
    Ui_InitTextNode(nullptr, &text, 0, 352, y, 32, 24, 0, kWhite, kWhite, 2, 0, 49, message_entry);
    text.font = 8;
    text.line_spacing = 22;
    Ui_DrawText(&text.head, 352, y);
}

void Castle_Idle() {}

void Castle_DrawFrame() {
    Screen_BeginDraw();
    // Once the dissolve has fully covered the screen the hall is not drawn at all; while it is
    // still spreading or clearing, the hall is drawn underneath.
    if (Dissolve_IsCovered() == 0) {
        Castle_DrawBackground();
        Ui_DrawTree(gCastle.tree);
        if (CastleHooks_GlcFourCupsCleared(Round()) != 0) {
            // The hint icons come from sprite file 51, so it is loaded before they are drawn.
            Sprite_LoadFile(51);
            // The hints match the shortcuts in Castle_HandleHallInput: two ways out of view 2 and
            // one way into it from the other views.
            if (gCastleScreen.view == 2) {
                Castle_DrawHint(278, 4, 40);
                Castle_DrawHint(304, 5, 38);
            } else {
                Castle_DrawHint(393, 6, 25);
            }
        }
        CastlePanel_Draw();
        Balloon_DrawAll();
    }
    // Drawn outside the covered test and last, so the ceremony still appears when the hall is
    // hidden and lies on top when it is not.
    Castle_DrawCeremony();
    Screen_PresentFrame();
}
