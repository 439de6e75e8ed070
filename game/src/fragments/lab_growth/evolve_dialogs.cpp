// The growth overlay's dialog pieces: the yes/no menu, the move list panel, the one-entry text box
// and the lab's message box.
//
// The yes/no menu, the move list panel (its formats from the image are used only when
// `Format_Takes` finds exactly the conversions), the one-entry text box and the message box (its
// text kept to 511 bytes; with no room in the scratch heap or the panels nothing opens and the
// caller keeps its focus).
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/format_check.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "port/dl/dl.h"

// Null while no box is open. It is set once the panel exists and cleared before the finish
// callback runs, and each box callback tests it first.
EvolveMsgBox* gEvolveMsgBox;

namespace {

constexpr int32_t kMessageFile = 69;
constexpr int32_t kUnknownMove = 252;
constexpr uint32_t kFont = 8;
constexpr uint32_t kSmallFont = 4;
constexpr uint32_t kMoveListSetupList = 0x80094DE0;
constexpr uint16_t kA = 0x8000, kB = 0x4000;

const LabDisabledSet kNoneDisabled = {0, nullptr};

// The move list's format n (0 power with a text, 1 power with a number, 2 accuracy, 3 maximum
// PP) when it takes exactly the given conversions, else null.
const char* MoveFormat(int n, const char* kinds) {
    // The image's 8 bytes need not end in a zero, so a ninth byte ends them. The buffers are
    // static because the pointer outlives the call, with one row per format so that fetching one
    // leaves the others intact. The check keeps a format that expects other arguments away from
    // the varargs printers.
    static char formats[4][9];
    std::memcpy(formats[n], gEvolveMoveFormats + 8 * n, 8);
    formats[n][8] = 0;
    return Format_Takes(formats[n], kinds, 4) ? formats[n] : nullptr;
}

void DrawFormatted(int32_t x, int32_t y, const char* format, ...) VEV_PRINTF_FORMAT(3, 4);
void DrawFormatted(int32_t x, int32_t y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Text_DrawAlignedFormatV(x, y, 0, format, args);
    va_end(args);
}

void SetTypeColour(int32_t type) {
    uint8_t colour[3];
    LabUi_GetTypeColor(colour, uint8_t(type));
    Text_SetColor(colour[0], colour[1], colour[2], 255);
}

uint32_t* VisibilityWord(EvolveMsgBox* box) {
    return box->visible != nullptr ? box->visible : &gLabShared.screenVisible;
}

}  // namespace

int32_t Evolve_AccuracyPercent(int32_t accuracy) {
    // Adding half the divisor before dividing rounds to the nearest: 242 gives (48400 + 255) / 510
    // = 95, where cutting 242 x 100 / 255 down would give 94; 255 gives 100.
    return (accuracy * 200 + 255) / 510;
}

void Evolve_InitYesNoMenu(EvolveYesNo* menu) {
    menu->entries[0] = Msg_Get(kMessageFile, 0);
    menu->entries[1] = Msg_Get(kMessageFile, 1);
    LabUi_InitMenu(&menu->menu, 0, menu->entries, 2, kFont, 1, 6, 15, 16, 13, 16, 0, 0, &kNoneDisabled);
    menu->reopen = 0;
}

void Evolve_DrawMenu(const LabPanel* panel, const LabMenu* menu) {
    Text_Begin();
    Text_SetFont(int32_t(menu->font), menu->spacing);
    LabUi_DrawTextList(menu->textX, menu->textY, menu->align, menu->strings, menu->count, menu->lineGap,
                       &menu->disabled);
    Text_End();
    const int32_t height = Text_GetFontHeight(int32_t(menu->font));
    // One row step is the font height plus the line gap, so cursor 0 frames the first entry. The
    // first argument follows whether the panel is being updated.
    LabUi_DrawCursorFrame(panel->updateOn != 0, panel->x + menu->padLeft,
                          panel->y + menu->padTop + (height + menu->lineGap) * menu->cursor, menu->textWidth, height,
                          8, 6);
}

void Evolve_DrawTextBox(const LabMenu* menu) {
    Text_Begin();
    Text_SetFont(int32_t(menu->font), menu->spacing);
    Text_SetLineSpacing(26);
    if (menu->count > 0 && menu->strings[0] != nullptr) {
        Text_DrawAligned(menu->textX, menu->textY, int32_t(menu->align), menu->strings[0]);
    }
    Text_End();
}

int32_t Evolve_InitMoveList(EvolveMoveList* list, CreatureRecord* c, int16_t x, int16_t y) {
    list->x = x;
    list->y = y;
    // The pointer is kept, not a copy: the creature has to outlive the list. A move changed later
    // shows at the next draw, but count stays as taken here.
    list->creature = c;
    list->cursor = 0;
    list->count = int16_t(Evolve_CountMoves(c));
    return list->count;
}

void Evolve_DrawMoveList(const EvolveMoveList* list) {
    const int32_t x = list->x, y = list->y;
    const CreatureRecord* c = list->creature;
    Gfx_Append(&gGfxWritePos, 0xDE000000,
               uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(kMoveListSetupList))));
    LabUi_DrawRule(x + 354, y + 269, 157);

    Text_Begin();
    Text_SetFont(int32_t(kFont), 1);
    // Names, PP and the cursor frame share a step of 26 pixels: row 2 has its name and frame at y
    // + 217 and its PP at y + 223.
    for (int32_t i = 0; i < list->count; i++) {
        const int32_t move = c->moves[i];
        SetTypeColour(move == kUnknownMove ? 0 : Move_GetType(move));
        const char* name = move == kUnknownMove ? Msg_Get(kMessageFile, 19) : Move_GetName(move);
        Text_DrawAligned(x + 354, y + 165 + 26 * i, 0, name != nullptr ? name : "");
    }
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(int32_t(kSmallFont), 0);
    const char* typeLabel = Msg_Get(kMessageFile, 2);
    Text_DrawAligned(x + 354, y + 277, 0, typeLabel != nullptr ? typeLabel : "");
    // An empty list or a cursor outside it gives move 0, which skips the power, accuracy and type
    // lookups below.
    const int32_t move = list->cursor >= 0 && list->cursor < list->count ? c->moves[list->cursor] : 0;
    if (move != 0 && move != kUnknownMove) {
        const int32_t power = Move_GetPower(move);
        const char* powerLabel = Msg_Get(kMessageFile, 3);
        powerLabel = powerLabel != nullptr ? powerLabel : "";
        // Powers 0 and 1 are shown as the text of message 5 in place of a number, which needs the
        // format with two strings.
        if (power == 0 || power == 1) {
            const char* none = Msg_Get(kMessageFile, 5);
            if (const char* f = MoveFormat(0, "ss")) {
                DrawFormatted(x + 354, y + 297, f, powerLabel, none != nullptr ? none : "");
            }
        } else if (const char* f = MoveFormat(1, "sd")) {
            DrawFormatted(x + 354, y + 297, f, powerLabel, power);
        }
        const char* accuracyLabel = Msg_Get(kMessageFile, 4);
        if (const char* f = MoveFormat(2, "sd")) {
            DrawFormatted(x + 354, y + 317, f, accuracyLabel != nullptr ? accuracyLabel : "",
                          Evolve_AccuracyPercent(Move_GetAccuracy(move)));
        }
    }
    if (move != 0) {
        // The unknown move is not looked up: it gets type name 19 and the colour of type 0.
        const int32_t type = move == kUnknownMove ? 19 : Move_GetType(move);
        SetTypeColour(move == kUnknownMove ? 0 : type);
        const char* typeName = Type_GetName(type);
        // The label is measured in the small font it was drawn with, so the type name starts right
        // after it whatever its length.
        Text_DrawAligned(x + 354 + Text_MeasureString(int32_t(kSmallFont), 0, typeLabel != nullptr ? typeLabel : "") + 0,
                         y + 277, 0, typeName != nullptr ? typeName : "");
    }
    Text_SetColor(255, 255, 255, 255);
    Text_End();

    SpriteText_SelectFont(239, 0);
    SpriteText_SetSpacing(1);
    const char* ppFormat = MoveFormat(3, "d");
    // A refused format leaves out the whole PP column. The mask keeps the low six bits, so the
    // number printed is 0-63.
    for (int32_t i = 0; ppFormat != nullptr && i < list->count; i++) {
        if (c->moves[i] != kUnknownMove) {
            SpriteText_PrintF(x + 494, y + 171 + 26 * i, 0, ppFormat, Move_CalcMaxPp(c->moves[i], c->pp[i]) & 0x3F);
        }
    }
    LabUi_DrawCursorFrame(list->panel != nullptr && list->panel->updateOn != 0, x + 354, y + 165 + 26 * list->cursor,
                          157, 20, 6, 6);
}

// ---- The message box ----

void* Evolve_OpenMsgBox(const char* text, int16_t x, int16_t y, uint32_t anchor, uint8_t r, uint8_t g, uint8_t b,
                        uint8_t delay, uint8_t layer, uint32_t* focus, uint32_t* visible, LabCallback opened,
                        LabCallback finish) {
    auto* box = static_cast<EvolveMsgBox*>(Heap_AllocScratch(sizeof(EvolveMsgBox)));
    if (box == nullptr) {
        return nullptr;
    }
    // The zero fill is what ends the text: strncpy writes at most 511 bytes and adds no zero when
    // the source is that long, so the last byte stays 0. A null text leaves an empty string.
    std::memset(box, 0, sizeof *box);
    box->focus = focus;
    box->visible = visible;
    if (text != nullptr) {
        std::strncpy(box->text, text, kEvolveMsgBoxText - 1);
    }
    box->entry = box->text;
    LabUi_InitMenu(&box->menu, 0, &box->entry, 1, kFont, 1, 6, 15, 18, 13, 16, 0, 0, nullptr);
    const uint8_t slot = LabUi_OpenPanel(&box->menu, kLabMenu, x, y, anchor, 1, r, g, b, Evolve_MsgBoxUpdate,
                                         Evolve_MsgBoxDraw, opened, Evolve_MsgBoxClosed, delay, layer);
    // A slot at or past kLabPanelCount means no panel was opened. The focus and status words have
    // not been touched yet, so freeing the box is enough.
    if (slot >= kLabPanelCount) {
        Heap_FreeScratch(box);
        return nullptr;
    }
    gEvolveMsgBox = box;
    box->panel = &gLabPanels[slot];
    box->finish = finish;
    // The caller loses its focus only now that the panel exists; Evolve_MsgBoxClosed sets the word
    // back to 1.
    if (focus != nullptr) {
        *focus = 0;
    }
    if (visible != nullptr) {
        return box;
    }
    // Without a visibility word the result points at the PC's status word and not at a box, so a
    // caller must know which form it asked for.
    gLabShared.screenVisible = 1;
    gPcScreenStatus = 4;
    return &gPcScreenStatus;
}

void Evolve_MsgBoxOpened() {
    if (gEvolveMsgBox != nullptr) {
        *VisibilityWord(gEvolveMsgBox) = 0;
    }
}

void Evolve_MsgBoxUpdate() {
    EvolveMsgBox* box = gEvolveMsgBox;
    if (box == nullptr || (Input_Pressed(0) & (kA | kB)) == 0) {
        return;
    }
    LabUi_ClosePanel(box->panel->index, 0);
    *VisibilityWord(box) = 1;
}

void Evolve_MsgBoxDraw() {
    if (gEvolveMsgBox != nullptr) {
        Evolve_DrawTextBox(&gEvolveMsgBox->menu);
    }
}

void Evolve_MsgBoxClosed() {
    EvolveMsgBox* box = gEvolveMsgBox;
    if (box == nullptr) {
        return;
    }
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    if (box->focus != nullptr) {
        *box->focus = 1;
    }
    // Mirrors the opening: status 4 was set for a box without a visibility word, so that form
    // alone goes back to 0 and sets the follow-up to 2.
    if (box->visible == nullptr) {
        gPcFollowUp = 2;
        gPcScreenStatus = 0;
    }
    // finish is copied out because it lives in the box being freed. The global is cleared before
    // the callback, so a finish that opens another box does not have the new pointer wiped.
    const LabCallback finish = box->finish;
    gEvolveMsgBox = nullptr;
    Heap_FreeScratch(box);
    if (finish != nullptr) {
        finish();
    }
}
