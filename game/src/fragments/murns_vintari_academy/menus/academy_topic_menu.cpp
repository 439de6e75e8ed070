// The topic menu (screen 7): six reference topics in two rows of three, the cursor moved with the
// D-pad, A opens a topic after resetting its screen's saved state, B goes back to the entrance.
//
// Screen 7, the six reference topics (the cursor kept between visits; A resets the topic's saved
// state first, through the frame's hooks `gAcademyHooks`, which the entry fills with the book
// shelf's, the species search's, the move search's, the type chart's, the egg-group hub's and the
// controls' resets).
#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/menus/academy_menus.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "pending/pending.h"

AcademyTopicMenu gAcademyTopicMenu;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr const char* kWhere = "academy topic menu";
constexpr uint8_t kPlain[2][4] = {{195, 160, 90, 255}, {225, 195, 140, 255}};
constexpr uint8_t kSelected[4] = {255, 255, 0, 255};

struct Topic {
    uint32_t label;
    uint32_t cursor;
    int16_t text;    // entry of message file 59 shown in the explanation
    int16_t screen;  // what A opens
    void (*AcademyHooks::*reset)();  // the topic's saved-state reset, through the hooks
};
// By cursor; the icons' records are attached in another order (kIconOrder).
const Topic kTopics[6] = {
    {HeapTag("it_f"), HeapTag("te_1"), 10, 19, &AcademyHooks::reset_book_shelf},
    {HeapTag("po_f"), HeapTag("te_2"), 7, 8, &AcademyHooks::reset_species_search},
    {HeapTag("wa_f"), HeapTag("te_3"), 8, 13, &AcademyHooks::reset_move_search},
    {HeapTag("ai_f"), HeapTag("te_4"), 9, 16, &AcademyHooks::reset_type_chart},
    {HeapTag("ta_f"), HeapTag("te_5"), 11, 23, &AcademyHooks::reset_egg_hub},
    {HeapTag("so_f"), HeapTag("te_6"), 12, 21, &AcademyHooks::reset_controls_choice},
};
// Icon records 0-5, which follow the cursor's numbers.
constexpr uint32_t kIconTags[6] = {HeapTag("item"), HeapTag("vnta"), HeapTag("waza"),
                                   HeapTag("aish"), HeapTag("tama"), HeapTag("sosa")};

struct Move {
    uint16_t button;
    int16_t to;
};
// By cursor, tested in order; the first that applies wins.
const Move kMoves[6][3] = {
    {{kRight, 1}, {kDown, 3}, {0, 0}},     {{kDown, 5}, {kLeft, 0}, {kRight, 2}}, {{kLeft, 1}, {kDown, 4}, {0, 0}},
    {{kUp, 0}, {kRight, 5}, {0, 0}},       {{kUp, 2}, {kLeft, 5}, {0, 0}},        {{kUp, 1}, {kLeft, 3}, {kRight, 4}},
};

struct Work {
    UiNode* labels[6];
    UiNode* cursors[6];
    UiNode* book;
    UiNode* explanation;
    AcademyScaledSprite icons[6];
    AcademyGrowBox grow;
    AcademyBar title_bar;
};

Work& W() {
    return *Academy_Work<Work>();
}

void ShowCursor(Work& w, int32_t cursor) {
    for (int32_t i = 0; i < 6; i++) {
        Academy_SetNodeBits(w.cursors[i], kUiVisible, i == cursor);
    }
}

}  // namespace

void Academy_ResetTopicCursor() {
    gAcademyTopicMenu.cursor = 1;
}

void Academy_InitTopicMenu() {
    Work& w = W();
    AcademyTopicMenu& m = gAcademyTopicMenu;
    Academy_LoadTree(32);
    Academy_LoadTree(76);
    Academy_LoadTree(53);
    UiNode* explanation = Academy_GetTree(76);
    w.explanation = AcademyLib_FindNode(explanation, HeapTag("slif"));
    Academy_SetTextEntry(w.explanation, 59, 7, kWhere);
    AcademyLib_AttachGrowBox(&w.grow, explanation, HeapTag("sha3"), HeapTag("slif"));
    Ui_SetNodeCallback(AcademyLib_FindNode(explanation, HeapTag("eye_")), Academy_Callback(AcademyLib_EyeNodeCallback),
                       0);
    UiNode* menu = Academy_GetTree(32);
    for (int32_t i = 0; i < 6; i++) {
        w.cursors[i] = AcademyLib_FindNode(menu, kTopics[i].cursor);
        Ui_SetNodeCallback(w.cursors[i], Academy_Callback(Academy_SwingCursorCallback), 0);
        w.labels[i] = AcademyLib_FindNode(menu, kTopics[i].label);
        AcademyLib_AttachScaledSprite(menu, kIconTags[i], &w.icons[i]);
    }
    w.book = AcademyLib_FindNode(menu, HeapTag("book"));
    UiNode* title = Academy_GetTree(53);
    AcademyLib_JoinNodesWithBar(title, HeapTag("tit1"), HeapTag("tit2"), &w.title_bar);
    Academy_SetTextEntry(AcademyLib_FindNode(title, HeapTag("titl")), 54, 16, kWhere);
    if (m.cursor > 5) {
        m.cursor = 1;
    }
    ShowCursor(w, m.cursor);
    Academy_SetNodeBits(w.book, kUiDraws, false);
    m.frames = 0;
    gAcademy.frames_on_screen = 1;
}

int32_t Academy_RunTopicMenu() {
    Work& w = W();
    AcademyTopicMenu& m = gAcademyTopicMenu;
    if (m.frames < 4) {
        m.frames++;
    } else {
        AcademyLib_MarkScreenStill();
    }
    const uint16_t pressed = Academy_Pressed();
    if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        return 1;
    }
    const uint16_t before = m.cursor;
    int32_t next = 7;
    bool moved = false;
    for (const Move& move : kMoves[m.cursor]) {
        if (move.button != 0 && (pressed & move.button) != 0) {
            m.cursor = uint16_t(move.to);
            moved = true;
            break;
        }
    }
    if (!moved && (pressed & kA) != 0) {
        Academy_PlaySound(kSoundEventAcademyCourse);
        if (void (*reset)() = gAcademyHooks.*kTopics[m.cursor].reset; reset != nullptr) {
            reset();
        }
        next = kTopics[m.cursor].screen;
    }
    if (m.cursor != before) {
        Academy_PlaySound(kSoundEventCursor);
    }
    ShowCursor(w, m.cursor);
    const float cos = Math_Cos(m.phase), sin = Math_Sin(m.phase);
    for (int32_t i = 0; i < 6; i++) {
        AcademyScaledSprite& icon = w.icons[i];
        if (i == m.cursor) {
            icon.scale_x = 1.0f;
            icon.scale_y = 1.0f + 0.1f * cos;
        } else {
            icon.scale_x = 0.8f;
            icon.scale_y = 0.8f + 0.08f * sin;
        }
        icon.colour = 0xFFFFFFFF;
    }
    m.phase = uint16_t(m.phase + 0x1000);
    for (UiNode* label : w.labels) {
        Academy_SetTextColours(label, kPlain[0], kPlain[1], kWhere);
    }
    Academy_SetTextEntry(w.explanation, 59, kTopics[m.cursor].text, kWhere);
    Academy_SetTextColours(w.labels[m.cursor], kSelected, kSelected, kWhere);
    return next;
}

void Academy_DrawTopicMenu() {
    Text_Begin();
    Text_End();
}
