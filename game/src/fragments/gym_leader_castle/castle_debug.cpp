// The castle's debug selection: twenty castle choices in two columns of 11 and 9, chosen with A
// (B gives none) and handed back as if picked in a hall.
#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

namespace {

// Runs a closed selection loop: each pass reads the pads, draws the frame and then steps a small
// state machine until it reaches state 4. The cursor, state and choice live in gCastle, so drawing
// and stepping share them without parameters. Since drawing comes first, a cursor move shows on
// the next frame. The caller finds the choice in gCastleScreen.result.
constexpr int32_t kChoices = 20;
constexpr int32_t kRows = 11;

}  // namespace

void CastleDebug_LoadBackground() {
    gCastle.background = Archive_GetRomt8File(13);
}

void CastleDebug_DrawList() {
    Text_Begin();
    Text_SetFont(8, 0);
    for (int32_t i = 0; i < kChoices; i++) {
        // Messages 16 to 35 name the choices; a missing one leaves a gap, and the rest keep their
        // places.
        const char* text = Msg_Get(49, 16 + i);
        if (text == nullptr) {
            continue;
        }
        if (i == gCastle.debug_cursor) {
            Text_SetColor(255, 255, 0, 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        // Choices fill downwards first: choice 13 is row 2 of column 1, drawn at x 260, y 140.
        Text_DrawFormat(100 + 160 * (i / kRows), 100 + 20 * (i % kRows), "%s", text);
    }
    Text_End();
}

void CastleDebug_DrawFrame() {
    Screen_BeginDraw();
    if (gCastle.background != nullptr) {
        Gfx_DrawScreenImage(gCastle.background);
    }
    Ui_DrawTree(gCastle.tree);
    CastleDebug_DrawList();
    Screen_PresentFrame();
}

int32_t CastleDebug_MoveCursor() {
    const InputPad& pad = Input_ReadPad(0);
    int32_t row = gCastle.debug_cursor % kRows;
    int32_t column = gCastle.debug_cursor / kRows;
    if (pad.repeat & 0x0800) row--;
    if (pad.repeat & 0x0400) row++;
    row = row < 0 ? 0 : row > kRows - 1 ? kRows - 1 : row;
    if (pad.repeat & 0x0200) column--;
    if (pad.repeat & 0x0100) column++;
    column = column < 1 ? 0 : 1;
    // The second column has only rows 0 to 8, so moving right from choice 10 lands on row 8,
    // choice 19; moving left again gives choice 8, not 10.
    if (column == 1 && row > kChoices - kRows - 1) {
        row = kChoices - kRows - 1;
    }
    gCastle.debug_cursor = int16_t(column == 1 ? kRows + row : row);
    if ((pad.pressed & 0x8000) != 0) {
        gCastle.debug_choice = gCastle.debug_cursor;
        return 1;
    }
    if ((pad.pressed & 0x4000) != 0) {
        gCastle.debug_choice = -1;
        return 1;
    }
    return 0;
}

void CastleDebug_Step() {
    switch (gCastle.debug_state) {
        // Input is ignored until the fade-in has finished.
        case 0:
            if (Screen_GetFadeState() == 0) {
                gCastle.debug_state = 1;
            }
            break;
        case 1:
            if (CastleDebug_MoveCursor() != 0) {
                Screen_FadeOut(5);
                Sound_FadeOutAllInFrames(15);
                gCastle.debug_state = 3;
            }
            break;
        // The loop keeps drawing during the fade-out and ends once the fade state reads 1.
        case 3:
            if (Screen_GetFadeState() == 1) {
                gCastle.debug_state = 4;
            }
            break;
        default: break;
    }
}

int32_t CastleDebug_Run() {
    Archive_OpenCommon(263);
    Msg_LoadFile(49);
    CastleDebug_LoadBackground();
    Screen_EmitSegments();
    if (Screen_GetFadeState() != 0) {
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(5);
    }
    gCastle.debug_state = 0;
    while (gCastle.debug_state != 4) {
        Input_ReadPads();
        CastleDebug_DrawFrame();
        CastleDebug_Step();
    }
    gCastleScreen.result = gCastle.debug_choice;
    Screen_WaitGfxReady();
    Archive_ForgetCommon();
    return 5;
}
