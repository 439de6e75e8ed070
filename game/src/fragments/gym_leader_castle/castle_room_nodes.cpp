// fragment21: the room screen's node callbacks: the rules hint, the pulsing arrow and text, the
// nodes shown with the hall flag, and each entry's picture and its two door marks.
//
// The room screen's node callbacks: `r_bt` and `rule` with the rules hint, `c_bt` and `kant` with
// the hall flag, `yaji` and `mdol` pulsing (sin² of their phase, 128 frames a cycle), each entry's
// picture (its own icon entries when the hall says so, tinted like the background) and its two door
// marks (blinking by the hall's door mode; row 0 keeps the clock). Their kind checks name
// `game\src\fragments\gym_leader_castle\fragment21_13FFA0` and `...fragment21_140700` with their
// lines.
#include <cmath>

#include "fragments/gym_leader_castle/castle.h"
#include "fragments/gym_leader_castle/castle_commands.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "game_link.h"
#include "graphics/ui.h"
#include "graphics/vectors.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "sound/game_sound.h"
#include "fragments/gym_leader_castle/castle_hooks.h"

namespace {

using namespace CastleCommands;

constexpr const char* kLoopSource = "game\\src\\fragments\\gym_leader_castle\\fragment21_13FFA0";
constexpr const char* kRowSource = "game\\src\\fragments\\gym_leader_castle\\fragment21_140700";

// A node of the wrong kind is reported and then not read as that kind.
template <typename T>
T* As(UiNode* node, int32_t kind, const char* source, int32_t line) {
    if (node == nullptr) {
        return nullptr;
    }
    if (node->kind != kind) {
        ui_report_node_type(node, kind, source, line);
        return nullptr;
    }
    return reinterpret_cast<T*>(node);
}

void ShowOwnPicture(UiNode* node, bool on) {
    node->flags = uint8_t(on ? node->flags | kUiDraws : node->flags & ~kUiDraws);
}

// sin(phase)^2 as an alpha byte; the phase then moves on (a 128-frame cycle).
uint8_t PulseAlpha(uint16_t* phase) {
    const float s = Math_Sin(*phase);
    *phase = uint16_t(*phase + 0x100);
    return uint8_t(std::lround(s * s * 255.0f));
}

}  // namespace

void Castle_ButtonsNodeCallback(int32_t event, UiNode* node) {
    if (event == 1) {
        ShowOwnPicture(node, gCastleScreen.rules_hint);
    }
}

void Castle_HallFlagNodeCallback(int32_t event, UiNode* node) {
    if (event == 1) {
        ShowOwnPicture(node, gCastle.hall_flag != 0);
    }
}

void Castle_PulseNodeCallback(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    auto* window = As<UiImageNode>(node, kUiImage, kLoopSource, 43);
    if (window == nullptr || As<UiImageNode>(node, kUiImage, kLoopSource, 44) == nullptr) {
        return;
    }
    window->prim[3] = window->env[3] = PulseAlpha(&gCastleArrowPhase);
}

void Castle_PulseTextCallback(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    auto* text = As<UiTextNode>(node, kUiText, kLoopSource, 72);
    if (text == nullptr || As<UiTextNode>(node, kUiText, kLoopSource, 73) == nullptr) {
        return;
    }
    text->color1[3] = text->color2[3] = PulseAlpha(&gCastleTextPhase);
}

void Castle_IconNodeCallback(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    ShowOwnPicture(node, false);
    const int32_t i = int32_t(node->value);
    const CastleHall* h = gCastle.hall;
    const CastleEntry* e = Castle_Entry(i);
    const CastleEntryState* st = Castle_EntryState(i);
    if (h == nullptr || e == nullptr || st == nullptr) {
        return;
    }
    int32_t file = -1, image = -1;
    if (h->icon_by_data != 0) {
        const bool cleared = st->shown != 0 && e->icons[1] >= 0;
        file = cleared ? h->shown_icon_file : h->icon_file;
        image = cleared ? e->icons[1] : e->icons[0];
    } else {
        auto* own = As<UiImageNode>(node, kUiImage, kLoopSource, 139);
        if (own == nullptr || As<UiImageNode>(node, kUiImage, kLoopSource, 140) == nullptr) {
            return;
        }
        file = own->file;
        image = own->number;
    }
    uint8_t prim[4], env[4];
    Castle_GetGradientColors(prim, env, CastleHooks_GlcCupLeaderRow(gCastleScreen.cursor), gCastle.entry_count,
                             h->gradient_start);
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(&gCastleTintList[0])));
    Emit(0xFA0000FF, uint32_t(prim[0]) << 24 | uint32_t(prim[1]) << 16 | uint32_t(prim[2]) << 8 | 255u);
    Emit(0xFB000000, uint32_t(env[0]) << 24 | uint32_t(env[1]) << 16 | uint32_t(env[2]) << 8 | 255u);
    if (file >= 0 && image >= 0) {
        Sprite_Draw(node->x, node->y, Sprite_Get(uint16_t(file), uint16_t(image)), 0, 0);
    }
}

void Castle_DoorNodeCallback(int32_t event, UiNode* node) {
    const int32_t value = int32_t(node->value);
    const int32_t row = value & 0xFF;
    const int32_t mark = value >> 8 & 1;
    CastleEntryState* st = Castle_EntryState(row);
    if (event == 0) {
        auto* window = As<UiImageNode>(node, kUiImage, kRowSource, 30);
        if (window == nullptr) {
            return;
        }
        window->combine = 2;
        if (value < 512 && st != nullptr) {
            st->door_x[mark] = node->x;
            st->door_y[mark] = node->y;
        }
        ShowOwnPicture(node, false);
        return;
    }
    if (event != 1) {
        return;
    }
    CastleScreenState& s = gCastleScreen;
    const int32_t clock = gCastleBlinkClock;
    if (value == 0 && !s.clock_stop) {
        gCastleBlinkClock = clock + 1;
    }
    auto* window = As<UiImageNode>(node, kUiImage, kRowSource, 30);
    const CastleHall* h = gCastle.hall;
    const CastleEntry* e = Castle_Entry(row);
    const CastleEntry* at = Castle_Entry(s.cursor);
    if (window == nullptr || h == nullptr || e == nullptr || st == nullptr) {
        return;
    }
    auto* source = As<UiTextNode>(st->node_b, kUiText, kRowSource, 54);
    if (source != nullptr && As<UiTextNode>(st->node_b, kUiText, kRowSource, 55) != nullptr) {
        for (int32_t k = 0; k < 4; k++) {
            window->env[k] = source->color1[k];
            window->prim[k] = source->color2[k];
        }
    }
    CastleMarkInput in{};
    in.mode = h->door_mode;
    in.row = row;
    in.cursor = s.cursor;
    in.cleared = st->shown != 0;
    in.same_cup = at != nullptr && CastleHooks_GlcSameCup(e->room, at->room) != 0;
    in.clock = clock;
    for (int32_t k = 0; k < 4; k++) {
        in.timing_a[k] = gCastleBlinkTimingA[k];
        in.timing_b[k] = gCastleBlinkTimingB[k];
    }
    bool first_hold = false;
    const float f = Castle_MarkLevel(in, &first_hold);
    if (f < 0.0f) {
        return;  // hidden
    }
    if (first_hold && s.frame_counter > 0) {
        Sound_PlayEventEffect(kSoundEventCastleHold);
        if (in.mode != 1 && in.mode != 2 && s.sound_counter < 4 && ++s.sound_counter == 2) {
            Sound_PlayEventEffect(kSoundEventCursor);
        }
    }
    window->env[3] = uint8_t(std::lround(f * 255.0f));
    node->x = st->door_x[mark];
    node->y = st->door_y[mark];
    Emit(0xFB000000, Rgba(window->env));
    Emit(0xFA000000, Rgba(window->prim));
    Sprite_Draw(node->x, node->y, Sprite_Get(window->file, window->number), h->door_scaling != 0 ? 1 : 0, 0);
}
