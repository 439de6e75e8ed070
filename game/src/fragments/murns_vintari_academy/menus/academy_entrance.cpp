// The academy's entrance (screen 1): the reference topics and the course board side by side, a
// panel that slides in on the first arrival, B to leave; and the bare screen 2.
//
// Screen 1 (the panel slides in on the first arrival and takes input on frame 27; A confirms, B
// leaves seven frames later) and the bare screen 2.
#include <algorithm>

#include "data/save_records.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/menus/academy_menus.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pending/pending.h"

// Runs the entrance as a per-frame state held in this one record. Academy_InitEntrance loads the
// two trees, stores the nodes it finds and sets the panel's start offset. Academy_RunEntrance then
// returns the next screen's number each frame: 1 to stay, 36 or 7 after A. B does not change that
// number; it starts a count that ends by setting gAcademy.exit_code. The choice made with A is
// kept in the record, so a later init can restore it.
AcademyEntrance gAcademyEntrance;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kLeft = 0x0200, kRight = 0x0100;
constexpr uint8_t kPlain[2][4] = {{195, 160, 90, 255}, {225, 195, 140, 255}};
constexpr uint8_t kHighlight[4] = {255, 255, 0, 255};

uint64_t Callback(void (*f)(int32_t, UiNode*)) {
    return uint64_t(reinterpret_cast<uintptr_t>(f));
}

void SetMessage(AcademyEntrance& e) {
    if (e.message == nullptr) {
        return;
    }
    static constexpr uint16_t kEntries[2][2] = {{2, 38}, {48, 37}};  // by choice, then the medals flag
    ACADEMY_TEXT(e.message)->message_entry = kEntries[e.choice != 0 ? 1 : 0][e.medals != 0 ? 1 : 0];
}

void SetLabel(UiNode* node, const uint8_t first[4], const uint8_t second[4]) {
    if (node == nullptr) {
        return;
    }
    UiTextNode* t = ACADEMY_TEXT(node);
    std::copy(first, first + 4, t->color1);
    std::copy(second, second + 4, t->color2);
}

void Show(UiNode* node, bool visible) {
    if (node != nullptr) {
        node->flags = uint8_t(visible ? node->flags | kUiVisible : node->flags & ~kUiVisible);
    }
}

void Highlight(AcademyEntrance& e) {
    Show(e.cursors[0], false);
    Show(e.cursors[1], false);
    SetLabel(e.labels[0], kPlain[0], kPlain[1]);
    SetLabel(e.labels[1], kPlain[0], kPlain[1]);
    // Choice 1 (the course board): csr0 and txt1; choice 0: csr1 and txt0.
    const int32_t c = e.choice != 0 ? 1 : 0;
    Show(e.cursors[1 - c], true);
    SetLabel(e.labels[c], kHighlight, kHighlight);
}

void MoveBack(AcademyEntrance& e) {
    if (e.back != nullptr) {
        // The position is worked out from the stored base each time, so repeated calls do not add
        // up.
        e.back->y = int16_t(e.panel_base + e.panel_offset);
    }
}

}  // namespace

void Academy_InitEntrance() {
    AcademyEntrance& e = gAcademyEntrance;
    e.leaving = 0;
    e.leave_count = 0;
    e.leave_delay = 6;
    e.medals = Progress_GetLastByte() == 7 ? 1 : 0;
    Academy_LoadTree(210);
    Academy_LoadTree(53);
    UiNode* tree = Academy_GetTree(210);
    e.cursors[0] = AcademyLib_FindNode(tree, HeapTag("csr0"));
    e.cursors[1] = AcademyLib_FindNode(tree, HeapTag("csr1"));
    for (UiNode* cursor : e.cursors) {
        Ui_SetNodeCallback(cursor, Callback(Academy_SwingCursorCallback), 0);
        Show(cursor, false);
    }
    e.labels[0] = AcademyLib_FindNode(tree, HeapTag("txt0"));
    e.labels[1] = AcademyLib_FindNode(tree, HeapTag("txt1"));
    e.message = AcademyLib_FindNode(tree, HeapTag("msg_"));
    e.back = AcademyLib_FindNode(tree, HeapTag("back"));
    AcademyLib_AttachGrowBox(&e.grow, tree, HeapTag("wnd0"), HeapTag("msg_"));
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("eye_")), Callback(AcademyLib_EyeNodeCallback), 0);
    // -480 is twelve steps of 40. Without a first arrival the offset is 0 and input is read from
    // the first frame.
    e.panel_offset = int16_t(gAcademy.first_arrival != 0 ? -480 : 0);
    // The layout's own y must be read before MoveBack overwrites it.
    e.panel_base = e.back != nullptr ? e.back->y : 0;
    MoveBack(e);
    // Cleared once the offset is chosen, so the next init finds the panel already in place.
    gAcademy.first_arrival = 0;
    UiNode* title = Academy_GetTree(53);
    AcademyLib_AttachNodeAnimColor(title, HeapTag("tit1"), &e.title_left, 0xFFFFFFFF);
    AcademyLib_AttachNodeAnimColor(title, HeapTag("tit2"), &e.title_right, 0xFFFFFFFF);
    AcademyLib_AttachNodeAnim(title, HeapTag("titl"), &e.title_text, 9);
    e.banner_fill = Sprite_Get(286, 3);
    if (e.title_text.node != nullptr) {
        UiTextNode* t = ACADEMY_TEXT(e.title_text.node);
        t->message_file = 54;
        t->message_entry = 15;
    }
    e.choice = 1;
    // The flag is set when A leaves this screen, and remembered holds the choice made then;
    // otherwise the course board is preselected.
    if (e.returning == 1) {
        e.choice = e.remembered;
    }
    SetMessage(e);
    e.frames = 0;
    gAcademy.frames_on_screen = 1;
}

int32_t Academy_RunEntrance() {
    AcademyEntrance& e = gAcademyEntrance;
    AcademyLib_SetAnimTextWidthBar(&e.title_right, &e.title_left, e.title_text.node, e.banner_fill);
    e.title_text.kind = 9;
    if (e.leaving != 0) {
        // With a delay of 6 the count passes it on the seventh frame after B. No input is read
        // meanwhile.
        if (++e.leave_count > e.leave_delay) {
            gAcademy.exit_code = 1;
        }
        return 1;
    }
    if (e.frames < 16) {
        e.frames++;
    } else {
        AcademyLib_MarkScreenStill();
        if (e.frames < 20) {
            e.frames++;
        }
    }
    // The slide begins on call 16, when frames reaches 16, and adds 40 a call: -440 first, 0 on
    // call 27. That last call falls through and already reads input.
    if (e.frames >= 16 && e.panel_offset < 0) {
        e.panel_offset = int16_t(e.panel_offset + 40);
        // True on one call only, because frames goes on to 17 in the next one, so the sound plays
        // once.
        if (e.frames == 16) {
            Academy_PlaySound(kSoundEventWindowIn);
        }
        if (e.panel_offset < 0) {
            MoveBack(e);
            return 1;
        }
        e.panel_offset = 0;
        Academy_PlaySound(kSoundEventAcademyPanel);
    }
    MoveBack(e);
    if (e.panel_offset != 0) {
        return 1;
    }
    const uint16_t pressed = Input_Pressed(0);
    // The direction is handled before A, so pressing both in one frame confirms the new choice.
    if ((e.choice == 1 && (pressed & kRight) != 0) || (e.choice == 0 && (pressed & kLeft) != 0)) {
        e.choice = int16_t(1 - e.choice);
        Academy_PlaySound(kSoundEventCursor);
        SetMessage(e);
    }
    int32_t next = 1;
    if ((pressed & kA) != 0) {
        e.remembered = e.choice;
        e.returning = 1;
        Academy_PlaySound(kSoundEventAcademyReturn);
        if (e.choice == 1) {
            next = 36;
        } else {
            // The topic menu keeps its cursor between visits, so entering from here puts it back
            // to its start.
            Academy_ResetTopicCursor();
            next = 7;
        }
    } else if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        // This call still returns 1; the count starts with the next one.
        e.leaving = 1;
    }
    Highlight(e);
    return next;
}

void Academy_InitWaitScreen() {
    Academy_LoadTree(27);
}

int32_t Academy_RunWaitScreen() {
    return (Input_Pressed(0) & kB) != 0 ? 1 : 2;
}
